#include "ORVCoreKit/Storage/ORVJSON.h"

#include "Platform/JsonRead.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace orv::ORVJSON {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
char lower(char c) { return isUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
char upper(char c) { return isLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }

// Days from 1970-01-01 to a proleptic Gregorian date (Howard Hinnant's algorithm).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m)
{
    static const int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

struct Cursor {
    QStringView text;
    qsizetype pos = 0;
    bool digits(int count, int& out)
    {
        out = 0;
        for (int i = 0; i < count; ++i) {
            if (pos >= text.size())
                return false;
            const QChar c = text[pos];
            if (c < u'0' || c > u'9')
                return false;
            out = out * 10 + (c.unicode() - u'0');
            ++pos;
        }
        return true;
    }
    bool literal(char16_t c)
    {
        if (pos < text.size() && text[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
    bool atEnd() const { return pos == text.size(); }
};

// One internet date-time form; withFraction decides whether a fraction of
// the second is required (true) or refused (false).
std::optional<Instant> parseInternetDate(QStringView text, bool withFraction)
{
    Cursor c { text };
    int year, month, day, hour, minute, second;
    if (!c.digits(4, year) || !c.literal(u'-') || !c.digits(2, month) || !c.literal(u'-') || !c.digits(2, day))
        return std::nullopt;
    if (!c.literal(u'T'))
        return std::nullopt;
    if (!c.digits(2, hour) || !c.literal(u':') || !c.digits(2, minute) || !c.literal(u':') || !c.digits(2, second))
        return std::nullopt;
    double fraction = 0.0;
    if (withFraction) {
        if (!c.literal(u'.'))
            return std::nullopt;
        double scale = 0.1;
        int count = 0;
        while (c.pos < text.size() && text[c.pos] >= u'0' && text[c.pos] <= u'9') {
            fraction += scale * (text[c.pos].unicode() - u'0');
            scale /= 10.0;
            ++c.pos;
            ++count;
        }
        if (count == 0)
            return std::nullopt;
    }
    int offsetSeconds = 0;
    if (c.literal(u'Z')) {
    } else if (c.pos < text.size() && (text[c.pos] == u'+' || text[c.pos] == u'-')) {
        const int sign = text[c.pos] == u'-' ? -1 : 1;
        ++c.pos;
        int oh, om;
        if (!c.digits(2, oh) || !c.literal(u':') || !c.digits(2, om) || oh > 23 || om > 59)
            return std::nullopt;
        offsetSeconds = sign * (oh * 3600 + om * 60);
    } else {
        return std::nullopt;
    }
    if (!c.atEnd())
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    const int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    const double unix = static_cast<double>(days * 86400 + hour * 3600 + minute * 60 + second - offsetSeconds) + fraction;
    return Instant::fromUnix(unix);
}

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

void write(std::string& out, const nlohmann::json& value, bool pretty, int depth)
{
    switch (value.type()) {
    case nlohmann::json::value_t::object: {
        if (value.empty()) {
            out += "{}";
            return;
        }
        std::vector<const std::string*> keys;
        keys.reserve(value.size());
        for (auto it = value.begin(); it != value.end(); ++it)
            keys.push_back(&it.key());
        std::sort(keys.begin(), keys.end(), [](const std::string* a, const std::string* b) { return keyLess(*a, *b); });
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
        return;
    }
}

} // namespace

QString string(Instant date)
{
    return date.iso8601();
}

std::optional<Instant> date(QStringView text)
{
    if (auto d = parseInternetDate(text, false))
        return d;
    return parseInternetDate(text, true);
}

bool keyLess(std::string_view a, std::string_view b)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            size_t ie = i, je = j;
            while (ie < a.size() && isDigit(a[ie]))
                ++ie;
            while (je < b.size() && isDigit(b[je]))
                ++je;
            // Compare the digit runs as numbers: skip leading zeros, then the
            // longer run is larger, then digit by digit.
            size_t is = i, js = j;
            while (is + 1 < ie && a[is] == '0')
                ++is;
            while (js + 1 < je && b[js] == '0')
                ++js;
            const size_t la = ie - is, lb = je - js;
            if (la != lb)
                return la < lb;
            const int cmp = a.substr(is, la).compare(b.substr(js, lb));
            if (cmp != 0)
                return cmp < 0;
            i = ie;
            j = je;
            continue;
        }
        const unsigned char ca = static_cast<unsigned char>(lower(a[i]));
        const unsigned char cb = static_cast<unsigned char>(lower(b[j]));
        if (ca != cb)
            return ca < cb;
        ++i;
        ++j;
    }
    if ((i < a.size()) != (j < b.size()))
        return i >= a.size();
    // Equal under the folding: fall back to the plain byte order.
    return a < b;
}

std::string snakeCase(std::string_view key)
{
    if (key.empty())
        return std::string(key);
    std::vector<std::pair<size_t, size_t>> words;
    size_t wordStart = 0;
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
        if (stop > pos)
            parts.push_back(body.substr(pos, stop - pos));
        if (next == std::string_view::npos)
            break;
        pos = next + 1;
    }
    std::string joined;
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
    nlohmann::json value = nlohmann::json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

} // namespace orv::ORVJSON
