#pragma once
// Built-in comparison tables and their texts: nine landmarks (an Olympic pool
// up to a marathon) that a day's distance is compared with and progresses
// towards, with the Moon as the last point; nine trips (London → Paris up to
// the Moon) that tell the lifetime distance; scroll distance as printed pages.
// Names and sentences come in eight built-in text languages chosen from the
// locale passed in. Pure functions over constant tables, safe from any thread.
#include "ActivityModel/Formatting/Units.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace stridelog {

class Locale;

// One comparison point (a landmark or a trip), identified by `id`.
struct Landmark {
    QString id;
    QString catalogKey; // "landmark.<id>" or "trip.<id>"
    double metres = 0;
    QString name; // in the chosen text language
    bool operator==(const Landmark&) const = default;
};

struct LandmarkProgress {
    Landmark next;
    double fraction = 0; // 0...1 of the way from the previous point to `next`
    double remaining = 0; // metres still to go
    bool operator==(const LandmarkProgress&) const = default;
};

namespace ModelText {

enum class Language { us, gb, ro, de, fr, es, it, ja };

struct Names {
    QString us, gb, ro, de, fr, es, it, ja;
    const QString& in(Language language) const;
};

// The text language of a locale: ro, de, fr, es, it and ja by language code;
// English is gb for the regions GB, AU, NZ and IE, else us; any other
// language is us.
Language language(const Locale& locale);
// The name of a landmark or trip id ("moon" serves both), or the id itself
// when the table has none.
QString name(QStringView id, Language language);

QString further(const QString& name, const QString& distance, Language language);
QString percent(int64_t percent, const QString& name, const QString& distance, Language language);
QString next(const QString& name, const QString& distance, Language language);
QString notMoved(Language language);
// The rendered count followed by the page word the count takes.
QString pages(int64_t count, const QString& number, Language language);

} // namespace ModelText

namespace Landmarks {

inline constexpr double moonMetres = 384400000;

// The nine landmarks in ascending table order.
std::vector<Landmark> all(const Locale& locale);
Landmark moon(const Locale& locale);
// The longest landmark not beyond the distance; the Olympic pool below 50 m.
Landmark nearest(double distanceM, const Locale& locale);

struct ComparisonFigures {
    QString multiple; // "2.4", or one significant digit below 0.1 ("0.01")
    Landmark landmark;
    bool operator==(const ComparisonFigures&) const = default;
};
// Nothing for a distance below 0.5 m or not finite.
std::optional<ComparisonFigures> comparisonFigures(double distanceM, const Locale& locale);
// "≈ 2.4× Marathon", or the not-moved sentence.
QString comparison(double distanceM, const Locale& locale);
// Towards the next landmark, the Moon after the marathon.
LandmarkProgress progress(double distanceM, const Locale& locale);

} // namespace Landmarks

namespace Trips {

// The nine trips in ascending table order.
std::vector<Landmark> all(const Locale& locale);
// The longest trip already covered, if any.
std::optional<Landmark> lastPassed(double lifetimeM, const Locale& locale);
LandmarkProgress progress(double lifetimeM, const Locale& locale);
// "Further than London → Paris (344 km)", "29% of …", or "Next: …".
QString tripText(double lifetimeM, Units units, const Locale& locale);

} // namespace Trips

namespace ScrollFormat {

inline constexpr double a4PageMetres = 0.297;
inline constexpr double letterPageMetres = 0.2794;

// A4 for metric, US Letter for imperial.
double pageLength(Units units);
// Pages to the nearest whole (halves away from zero); 0 unless positive and finite.
int64_t pageCount(double distanceM, Units units);
// "≈ 1,234 pages" in the locale's text language.
QString pages(double distanceM, Units units, const Locale& locale);
// The same with the locale's preferred units.
QString pages(double distanceM, const Locale& locale);
// The landmark comparison sentence of a scroll distance.
QString comparison(double distanceM, const Locale& locale);

} // namespace ScrollFormat

} // namespace stridelog
