#pragma once
// What one evaluation of the main window sees of the live figures
// (`LiveInputs`), and the identity of the window's load task (`ReloadKey`):
// the store is read again only when the key changes. Of the live figures only
// a 30-second tick of the capture time, the live day, the displays (key and
// name), the displays that have live heat grids and the keyboard state enter
// the key; the live totals and grid contents never do, so a snapshot every
// quarter second costs a merge in memory and no store read. The page shown
// (widgets, settings, feedback), the settings pane and open sheets are not
// part of it either. Plain values; built on the main thread, read anywhere.
#include "ActivityModel/App/DeepLink.h"
#include "ActivityModel/App/KeyboardPermission.h"
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Formatting/Units.h"
#include "ActivityModel/Totals/LiveSnapshot.h"
#include "Platform/Calendar.h"
#include "Platform/Instant.h"
#include "Platform/Locale.h"

#include <QHashFunctions>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace stridelog {

class MainWindowState;
class WindowLiveFeed;

struct LiveInputs {
    std::optional<LiveSnapshot> snapshot; // the window feed's, none before the first
    KeyboardPermissionState keyboard = KeyboardPermissionState::off(); // off without a snapshot
    Units units = Units::metric;
    Locale locale;
    Calendar calendar;
    std::optional<DayKey> liveDay; // of the snapshot's hourly breakdown
    int64_t tick = 0; // capture time since 2001-01-01 UTC in whole 30 s; 0 without a snapshot

    LiveInputs(std::optional<LiveSnapshot> snapshot, Units units, Locale locale, Calendar calendar);
    // The feed's snapshot with the units, locale and calendar of the live
    // state the feed follows.
    explicit LiveInputs(const WindowLiveFeed& feed);

    // The snapshot's displays and live heat grids, empty without a snapshot
    // (read in place: the snapshot is not copied twice).
    const std::vector<OdometerDisplay>& displays() const;
    const DisplayHeat& grids() const;

    // Seconds since the reference date divided by 30, truncated toward zero;
    // 0 for an instant that is not finite or lies beyond 64 bits of ticks.
    static int64_t tickOf(Instant capturedAt);
};

struct ReloadKey {
    DeepLink::Tab tab = DeepLink::Tab::today; // the data tab, also while a page is shown
    std::optional<DayKey> day; // the day anchor
    std::array<QString, 3> history; // period, metric, anchor ("" without one)
    std::array<QString, 3> heatMap; // display ("" without one), layer (0 or 1), period
    std::vector<QString> displays; // "key|name" per live display, in the snapshot's order
    std::vector<QString> grids; // display keys with live heat grids, ascending
    Units units = Units::metric;
    QString locale;
    QString zone;
    int firstWeekday = 1;
    QString keyboard; // the permission state with its secure-input flag
    std::optional<DayKey> liveDay;
    int64_t tick = 0;

    static ReloadKey of(const MainWindowState& state, const LiveInputs& live);

    friend bool operator==(const ReloadKey&, const ReloadKey&) = default;
};

size_t qHash(const ReloadKey& key, size_t seed = 0);

} // namespace stridelog
