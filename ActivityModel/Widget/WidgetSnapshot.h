#pragma once
// The widget snapshot: the small JSON file the application writes into the
// shared data folder for the desktop widgets, which cannot reach the store.
// Format version 1 is byte-exact on writing (sorted keys, ISO 8601 capture
// time) and tolerant on reading: a damaged member takes its fallback, so a
// widget gets a usable snapshot from any JSON object of a version it knows.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/HeatGrid/HeatGrid.h"
#include "ActivityModel/App/KeyboardPermission.h"
#include "ActivityModel/Totals/Totals.h"
#include "ActivityModel/Formatting/Units.h"
#include "ActivityModel/Widget/WidgetChallenge.h"
#include "Platform/Instant.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace stridelog {

// The heat picture of one display for the widgets.
struct HeatPreview {
    QString name; // as shown to the user
    double aspect = 0; // width / height
    HeatLayer layer = HeatLayer::movement;
    std::vector<std::uint16_t> cells; // the grid's cells in index order (1440)

    HeatPreview() = default;
    HeatPreview(QString name, double aspect, HeatLayer layer, const HeatGrid& grid);

    // The cells as a grid when there are exactly 1440 of them.
    std::optional<HeatGrid> grid() const;

    bool operator==(const HeatPreview&) const = default;
};

struct WidgetSnapshot {
    static constexpr int64_t currentVersion = 1;

    int64_t version = currentVersion;
    Instant capturedAt;
    Units units = Units::metric;
    bool isPaused = false;
    KeyboardAvailability keyboard = KeyboardAvailability::off;
    Totals today;
    double todayRateMPerMin = 0; // metres per minute; 0 when paused or unknown
    std::vector<DayTotal> week; // oldest first, at most seven
    Totals lifetime;
    DayKey trackingSince;
    std::optional<HeatPreview> mainDisplay;
    std::optional<QString> language; // the chosen interface language, if any
    std::optional<WidgetChallenge> challenge;

    WidgetSnapshot() = default;
    // Every field but the version, which is always the current one.
    WidgetSnapshot(Instant capturedAt, Units units, bool isPaused, KeyboardAvailability keyboard, Totals today, double todayRateMPerMin,
        std::vector<DayTotal> week, Totals lifetime, DayKey trackingSince, std::optional<HeatPreview> mainDisplay,
        std::optional<QString> language, std::optional<WidgetChallenge> challenge);

    // The file's bytes: compact JSON, keys sorted at every level, the capture
    // time as ISO 8601 in UTC (".250" only when the seconds are not whole),
    // absent optionals left out. Throws JsonEncodingError for a number or a
    // capture time that is not finite.
    QByteArray encoded() const;

    // Tolerant reading of a snapshot document. Fails (JsonDecodingError) only
    // when the top level is not an object or "version" is an integer above 1
    // ("Snapshot version N is newer than 1").
    static WidgetSnapshot decode(QByteArrayView json);

    // The built-in sample for previews and placeholders, built once.
    static const WidgetSnapshot& sample();

    // 0001-01-01T00:00:00Z, the capture time of a snapshot that names none.
    static constexpr Instant distantPast() { return Instant(-63114076800.0); }

    bool operator==(const WidgetSnapshot&) const = default;
};

} // namespace stridelog
