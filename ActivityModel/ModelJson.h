#pragma once
// Internal to the data model's .cpp files: JSON tree codecs of values that
// other values embed (a definition inside a resolved challenge, ...).
#include "ActivityModel/ChallengeCatalog.h"
#include "ActivityModel/DisplayKey.h"
#include "ActivityModel/DisplayScale.h"
#include "ActivityModel/JsonCoding.h"

namespace stridelog::jsoncoding {

OrderedJson encodeTree(const ChallengeDefinition& definition, const QStringList& path);
ChallengeDefinition decodeChallengeDefinition(const Json& value, const QStringList& path);

ChallengeMetric requireChallengeMetric(const ObjectReader& object, std::string_view key);
ChallengeLevel requireChallengeLevel(const ObjectReader& object, std::string_view key);

// A display key is a bare string; any text is accepted.
OrderedJson encodeTree(const DisplayKey& key);
DisplayKey decodeDisplayKey(const Json& value, const QStringList& path);
OrderedJson encodeTree(const DisplayScale& scale, const QStringList& path);
DisplayScale decodeDisplayScale(const Json& value, const QStringList& path);
// A size is the two-element array [width, height].
OrderedJson encodeSize(QSizeF size, const QStringList& path);
QSizeF decodeSize(const Json& value, const QStringList& path);

} // namespace stridelog::jsoncoding
