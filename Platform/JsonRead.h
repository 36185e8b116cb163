#pragma once
// Reading JSON: nlohmann/json trees plus the failures model types report.
// Include this only from .cpp files; headers that must name a JSON tree use
// <nlohmann/json_fwd.hpp>.
#include "Platform/Json.h"

#include <nlohmann/json.hpp>

#include <QByteArrayView>

namespace stridelog::json {

// The limits every JSON reader of the app applies before it builds anything:
// no document of ours nests deeper than a dozen levels or comes near this
// size, and a hostile one must not cost a tower of values (a few megabytes of
// "[" would cost hundreds of megabytes and seconds to build and tear down).
inline constexpr int kMaxNesting = 128;
inline constexpr qsizetype kMaxDocumentBytes = 64 * 1024 * 1024;

// Whether the bytes stay within both limits, by one linear scan that builds
// nothing (brackets inside strings do not count).
bool withinLimits(QByteArrayView bytes, int maxNesting = kMaxNesting);

// Parses bytes into a tree. Malformed text, numbers or strings the parser
// cannot hold, and a document beyond the limits above give JsonDecodeError
// (dataCorrupted, "The given data was not valid JSON.").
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
