#pragma once
// Where the user placed widgets on the desktop, kept in a file of its own
// ($XDG_CONFIG_HOME/stridelog/widget-placements.json, private to the user):
// one row per widget with its kind, size and position. Reading is forgiving:
// rows that name no known kind, a size the kind does not offer, or no
// position are left out, and at most `maximumCount` rows are kept. Files:
// any thread, one caller at a time.
#include "StridelogWidgets/Kinds/WidgetKinds.h"

#include <QPoint>
#include <QString>

#include <vector>

namespace stridelog {

struct WidgetPlacement {
    WidgetKind kind = WidgetKind::small;
    WidgetFamilyKind family = WidgetFamilyKind::small;
    QPoint position;

    bool operator==(const WidgetPlacement&) const = default;
};

namespace WidgetPlacements {

inline constexpr size_t maximumCount = 24;

// The places' widget placements file.
QString defaultPath();
std::vector<WidgetPlacement> decode(const QByteArray& json);
QByteArray encode(const std::vector<WidgetPlacement>& placements);
// Nothing at the path, or an unusable file, gives no placements.
std::vector<WidgetPlacement> load(const QString& path);
// Replaces the file in one step; false when it could not be written.
bool save(const QString& path, const std::vector<WidgetPlacement>& placements);

} // namespace WidgetPlacements

} // namespace stridelog
