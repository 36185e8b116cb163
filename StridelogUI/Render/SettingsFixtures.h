#pragma once
// The settings window's sample data for render scenes: four display records
// (the studio display, the built-in display as detected and with a corrected
// diagonal, and a display last seen a month ago), the day key counting began
// and the release notes of the updates and what's-new scenes.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Displays/DisplayRecord.h"
#include "StridelogFeatures/Texts/ReleaseNotes.h"

#include <optional>

namespace stridelog {

struct SettingsFixtures {
    DisplayRecord studio;
    DisplayRecord builtIn;
    DisplayRecord builtInCorrected; // a manual 14-inch diagonal
    DisplayRecord lastSeen; // last seen 2026-09-12
    std::optional<DayKey> keyboardCountsSince;

    // Built once; every read gives a copy.
    static SettingsFixtures standard();
    // One entry: version 1.0.0 of 2026-10-26 with two builds, four features
    // and two notes.
    static const ReleaseNotes& releaseNotes();

    friend bool operator==(const SettingsFixtures&, const SettingsFixtures&) = default;
};

} // namespace stridelog
