/*
 * Builds, writes and reads a month's challenge in three forms: a full block, an off block and an
 * upcoming one. Decoding settles the form in a fixed order: the month, which all three need, then
 * isOff, then startsOn, and only then the members of a full block. In a full block the ids, metric
 * and level must be usable, while numbers, flags and lists fall back to zero, false, empty or
 * absent.
 */
#include "ActivityModel/Widget/WidgetChallenge.h"

#include "ActivityModel/Coding/ModelJson.h"

#include <cmath>

namespace stridelog {

using namespace jsoncoding;

namespace {

// Both factories and readYear give the year list this length, so code that draws it can index by
// month.
constexpr size_t kMonths = 12;

double positiveOrZero(std::optional<double> value)
{
    return value && std::isfinite(*value) && *value > 0 ? *value : 0;
}

// Reads the list all or nothing where types are concerned: a position stands for a day, so
// skipping a bad element would move later values to the wrong day. [100, null, 300] gives an empty
// list, while [100, -5, 300] gives 100, 0, 300.
std::vector<double> readDays(const Json* member)
{
    std::vector<double> days;
    if (!member || !member->is_array())
        return days;
    // This pass covers the whole array, so a non-number beyond the length limit also empties the
    // result.
    for (const auto& element : *member) {
        if (!element.is_number())
            return {};
    }
    for (const auto& element : *member) {
        if (days.size() == WidgetChallenge::maximumDays)
            break;
        days.push_back(positiveOrZero(element.get<double>()));
    }
    return days;
}

std::vector<std::optional<ChallengeLevel>> readYear(const Json* member)
{
    std::vector<std::optional<ChallengeLevel>> year;
    if (member && member->is_array()) {
        for (const auto& element : *member) {
            if (element.is_null()) {
                // Null is a valid entry, a month without a level, and has to keep its place in the
                // list.
                year.emplace_back(std::nullopt);
                continue;
            }
            const auto raw = element.is_number() ? exactInteger(element) : std::nullopt;
            const auto level = raw ? challengeLevelFromRaw(*raw) : std::nullopt;
            if (!level) {
                // One unusable level discards the months already read too; the resize below then
                // yields twelve absent levels.
                year.clear();
                break;
            }
            year.emplace_back(level);
        }
    }
    // Brings every outcome to twelve entries: three months read gain nine absent ones, and of
    // fourteen the last two are cut.
    year.resize(kMonths, std::nullopt);
    return year;
}

} // namespace

// Ids stay empty and the numbers zero. Decoding returns this same block for any input with isOff
// true, whatever its other members hold.
WidgetChallenge WidgetChallenge::off(const MonthKey& month)
{
    WidgetChallenge block;
    block.month = month;
    block.year.assign(kMonths, std::nullopt);
    block.isOff = true;
    return block;
}

// The presence of startsOn alone marks this form; isOff stays false, since decoding tests it first
// and would lose the day.
WidgetChallenge WidgetChallenge::upcoming(const MonthKey& month, const DayKey& startsOn)
{
    WidgetChallenge block;
    block.month = month;
    block.year.assign(kMonths, std::nullopt);
    block.startsOn = startsOn;
    return block;
}

namespace jsoncoding {

OrderedJson encodeTree(const WidgetChallenge& block, const QStringList& path)
{
    const auto at = [&path](const char* key) { return path + QStringList { QString::fromLatin1(key) }; };
    OrderedJson object = OrderedJson::object();
    object["month"] = toStd(block.month.string());
    object["challengeID"] = toStd(block.challengeID);
    object["nameID"] = toStd(block.nameID);
    object["glyph"] = toStd(block.glyph);
    object["metric"] = rawText(block.metric).data();
    object["value"] = finiteNumber(block.value, at("value"));
    object["targetBase"] = finiteNumber(block.targetBase, at("targetBase"));
    object["targetStretch"] = finiteNumber(block.targetStretch, at("targetStretch"));
    object["fractionOfBase"] = finiteNumber(block.fractionOfBase, at("fractionOfBase"));
    object["level"] = rawValue(block.level);
    object["daysLeft"] = block.daysLeft;
    object["isLastDay"] = block.isLastDay;
    object["isPartial"] = block.isPartial;
    OrderedJson days = OrderedJson::array();
    // The path names the list and not the position, so an error for a bad day does not tell which
    // day it was.
    for (const double day : block.days)
        days.push_back(OrderedJson(finiteNumber(day, at("days"))));
    object["days"] = std::move(days);
    OrderedJson year = OrderedJson::array();
    for (const auto& level : block.year)
        year.push_back(level ? OrderedJson(rawValue(*level)) : OrderedJson(nullptr));
    object["year"] = std::move(year);
    // Left out when false, which decoding reads as false again.
    if (block.isOff)
        object["isOff"] = true;
    if (block.startsOn)
        object["startsOn"] = toStd(block.startsOn->string());
    return object;
}

WidgetChallenge decodeWidgetChallenge(const Json& value, const QStringList& path)
{
    const ObjectReader object(value, path);
    const MonthKey month = requireMonthKey(object, "month");
    if (object.tryBool("isOff").value_or(false))
        return WidgetChallenge::off(month);
    // An upcoming block names no challenge; one whose day cannot be read is
    // read as a block of its own below (and fails for its empty ids).
    try {
        if (const std::optional<DayKey> startsOn = optionalDayKey(object, "startsOn"))
            return WidgetChallenge::upcoming(month, *startsOn);
    } catch (const JsonDecodingError&) {
    }

    WidgetChallenge block;
    block.month = month;
    block.challengeID = object.requireString("challengeID");
    block.nameID = object.requireString("nameID");
    if (block.challengeID.isEmpty() || block.nameID.isEmpty())
        fail(JsonDecodingError::Kind::dataCorrupted, object.pathTo("nameID"), QStringLiteral("Empty challenge id or name"));
    block.glyph = object.tryString("glyph").value_or(QString());
    block.metric = requireChallengeMetric(object, "metric");
    block.level = requireChallengeLevel(object, "level");
    // Negative and non-finite numbers read as 0 here, as they do in readDays.
    block.value = positiveOrZero(object.tryDouble("value"));
    block.targetBase = positiveOrZero(object.tryDouble("targetBase"));
    block.targetStretch = positiveOrZero(object.tryDouble("targetStretch"));
    block.fractionOfBase = positiveOrZero(object.tryDouble("fractionOfBase"));
    // A negative count such as -2 reads as 0. The explicit type is needed because std::max takes
    // two arguments of one type and a plain 0 is an int.
    block.daysLeft = std::max<int64_t>(0, object.tryInt("daysLeft").value_or(0));
    block.isLastDay = object.tryBool("isLastDay").value_or(false);
    block.isPartial = object.tryBool("isPartial").value_or(false);
    block.days = readDays(object.find("days"));
    block.year = readYear(object.find("year"));
    return block;
}

} // namespace jsoncoding

QByteArray WidgetChallenge::toJson() const
{
    return dump(encodeTree(*this, {}));
}

WidgetChallenge WidgetChallenge::fromJson(QByteArrayView json)
{
    return decodeWidgetChallenge(parse(json), {});
}

} // namespace stridelog
