/*
 * Builds the table of built-in badges and serves it whole, filtered by the keyboard setting,
 * looked up by id or exported as JSON. The table is made on the first call of bundled(), and the
 * id index on the first lookup, which brings in the table if it is not there yet; both then stay
 * unchanged. The filter and the lookup hand out copies, while bundled() hands out a reference to
 * the shared table. Both JSON writers go through toTree(), and fromJson() reads the same member
 * names back, so a renamed member or raw text has to change on both sides.
 */
#include "ActivityModel/Catalogs/BadgeCatalog.h"

#include "ActivityModel/Coding/JsonCoding.h"

#include <QHash>
#include <QHashFunctions>

#include <unordered_map>

namespace stridelog {

using namespace jsoncoding;

namespace {

// Values go to the fields of BadgeDefinition by position, so the three flags that end a row are
// retroactive, keyboardOnly and secret. The JSON form puts secret before keyboardOnly, so flags
// cannot be copied across in the order they appear there, and two swapped flags still compile. For
// example, true, true, false on keys-400 marks a keyboard badge that is not secret, while true,
// false, true on click-other-1 marks a secret badge that visible(false) still returns.
std::vector<BadgeDefinition> makeTable()
{
    using C = BadgeCategory;
    using M = BadgeMetric;
    using U = BadgeUnit;
    using T = BadgeTier;
    // clang-format off
    return {
        { QStringLiteral("dist-10m"), C::distance, M::pointerLifetime, 10, U::metres, T::spark, true, false, false },
        { QStringLiteral("dist-50m"), C::distance, M::pointerLifetime, 50, U::metres, T::spark, true, false, false },
        { QStringLiteral("dist-100m"), C::distance, M::pointerLifetime, 100, U::metres, T::spark, true, false, false },
        { QStringLiteral("dist-330m"), C::distance, M::pointerLifetime, 330, U::metres, T::spark, true, false, false },
        { QStringLiteral("dist-1km"), C::distance, M::pointerLifetime, 1000, U::metres, T::spark, true, false, false },
        { QStringLiteral("dist-day-1km"), C::distance, M::pointerDay, 1000, U::metres, T::steady, true, false, false },
        { QStringLiteral("dist-5km"), C::distance, M::pointerLifetime, 5000, U::metres, T::steady, true, false, false },
        { QStringLiteral("dist-10km"), C::distance, M::pointerLifetime, 10000, U::metres, T::steady, true, false, false },
        { QStringLiteral("dist-21km"), C::distance, M::pointerLifetime, 21097, U::metres, T::steady, true, false, false },
        { QStringLiteral("dist-42km"), C::distance, M::pointerLifetime, 42195, U::metres, T::seasoned, true, false, false },
        { QStringLiteral("dist-100km"), C::distance, M::pointerLifetime, 100000, U::metres, T::seasoned, true, false, false },
        { QStringLiteral("dist-344km"), C::distance, M::pointerLifetime, 344000, U::metres, T::legend, true, false, false },
        { QStringLiteral("dist-384km"), C::distance, M::pointerLifetime, 384400, U::metres, T::legend, true, false, false },
        { QStringLiteral("dist-1000km"), C::distance, M::pointerLifetime, 1000000, U::metres, T::legend, true, false, false },
        { QStringLiteral("click-1"), C::clicks, M::clicksLifetime, 1, U::count, T::spark, true, false, false },
        { QStringLiteral("click-100"), C::clicks, M::clicksLifetime, 100, U::count, T::spark, true, false, false },
        { QStringLiteral("click-1k"), C::clicks, M::clicksLifetime, 1000, U::count, T::spark, true, false, false },
        { QStringLiteral("click-right-100"), C::clicks, M::clicksRightLifetime, 100, U::count, T::steady, true, false, false },
        { QStringLiteral("click-5k"), C::clicks, M::clicksLifetime, 5000, U::count, T::steady, true, false, false },
        { QStringLiteral("click-10k"), C::clicks, M::clicksLifetime, 10000, U::count, T::steady, true, false, false },
        { QStringLiteral("click-day-3k"), C::clicks, M::clicksDay, 3000, U::count, T::steady, true, false, false },
        { QStringLiteral("click-other-1"), C::clicks, M::clicksOtherLifetime, 1, U::count, T::spark, true, false, true },
        { QStringLiteral("click-100k"), C::clicks, M::clicksLifetime, 100000, U::count, T::seasoned, true, false, false },
        { QStringLiteral("click-1m"), C::clicks, M::clicksLifetime, 1000000, U::count, T::legend, true, false, false },
        { QStringLiteral("scroll-10m"), C::scroll, M::scrollLifetime, 10, U::metres, T::spark, true, false, false },
        { QStringLiteral("scroll-100m"), C::scroll, M::scrollLifetime, 100, U::metres, T::spark, true, false, false },
        { QStringLiteral("scroll-828m"), C::scroll, M::scrollLifetime, 828, U::metres, T::steady, true, false, false },
        { QStringLiteral("scroll-session-25m"), C::scroll, M::scrollSessionMax, 25, U::metres, T::steady, true, false, false },
        { QStringLiteral("scroll-3776m"), C::scroll, M::scrollLifetime, 3776, U::metres, T::steady, true, false, false },
        { QStringLiteral("scroll-8849m"), C::scroll, M::scrollLifetime, 8849, U::metres, T::seasoned, true, false, false },
        { QStringLiteral("scroll-42km"), C::scroll, M::scrollLifetime, 42195, U::metres, T::seasoned, true, false, false },
        { QStringLiteral("scroll-100km"), C::scroll, M::scrollLifetime, 100000, U::metres, T::legend, true, false, false },
        { QStringLiteral("keys-400"), C::keys, M::keysLifetime, 400, U::count, T::spark, true, true, false },
        { QStringLiteral("keys-5k"), C::keys, M::keysLifetime, 5000, U::count, T::spark, true, true, false },
        { QStringLiteral("keys-50k"), C::keys, M::keysLifetime, 50000, U::count, T::steady, true, true, false },
        { QStringLiteral("keys-day-10k"), C::keys, M::keysDay, 10000, U::count, T::steady, true, true, false },
        { QStringLiteral("keys-100k"), C::keys, M::keysLifetime, 100000, U::count, T::steady, true, true, false },
        { QStringLiteral("keys-1m"), C::keys, M::keysLifetime, 1000000, U::count, T::seasoned, true, true, false },
        { QStringLiteral("keys-5m"), C::keys, M::keysLifetime, 5000000, U::count, T::legend, true, true, false },
        { QStringLiteral("habit-first-day"), C::habits, M::firstDay, 1, U::days, T::spark, true, false, false },
        { QStringLiteral("habit-row-3"), C::habits, M::activeRun, 3, U::days, T::steady, true, false, false },
        { QStringLiteral("habit-row-5"), C::habits, M::activeRun, 5, U::days, T::steady, true, false, false },
        { QStringLiteral("habit-active-7"), C::habits, M::activeDays, 7, U::days, T::steady, true, false, false },
        { QStringLiteral("habit-active-30"), C::habits, M::activeDays, 30, U::days, T::steady, true, false, false },
        { QStringLiteral("habit-row-20"), C::habits, M::activeRun, 20, U::days, T::seasoned, true, false, false },
        { QStringLiteral("habit-row-7-1km"), C::habits, M::kmRun, 7, U::days, T::seasoned, true, false, false },
        { QStringLiteral("habit-active-100"), C::habits, M::activeDays, 100, U::days, T::seasoned, true, false, false },
        { QStringLiteral("habit-active-250"), C::habits, M::activeDays, 250, U::days, T::legend, true, false, false },
        { QStringLiteral("explore-cover-25"), C::explorer, M::heatCoverDay, 0.25, U::fraction, T::spark, true, false, false },
        { QStringLiteral("explore-two-displays"), C::explorer, M::displaysDay, 2, U::displays, T::spark, true, false, true },
        { QStringLiteral("explore-cover-50"), C::explorer, M::heatCoverDay, 0.5, U::fraction, T::steady, true, false, false },
        { QStringLiteral("explore-corners"), C::explorer, M::corners7d, 4, U::corners, T::steady, true, false, false },
        { QStringLiteral("explore-cover-90"), C::explorer, M::heatCoverDay, 0.9, U::fraction, T::seasoned, true, false, false },
        { QStringLiteral("explore-cover-all"), C::explorer, M::heatCover30d, 1, U::fraction, T::seasoned, true, false, false },
        { QStringLiteral("explore-displays-5"), C::explorer, M::displaysAll, 5, U::displays, T::legend, true, false, true },
        { QStringLiteral("life-all-round"), C::lifetime, M::allRoundDay, 1, U::days, T::steady, true, false, false },
        { QStringLiteral("life-best-day"), C::lifetime, M::recordDay, 1, U::days, T::steady, true, false, false },
        { QStringLiteral("life-month"), C::lifetime, M::trackingDays, 30, U::days, T::steady, true, false, false },
        { QStringLiteral("life-year"), C::lifetime, M::trackingDays, 365, U::days, T::legend, true, false, false },
        { QStringLiteral("life-2y"), C::lifetime, M::trackingDays, 730, U::days, T::legend, true, false, false },
        { QStringLiteral("month-first"), C::monthly, M::monthsReached, 1, U::months, T::steady, false, false, false },
        { QStringLiteral("month-stretch"), C::monthly, M::monthStretch, 1, U::months, T::seasoned, false, false, false },
        { QStringLiteral("month-3"), C::monthly, M::monthsReached, 3, U::months, T::seasoned, false, false, false },
        { QStringLiteral("month-6"), C::monthly, M::monthsReached, 6, U::months, T::seasoned, false, false, false },
        { QStringLiteral("month-12"), C::monthly, M::monthsReached, 12, U::months, T::legend, false, false, false },
    };
    // clang-format on
}

// Shared by toJson() and exportJSON(). The ordered type keeps the members as listed here, which is
// the order toJson() promises. Enums are written as their raw texts, so reordering the enum cases
// leaves stored JSON readable. The path given with the threshold names that member in the error
// for a number that is not finite.
OrderedJson toTree(const BadgeDefinition& d)
{
    return OrderedJson {
        { "id", toStd(d.id) },
        { "category", rawText(d.category).data() },
        { "metric", rawText(d.metric).data() },
        { "threshold", finiteNumber(d.threshold, { QStringLiteral("threshold") }) },
        { "unit", rawText(d.unit).data() },
        { "tier", rawText(d.tier).data() },
        { "retroactive", d.retroactive },
        { "secret", d.secret },
        { "keyboardOnly", d.keyboardOnly },
    };
}

// Maps an id to its position in the table. Positions stay valid because the table is const once
// built.
const std::unordered_map<QString, size_t>& indexById()
{
    // Initialised once, even if several threads arrive together. The initialiser calls bundled(),
    // so makeTable() must not look up an id itself: that would enter this initialisation again
    // while it is still running.
    static const std::unordered_map<QString, size_t> index = [] {
        std::unordered_map<QString, size_t> map;
        const auto& table = BadgeCatalog::bundled();
        // emplace() keeps an entry that is already there, so if two rows shared an id, the lookup
        // would find the earlier one.
        for (size_t i = 0; i < table.size(); ++i)
            map.emplace(table[i].id, i);
        return map;
    }();
    return index;
}

} // namespace

QByteArray BadgeDefinition::toJson() const
{
    return dump(toTree(*this));
}

// Members are found by name, so their order in the text does not matter, and the first one that
// fails ends the decoding. The members are not compared with each other or with the built-in
// table: an id that bundled() lacks is accepted.
BadgeDefinition BadgeDefinition::fromJson(QByteArrayView json)
{
    // Kept in a local variable so that the parsed tree outlives the reader built on it.
    const Json root = parse(json);
    const ObjectReader object(root, {});
    BadgeDefinition d;
    d.id = object.requireString("id");
    d.category = requireRaw<BadgeCategory>(object, "category", "BadgeCategory");
    d.metric = requireRaw<BadgeMetric>(object, "metric", "BadgeMetric");
    // A bare number whose scale depends on the unit: 0.25 with fraction is a quarter, 1000 with m
    // is a kilometre.
    d.threshold = object.requireDouble("threshold");
    d.unit = requireRaw<BadgeUnit>(object, "unit", "BadgeUnit");
    d.tier = requireRaw<BadgeTier>(object, "tier", "BadgeTier");
    d.retroactive = object.requireBool("retroactive");
    d.secret = object.requireBool("secret");
    d.keyboardOnly = object.requireBool("keyboardOnly");
    return d;
}

// Covers the same nine fields as the defaulted operator==, so equal definitions get equal hashes.
// A new field joins the comparison by itself but has to be added here by hand; left out, it costs
// extra collisions but does not break equality.
size_t qHash(const BadgeDefinition& d, size_t seed)
{
    return qHashMulti(seed, d.id, static_cast<int>(d.category), static_cast<int>(d.metric), d.threshold, static_cast<int>(d.unit),
        static_cast<int>(d.tier), d.retroactive, d.keyboardOnly, d.secret);
}

namespace BadgeCatalog {

const std::vector<BadgeDefinition>& bundled()
{
    // Built on the first call rather than at program start, and initialised once under concurrent
    // calls. References and positions taken from it hold until the statics are destroyed at exit.
    static const std::vector<BadgeDefinition> table = makeTable();
    return table;
}

// Copies the rows it keeps. With the keyboard off, the seven keys badges drop out and 58 of the 65
// remain. Secret badges are not filtered here, so a caller that hides them has to check the flag
// itself.
std::vector<BadgeDefinition> visible(bool keyboardOn)
{
    std::vector<BadgeDefinition> result;
    for (const auto& d : bundled()) {
        if (keyboardOn || !d.keyboardOnly)
            result.push_back(d);
    }
    return result;
}

std::optional<BadgeDefinition> definition(QStringView id)
{
    const auto& index = indexById();
    // The index is keyed by QString, so the view is first turned into an owning string. An unknown
    // id gives nullopt.
    const auto it = index.find(id.toString());
    if (it == index.end())
        return std::nullopt;
    return bundled()[it->second];
}

QByteArray exportJSON()
{
    Json badges = Json::array();
    // Converting the ordered tree to Json gives up the member order of toTree() for sorted keys.
    // The badges are array elements and so keep their table order.
    for (const auto& d : bundled())
        badges.push_back(Json(toTree(d)));
    return dumpSortedPretty(Json { { "badges", badges } });
}

} // namespace BadgeCatalog

} // namespace stridelog
