#pragma once
// The four desktop widgets the host offers: their identifiers, the sizes
// each may be placed in, and their names and descriptions in the menu that
// places them. Pure; any thread.
#include "StridelogFeatures/Widgets/WidgetFamilyKind.h"
#include "StridelogWidgetUI/Texts/WidgetStrings.h"

#include <QString>

#include <optional>
#include <vector>

namespace stridelog {

enum class WidgetKind { small, medium, large, challenge };

namespace WidgetKinds {

struct Info {
    WidgetKind kind;
    QString identifier; // "Stridelog.small"
    std::vector<WidgetFamilyKind> families; // where it may be placed, in order
};

// Small, medium, large, challenge.
const std::vector<Info>& all();
const Info& info(WidgetKind kind);
std::optional<WidgetKind> fromIdentifier(QStringView identifier);
bool isActivity(WidgetKind kind);
bool supports(WidgetKind kind, WidgetFamilyKind family);

WidgetString galleryName(WidgetKind kind);
WidgetString galleryDescription(WidgetKind kind);
// The text tables a kind's texts are looked up in.
QStringList tables(WidgetKind kind);

} // namespace WidgetKinds

} // namespace stridelog
