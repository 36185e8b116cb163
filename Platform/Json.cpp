/*
 * Turns Value trees into JSON text. encode runs one Writer, which visits the alternative a value
 * holds and recurses through arrays and objects, with a shared output buffer, indent depth and
 * coding path. Numbers take their form from numberText, and sorted keys their order from keyLess.
 * A value that cannot be written throws, so encode returns a whole document or nothing. The date
 * function stands apart and yields text with optional milliseconds.
 */
#include "Platform/Json.h"

#include <QChar>
#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace stridelog::json {

Object& Object::add(std::string key, Value value)
{
    // Appends without looking for an equal key, so a key added twice is kept, and written, twice.
    members_.push_back(Member{std::move(key), std::move(value)});
    return *this;
}

Object& Object::add(const char* key, Value value) { return add(std::string(key), std::move(value)); }

Object& Object::add(const QString& key, Value value) { return add(key.toStdString(), std::move(value)); }

// Order counts: the same members added in another sequence compare unequal.
bool Object::operator==(const Object& other) const { return members_ == other.members_; }

JsonEncodeError::JsonEncodeError(QStringList codingPath, const QString& description)
    : std::runtime_error(description.toStdString())
    , path_(std::move(codingPath))
{
}

JsonDecodeError::JsonDecodeError(Kind kind, QStringList codingPath, const QString& description)
    : std::runtime_error(description.toStdString())
    , kind_(kind)
    , path_(std::move(codingPath))
{
}

// Expects a finite value, since "inf" and "nan" have no exponent part to read; the Writer rejects
// those beforehand. The digits are the fewest that read back as the same double, and only their
// layout is decided here.
std::string numberText(double value)
{
    // Negative zero equals 0.0, so only the sign bit tells them apart.
    if (value == 0.0)
        return std::signbit(value) ? "-0" : "0";

    // Shortest round-trip digits, read from scientific form: "d.ddde±XX".
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view sci(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t ePos = sci.find('e');
    std::string_view mantissa = sci.substr(0, ePos);
    const int exponent = std::atoi(std::string(sci.substr(ePos + 1)).c_str());

    std::string out;
    if (!mantissa.empty() && mantissa.front() == '-') {
        out.push_back('-');
        mantissa.remove_prefix(1);
    }
    std::string digits;
    for (char c : mantissa)
        if (c != '.')
            digits.push_back(c);

    constexpr double kTwoTo53 = 9007199254740992.0;
    // Plain notation covers exponents from -4 up to magnitudes of 2^53. Thus 0.0001 stays
    // "0.0001", while 0.00001 becomes "1e-05" and 1e16 becomes "1e+16".
    if (exponent < -4 || std::fabs(value) > kTwoTo53) {
        out.push_back(digits.front());
        if (digits.size() > 1) {
            out.push_back('.');
            out.append(digits, 1);
        }
        out.push_back('e');
        out.push_back(exponent < 0 ? '-' : '+');
        const int magnitude = std::abs(exponent);
        // The exponent has at least two digits.
        if (magnitude < 10)
            out.push_back('0');
        out += std::to_string(magnitude);
    } else if (exponent < 0) {
        out += "0.";
        // 0.00025 has digits "25" and exponent -4, so three zeros follow the point.
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    } else if (static_cast<std::size_t>(exponent) + 1 < digits.size()) {
        // The point falls inside the digits: 123.45 has "12345" and exponent 2, so three digits
        // precede it.
        out.append(digits, 0, static_cast<std::size_t>(exponent) + 1);
        out.push_back('.');
        out.append(digits, static_cast<std::size_t>(exponent) + 1);
    } else {
        out += digits;
        // A whole number gets back the zeros its shortest digits dropped, and no ".0": 1200 is
        // "12" with exponent 3, so two zeros are added.
        out.append(static_cast<std::size_t>(exponent) + 1 - digits.size(), '0');
    }
    return out;
}

namespace {

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Compares two runs of ASCII digits by value; 0 when equal in value.
int compareDigitRuns(std::u16string_view a, std::u16string_view b)
{
    // One digit is always left, so "000" compares as "0".
    while (a.size() > 1 && a.front() == u'0')
        a.remove_prefix(1);
    while (b.size() > 1 && b.front() == u'0')
        b.remove_prefix(1);
    // Without leading zeros the longer run is the larger number. Nothing is converted to an
    // integer, so runs of any length compare without overflow.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Orders keys as people read them: digit runs by value, so "item2" comes before "item10", and
// other characters by case-folded UTF-16 unit.
int compareKeys(const QString& qa, const QString& qb)
{
    const std::u16string_view a(reinterpret_cast<const char16_t*>(qa.utf16()), static_cast<std::size_t>(qa.size()));
    const std::u16string_view b(reinterpret_cast<const char16_t*>(qb.utf16()), static_cast<std::size_t>(qb.size()));
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            std::size_t ie = i;
            std::size_t je = j;
            while (ie < a.size() && isDigit(a[ie]))
                ++ie;
            while (je < b.size() && isDigit(b[je]))
                ++je;
            if (const int c = compareDigitRuns(a.substr(i, ie - i), b.substr(j, je - j)))
                return c;
            // Runs of equal value may differ in length, as in "a01" and "a1", so each index skips
            // its own run.
            i = ie;
            j = je;
            continue;
        }
        const char16_t ca = QChar(a[i]).toCaseFolded().unicode();
        const char16_t cb = QChar(b[j]).toCaseFolded().unicode();
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    // The key with text left over sorts after the one that ended.
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    // Equal ignoring case and leading zeros: order them exactly.
    const int c = a.compare(b);
    // Zero is left for identical keys alone. "File" sorts before "file", because 'F' has the lower
    // code unit.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Serves a single encode call: output and path build up in it, and take() moves the buffer out.
class Writer {
public:
    explicit Writer(const EncodeOptions& options)
        : options_(options)
    {
    }

    void write(const Value& value, int depth)
    {
        // The root has depth 0, so a value inside 512 containers passes and one inside 513 throws.
        // This bounds the recursion, and with it the stack.
        if (depth > kMaximumDepth)
            throw JsonEncodeError(path_, QStringLiteral("Too many nested arrays or dictionaries."));
        std::visit([&](const auto& v) { writeAlternative(v, depth); }, value.storage());
    }

    QByteArray take() { return std::move(out_); }

private:
    static constexpr int kMaximumDepth = 512;

    void writeAlternative(const Value::Null&, int) { out_ += "null"; }
    void writeAlternative(bool b, int) { out_ += b ? "true" : "false"; }
    void writeAlternative(std::int64_t i, int) { out_ += QByteArray::number(static_cast<qlonglong>(i)); }
    void writeAlternative(std::uint64_t u, int) { out_ += QByteArray::number(static_cast<qulonglong>(u)); }
    void writeAlternative(double d, int)
    {
        // JSON has no spelling for infinities or NaN; the error carries the path to the offending
        // value.
        if (!std::isfinite(d)) {
            const char* name = std::isnan(d) ? "nan" : (d > 0 ? "inf" : "-inf");
            throw JsonEncodeError(path_, QStringLiteral("Unable to encode Double.%1 directly in JSON.").arg(QLatin1String(name)));
        }
        out_ += numberText(d);
    }
    void writeAlternative(const std::string& s, int) { writeString(s); }

    void writeAlternative(const Array& array, int depth)
    {
        out_ += '[';
        // An empty array still gets both line breaks when pretty-printed, which leaves an empty
        // line between its brackets. Objects do the same.
        if (options_.prettyPrinted) {
            out_ += '\n';
            ++indent_;
        }
        bool first = true;
        int index = 0;
        for (const Value& element : array) {
            if (!first)
                out_ += options_.prettyPrinted ? ",\n" : ",";
            first = false;
            if (options_.prettyPrinted)
                writeIndent();
            // The path must name this element before write() runs, because an error copies it at
            // the throw. The third element under key "a" is reported as "a", "Index 2".
            path_.append(QStringLiteral("Index %1").arg(index++));
            write(element, depth + 1);
            path_.removeLast();
        }
        if (options_.prettyPrinted) {
            out_ += '\n';
            --indent_;
            writeIndent();
        }
        out_ += ']';
    }

    void writeAlternative(const Object& object, int depth)
    {
        // Sorting pointers leaves the const object in its own order and copies no keys or values.
        std::vector<const Member*> members;
        members.reserve(object.members().size());
        for (const Member& m : object.members())
            members.push_back(&m);
        if (options_.sortedKeys) {
            // A stable sort keeps members with identical keys in the order they were added.
            std::stable_sort(members.begin(), members.end(),
                [](const Member* a, const Member* b) { return keyLess(a->key, b->key); });
        }

        out_ += '{';
        if (options_.prettyPrinted) {
            out_ += '\n';
            ++indent_;
            if (!members.empty())
                writeIndent();
        }
        bool first = true;
        for (const Member* m : members) {
            if (!first) {
                if (options_.prettyPrinted) {
                    out_ += ",\n";
                    writeIndent();
                } else {
                    out_ += ',';
                }
            }
            first = false;
            writeString(m->key);
            out_ += options_.prettyPrinted ? " : " : ":";
            path_.append(QString::fromStdString(m->key));
            write(m->value, depth + 1);
            path_.removeLast();
        }
        if (options_.prettyPrinted) {
            out_ += '\n';
            --indent_;
            writeIndent();
        }
        out_ += '}';
    }

    void writeIndent()
    {
        for (int i = 0; i < indent_; ++i)
            out_ += "  ";
    }

    void writeString(const std::string& s)
    {
        static constexpr char kHex[] = "0123456789abcdef";
        out_ += '"';
        for (const char ch : s) {
            // Where char is signed, bytes from 0x80 up would be negative and pass the test for
            // control characters below. As unsigned values they go out unchanged, which keeps
            // UTF-8 sequences whole.
            const auto c = static_cast<unsigned char>(ch);
            switch (c) {
            case '"': out_ += "\\\""; break;
            case '\\': out_ += "\\\\"; break;
            case '/':
                if (options_.escapeSlashes)
                    out_ += "\\/";
                else
                    out_ += '/';
                break;
            case '\b': out_ += "\\b"; break;
            case '\f': out_ += "\\f"; break;
            case '\n': out_ += "\\n"; break;
            case '\r': out_ += "\\r"; break;
            case '\t': out_ += "\\t"; break;
            default:
                if (c < 0x20) {
                    out_ += "\\u00";
                    out_ += kHex[c >> 4];
                    out_ += kHex[c & 0xF];
                } else {
                    out_ += ch;
                }
            }
        }
        out_ += '"';
    }

    // Held by reference, so the options must outlive the writer; in encode they are the caller's
    // argument.
    const EncodeOptions& options_;
    QByteArray out_;
    QStringList path_;
    int indent_ = 0;
};

} // namespace

bool keyLess(std::string_view a, std::string_view b)
{
    return compareKeys(QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size())),
                       QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())))
        < 0;
}

QByteArray encode(const Value& value, const EncodeOptions& options)
{
    Writer writer(options);
    writer.write(value, 0);
    return writer.take();
}

QString iso8601(Instant instant, DateFraction fraction)
{
    const double unix = instant.toUnix();
    // An instant outside the text range is left to Instant::iso8601, which clamps it, so llround
    // never meets a huge value or NaN. Whole seconds carry no fraction even when milliseconds are
    // asked for, but 5.0002 s past 1970 rounds to "00:00:05.000Z".
    if (fraction == DateFraction::none || !instant.hasTextForm() || unix == std::floor(unix))
        return instant.iso8601();
    // Nearest millisecond, so that a value stored in whole milliseconds reads
    // back exactly even where its double lies a hair below the true value;
    // never past the last millisecond of year 9999.
    const auto totalMs = std::min(static_cast<qint64>(std::llround(unix * 1000.0)),
        static_cast<qint64>(Instant::kLatestTextUnix) * 1000 + 999);
    qint64 seconds = totalMs / 1000;
    qint64 ms = totalMs % 1000;
    // Division truncates toward zero, so times before 1970 can leave a negative rest: -1 ms gives
    // 0 s and -1 ms, corrected to -1 s and 999 ms, or 23:59:59.999.
    if (ms < 0) {
        ms += 1000;
        seconds -= 1;
    }
    const QDateTime time = QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('.')
        + QStringLiteral("%1").arg(ms, 3, 10, QLatin1Char('0')) + QLatin1Char('Z');
}

} // namespace stridelog::json
