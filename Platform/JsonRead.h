#pragma once
// Reading JSON: nlohmann/json trees plus the failures model types report.
// Include this only from .cpp files; headers that must name a JSON tree use
// <nlohmann/json_fwd.hpp>.
#include "Platform/Json.h"

#include <nlohmann/json.hpp>

#include <QByteArrayView>

namespace stridelog::json {

// Parses bytes into a tree. Malformed text, and numbers or strings the parser
// cannot hold, give JsonDecodeError (dataCorrupted, "The given data was not
// valid JSON.").
nlohmann::json parse(QByteArrayView bytes);

// A parsed or built nlohmann tree as a value for the exact encoder, e.g. to
// write a tree with the reference byte form:
//   json::encode(json::fromTree(tree), {.sortedKeys = true, .prettyPrinted = true})
// Members keep the tree's order (sorted for nlohmann::json, insertion order
// for nlohmann::ordered_json); integers stay integers, floats stay doubles.
Value fromTree(const nlohmann::json& node);
Value fromTree(const nlohmann::ordered_json& node);

// The JSON type of a node as a word for messages ("number", "string", ...).
QString typeName(const nlohmann::json& node);

} // namespace stridelog::json
