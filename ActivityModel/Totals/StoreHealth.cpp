/*
 * Converts the corruption notice to and from its two stored forms, a short text and a JSON object,
 * and answers how long writes have been failing. Both forms carry a day only for a restored
 * notice.
 */
#include "ActivityModel/Totals/StoreHealth.h"

#include "ActivityModel/Coding/ModelJson.h"

namespace stridelog {

using namespace jsoncoding;

namespace {

// Shared by the reader and the writer of the text, so the two cannot drift apart; changing one
// makes notices already stored unreadable.
constexpr QStringView kRestoredPrefix = u"restored:";
constexpr QStringView kFresh = u"fresh";
constexpr QStringView kSalvaged = u"salvaged";

} // namespace

std::optional<CorruptionNotice> CorruptionNotice::fromMetaValue(QStringView text)
{
    if (text == kFresh)
        return fresh();
    if (text == kSalvaged)
        return salvaged();
    if (text.startsWith(kRestoredPrefix)) {
        // For "restored:2026-03-14" the part after the prefix is "2026-03-14"; if it gives no day
        // key, the whole text counts as no notice.
        if (std::optional<DayKey> day = DayKey::fromString(text.mid(kRestoredPrefix.size())))
            return restored(std::move(*day));
    }
    return std::nullopt;
}

QString CorruptionNotice::metaValue() const
{
    if (m_case == Case::fresh)
        return kFresh.toString();
    if (m_case == Case::salvaged)
        return kSalvaged.toString();
    return kRestoredPrefix.toString() + m_day.string();
}

QByteArray CorruptionNotice::toJson() const
{
    OrderedJson root = OrderedJson::object();
    if (m_case == Case::fresh) {
        root["fresh"] = OrderedJson::object();
    } else if (m_case == Case::salvaged) {
        root["salvaged"] = OrderedJson::object();
    } else {
        OrderedJson payload = OrderedJson::object();
        payload["_0"] = encodeTree(m_day);
        root["restored"] = std::move(payload);
    }
    return dump(root);
}

CorruptionNotice CorruptionNotice::fromJson(QByteArrayView json)
{
    const Json root = parse(json);
    const ObjectReader object(root, {});
    const bool hasRestored = object.find("restored") != nullptr;
    const bool hasFresh = object.find("fresh") != nullptr;
    const bool hasSalvaged = object.find("salvaged") != nullptr;
    if (int(hasRestored) + int(hasFresh) + int(hasSalvaged) != 1)
        fail(JsonDecodingError::Kind::typeMismatch, {},
            QStringLiteral("Invalid number of keys found, expected one."));
    if (hasFresh) {
        // Called only for its check on the value; the contents are not used.
        object.requireObject("fresh");
        return fresh();
    }
    if (hasSalvaged) {
        object.requireObject("salvaged");
        return salvaged();
    }
    // Exactly one key was found and the other two are ruled out, so this one is present.
    const ObjectReader restoredObject = object.requireObject("restored");
    return restored(decodeDayKey(restoredObject.require("_0"), restoredObject.pathTo("_0")));
}

bool StoreHealth::hasBeenFailing(double seconds, Instant at) const
{
    // Without a start of failure the answer is false and nothing is dereferenced. The limit is
    // inclusive: failing since 100 with 30 seconds asked is false at 129 and true at 130.
    return failingSince && at - *failingSince >= seconds;
}

} // namespace stridelog
