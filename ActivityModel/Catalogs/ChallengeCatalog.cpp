/*
 * Holds the monthly challenges of 2027, answers queries on such tables and converts definitions to
 * and from JSON. The tree functions in jsoncoding carry the path of the value they work on, so a
 * definition can sit inside a larger document; toJson() and fromJson() call them with an empty
 * path. Rows refer to one another by id: a key-press challenge names an alternate, and primaries()
 * uses those references to leave the alternates out. Names are stored as ids, which nameCopyKey()
 * turns into a text key and englishName() into English.
 */
#include "ActivityModel/Catalogs/ChallengeCatalog.h"

#include "ActivityModel/Coding/ModelJson.h"

#include <algorithm>
#include <set>

namespace stridelog {

using namespace jsoncoding;

namespace {

// A target that is one plain number, with no parts and no day minimum. encodeTarget() therefore
// writes just its value.
ChallengeTarget amount(double value)
{
    return { value, std::nullopt, std::nullopt };
}

// A target counted in days. The catalogue's day minimum is stored in the target itself, so it
// travels with the JSON and a reader need not know the constant.
ChallengeTarget days(double value)
{
    return { value, std::nullopt, ChallengeCatalog::activeDayMinimumM };
}

// Fills the fields by position. The year has 14 rows: one for each month, plus an alternate for
// April and one for September, the two months that count key presses. An alternate follows its
// primary and has the same year and month, so a search by month alone can meet two rows.
std::vector<ChallengeDefinition> makeYear2027()
{
    using M = ChallengeMetric;
    const auto text = [](const char* s) { return QString::fromUtf8(s); };
    const auto opt = [](const char* s) { return std::optional<QString>(QString::fromUtf8(s)); };
    // Stands for an absent name, alternate, route or board alike, since nullopt converts to
    // whichever optional type the position has.
    const std::nullopt_t none = std::nullopt;
    // Keeps the stops in the order written. In this table the distances of a route rise and its
    // last stop lies at the base target: 2027-05 has stops at 0, 12000 and 13000 and a base of
    // 13000. A changed base needs its route changed too.
    const auto stops = [](std::initializer_list<std::pair<double, const char*>> list) {
        std::vector<ChallengeStop> route;
        for (const auto& [at, name] : list)
            route.push_back({ at, QString::fromUtf8(name) });
        return std::optional<std::vector<ChallengeStop>>(std::move(route));
    };
    // The amounts to reach are in the parts. The stretch target is the base doubled by hand, 12000
    // to 24000, 2400 to 4800 and 18000 to 36000, with value going from 1 to 2, so a change to one
    // line has to be carried over to the other.
    const ChallengeTarget mixedBase { 1, std::vector<ChallengePart> { { M::pointer, 12000 }, { M::scroll, 2400 }, { M::clicks, 18000 } }, std::nullopt };
    const ChallengeTarget mixedStretch { 2, std::vector<ChallengePart> { { M::pointer, 24000 }, { M::scroll, 4800 }, { M::clicks, 36000 } }, std::nullopt };

    // clang-format off
    return {
        { text("2027-01"), 2027, 1, M::pointer, text("gibraltar"), opt("dover"), text("water.waves"), amount(14000), amount(33000), none,
          stops({ { 0, "spain" }, { 14000, "morocco" } }), opt("pointer") },
        { text("2027-02"), 2027, 2, M::scroll, text("grandCanyon"), opt("mountTeide"), text("mountain.2"), amount(1800), amount(3715), none,
          stops({ { 0, "northRim" }, { 1800, "coloradoRiver" } }), opt("scroll") },
        { text("2027-03"), 2027, 3, M::clicks, text("twentyThousandClicks"), none, text("cursorarrow.click"), amount(20000), amount(50000), none,
          none, opt("clicks") },
        { text("2027-04"), 2027, 4, M::keys, text("keys100k"), none, text("keyboard"), amount(100000), amount(250000), opt("2027-04-alt"),
          none, opt("clicks") },
        { text("2027-04-alt"), 2027, 4, M::activeDays, text("fourteenDays"), none, text("calendar"), days(14), days(21), none,
          none, opt("clicks") },
        { text("2027-05"), 2027, 5, M::pointer, text("seine"), opt("bosphorus"), text("water.waves"), amount(13000), amount(31000), none,
          stops({ { 0, "pontGarigliano" }, { 12000, "pontBercy" }, { 13000, "pontNational" } }), opt("pointer") },
        { text("2027-06"), 2027, 6, M::scroll, text("mountOlympus"), opt("kilimanjaro"), text("mountain.2"), amount(2918), amount(5895), none,
          stops({ { 330, "eiffelTower" }, { 828, "burjKhalifa" }, { 1085, "snowdon" }, { 1345, "benNevis" }, { 2918, "mountOlympus" } }), opt("scroll") },
        { text("2027-07"), 2027, 7, M::activeDays, text("fifteenDays"), none, text("calendar"), days(15), days(22), none,
          none, none },
        { text("2027-08"), 2027, 8, M::clicks, text("fifteenThousandClicks"), none, text("cursorarrow.click"), amount(15000), amount(35000), none,
          none, opt("clicks") },
        { text("2027-09"), 2027, 9, M::keys, text("keys100k"), none, text("keyboard"), amount(100000), amount(250000), opt("2027-09-alt"),
          none, opt("clicks") },
        { text("2027-09-alt"), 2027, 9, M::clicks, text("twentyTwoThousandClicks"), none, text("cursorarrow.click"), amount(22000), amount(50000), none,
          none, opt("clicks") },
        { text("2027-10"), 2027, 10, M::mixed, text("threeOfAKind"), none, text("square.stack"), mixedBase, mixedStretch, none,
          none, none },
        { text("2027-11"), 2027, 11, M::pointer, text("lakeAnnecy"), opt("lochNess"), text("water.waves"), amount(15000), amount(36000), none,
          stops({ { 0, "annecy" }, { 9000, "duingt" }, { 15000, "doussard" } }), opt("pointer") },
        { text("2027-12"), 2027, 12, M::scroll, text("twoBurjKhalifas"), opt("mountFuji"), text("mountain.2"), amount(1656), amount(3776), none,
          stops({ { 330, "eiffelTower" }, { 828, "burjKhalifa" }, { 1345, "benNevis" }, { 1656, "twoBurjKhalifas" } }), opt("scroll") },
    };
    // clang-format on
}

// Optional members without a value are left out, not written as null. A parts list that is present
// but empty is written as an empty array and so stays distinct from no list at all.
OrderedJson encodeTarget(const ChallengeTarget& target, const QStringList& path)
{
    OrderedJson object = OrderedJson::object();
    object["value"] = finiteNumber(target.value, path + QStringList { QStringLiteral("value") });
    if (target.parts) {
        OrderedJson parts = OrderedJson::array();
        for (const auto& part : *target.parts) {
            parts.push_back(OrderedJson {
                { "metric", rawText(part.metric).data() },
                { "value", finiteNumber(part.value, path + QStringList { QStringLiteral("parts"), QStringLiteral("value") }) },
            });
        }
        object["parts"] = std::move(parts);
    }
    if (target.activeDayMinimumM)
        object["activeDayMinimumM"] = finiteNumber(*target.activeDayMinimumM, path + QStringList { QStringLiteral("activeDayMinimumM") });
    return object;
}

ChallengeTarget decodeTarget(const Json& value, const QStringList& path)
{
    const ObjectReader object(value, path);
    ChallengeTarget target;
    target.value = object.requireDouble("value");
    if (object.has("parts")) {
        const Json& parts = object.require("parts");
        const QStringList partsPath = object.pathTo("parts");
        // Checked before the loop because size() also answers for other kinds of JSON: an object
        // with two members gives 2 and would then be indexed like a list.
        if (!parts.is_array())
            failType(partsPath, "Array", parts);
        std::vector<ChallengePart> list;
        for (size_t i = 0; i < parts.size(); ++i) {
            // The position, counted from zero, goes into the path: a bad metric in the second part
            // of a base target is reported at base, parts, Index 1, metric.
            const ObjectReader part(parts[i], partsPath + QStringList { QStringLiteral("Index %1").arg(i) });
            list.push_back({ requireChallengeMetric(part, "metric"), part.requireDouble("value") });
        }
        target.parts = std::move(list);
    }
    target.activeDayMinimumM = object.optionalDouble("activeDayMinimumM");
    return target;
}

} // namespace

namespace jsoncoding {

ChallengeMetric requireChallengeMetric(const ObjectReader& object, std::string_view key)
{
    return requireRaw<ChallengeMetric>(object, key, "ChallengeMetric");
}

// The number stays 64 bits wide until it has been matched to a level, so a large value cannot be
// cut down to a valid one. An integer that is no level counts as corrupt data, and the message
// quotes it.
ChallengeLevel requireChallengeLevel(const ObjectReader& object, std::string_view key)
{
    const int64_t raw = object.requireInt(key);
    const auto level = challengeLevelFromRaw(raw);
    if (!level)
        fail(JsonDecodingError::Kind::dataCorrupted, object.pathTo(key), QStringLiteral("Cannot initialize ChallengeLevel from invalid Int value %1").arg(raw));
    return *level;
}

// The path is where the definition sits in the surrounding document and serves the error reports.
// Members are written in the order of insertion; absent optional ones are left out, and
// decodeChallengeDefinition() reads them back as nullopt.
OrderedJson encodeTree(const ChallengeDefinition& d, const QStringList& path)
{
    const auto at = [&path](const char* key) { return path + QStringList { QString::fromLatin1(key) }; };
    OrderedJson object = OrderedJson::object();
    object["id"] = toStd(d.id);
    object["year"] = d.year;
    object["month"] = d.month;
    object["metric"] = rawText(d.metric).data();
    object["nameID"] = toStd(d.nameID);
    if (d.stretchNameID)
        object["stretchNameID"] = toStd(*d.stretchNameID);
    object["glyph"] = toStd(d.glyph);
    object["base"] = encodeTarget(d.base, at("base"));
    object["stretch"] = encodeTarget(d.stretch, at("stretch"));
    if (d.alternateID)
        object["alternateID"] = toStd(*d.alternateID);
    if (d.route) {
        OrderedJson route = OrderedJson::array();
        for (const auto& stop : *d.route)
            route.push_back(OrderedJson { { "atM", finiteNumber(stop.atM, at("route")) }, { "nameID", toStd(stop.nameID) } });
        object["route"] = std::move(route);
    }
    if (d.board)
        object["board"] = toStd(*d.board);
    return object;
}

// Year and month are taken as plain integers, and alternateID is not looked up, since a single
// definition does not know its table. Whether the month is usable shows later, when monthKey() is
// asked.
ChallengeDefinition decodeChallengeDefinition(const Json& value, const QStringList& path)
{
    const ObjectReader object(value, path);
    ChallengeDefinition d;
    d.id = object.requireString("id");
    d.year = object.requireInt("year");
    d.month = object.requireInt("month");
    d.metric = requireChallengeMetric(object, "metric");
    d.nameID = object.requireString("nameID");
    d.stretchNameID = object.optionalString("stretchNameID");
    d.glyph = object.requireString("glyph");
    d.base = decodeTarget(object.require("base"), object.pathTo("base"));
    d.stretch = decodeTarget(object.require("stretch"), object.pathTo("stretch"));
    d.alternateID = object.optionalString("alternateID");
    // An empty array gives a route that is present but has no stops, which is not equal to a
    // missing route and is written back as an empty array.
    if (object.has("route")) {
        const Json& route = object.require("route");
        const QStringList routePath = object.pathTo("route");
        if (!route.is_array())
            failType(routePath, "Array", route);
        std::vector<ChallengeStop> stops;
        for (size_t i = 0; i < route.size(); ++i) {
            const ObjectReader stop(route[i], routePath + QStringList { QStringLiteral("Index %1").arg(i) });
            // Braced values are evaluated from left to right, so a stop with two bad members
            // reports atM first.
            stops.push_back({ stop.requireDouble("atM"), stop.requireString("nameID") });
        }
        d.route = std::move(stops);
    }
    d.board = object.optionalString("board");
    return d;
}

} // namespace jsoncoding

// Pads the year to four digits and the month to two, the form MonthKey::fromString() is given:
// year 2027 and month 4 make 2027-04. It is built from the numbers, not from the id, so
// 2027-04-alt gives the same text as its primary.
QString ChallengeDefinition::monthText() const
{
    return QStringLiteral("%1-%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
}

// Gives nullopt when MonthKey does not accept the text, so callers have to handle a decoded
// definition without a usable month.
std::optional<MonthKey> ChallengeDefinition::monthKey() const
{
    return MonthKey::fromString(monthText());
}

QByteArray ChallengeDefinition::toJson() const
{
    return dump(encodeTree(*this, {}));
}

ChallengeDefinition ChallengeDefinition::fromJson(QByteArrayView json)
{
    // The parsed tree is a temporary that lives until the end of this statement; the returned
    // definition owns its strings and lists and does not refer to it.
    return decodeChallengeDefinition(parse(json), {});
}

namespace ChallengeCatalog {

const std::vector<ChallengeDefinition>& year2027()
{
    static const std::vector<ChallengeDefinition> table = makeYear2027();
    return table;
}

const std::vector<ChallengeDefinition>& bundled()
{
    // There is one year to offer, so this is the same vector as year2027(), not a copy.
    return year2027();
}

std::vector<int64_t> years(const std::vector<ChallengeDefinition>& table)
{
    // The set drops repeats and sorts, so the years come out ascending whatever the row order. The
    // 14 bundled rows give the single year 2027, and an empty table gives an empty list.
    std::set<int64_t> distinct;
    for (const auto& d : table)
        distinct.insert(d.year);
    return { distinct.begin(), distinct.end() };
}

std::optional<ChallengeDefinition> definition(QStringView id, const std::vector<ChallengeDefinition>& table)
{
    // A plain scan, since the table is the caller's and has no index. Ids must match exactly, the
    // first match wins, and the result is a copy that does not depend on the table's lifetime.
    const auto it = std::find_if(table.begin(), table.end(), [id](const ChallengeDefinition& d) { return d.id == id; });
    if (it == table.end())
        return std::nullopt;
    return *it;
}

// A row counts as an alternate because another row names it, not because of how its id ends. Of
// the 14 bundled rows 12 remain, without 2027-04-alt and 2027-09-alt.
std::vector<ChallengeDefinition> primaries(const std::vector<ChallengeDefinition>& table)
{
    // Collected in a pass of its own, so that an alternate is recognised even if it stands before
    // the row that names it.
    std::set<QString> alternates;
    for (const auto& d : table) {
        if (d.alternateID)
            alternates.insert(*d.alternateID);
    }
    std::vector<ChallengeDefinition> result;
    std::copy_if(table.begin(), table.end(), std::back_inserter(result), [&alternates](const ChallengeDefinition& d) { return !alternates.contains(d.id); });
    return result;
}

// Key-press challenges take their texts from a separate group of keys: keys with keys100k gives
// keyboard.challenge.name.keys100k, pointer with seine gives challenge.name.seine.
QString nameCopyKey(ChallengeMetric metric, const QString& nameID)
{
    return (metric == ChallengeMetric::keys ? QStringLiteral("keyboard.challenge.name.") : QStringLiteral("challenge.name.")) + nameID;
}

std::optional<QString> englishName(QStringView nameID)
{
    // Covers the base and stretch names used in the 2027 table; a new challenge needs its names
    // added here. A route stop such as morocco is not listed and gives nullopt.
    static const std::vector<std::pair<QString, QString>> names {
        { QStringLiteral("gibraltar"), QStringLiteral("Across the Strait of Gibraltar") },
        { QStringLiteral("dover"), QStringLiteral("Across the Strait of Dover") },
        { QStringLiteral("grandCanyon"), QStringLiteral("The depth of the Grand Canyon") },
        { QStringLiteral("mountTeide"), QStringLiteral("The height of Mount Teide") },
        { QStringLiteral("twentyThousandClicks"), QStringLiteral("Twenty thousand clicks") },
        { QStringLiteral("keys100k"), QStringLiteral("One hundred thousand key presses") },
        { QStringLiteral("fourteenDays"), QStringLiteral("Fourteen days at the pointer") },
        { QStringLiteral("seine"), QStringLiteral("The Seine through Paris") },
        { QStringLiteral("bosphorus"), QStringLiteral("The Bosphorus, end to end") },
        { QStringLiteral("mountOlympus"), QStringLiteral("The height of Mount Olympus") },
        { QStringLiteral("kilimanjaro"), QStringLiteral("The height of Kilimanjaro") },
        { QStringLiteral("fifteenDays"), QStringLiteral("Fifteen days at the pointer") },
        { QStringLiteral("fifteenThousandClicks"), QStringLiteral("Fifteen thousand clicks") },
        { QStringLiteral("twentyTwoThousandClicks"), QStringLiteral("Twenty-two thousand clicks") },
        { QStringLiteral("threeOfAKind"), QStringLiteral("Three of a kind") },
        { QStringLiteral("lakeAnnecy"), QStringLiteral("Lake Annecy, end to end") },
        { QStringLiteral("lochNess"), QStringLiteral("Loch Ness, end to end") },
        { QStringLiteral("twoBurjKhalifas"), QStringLiteral("Two Burj Khalifas, stacked") },
        { QStringLiteral("mountFuji"), QStringLiteral("The height of Mount Fuji") },
    };
    for (const auto& [id, text] : names) {
        if (id == nameID)
            return text;
    }
    return std::nullopt;
}

} // namespace ChallengeCatalog

} // namespace stridelog
