/*
 * Writes JSON values as text, parses text back, and converts key names between camel and snake
 * case. encode walks the value recursively and appends to one string, sorting the keys of each
 * object so that the output does not depend on how the object was filled. parse checks the limits
 * first and reports failure as an empty optional. Neither of them touches the spelling of keys:
 * callers that want the other form must call snakeCase or camelCase themselves.
 */
#include "ORVCoreKit/Storage/ORVJSON.h"

#include "Platform/Json.h"
#include "Platform/JsonRead.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace orv::ORVJSON {

namespace {

// These four know ASCII letters only and ignore the locale, so the bytes of a multi-byte UTF-8
// character pass through unchanged.
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
char lower(char c) { return isUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
char upper(char c) { return isLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }

void writeString(std::string& out, const std::string& s)
{
    out.push_back('"');
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out.push_back(static_cast<char>(c));
            }
        }
    }
    out.push_back('"');
}

void newline(std::string& out, bool pretty, int depth)
{
    if (!pretty)
        return;
    out.push_back('\n');
    out.append(static_cast<size_t>(depth) * 2, ' ');
}

// depth is the level of the value itself: its children are indented one level more, and its
// closing bracket returns to depth. Calls nest as deeply as the value does.
void write(std::string& out, const nlohmann::json& value, bool pretty, int depth)
{
    switch (value.type()) {
    case nlohmann::json::value_t::object: {
        if (value.empty()) {
            out += "{}";
            return;
        }
        // Pointers spare copying the keys; they stay valid because value is not changed while it
        // is written.
        std::vector<const std::string*> keys;
        keys.reserve(value.size());
        for (auto it = value.begin(); it != value.end(); ++it)
            keys.push_back(&it.key());
        std::sort(keys.begin(), keys.end(), [](const std::string* a, const std::string* b) { return stridelog::json::keyLess(*a, *b); });
        out.push_back('{');
        bool first = true;
        for (const std::string* key : keys) {
            if (!first)
                out.push_back(',');
            first = false;
            newline(out, pretty, depth + 1);
            writeString(out, *key);
            out += pretty ? " : " : ":";
            write(out, value.at(*key), pretty, depth + 1);
        }
        newline(out, pretty, depth);
        out.push_back('}');
        return;
    }
    case nlohmann::json::value_t::array: {
        if (value.empty()) {
            out += "[]";
            return;
        }
        out.push_back('[');
        bool first = true;
        for (const auto& element : value) {
            if (!first)
                out.push_back(',');
            first = false;
            newline(out, pretty, depth + 1);
            write(out, element, pretty, depth + 1);
        }
        newline(out, pretty, depth);
        out.push_back(']');
        return;
    }
    case nlohmann::json::value_t::string:
        writeString(out, value.get_ref<const std::string&>());
        return;
    default:
        // null, booleans and numbers: the library writes integers without a
        // fraction and unsigned values without a sign.
        out += value.dump();
        // NaN and infinity come out as null, as JSON has no number for them.
        return;
    }
}

} // namespace

QString string(Instant date)
{
    return date.iso8601();
}

std::string snakeCase(std::string_view key)
{
    if (key.empty())
        return std::string(key);
    // Each word is a half-open range of positions in key. For crashURLPath the loop finds U at 5
    // and the next small letter at 9, which gives 0-5 (crash) and 5-8 (URL); the rest, 8-12
    // (Path), is added after the loop. The result is crash_url_path.
    std::vector<std::pair<size_t, size_t>> words;
    size_t wordStart = 0;
    // Starting at 1 keeps a leading capital from closing an empty word: SupportId gives
    // support_id, without an underscore in front.
    size_t searchFrom = 1;
    const size_t end = key.size();
    auto findFrom = [&](size_t from, bool (*pred)(char)) -> size_t {
        for (size_t k = from; k < end; ++k)
            if (pred(key[k]))
                return k;
        return end;
    };
    while (true) {
        const size_t upperAt = findFrom(searchFrom, isUpper);
        if (upperAt == end)
            break;
        words.emplace_back(wordStart, upperAt);
        const size_t lowerAt = findFrom(upperAt, isLower);
        // No small letter follows, so the capitals to the end are one last word: supportID gives
        // support_id.
        if (lowerAt == end) {
            wordStart = upperAt;
            searchFrom = end;
            break;
        }
        if (lowerAt == upperAt + 1) {
            wordStart = upperAt;
        } else {
            // A run of capitals: all but the last form a word of their own.
            words.emplace_back(upperAt, lowerAt - 1);
            wordStart = lowerAt - 1;
        }
        searchFrom = lowerAt + 1;
    }
    words.emplace_back(wordStart, end);
    std::string out;
    bool first = true;
    for (const auto& [from, to] : words) {
        if (!first)
            out.push_back('_');
        first = false;
        for (size_t k = from; k < to; ++k)
            out.push_back(lower(key[k]));
    }
    return out;
}

// Underscores at either end are set aside and put back, so _thread_token_ becomes _threadToken_. A
// key of nothing but underscores is returned as it is.
std::string camelCase(std::string_view key)
{
    const size_t first = key.find_first_not_of('_');
    if (first == std::string_view::npos)
        return std::string(key);
    size_t last = key.size() - 1;
    while (last > first && key[last] == '_')
        --last;
    const std::string_view body = key.substr(first, last - first + 1);
    std::vector<std::string_view> parts;
    size_t pos = 0;
    while (pos < body.size()) {
        const size_t next = body.find('_', pos);
        const size_t stop = next == std::string_view::npos ? body.size() : next;
        // Skips the empty piece between doubled underscores: a__b gives aB.
        if (stop > pos)
            parts.push_back(body.substr(pos, stop - pos));
        if (next == std::string_view::npos)
            break;
        pos = next + 1;
    }
    std::string joined;
    // Without an inner underscore the case is left alone, so threadToken and URL stay as they are.
    // With one, every part is recased: crash_URL_path gives crashUrlPath.
    if (parts.size() <= 1) {
        joined = std::string(body);
    } else {
        for (char c : parts[0])
            joined.push_back(lower(c));
        for (size_t p = 1; p < parts.size(); ++p) {
            bool initial = true;
            for (char c : parts[p]) {
                joined.push_back(initial ? upper(c) : lower(c));
                initial = false;
            }
        }
    }
    return std::string(key.substr(0, first)) + joined + std::string(key.substr(last + 1));
}

QByteArray encode(const nlohmann::json& value, bool pretty)
{
    std::string out;
    write(out, value, pretty, 0);
    return QByteArray::fromStdString(out);
}

std::optional<nlohmann::json> parse(const QByteArray& bytes)
{
    // The app's one nesting and size limit, checked before the parser builds
    // (and later tears down) a tower of values.
    if (!stridelog::json::withinLimits(bytes))
        return std::nullopt;
    // The last argument turns exceptions off: bad text yields a discarded value, tested next. The
    // text null is valid JSON, so it returns an optional that holds a null value.
    nlohmann::json value = nlohmann::json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

} // namespace orv::ORVJSON
