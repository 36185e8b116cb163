#include "ActivityModel/Totals/StoreHealth.h"

#include "ActivityModel/Coding/ModelJson.h"

namespace stridelog {

using namespace jsoncoding;

namespace {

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
    if (text.startsWith(kSalvaged) && text.mid(kSalvaged.size()).startsWith(u':')) {
        bool ok = false;
        const qlonglong leftOut = text.mid(kSalvaged.size() + 1).toLongLong(&ok);
        if (ok && leftOut > 0)
            return salvaged(leftOut);
        return std::nullopt;
    }
    if (text.startsWith(kRestoredPrefix)) {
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
        return m_leftOut > 0 ? kSalvaged.toString() + u':' + QString::number(m_leftOut) : kSalvaged.toString();
    return kRestoredPrefix.toString() + m_day.string();
}

QByteArray CorruptionNotice::toJson() const
{
    OrderedJson root = OrderedJson::object();
    if (m_case == Case::fresh) {
        root["fresh"] = OrderedJson::object();
    } else if (m_case == Case::salvaged) {
        OrderedJson payload = OrderedJson::object();
        if (m_leftOut > 0)
            payload["leftOut"] = m_leftOut;
        root["salvaged"] = std::move(payload);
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
        object.requireObject("fresh");
        return fresh();
    }
    if (hasSalvaged) {
        const ObjectReader salvagedObject = object.requireObject("salvaged");
        const Json* leftOut = salvagedObject.find("leftOut");
        return salvaged(leftOut && leftOut->is_number_integer() ? leftOut->get<int64_t>() : 0);
    }
    const ObjectReader restoredObject = object.requireObject("restored");
    return restored(decodeDayKey(restoredObject.require("_0"), restoredObject.pathTo("_0")));
}

bool StoreHealth::hasBeenFailing(double seconds, Instant at) const
{
    return failingSince && at - *failingSince >= seconds;
}

} // namespace stridelog
