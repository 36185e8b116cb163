#include "ActivityModel/HeatGrid/HeatGridJson.h"

namespace stridelog::jsoncoding {

OrderedJson encodeTree(HeatLayer layer) { return OrderedJson(rawValue(layer)); }

HeatLayer decodeHeatLayer(const Json& value, const QStringList& path)
{
    const std::int64_t raw = readInt(value, path);
    const auto layer = heatLayerFromRaw(raw);
    if (!layer) {
        fail(JsonDecodingError::Kind::dataCorrupted, path,
            QStringLiteral("Cannot initialize HeatLayer from invalid Int value %1").arg(raw));
    }
    return *layer;
}

} // namespace stridelog::jsoncoding
