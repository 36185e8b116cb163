/*
 * Writes the widget snapshot as JSON and reads it back with a fallback for nearly every damaged
 * member. Decoding first refuses a newer version, then reads the capture time, because the
 * tracking start may be derived from it, and then the rest. The nested decoders throw on bad
 * input; the helpers here catch that, so a damaged day, heat preview or challenge costs only
 * itself. Encoding is strict instead and throws for a capture time or number it cannot represent.
 * The same code also builds a fixed sample snapshot.
 */
#include "ActivityModel/Widget/WidgetSnapshot.h"

#include "ActivityModel/Coding/ModelJson.h"
#include "Platform/Calendar.h"
#include "Platform/Json.h"
#include "Platform/TimeZone.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace stridelog {

using namespace jsoncoding;

namespace {

OrderedJson encodeTree(const HeatPreview& preview)
{
    OrderedJson cells = OrderedJson::array();
    for (const std::uint16_t cell : preview.cells)
        cells.push_back(cell);
    OrderedJson object = OrderedJson::object();
    object["name"] = toStd(preview.name);
    // This overload takes no path, so the place of the preview within the snapshot is spelled out
    // here for the error.
    object["aspect"] = OrderedJson(finiteNumber(preview.aspect, { QStringLiteral("mainDisplay"), QStringLiteral("aspect") }));
    object["layer"] = rawValue(preview.layer);
    object["cells"] = std::move(cells);
    return object;
}

// Name, aspect and layer have fallbacks, but the cells have none: a preview with damaged cells
// throws, and readOptional then leaves out the whole picture.
HeatPreview decodeHeatPreview(const Json& value, const QStringList& path)
{
    const ObjectReader object(value, path);
    HeatPreview preview;
    preview.name = object.tryString("name").value_or(QString());
    const double aspect = object.tryDouble("aspect").value_or(0);
    // A missing or unusable aspect reads as the grid's own 48:30.
    preview.aspect = std::isfinite(aspect) && aspect > 0 ? aspect : 1.6;
    const auto layer = object.tryInt("layer");
    preview.layer = layer ? heatLayerFromRaw(*layer).value_or(HeatLayer::movement) : HeatLayer::movement;

    const Json& cells = object.require("cells");
    const QStringList cellsPath = object.pathTo("cells");
    if (!cells.is_array())
        failType(cellsPath, "Array<UInt16>", cells);
    preview.cells.reserve(cells.size());
    for (const auto& cell : cells) {
        // The range is checked before the cast because the cast would wrap: 65536 would silently
        // become 0.
        const auto count = cell.is_number() ? exactInteger(cell) : std::nullopt;
        if (!count || *count < 0 || *count > 65535)
            fail(JsonDecodingError::Kind::dataCorrupted, cellsPath, QStringLiteral("Expected UInt16 cell counts"));
        preview.cells.push_back(static_cast<std::uint16_t>(*count));
    }
    // A list of another length is refused and not padded, since a cell's index alone gives its row
    // and column.
    if (preview.cells.size() != static_cast<size_t>(HeatGrid::cellCount))
        fail(JsonDecodingError::Kind::dataCorrupted, cellsPath, QStringLiteral("Expected %1 cells").arg(HeatGrid::cellCount));
    return preview;
}

// Only the form the writer writes: UTC with "Z", with milliseconds or none.
// Every build of the program wrote that form and nothing else writes the file.
std::optional<Instant> parseCaptureTime(const QString& text)
{
    // Checks the shape only, so "+00:00" in place of "Z" or a fraction of one digit is refused.
    // Whether the digits form a real date is left to the conversion below.
    static const QRegularExpression form(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d{3})?Z$)"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    return Instant::fromIso8601(text);
}

Instant readCaptureTime(const ObjectReader& object)
{
    const Json* member = object.find("capturedAt");
    // A text that is refused does not go on to the number branch; it drops to the final return
    // like a missing member.
    if (member && member->is_string()) {
        if (const auto instant = parseCaptureTime(toQString(*member)))
            return *instant;
    } else if (member && member->is_number()) {
        // Range-checked like a text: an instant the writer could not write
        // back (-1e300, 1e300) is no capture time.
        const Instant instant = Instant::fromUnix(member->get<double>());
        if (instant.hasTextForm())
            return instant;
    }
    // A damaged time does not fail the snapshot. The value returned here is one that encoded() can
    // write and that reads back as itself.
    return WidgetSnapshot::distantPast();
}

// The object test keeps decodeTotals from throwing, so damaged totals read as zeros with key
// presses absent and the snapshot survives.
Totals readTotals(const ObjectReader& object, std::string_view key)
{
    const Json* member = object.find(key);
    if (!member || !member->is_object())
        return Totals::zero();
    return decodeTotals(*member, object.pathTo(key));
}

std::vector<DayTotal> readWeek(const ObjectReader& object)
{
    std::vector<DayTotal> week;
    const Json* member = object.find("week");
    if (!member || !member->is_array())
        return week;
    const QStringList path = object.pathTo("week");
    // Each element has its own try block; a single one around the loop would lose all days after
    // the first damaged one.
    for (const auto& element : *member) {
        try {
            week.push_back(decodeDayTotal(element, path));
        } catch (const JsonDecodingError&) {
            // One damaged day is dropped; the rest of the week stays.
        }
    }
    // Sorting must come before the cut below, which takes the front of the list for the oldest
    // days. Entries for the same day are both kept, in file order.
    std::stable_sort(week.begin(), week.end(), [](const DayTotal& a, const DayTotal& b) { return a.day < b.day; });
    // With nine days the first two go. The size test is needed because end() - 7 would point
    // before the start of a shorter list.
    if (week.size() > 7)
        week.erase(week.begin(), week.end() - 7);
    return week;
}

// Turns a throwing decoder into an absent value. Only JsonDecodingError is caught; any other
// exception passes through to the caller of decode.
template <typename T, typename Decode>
std::optional<T> readOptional(const ObjectReader& object, std::string_view key, Decode decode)
{
    if (!object.has(key))
        return std::nullopt;
    try {
        return decode(*object.find(key), object.pathTo(key));
    } catch (const JsonDecodingError&) {
        return std::nullopt;
    }
}

// The fixed picture of five blurred spots in the sample: a 64-bit LCG
// (Knuth's MMIX constants) drives Box-Muller points around each centre.
HeatGrid sampleHeatPicture()
{
    // The centre is given in fractions of the picture's width and height, spread scales the
    // scatter around it, and points is the number of draws. The five spots make 1060 draws
    // together.
    struct Spot {
        double cx, cy, spread;
        int points;
    };
    constexpr Spot spots[] = {
        { 0.5, 0.45, 0.16, 520 },
        { 0.24, 0.03, 0.07, 90 },
        { 0.5, 0.95, 0.1, 130 },
        { 0.82, 0.3, 0.09, 170 },
        { 0.3, 0.62, 0.09, 150 },
    };
    // The fixed seed gives the same picture on every run. All spots share this one sequence, so
    // changing the points of one spot changes the draws of every spot after it.
    std::uint64_t state = 0x9e3779b97f4a7c15ULL;
    const auto uniform = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // Keeps the top 53 bits, as many as a double holds exactly, and scales them into the range
        // from 0 up to but not including 1.
        return static_cast<double>(state >> 11) * 0x1.0p-53;
    };
    HeatGrid grid;
    for (const Spot& spot : spots) {
        for (int i = 0; i < spot.points; ++i) {
            // Two separate statements fix the order of the draws; as arguments of one call their
            // order would be unspecified and the picture could differ.
            const double u1 = uniform();
            const double u2 = uniform();
            // The lower bound keeps log away from 0, where r would become infinite. It also limits
            // r to about 5.26.
            const double r = std::sqrt(-2.0 * std::log(std::max(u1, 0.000001)));
            const double angle = 2.0 * M_PI * u2;
            const double x = spot.cx + 1.4 * spot.spread * r * std::cos(angle);
            const double y = spot.cy + spot.spread * r * std::sin(angle);
            // Points outside the picture are moved to its edge cells: x above 0.999 becomes 47.952
            // and so column 47, y above 0.999 becomes 29.97 and so row 29. Within it, x = 0.5
            // gives column 24.
            const int column = static_cast<int>(x <= 0 ? 0.0 : x > 0.999 ? 47.952 : x * 48);
            const int row = static_cast<int>(y <= 0 ? 0.0 : y > 0.999 ? 29.97 : y * 30);
            const int index = row * HeatGrid::columns + column;
            if (index < HeatGrid::cellCount)
                grid.add(index, 1);
        }
    }
    return grid;
}

WidgetSnapshot makeSample()
{
    // The result is dereferenced unchecked, so only texts that are valid day keys may be passed.
    const auto day = [](const char* text) { return *DayKey::fromString(QString::fromLatin1(text)); };
    std::vector<DayTotal> week;
    // The last entry is the day of the capture time below, and its 1243.62 metres equal today's
    // distance; change them together to keep the sample consistent.
    const std::pair<const char*, double> days[] = { { "2026-10-12", 2140 }, { "2026-10-13", 1830 }, { "2026-10-14", 2610 }, { "2026-10-15", 1420 },
        { "2026-10-16", 2890 }, { "2026-10-17", 1960 }, { "2026-10-18", 1243.62 } };
    for (const auto& [text, metres] : days)
        week.push_back({ day(text), Totals(metres, ClickTotals::zero(), 0, 0) });
    return WidgetSnapshot(Instant::fromUnix(1792332202), Units::metric, false, KeyboardAvailability::off,
        Totals(1243.62, { 812, 44, 3 }, 96.4, 31), 1.8, std::move(week), Totals(412816, { 98410, 5120, 377 }, 18204, 6210), day("2026-10-01"),
        HeatPreview(QStringLiteral("Built-in Display"), 1.547, HeatLayer::movement, sampleHeatPicture()), std::nullopt, std::nullopt);
}

} // namespace

namespace jsoncoding {

// A version that is missing or not a number does not count as newer, so such a snapshot is still
// read with the usual fallbacks.
bool declaresNewerSnapshotVersion(const Json& root)
{
    const auto version = root.find("version");
    if (version == root.end() || !version->is_number())
        return false;
    // Must come before the signed test, which is also true for unsigned values:
    // 18446744073709551615 read as a signed number would be -1 and pass for an old version.
    if (version->is_number_unsigned())
        return version->get<std::uint64_t>() > static_cast<std::uint64_t>(WidgetSnapshot::currentVersion);
    if (version->is_number_integer())
        return version->get<std::int64_t>() > WidgetSnapshot::currentVersion;
    // 2.0 and 1e30 are whole numbers too.
    const double value = version->get<double>();
    // A fractional version such as 2.5 is not taken as newer. The finiteness test is needed
    // because infinity equals its own floor.
    return std::isfinite(value) && value == std::floor(value) && value > static_cast<double>(WidgetSnapshot::currentVersion);
}

} // namespace jsoncoding

// Copies the cells, so the preview does not depend on the grid after construction.
HeatPreview::HeatPreview(QString name, double aspect, HeatLayer layer, const HeatGrid& grid)
    : name(std::move(name))
    , aspect(aspect)
    , layer(layer)
    , cells(grid.cells().begin(), grid.cells().end())
{
}

// The result is absent when the cells do not make a grid, so callers must check it before use.
std::optional<HeatGrid> HeatPreview::grid() const
{
    return HeatGrid::fromCells(cells);
}

// Stores the values as given. The week is neither sorted nor cut to seven days here, and numbers
// and the capture time are checked only when encoded() runs.
WidgetSnapshot::WidgetSnapshot(Instant capturedAt, Units units, bool isPaused, KeyboardAvailability keyboard, Totals today, double todayRateMPerMin,
    std::vector<DayTotal> week, Totals lifetime, DayKey trackingSince, std::optional<HeatPreview> mainDisplay, std::optional<QString> language,
    std::optional<WidgetChallenge> challenge)
    : capturedAt(capturedAt)
    , units(units)
    , isPaused(isPaused)
    , keyboard(keyboard)
    , today(std::move(today))
    , todayRateMPerMin(todayRateMPerMin)
    , week(std::move(week))
    , lifetime(std::move(lifetime))
    , trackingSince(std::move(trackingSince))
    , mainDisplay(std::move(mainDisplay))
    , language(std::move(language))
    , challenge(std::move(challenge))
{
}

QByteArray WidgetSnapshot::encoded() const
{
    const auto at = [](const char* key) { return QStringList { QString::fromLatin1(key) }; };
    // Only a capture time the reader reads back as the same instant is
    // written. The reader's own fallback lies two days before year 1: it is
    // written as its proleptic day, a text every reader refuses and so reads
    // back as that same fallback.
    const bool isFallback = capturedAt == distantPast();
    if (!isFallback && !capturedAt.hasTextForm())
        throw JsonEncodingError(at("capturedAt"),
            QStringLiteral("Unable to encode a capture time outside the years 1 to 9999."));
    OrderedJson object = OrderedJson::object();
    object["version"] = version;
    object["capturedAt"] = isFallback
        ? std::string("0000-12-30T00:00:00Z")
        : toStd(json::iso8601(capturedAt, json::DateFraction::millisecondsWhenNotWhole));
    object["units"] = rawText(units).data();
    object["isPaused"] = isPaused;
    object["keyboard"] = rawText(keyboard).data();
    object["today"] = encodeTree(today, at("today"));
    object["todayRateMPerMin"] = OrderedJson(finiteNumber(todayRateMPerMin, at("todayRateMPerMin")));
    OrderedJson days = OrderedJson::array();
    for (const auto& day : week)
        days.push_back(encodeTree(day, at("week")));
    object["week"] = std::move(days);
    object["lifetime"] = encodeTree(lifetime, at("lifetime"));
    object["trackingSince"] = encodeTree(trackingSince);
    // The three optional members are left out when absent instead of being written as null;
    // decoding reads a missing one as absent.
    if (mainDisplay)
        object["mainDisplay"] = encodeTree(*mainDisplay);
    if (language)
        object["language"] = toStd(*language);
    if (challenge)
        object["challenge"] = encodeTree(*challenge, at("challenge"));
    return dumpSorted(object);
}

WidgetSnapshot WidgetSnapshot::decode(QByteArrayView json)
{
    const Json root = parse(json);
    const ObjectReader object(root, {});
    // Comes before any other member is read, so that a newer snapshot is refused as a whole and
    // not half understood through the fallbacks. The lookup here supplies the value quoted in the
    // message.
    if (const Json* version = object.find("version"); version && declaresNewerSnapshotVersion(root)) {
        fail(JsonDecodingError::Kind::dataCorrupted, object.pathTo("version"),
            QStringLiteral("Snapshot version %1 is newer than %2").arg(QString::fromStdString(version->dump())).arg(currentVersion));
    }

    WidgetSnapshot snapshot;
    snapshot.capturedAt = readCaptureTime(object);
    // A unit that is not recognised reads as metric; likewise an unknown keyboard state below
    // reads as off.
    snapshot.units = fromRawValue<Units>(object.tryString("units").value_or(QString())).value_or(Units::metric);
    snapshot.isPaused = object.tryBool("isPaused").value_or(false);
    snapshot.keyboard = fromRawValue<KeyboardAvailability>(object.tryString("keyboard").value_or(QString())).value_or(KeyboardAvailability::off);
    snapshot.today = readTotals(object, "today");
    const double rate = object.tryDouble("todayRateMPerMin").value_or(0);
    snapshot.todayRateMPerMin = std::isfinite(rate) && rate > 0 ? rate : 0;
    snapshot.week = readWeek(object);
    snapshot.lifetime = readTotals(object, "lifetime");
    const auto trackingSince = DayKey::fromString(object.tryString("trackingSince").value_or(QString()));
    // The fallback is the day of the capture time, so capturedAt must already be set. UTC makes
    // the result independent of the time zone of the machine that reads it.
    snapshot.trackingSince = trackingSince ? *trackingSince : DayKey(snapshot.capturedAt, Calendar::gregorian(TimeZone::utc()));
    snapshot.mainDisplay = readOptional<HeatPreview>(object, "mainDisplay", decodeHeatPreview);
    const auto language = object.tryString("language");
    // An empty text is treated like a missing one, so a language that is present is never empty
    // after decoding.
    if (language && !language->isEmpty())
        snapshot.language = language;
    snapshot.challenge = readOptional<WidgetChallenge>(object, "challenge", decodeWidgetChallenge);
    return snapshot;
}

const WidgetSnapshot& WidgetSnapshot::sample()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls do not draw the picture again.
    static const WidgetSnapshot sample = makeSample();
    return sample;
}

} // namespace stridelog
