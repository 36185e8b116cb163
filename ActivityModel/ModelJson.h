#pragma once
// Internal to the data model's .cpp files: JSON tree codecs of values that
// other values embed (a definition inside a resolved challenge, ...).
#include "ActivityModel/ChallengeCatalog.h"
#include "ActivityModel/JsonCoding.h"

namespace stridelog::jsoncoding {

OrderedJson encodeTree(const ChallengeDefinition& definition, const QStringList& path);
ChallengeDefinition decodeChallengeDefinition(const Json& value, const QStringList& path);

ChallengeMetric requireChallengeMetric(const ObjectReader& object, std::string_view key);
ChallengeLevel requireChallengeLevel(const ObjectReader& object, std::string_view key);

} // namespace stridelog::jsoncoding
