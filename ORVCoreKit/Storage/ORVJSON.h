#pragma once
// The kit's shared JSON conventions. Every kit file and every request body is
// written the same way: compact, object keys in one fixed order, "/" not
// escaped, dates as ISO 8601 text in UTC with whole seconds. Kit files keep
// field names as declared ("supportId"); request and answer bodies use snake
// case ("support_id"). Keys of free-form maps are never converted.
#include "Platform/Instant.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orv {

using stridelog::Instant;

// Which form of keys a record is written or read with.
enum class ORVKeyStyle {
    stored, // the kit's own files: field names as declared
    wire,   // request and answer bodies: snake case
};

// A JSON document that does not match the record read from it.
class ORVDecodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace ORVJSON {

// "2026-03-01T09:30:00Z": UTC, the fraction of the second cut toward the past.
QString string(Instant date);
// Dates are read with Instant::fromIso8601.

// supportId -> support_id, crashURLPath -> crash_url_path.
std::string snakeCase(std::string_view key);
// thread_token -> threadToken; keys without inner underscores stay as they are.
std::string camelCase(std::string_view key);

// The encoders: compact (or indented for the preview), keys in the order of
// stridelog::json::keyLess, "/" as is.
QByteArray encode(const nlohmann::json& value, bool pretty = false);

// Parses outside input. Gives nothing for text that is not JSON or nests
// deeper than any kit document does (which protects the parser's stack).
std::optional<nlohmann::json> parse(const QByteArray& bytes);

} // namespace ORVJSON

} // namespace orv
