#pragma once
// Everything the popover shows, worked out from one frame: the header date
// or the pause banner, the drum's cells and spoken label, the comparison,
// the landmark tape, the clicks and scroll rows with their busiest hours,
// the keys group and its notice, the store and login rows, and the week with
// its letters and summary. Every text is already resolved; the view only
// lays out and paints. Pure apart from the localizer and the keyboard
// provider's texts; main thread.
#include "ActivityModel/Formatting/Units.h"
#include "Platform/Calendar.h"
#include "Platform/Locale.h"
#include "StridelogFeatures/LiveState/InputReadability.h"
#include "StridelogFeatures/Screens/KeyboardViewState.h"
#include "StridelogUI/Foundation/Localizer.h"
#include "StridelogUI/Foundation/Theme.h"
#include "StridelogUI/Popover/DrumDigits.h"
#include "StridelogUI/Popover/HourSeries.h"
#include "StridelogUI/Popover/InstrumentPainters.h"
#include "StridelogUI/Popover/PopoverPresence.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace stridelog {

class KeyboardUIProvider;

// One input's row: its icon, name, count with unit and spoken label.
struct PopoverInputRowContent {
    QString symbol;
    ThemeToken tint = ThemeToken::clicks;
    QString name;
    QString value;
    std::optional<QString> unit;
    bool valueIsSecondary = false;
    QString a11yLabel;
    bool operator==(const PopoverInputRowContent&) const = default;
};

struct PopoverContent {
    struct Drum {
        DrumDigits digits = DrumDigits(QString(), Locale(QStringLiteral("en_US")), 0);
        QString unit;
        bool isPaused = false;
        QString a11yLabel;
        bool operator==(const Drum&) const = default;
    };

    struct InputRow {
        PopoverInputRowContent row;
        HourSeries series = HourSeries({}, std::nullopt); // the detail's chart
        bool operator==(const InputRow&) const = default;
    };

    struct FixRow {
        enum class Glyph { warning, info };
        enum class Action { none, openSystemSettings, loginHint };
        QString text;
        Glyph glyph = Glyph::info;
        std::optional<QString> linkTitle;
        Action action = Action::none;
        bool operator==(const FixRow&) const = default;
    };

    // One day of the road.
    struct WeekSlot {
        std::optional<double> value; // absent before today on the first run
        QString letter; // empty when the day gives no date
        bool operator==(const WeekSlot&) const = default;
    };

    struct Week {
        QString title;
        std::optional<QString> total; // none on the first run
        QString totalA11y;
        std::vector<WeekSlot> slots;
        bool isFirstRun = false;
        QString summary;
        bool operator==(const Week&) const = default;
    };

    struct Tape {
        LandmarkTapePainter::Input input;
        QString a11yLabel;
    };

    bool hasModel = false;
    bool dims = false; // the frame's model carries a pause banner
    QString headerTitle;
    std::optional<QString> date; // none without a model or a valid last day
    std::optional<QString> pauseTitle; // the banner instead of the header
    QString pauseDetail;
    QString resumeTitle;
    Drum drum;
    QString comparison;
    std::optional<QString> firstRunLine;
    std::optional<Tape> tape;
    std::vector<InputRow> rows; // clicks, scroll
    std::optional<KeysTile> keys; // the keys group shows
    HourSeries keysSeries = HourSeries({}, std::nullopt);
    std::optional<FixRow> keyboardNotice;
    std::vector<FixRow> storeRows; // storage, read-only, in memory, login hint
    std::optional<Week> week;

    struct Settings {
        Units units = Units::metric;
        Locale locale = Locale(QStringLiteral("en_US"));
        Calendar calendar;
        // What this session lets the application see.
        InputReadability input;
    };

    static PopoverContent build(const PopoverFrame& frame, const Settings& settings,
        const Localizer& localizer, bool showsLoginHint, const KeyboardUIProvider* keyboardUI);

    // The row label with the hour that holds the most, "<label less its final
    // full stop>. Busiest hour: <time>."; the label alone when nothing was
    // counted or the hour cannot be placed.
    static QString labelWithBusiestHour(const QString& label, const HourSeries& series,
        const Calendar& calendar, const Locale& locale, const Localizer& localizer);

    // The week's slots: each day's distance (absent before today on the first
    // run) and its narrow weekday letter in the locale.
    static std::vector<WeekSlot> weekSlots(
        const std::vector<DayBar>& week, bool isFirstRun, const Calendar& calendar, const Locale& locale);

    // The landmark passed last: the latest of the catalogue at or below the
    // distance and below the next landmark.
    static std::optional<Landmark> previousLandmark(double metres, double nextMetres, const Locale& locale);

    // The day's first instant shown as weekday, day and month in the locale.
    static std::optional<QString> headerDate(
        const DayKey& day, const Calendar& calendar, const Locale& locale);
};

} // namespace stridelog
