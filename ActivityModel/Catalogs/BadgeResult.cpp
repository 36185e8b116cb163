/*
 * Writes an earned badge as a JSON object of six members and reads it back by the same names, so
 * both methods have to change together.
 */
#include "ActivityModel/Catalogs/BadgeResult.h"

#include "ActivityModel/Coding/ModelJson.h"

namespace stridelog {

using namespace jsoncoding;

QByteArray BadgeResult::toJson() const
{
    OrderedJson object = OrderedJson::object();
    object["id"] = toStd(id);
    object["category"] = rawText(category).data();
    object["earnedDay"] = toStd(earnedDay.string());
    object["value"] = finiteNumber(value, { QStringLiteral("value") });
    object["retroactive"] = retroactive;
    object["seen"] = seen;
    return dump(object);
}

BadgeResult BadgeResult::fromJson(QByteArrayView json)
{
    const Json root = parse(json);
    const ObjectReader object(root, {});
    BadgeResult result;
    result.id = object.requireString("id");
    result.category = requireRaw<BadgeCategory>(object, "category", "BadgeCategory");
    // decodeDayKey() gets the path of this member, so a malformed day is reported at earnedDay
    // rather than at the whole object.
    result.earnedDay = decodeDayKey(object.require("earnedDay"), object.pathTo("earnedDay"));
    result.value = object.requireDouble("value");
    result.retroactive = object.requireBool("retroactive");
    result.seen = object.requireBool("seen");
    return result;
}

} // namespace stridelog
