/*
 * Compares distances with well-known lengths and journeys and words the outcome in eight language
 * variants. Two ascending tables of points feed the lookups and the shared progress walk, and the
 * chosen point is given its localised name from one name table. Callers pass a locale, which is
 * first reduced to a language; that language then selects names, sentence shapes and plural forms,
 * while numbers are formatted from the locale itself. Scroll distances take a separate path that
 * converts them to a whole number of paper pages. Apart from the name table, built once on first
 * use, nothing is kept here between calls.
 */
#include "ActivityModel/Catalogs/Landmarks.h"

#include "ActivityModel/Formatting/DistanceFormat.h"
#include "Platform/Locale.h"
#include "Platform/NumberFormat.h"

#include <QHash>

#include <cmath>
#include <limits>

namespace stridelog {

using namespace Qt::Literals::StringLiterals;

namespace {

// Joins a number to its unit or sign so that a line break cannot separate them.
constexpr QChar kNoBreakSpace(0x00A0);

// A table row without text; the id is both the key into the name table and the tail of the copy
// key.
struct Point {
    const char* id;
    double metres;
};

// Must stay in strictly ascending order: nearest() searches from the back and takes the first row
// that fits, and walk() divides by the gap between neighbours, which two equal lengths would make
// zero.
constexpr std::array<Point, 9> kLandmarks { {
    { "olympicPool", 50 },
    { "footballPitch", 105 },
    { "eiffelTower", 330 },
    { "burjKhalifa", 828 },
    { "brooklynBridge", 1834 },
    { "goldenGate", 2737 },
    { "centralPark", 4000 },
    { "halfMarathon", 21097 },
    { "marathon", 42195 },
} };

// Ascending for the same reasons as the landmarks. The first row has a second role: tripText()
// measures against it until a trip has been passed.
constexpr std::array<Point, 9> kTrips { {
    { "londonParis", 344000 },
    { "bucharestVienna", 855000 },
    { "newYorkChicago", 1145000 },
    { "madridBerlin", 1870000 },
    { "newYorkLosAngeles", 3944000 },
    { "londonNewYork", 5570000 },
    { "londonTokyo", 9560000 },
    { "aroundTheEarth", 40075000 },
    { "moon", Landmarks::moonMetres },
} };

// Each row lists its texts in the order us, gb, ro, de, fr, es, it, ja, and a swapped pair would
// compile unnoticed. An id added to a point table needs a row here, or name() shows the bare id.
// The "moon" row serves both landmarks and trips.
const QHash<QString, ModelText::Names>& nameTable()
{
    static const QHash<QString, ModelText::Names> table {
        { u"olympicPool"_s, { u"Olympic pool"_s, u"Olympic pool"_s, u"Bazin olimpic"_s, u"Olympiabecken"_s, u"Bassin olympique"_s, u"Piscina olímpica"_s, u"Piscina olimpionica"_s, u"オリンピックプール"_s } },
        { u"footballPitch"_s, { u"Football field"_s, u"Football pitch"_s, u"Teren de fotbal"_s, u"Fußballfeld"_s, u"Terrain de football"_s, u"Campo de fútbol"_s, u"Campo da calcio"_s, u"サッカー場"_s } },
        { u"eiffelTower"_s, { u"Eiffel Tower"_s, u"Eiffel Tower"_s, u"Turnul Eiffel"_s, u"Eiffelturm"_s, u"Tour Eiffel"_s, u"Torre Eiffel"_s, u"Torre Eiffel"_s, u"エッフェル塔"_s } },
        { u"burjKhalifa"_s, { u"Burj Khalifa"_s, u"Burj Khalifa"_s, u"Burj Khalifa"_s, u"Burj Khalifa"_s, u"Burj Khalifa"_s, u"Burj Khalifa"_s, u"Burj Khalifa"_s, u"ブルジュ・ハリファ"_s } },
        { u"brooklynBridge"_s, { u"Brooklyn Bridge"_s, u"Brooklyn Bridge"_s, u"Podul Brooklyn"_s, u"Brooklyn Bridge"_s, u"Pont de Brooklyn"_s, u"Puente de Brooklyn"_s, u"Ponte di Brooklyn"_s, u"ブルックリン橋"_s } },
        { u"goldenGate"_s, { u"Golden Gate"_s, u"Golden Gate"_s, u"Golden Gate"_s, u"Golden Gate"_s, u"Golden Gate"_s, u"Golden Gate"_s, u"Golden Gate"_s, u"ゴールデンゲート"_s } },
        { u"centralPark"_s, { u"Central Park"_s, u"Central Park"_s, u"Central Park"_s, u"Central Park"_s, u"Central Park"_s, u"Central Park"_s, u"Central Park"_s, u"セントラルパーク"_s } },
        { u"halfMarathon"_s, { u"Half marathon"_s, u"Half marathon"_s, u"Semimaraton"_s, u"Halbmarathon"_s, u"Semi-marathon"_s, u"Media maratón"_s, u"Mezza maratona"_s, u"ハーフマラソン"_s } },
        { u"marathon"_s, { u"Marathon"_s, u"Marathon"_s, u"Maraton"_s, u"Marathon"_s, u"Marathon"_s, u"Maratón"_s, u"Maratona"_s, u"マラソン"_s } },
        { u"moon"_s, { u"the Moon"_s, u"the Moon"_s, u"Luna"_s, u"der Mond"_s, u"la Lune"_s, u"la Luna"_s, u"la Luna"_s, u"月"_s } },
        { u"londonParis"_s, { u"London → Paris"_s, u"London → Paris"_s, u"Londra → Paris"_s, u"London → Paris"_s, u"Londres → Paris"_s, u"Londres → París"_s, u"Londra → Parigi"_s, u"ロンドン → パリ"_s } },
        { u"bucharestVienna"_s, { u"Bucharest → Vienna"_s, u"Bucharest → Vienna"_s, u"București → Viena"_s, u"Bukarest → Wien"_s, u"Bucarest → Vienne"_s, u"Bucarest → Viena"_s, u"Bucarest → Vienna"_s, u"ブカレスト → ウィーン"_s } },
        { u"newYorkChicago"_s, { u"New York → Chicago"_s, u"New York → Chicago"_s, u"New York → Chicago"_s, u"New York → Chicago"_s, u"New York → Chicago"_s, u"Nueva York → Chicago"_s, u"New York → Chicago"_s, u"ニューヨーク → シカゴ"_s } },
        { u"madridBerlin"_s, { u"Madrid → Berlin"_s, u"Madrid → Berlin"_s, u"Madrid → Berlin"_s, u"Madrid → Berlin"_s, u"Madrid → Berlin"_s, u"Madrid → Berlín"_s, u"Madrid → Berlino"_s, u"マドリード → ベルリン"_s } },
        { u"newYorkLosAngeles"_s, { u"New York → Los Angeles"_s, u"New York → Los Angeles"_s, u"New York → Los Angeles"_s, u"New York → Los Angeles"_s, u"New York → Los Angeles"_s, u"Nueva York → Los Ángeles"_s, u"New York → Los Angeles"_s, u"ニューヨーク → ロサンゼルス"_s } },
        { u"londonNewYork"_s, { u"London → New York"_s, u"London → New York"_s, u"Londra → New York"_s, u"London → New York"_s, u"Londres → New York"_s, u"Londres → Nueva York"_s, u"Londra → New York"_s, u"ロンドン → ニューヨーク"_s } },
        { u"londonTokyo"_s, { u"London → Tokyo"_s, u"London → Tokyo"_s, u"Londra → Tokyo"_s, u"London → Tokio"_s, u"Londres → Tokyo"_s, u"Londres → Tokio"_s, u"Londra → Tokyo"_s, u"ロンドン → 東京"_s } },
        { u"aroundTheEarth"_s, { u"once around the Earth"_s, u"once around the Earth"_s, u"o dată în jurul Pământului"_s, u"einmal um die Erde"_s, u"une fois le tour de la Terre"_s, u"una vuelta a la Tierra"_s, u"un giro intorno alla Terra"_s, u"地球を1周"_s } },
    };
    return table;
}

// Maps NaN, both infinities and negatives to 0, so an infinite distance counts as no movement and
// not as a finished list.
double cleaned(double metres)
{
    return std::isfinite(metres) && metres > 0 ? metres : 0;
}

// The prefix keeps copy keys apart where an id occurs in both lists: "landmark.moon" and
// "trip.moon" share one name and one length.
Landmark makePoint(const Point& point, const char* keyPrefix, ModelText::Language language)
{
    const QString id = QString::fromLatin1(point.id);
    return { id, QLatin1StringView(keyPrefix) + id, point.metres, ModelText::name(id, language) };
}

template <size_t N>
std::vector<Landmark> makeList(const std::array<Point, N>& points, const char* keyPrefix, ModelText::Language language)
{
    std::vector<Landmark> list;
    list.reserve(N);
    for (const auto& point : points)
        list.push_back(makePoint(point, keyPrefix, language));
    return list;
}

// The walk shared by landmark and trip progress.
LandmarkProgress walk(const std::vector<Landmark>& points, double distance)
{
    // Cleaning first matters because NaN would fail each `<` test below and come out as having
    // passed the last point.
    distance = cleaned(distance);
    double previous = 0;
    for (const auto& point : points) {
        // The first point still ahead is the goal, and progress counts from the point before it,
        // not from zero. For 200 m the goal is the 330 m tower after the 105 m pitch: (200 - 105)
        // / (330 - 105) is about 0.42, with 130 m remaining. At exactly 105 m the pitch counts as
        // reached and the tower starts at fraction 0.
        if (distance < point.metres) {
            const double fraction = std::clamp((distance - previous) / (point.metres - previous), 0.0, 1.0);
            return { point, fraction, point.metres - distance };
        }
        previous = point.metres;
    }
    // Beyond the last point the result stays on it as complete. The list must not be empty, since
    // back() needs an element; both callers pass at least nine points.
    return { points.back(), 1, 0 };
}

} // namespace

namespace ModelText {

// Returns a reference into this object, so the result must not outlive it; the entries of the name
// table last for the whole run.
const QString& Names::in(Language language) const
{
    switch (language) {
    case Language::us:
        return us;
    case Language::gb:
        return gb;
    case Language::ro:
        return ro;
    case Language::de:
        return de;
    case Language::fr:
        return fr;
    case Language::es:
        return es;
    case Language::it:
        return it;
    case Language::ja:
        return ja;
    }
    // Reached only for a value outside the enumerators. With no default label above, compilers can
    // warn when a new language lacks a case.
    return us;
}

namespace {

// The region of the locale's language ("en_GB"), else a region given on its
// own ("en@rg=gbzzzz").
QString regionOf(const Locale& locale)
{
    // A region in the locale proper wins over the keyword, so "en_US@rg=gbzzzz" stays US.
    if (const auto region = locale.regionCode(); region && !region->isEmpty())
        return *region;
    const QString& identifier = locale.identifier();
    const qsizetype keywords = identifier.indexOf(QLatin1Char('@'));
    if (keywords < 0)
        return {};
    // Keywords follow the "@" and are separated by ";". In "en@calendar=gregorian;rg=gbzzzz" the
    // second one matches, and its two characters after "rg=" give "GB".
    for (const QStringView keyword : QStringView(identifier).mid(keywords + 1).split(QLatin1Char(';'))) {
        // Five characters are the three of "rg=" plus a two-letter region; anything shorter is
        // passed over.
        if (keyword.startsWith(u"rg=", Qt::CaseInsensitive) && keyword.size() >= 5)
            return keyword.mid(3, 2).toString().toUpper();
    }
    return {};
}

} // namespace

// Reduces a locale to one of the languages that have texts. Outside English the region plays no
// part, so "de_AT" and "de_DE" read the same. A language without texts falls back to US English.
Language language(const Locale& locale)
{
    const QString code = locale.languageCode();
    static const std::array<std::pair<QLatin1StringView, Language>, 6> byCode { {
        { "ro"_L1, Language::ro },
        { "de"_L1, Language::de },
        { "fr"_L1, Language::fr },
        { "es"_L1, Language::es },
        { "it"_L1, Language::it },
        { "ja"_L1, Language::ja },
    } };
    for (const auto& [c, language] : byCode) {
        if (code == c)
            return language;
    }
    if (code == "en"_L1) {
        // Only these four regions select British wording; Canadian English, or English without a
        // region, gets the US names.
        const QString region = regionOf(locale);
        if (region == "GB"_L1 || region == "AU"_L1 || region == "NZ"_L1 || region == "IE"_L1)
            return Language::gb;
    }
    return Language::us;
}

// An unknown id comes back unchanged, so a missing table row shows up as raw text such as
// "marathon" and not as an empty string.
QString name(QStringView id, Language language)
{
    const auto& table = nameTable();
    const auto it = table.constFind(id.toString());
    if (it == table.constEnd())
        return id.toString();
    return it->in(language);
}

namespace {

// Sentences shaped  prefix + N + " (" + D + ")"  in the Latin-script languages.
QString wrapped(const QString& prefix, const QString& name, const QString& distance)
{
    return prefix + name + u" ("_s + distance + u")"_s;
}

QString japaneseWrapped(const QString& name, const QString& distance)
{
    return name + u"（"_s + distance + u"）"_s;
}

} // namespace

// Expects the name and distance already localised and formatted; only the phrase around them is
// chosen here. Japanese puts its phrase after the name and uses full-width brackets, so it cannot
// share the prefix form.
QString further(const QString& name, const QString& distance, Language language)
{
    switch (language) {
    case Language::us:
    case Language::gb:
        return wrapped(u"Further than "_s, name, distance);
    case Language::ro:
        return wrapped(u"Mai departe de "_s, name, distance);
    case Language::de:
        return wrapped(u"Weiter als "_s, name, distance);
    case Language::fr:
        return wrapped(u"Plus loin que "_s, name, distance);
    case Language::es:
        return wrapped(u"Más lejos que "_s, name, distance);
    case Language::it:
        return wrapped(u"Oltre "_s, name, distance);
    case Language::ja:
        return name + u"より遠く（"_s + distance + u"）"_s;
    }
    return {};
}

// Takes a whole percentage: 50 with a 344 km trip reads "50% of London → Paris (344 km)" in
// English. German, French and Spanish set a no-break space before the sign, and Japanese puts the
// figure last.
QString percent(int64_t percent, const QString& name, const QString& distance, Language language)
{
    const QString p = QString::number(percent);
    switch (language) {
    case Language::us:
    case Language::gb:
        return wrapped(p + u"% of "_s, name, distance);
    case Language::ro:
        return wrapped(p + u"% din "_s, name, distance);
    case Language::de:
        return wrapped(p + kNoBreakSpace + u"% von "_s, name, distance);
    case Language::fr:
        return wrapped(p + kNoBreakSpace + u"% de "_s, name, distance);
    case Language::es:
        return wrapped(p + kNoBreakSpace + u"% de "_s, name, distance);
    case Language::it:
        return wrapped(p + u"% di "_s, name, distance);
    case Language::ja:
        return japaneseWrapped(name, distance) + u"の"_s + p + u"%"_s;
    }
    return {};
}

QString next(const QString& name, const QString& distance, Language language)
{
    switch (language) {
    case Language::us:
    case Language::gb:
        return wrapped(u"Next: "_s, name, distance);
    case Language::ro:
        return wrapped(u"Urmează: "_s, name, distance);
    case Language::de:
        return wrapped(u"Als Nächstes: "_s, name, distance);
    case Language::fr:
        // French sets a space before the colon; the no-break one keeps the colon from starting a
        // new line.
        return wrapped(u"Prochain"_s + kNoBreakSpace + u": "_s, name, distance);
    case Language::es:
        return wrapped(u"Siguiente: "_s, name, distance);
    case Language::it:
        return wrapped(u"Prossimo: "_s, name, distance);
    case Language::ja:
        return u"次："_s + japaneseWrapped(name, distance);
    }
    return {};
}

QString notMoved(Language language)
{
    switch (language) {
    case Language::us:
    case Language::gb:
        return u"Not moved yet"_s;
    case Language::ro:
        return u"Nicio mișcare încă"_s;
    case Language::de:
        return u"Noch nicht bewegt"_s;
    case Language::fr:
        return u"Aucun mouvement"_s;
    case Language::es:
        return u"Sin movimiento aún"_s;
    case Language::it:
        return u"Nessun movimento"_s;
    case Language::ja:
        return u"まだ動いていません"_s;
    }
    return {};
}

// The count only decides the grammar, while the text shown is the ready-formatted `number`. Both
// must stand for the same value, or singular and plural will not match the figure.
QString pages(int64_t count, const QString& number, Language language)
{
    // French, Spanish and Italian put a preposition after a whole number of millions: 2000000
    // gives "de pages", 2500000 plain "pages". Zero is a multiple too and has to be excluded.
    const bool millions = count != 0 && count % 1000000 == 0;
    switch (language) {
    case Language::us:
    case Language::gb:
        return number + (count == 1 ? u" page"_s : u" pages"_s);
    case Language::de:
        return number + (count == 1 ? u" Seite"_s : u" Seiten"_s);
    case Language::ro: {
        if (count == 1)
            return number + u" pagină"_s;
        // Romanian goes by the last two digits: 19, 101 and 119 take plain "pagini", while 20, 100
        // and 120 take "de pagini". Zero is tested by itself because it ends in 00 like 100 but
        // takes the plain form.
        const int64_t lastTwo = count % 100;
        if (count == 0 || (lastTwo >= 1 && lastTwo <= 19))
            return number + u" pagini"_s;
        return number + u" de pagini"_s;
    }
    case Language::fr:
        // French treats zero as singular, unlike the other languages here that mark number.
        if (count == 0 || count == 1)
            return number + u" page"_s;
        return number + (millions ? u" de pages"_s : u" pages"_s);
    case Language::es:
        if (count == 1)
            return number + u" página"_s;
        return number + (millions ? u" de páginas"_s : u" páginas"_s);
    case Language::it:
        if (count == 1)
            return number + u" pagina"_s;
        return number + (millions ? u" di pagine"_s : u" pagine"_s);
    case Language::ja:
        return number + u"ページ"_s;
    }
    return number;
}

} // namespace ModelText

namespace Landmarks {

std::vector<Landmark> all(const Locale& locale)
{
    return makeList(kLandmarks, "landmark.", ModelText::language(locale));
}

Landmark moon(const Locale& locale)
{
    return makePoint({ "moon", moonMetres }, "landmark.", ModelText::language(locale));
}

// Takes the longest landmark that does not exceed the distance, not the closest in absolute terms:
// 1800 m gives the 828 m tower, although the 1834 m bridge is nearer. Below 50 m nothing fits and
// the pool is used, so the multiple falls under 1. The Moon is not in this table and is never the
// answer.
Landmark nearest(double distanceM, const Locale& locale)
{
    const auto language = ModelText::language(locale);
    for (auto it = kLandmarks.rbegin(); it != kLandmarks.rend(); ++it) {
        if (it->metres <= distanceM)
            return makePoint(*it, "landmark.", language);
    }
    return makePoint(kLandmarks.front(), "landmark.", language);
}

std::optional<ComparisonFigures> comparisonFigures(double distanceM, const Locale& locale)
{
    // Under half a metre there is nothing worth comparing, and the empty result makes comparison()
    // say that nothing has moved yet. Non-finite input is caught here, before it reaches the
    // division.
    if (!std::isfinite(distanceM) || distanceM < 0.5)
        return std::nullopt;
    Landmark landmark = nearest(distanceM, locale);
    const double ratio = distanceM / landmark.metres;
    // A ratio below 0.1 arises only under 5 m, measured against the 50 m pool. One fraction digit
    // would show 1 m as 0.0, whereas one significant digit gives 0.02.
    const auto options = ratio < 0.1 ? NumberFormatOptions::significantDigits(1) : NumberFormatOptions::fractionDigits(1);
    const QString multiple = NumberFormat::cached(locale, options).format(ratio);
    return ComparisonFigures { multiple, std::move(landmark) };
}

QString comparison(double distanceM, const Locale& locale)
{
    const auto figures = comparisonFigures(distanceM, locale);
    if (!figures)
        return ModelText::notMoved(ModelText::language(locale));
    return u"≈ "_s + figures->multiple + u"× "_s + figures->landmark.name;
}

LandmarkProgress progress(double distanceM, const Locale& locale)
{
    auto points = all(locale);
    // Appended last to keep the ascending order that walk() relies on. After the marathon the Moon
    // is therefore the next goal, with its fraction counted from 42195 m.
    points.push_back(moon(locale));
    return walk(points, distanceM);
}

} // namespace Landmarks

namespace Trips {

std::vector<Landmark> all(const Locale& locale)
{
    return makeList(kTrips, "trip.", ModelText::language(locale));
}

// Searches from the longest trip down, so the first fit is the longest one completed. Below 344000
// m no trip is complete and the result is empty; exactly 344000 m counts as passed.
std::optional<Landmark> lastPassed(double lifetimeM, const Locale& locale)
{
    const double distance = cleaned(lifetimeM);
    for (auto it = kTrips.rbegin(); it != kTrips.rend(); ++it) {
        if (it->metres <= distance)
            return makePoint(*it, "trip.", ModelText::language(locale));
    }
    return std::nullopt;
}

LandmarkProgress progress(double lifetimeM, const Locale& locale)
{
    // The trip table already ends with the Moon, so nothing is appended as it is for landmarks.
    return walk(all(locale), lifetimeM);
}

// Chooses between three sentences: further than the longest trip passed, a percentage of the first
// trip, or the first trip as the next goal.
QString tripText(double lifetimeM, Units units, const Locale& locale)
{
    const double distance = cleaned(lifetimeM);
    const auto language = ModelText::language(locale);
    // States the length of the trip, not the distance covered, in whole kilometres or miles;
    // 344000 m reads as 344 km.
    const auto distanceText = [&](const Landmark& trip) -> QString {
        const bool metric = units == Units::metric;
        const double value = trip.metres / (metric ? 1000.0 : metresPerMile);
        return NumberFormat::cached(locale, NumberFormatOptions::fractionDigits(0)).format(value) + kNoBreakSpace + (metric ? u"km"_s : u"mi"_s);
    };
    if (const auto passed = lastPassed(distance, locale))
        return ModelText::further(passed->name, distanceText(*passed), language);
    const Landmark first = makePoint(kTrips.front(), "trip.", language);
    // Rounds down, so 343999 m shows 99% and not 100% of a trip still unfinished. Under 3440 m the
    // result is 0 and the "next" sentence is used instead. No trip has been passed at this point,
    // so the figure is small enough for the integer cast below.
    const double percent = std::floor(distance / first.metres * 100);
    if (percent <= 0)
        return ModelText::next(first.name, distanceText(first), language);
    return ModelText::percent(static_cast<int64_t>(percent), first.name, distanceText(first), language);
}

} // namespace Trips

namespace ScrollFormat {

// Any unit system other than imperial uses the A4 page.
double pageLength(Units units)
{
    return units == Units::imperial ? letterPageMetres : a4PageMetres;
}

// Rounds to the nearest whole page, so less than half a page counts as 0. Huge distances are held
// at the largest int64 value, because casting a double outside that range is undefined behaviour.
int64_t pageCount(double distanceM, Units units)
{
    if (!std::isfinite(distanceM) || distanceM <= 0)
        return 0;
    const double pages = std::round(distanceM / pageLength(units));
    // 2^63: the first double beyond the int64 range.
    if (pages >= 9223372036854775808.0)
        return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(pages);
}

QString pages(double distanceM, Units units, const Locale& locale)
{
    // One count feeds both the formatted number and the plural choice, which keeps the two in
    // agreement.
    const int64_t count = pageCount(distanceM, units);
    return u"≈ "_s + ModelText::pages(count, NumberFormat::cached(locale, NumberFormatOptions::fractionDigits(0)).format(count), ModelText::language(locale));
}

QString pages(double distanceM, const Locale& locale)
{
    return pages(distanceM, preferredUnits(locale), locale);
}

QString comparison(double distanceM, const Locale& locale)
{
    return Landmarks::comparison(distanceM, locale);
}

} // namespace ScrollFormat

} // namespace stridelog
