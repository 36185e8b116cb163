/*
 * Passes calendar key members to their decoders together with the member's full path, so errors
 * point at the member itself.
 */
#include "ActivityModel/Coding/ModelJson.h"

namespace stridelog::jsoncoding {

MonthKey requireMonthKey(const ObjectReader& object, std::string_view key)
{
    return decodeMonthKey(object.require(key), object.pathTo(key));
}

std::optional<DayKey> optionalDayKey(const ObjectReader& object, std::string_view key)
{
    // Only absence or null gives nothing; other values must decode.
    if (!object.has(key))
        return std::nullopt;
    return decodeDayKey(*object.find(key), object.pathTo(key));
}

} // namespace stridelog::jsoncoding
