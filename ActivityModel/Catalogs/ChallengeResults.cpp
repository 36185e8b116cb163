/*
 * Picks the challenge that applies to a calendar month, and turns resolved challenges and month
 * results into JSON and back. The resolving step first settles which definition is used and
 * whether it is a repeat, then swaps in an alternate, and derives the id last from whatever was
 * finally chosen. The JSON writers add members in the order of their assignments, while the
 * readers demand them one after another, so the first bad member ends the decoding. Member names
 * are spelled out on both sides and have to be changed in pairs.
 */
#include "ActivityModel/Catalogs/ChallengeResults.h"

#include "ActivityModel/Coding/ModelJson.h"

namespace stridelog {

using namespace jsoncoding;

namespace ChallengeCatalog {

ResolvedChallenge resolve(const MonthKey& month, bool keyboardOn, const std::vector<ChallengeDefinition>& table)
{
    // Alternates are left out so that one sharing its primary's year and month is not taken for
    // the month's own challenge. The later lookup of an alternate therefore has to go to the full
    // table.
    const std::vector<ChallengeDefinition> primaries = ChallengeCatalog::primaries(table);
    const int64_t year = month.year();
    const int64_t monthNumber = month.month();

    std::optional<ChallengeDefinition> chosen;
    bool encore = false;
    for (const auto& d : primaries) {
        if (d.year == year && d.month == monthNumber) {
            chosen = d;
            break;
        }
    }
    if (!chosen) {
        encore = true;
        // When each definition is named as an alternate there are no primaries, and years() below
        // would have no last element to read. The last table entry serves instead, which is why
        // the table must hold at least one.
        if (primaries.empty()) {
            chosen = table.back();
        } else {
            // The years come back ascending, so the last is the latest: with primaries for 2027
            // and 2028, a request for 2029-04 tries April 2028 first.
            const int64_t latest = years(primaries).back();
            for (const auto& d : primaries) {
                if (d.year == latest && d.month == monthNumber) {
                    chosen = d;
                    break;
                }
            }
            // Goes backwards, so the entry latest in table order wins among the remaining years.
            // The test of `chosen` in the condition skips the loop when the latest year already
            // had the month, and ends it at the first hit.
            for (auto it = primaries.rbegin(); !chosen && it != primaries.rend(); ++it) {
                if (it->month == monthNumber)
                    chosen = *it;
            }
            if (!chosen)
                chosen = primaries.back();
        }
    }

    bool alternate = false;
    // Comes after the encore choice so that a repeated `keys` month is swapped too. If the
    // alternate's id is not in the table, the `keys` definition stays and the flag remains false.
    if (chosen->metric == ChallengeMetric::keys && !keyboardOn && chosen->alternateID) {
        if (auto replacement = definition(*chosen->alternateID, table)) {
            chosen = std::move(replacement);
            alternate = true;
        }
    }

    QString id = chosen->id;
    if (encore) {
        // Read after the swap, so the prefix is that of the alternate: "2027-04-alt" resolved for
        // 2028-04 becomes "2028-04-alt-encore". An id that does not begin with its own month is
        // kept whole and only gains the suffix.
        const QString own = chosen->monthText();
        id = (id.startsWith(own) ? month.string() + id.mid(own.size()) : id) + encoreSuffix;
    }
    return { id, month, *chosen, encore, alternate };
}

} // namespace ChallengeCatalog

QByteArray ResolvedChallenge::toJson() const
{
    OrderedJson object = OrderedJson::object();
    object["id"] = toStd(id);
    object["month"] = toStd(month.string());
    object["definition"] = encodeTree(definition, { QStringLiteral("definition") });
    object["isEncore"] = isEncore;
    object["isAlternate"] = isAlternate;
    return dump(object);
}

ResolvedChallenge ResolvedChallenge::fromJson(QByteArrayView json)
{
    const Json root = parse(json);
    const ObjectReader object(root, {});
    ResolvedChallenge resolved;
    resolved.id = object.requireString("id");
    resolved.month = requireMonthKey(object, "month");
    resolved.definition = decodeChallengeDefinition(object.require("definition"), object.pathTo("definition"));
    resolved.isEncore = object.requireBool("isEncore");
    resolved.isAlternate = object.requireBool("isAlternate");
    return resolved;
}

QByteArray ChallengeResult::toJson() const
{
    const auto at = [](const char* key) { return QStringList { QString::fromLatin1(key) }; };
    OrderedJson object = OrderedJson::object();
    object["month"] = toStd(month.string());
    object["challengeID"] = toStd(challengeID);
    object["metric"] = rawText(metric).data();
    object["level"] = rawValue(level);
    if (baseReachedDay)
        object["baseReachedDay"] = toStd(baseReachedDay->string());
    if (stretchReachedDay)
        object["stretchReachedDay"] = toStd(stretchReachedDay->string());
    object["targetBase"] = finiteNumber(targetBase, at("targetBase"));
    object["targetStretch"] = finiteNumber(targetStretch, at("targetStretch"));
    object["finalValue"] = finiteNumber(finalValue, at("finalValue"));
    object["finalFraction"] = finiteNumber(finalFraction, at("finalFraction"));
    if (detail) {
        OrderedJson parts = OrderedJson::object();
        // The map is sorted by enumerator, so parts are written in that order however they were
        // inserted.
        for (const auto& [partMetric, value] : *detail)
            parts[rawText(partMetric).data()] = finiteNumber(value, { QStringLiteral("detail"), rawValue(partMetric) });
        object["detail"] = std::move(parts);
    }
    object["partial"] = partial;
    object["finalised"] = finalised;
    return dump(object);
}

ChallengeResult ChallengeResult::fromJson(QByteArrayView json)
{
    const Json root = parse(json);
    const ObjectReader object(root, {});
    ChallengeResult result;
    result.month = requireMonthKey(object, "month");
    result.challengeID = object.requireString("challengeID");
    result.metric = requireChallengeMetric(object, "metric");
    result.level = requireChallengeLevel(object, "level");
    result.baseReachedDay = optionalDayKey(object, "baseReachedDay");
    result.stretchReachedDay = optionalDayKey(object, "stretchReachedDay");
    result.targetBase = object.requireDouble("targetBase");
    result.targetStretch = object.requireDouble("targetStretch");
    result.finalValue = object.requireDouble("finalValue");
    result.finalFraction = object.requireDouble("finalFraction");
    // An empty object gives a present but empty map, which differs from a missing member; toJson()
    // keeps the two apart.
    if (object.has("detail")) {
        const ObjectReader parts = object.requireObject("detail");
        std::map<ChallengeMetric, double> detail;
        for (const auto& [key, value] : object.require("detail").items()) {
            const QString name = QString::fromStdString(key);
            // A key that is no metric's raw value fails the whole result instead of being dropped.
            const auto partMetric = fromRawValue<ChallengeMetric>(name);
            if (!partMetric)
                fail(JsonDecodingError::Kind::dataCorrupted, parts.pathTo(key), QStringLiteral("Cannot initialize ChallengeMetric from invalid String value ") + name);
            detail[*partMetric] = readDouble(value, parts.pathTo(key));
        }
        result.detail = std::move(detail);
    }
    result.partial = object.requireBool("partial");
    result.finalised = object.requireBool("finalised");
    return result;
}

} // namespace stridelog
