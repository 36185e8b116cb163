/*
 * Checks JSON bytes, parses them into an nlohmann tree and turns trees into the encoder's Value.
 * parse() runs the withinLimits() scan before the parser sees a byte, which also bounds how deep
 * convert() recurses on a parsed tree. Both fromTree() overloads go through that one template.
 */
#include "Platform/JsonRead.h"

namespace stridelog::json {

bool withinLimits(QByteArrayView bytes, int maxNesting)
{
    if (bytes.size() > kMaxDocumentBytes)
        return false;
    // Judges size and depth only. With maxNesting 2, "[[1]]" passes and "[[[" stops at the third
    // bracket; mismatched brackets are left for the parser to reject.
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : bytes) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxNesting)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

nlohmann::json parse(QByteArrayView bytes)
{
    if (!withinLimits(bytes))
        throw JsonDecodeError(JsonDecodeError::Kind::dataCorrupted, {},
            QStringLiteral("The given data was not valid JSON."));
    try {
        return nlohmann::json::parse(bytes.begin(), bytes.end());
    } catch (const nlohmann::json::exception&) {
        // Parser exceptions become JsonDecodeError here, with the same kind and text as a document
        // over the limits.
        throw JsonDecodeError(JsonDecodeError::Kind::dataCorrupted, {},
            QStringLiteral("The given data was not valid JSON."));
    }
}

namespace {

template <typename Tree>
Value convert(const Tree& node)
{
    switch (node.type()) {
    case nlohmann::json::value_t::null:
    case nlohmann::json::value_t::discarded: return Value();
    case nlohmann::json::value_t::boolean: return Value(node.template get<bool>());
    case nlohmann::json::value_t::number_integer: return Value(node.template get<std::int64_t>());
    // The parser stores 5 as unsigned and -5 as signed. Value keeps that difference, so a parsed 5
    // does not compare equal to Value(5), which holds a signed integer.
    case nlohmann::json::value_t::number_unsigned: return Value(node.template get<std::uint64_t>());
    case nlohmann::json::value_t::number_float: return Value(node.template get<double>());
    case nlohmann::json::value_t::string: return Value(node.template get_ref<const std::string&>());
    case nlohmann::json::value_t::binary: return Value(Array{});
    case nlohmann::json::value_t::array: {
        Array array;
        array.reserve(node.size());
        for (const auto& element : node)
            array.push_back(convert(element));
        return Value(std::move(array));
    }
    case nlohmann::json::value_t::object: {
        Object object;
        // Iterators are used because a range-for over an object yields the values without their
        // keys.
        for (auto it = node.begin(); it != node.end(); ++it)
            object.add(it.key(), convert(it.value()));
        return Value(std::move(object));
    }
    }
    return Value();
}

} // namespace

Value fromTree(const nlohmann::json& node) { return convert(node); }

Value fromTree(const nlohmann::ordered_json& node) { return convert(node); }

QString typeName(const nlohmann::json& node)
{
    return QString::fromLatin1(node.type_name());
}

} // namespace stridelog::json
