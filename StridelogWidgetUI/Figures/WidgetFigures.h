#pragma once
// The text rules of the widgets' figures: the odometer's split at the
// decimal separator, weekday letters, the week chart's bars, the lifetime
// trip sentence and the spoken comparison, trip and busiest-area texts.
// Pure; any thread.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Formatting/Units.h"
#include "ActivityModel/Totals/Totals.h"
#include "ActivityModel/Widget/WidgetSnapshot.h"
#include "StridelogFeatures/Widgets/WidgetFamilyKind.h"
#include "StridelogWidgetUI/Style/WidgetTheme.h"
#include "StridelogWidgetUI/Texts/WidgetStrings.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace stridelog {

class Locale;

namespace WidgetOdometerText {
struct Split {
    QString integer;
    QString fraction; // the separator and what follows, or empty
    bool operator==(const Split&) const = default;
};
Split split(const QString& number, const Locale& locale);
enum class Tone { live, still, ghost };
} // namespace WidgetOdometerText

namespace WidgetWeekLetters {
QStringList weekdayLetters(const std::vector<DayKey>& days, const Locale& locale);
QStringList weekdayLetters(const DayKey& endingAt, const Locale& locale);
} // namespace WidgetWeekLetters

// The bars and letters of the week chart for one bar-area height.
struct WidgetWeekBars {
    enum class Mode { data, stubs };
    struct Bar {
        double height = 0;
        double radius = 0;
        WidgetInk ink;
        bool operator==(const Bar&) const = default;
    };
    std::vector<Bar> bars;
    QStringList letters;

    static WidgetWeekBars make(const std::vector<DayTotal>& week, WidgetFamilyKind family, WidgetStyle style,
        WidgetScheme scheme, const Locale& locale, Mode mode, double plot, const std::optional<DayKey>& endDay);
};

namespace WidgetTripText {
// The sentence with the total in its place: pieces around each mark.
struct Sentence {
    QStringList pieces; // the total goes between consecutive pieces
    QString total;
    bool operator==(const Sentence&) const = default;
};
Sentence sentence(double lifetimeMetres, Units units, const Locale& locale, const WidgetLocalizer& localizer);
// The whole percent of the first trip, saturating for huge lifetimes.
int64_t percentOfFirstTrip(double lifetimeMetres, const Locale& locale);
} // namespace WidgetTripText

namespace WidgetComparisonText {
// The comparison line under today's distance, as the main window words it:
// the landmark sentence from half a metre on, "Not moved yet" with no travel
// at all, and nothing in between, where the distance shown beside it ("0.3 m",
// "1 ft") says the pointer did move.
QString line(double metres, const Locale& locale);
} // namespace WidgetComparisonText

namespace WidgetSpokenText {
// Spoken "about 2.3 times …"; below half a metre the comparison line itself
// (so nothing for travel too short for any landmark).
QString comparison(double metres, const Locale& locale, const WidgetLocalizer& localizer);
QString trip(double lifetimeMetres, const Locale& locale, const WidgetLocalizer& localizer);
QString busiestArea(const std::optional<HeatPreview>& preview, const WidgetLocalizer& localizer);
} // namespace WidgetSpokenText

} // namespace stridelog
