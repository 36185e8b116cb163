#pragma once
// Internal to the data model's .cpp files: the JSON form of a heat layer, the
// bare raw integer (0 movement, 1 clicks).
#include "ActivityModel/HeatGrid/HeatGrid.h"
#include "ActivityModel/Coding/JsonCoding.h"

namespace stridelog::jsoncoding {

OrderedJson encodeTree(HeatLayer layer);
// An integer other than 0 or 1 is a dataCorrupted error ("Cannot initialize
// HeatLayer from invalid Int value 2"); a non-integer a typeMismatch.
HeatLayer decodeHeatLayer(const Json& value, const QStringList& path);

} // namespace stridelog::jsoncoding
