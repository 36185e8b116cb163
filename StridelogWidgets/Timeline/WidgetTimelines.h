#pragma once
// The timelines the host shows: one read of the widget file becomes, for
// each placed widget's size, the entries the entry builder makes with the
// language chosen in the application and when to ask again. A file that
// cannot be used (unreadable, or written by a newer application) never shows
// the built-in sample as if it were the user's figures: the widget shows its
// empty face with a notice saying why. Pure; any thread.
#include "AppGroup/Snapshot/WidgetSnapshotReader.h"
#include "StridelogFeatures/Widgets/WidgetEntry.h"
#include "StridelogWidgetUI/Texts/WidgetStrings.h"
#include "StridelogWidgets/Kinds/WidgetKinds.h"

#include <optional>
#include <vector>

namespace stridelog {

struct StridelogEntry {
    Instant date; // the same instant as the entry's
    WidgetEntry entry;
    std::optional<QString> language; // a valid language tag, or the system's
    std::optional<WidgetString> notice; // why no figures are shown

    bool operator==(const StridelogEntry&) const = default;
};

struct HostTimeline {
    std::vector<StridelogEntry> entries; // in date order
    Instant reloadAfter;

    bool operator==(const HostTimeline&) const = default;
};

namespace WidgetTimelines {

// The snapshot's language when it is a valid tag.
std::optional<QString> language(const WidgetSnapshotReader::Outcome& outcome);
HostTimeline timeline(const WidgetSnapshotReader::Outcome& outcome, Instant now, const Calendar& calendar,
    WidgetFamilyKind family);
// The entry of the widget gallery and the menu: the built-in sample, with the
// sample challenge for the challenge widget. Reads no file.
StridelogEntry placeholder(WidgetKind kind, WidgetFamilyKind family, Instant now, const Calendar& calendar);
// The index of the entry due at `now` (the last one not after it; the first
// when all lie ahead).
size_t currentIndex(const HostTimeline& timeline, Instant now);

} // namespace WidgetTimelines

} // namespace stridelog
