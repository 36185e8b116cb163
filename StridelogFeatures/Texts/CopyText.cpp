/*
 * Fills text formats with arguments and a count, and also hashes texts, joins sentences and makes
 * pseudo-translated text. One scanner finds the "%" specifications, and every step of the filling
 * walks the format through it, so all of them agree on the slot numbers. Filling takes two passes:
 * the first turns the arguments into a list of typed values by position, the second copies the
 * literal text and puts the values in. A plural slot picks a form by its number, and that form is
 * then filled in a pass of its own.
 */
#include "StridelogFeatures/Texts/CopyText.h"

#include "Platform/TextFormats.h"
#include "StridelogFeatures/Texts/DecimalInteger.h"

#include <QTextBoundaryFinder>

#include <limits>
#include <memory>

namespace stridelog {

size_t qHash(const CopyText& text, size_t seed)
{
    // Texts that compare equal must hash alike, so a field may be mixed in here only if equality
    // compares it too.
    QtPrivate::QHashCombine combine;
    seed = combine(seed, text.key);
    seed = combine(seed, text.arguments);
    // Hashed apart from the value, so that a missing count and a count of 0 feed different data
    // into the hash.
    seed = combine(seed, text.count.has_value());
    seed = combine(seed, text.count.value_or(0));
    return combine(seed, text.defaultValue);
}

namespace CopyFormat {
namespace {

// ASCII digits only; QChar::isDigit would also accept the digits of other scripts.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

std::optional<int64_t> parseInteger(QStringView text)
{
    return parseDecimalInteger(text);
}

// One "%" specification found by the scanner.
struct Spec {
    enum class Kind {
        percent, // "%%"
        slot, // a recognised conversion
        unknown, // anything else: the "%" stays as text
    };
    Kind kind = Kind::unknown;
    qsizetype start = 0; // index of the "%"
    // Lies beyond start for every specification the scanner returns, which is what makes the walk
    // come to an end.
    qsizetype resume = 0; // where the scan continues
    std::optional<int64_t> explicitPosition; // from "%<n>$"
    bool positioned = false; // written as "%<n>$", whether or not <n> was usable
    Slot slot = Slot::object;
    // A view into the scanned text, so a Spec must not outlive that text. It stays null for the
    // other conversions, and filling recognises a plural slot by that.
    QStringView variable; // the name of "%#@name@"
};

// Finds the next format slot at or after `from`; nothing when none is left.
std::optional<Spec> nextSpec(const QString& text, qsizetype from)
{
    const qsizetype length = text.size();
    const qsizetype at = text.indexOf(u'%', from);
    // A "%" as the last character is no specification. Callers copy the remaining text themselves,
    // so "100%" keeps its sign.
    if (at < 0 || at == length - 1)
        return std::nullopt;
    Spec spec;
    spec.start = at;
    // Tested first, so that in "%%d" the second sign does not start a slot: the result is "%"
    // followed by a plain "d".
    if (text[at + 1] == u'%') {
        spec.kind = Spec::Kind::percent;
        spec.resume = at + 2;
        return spec;
    }
    qsizetype k = at + 1;
    while (k < length && isDigit(text[k]))
        ++k;
    qsizetype specStart = at + 1;
    // Digits count as a position only with a "$" after them. In "%5d" the scan falls back to just
    // after the "%", finds no conversion and leaves the text as written.
    if (k < length && k > at + 1 && text[k] == u'$') {
        spec.positioned = true;
        const std::optional<int64_t> position = parseInteger(QStringView(text).sliced(at + 1, k - at - 1));
        if (position && *position > maximumPosition) {
            // A position too large to be real reads like an unrecognised
            // conversion: no slot, and the text stays as written.
            spec.kind = Spec::Kind::unknown;
            spec.resume = at + 1;
            return spec;
        }
        spec.explicitPosition = position; // digits beyond 64 bits: sequential
        specStart = k + 1;
    }
    const QStringView rest = QStringView(text).sliced(specStart);
    qsizetype consumed = 0;
    if (rest.startsWith(u'@')) {
        spec.slot = Slot::object;
        consumed = 1;
    } else if (rest.startsWith(u"lld")) {
        spec.slot = Slot::integer;
        consumed = 3;
    } else if (rest.startsWith(u"ld")) {
        spec.slot = Slot::integer;
        consumed = 2;
    } else if (rest.startsWith(u'd')) {
        spec.slot = Slot::integer;
        consumed = 1;
    } else if (rest.startsWith(u"#@")) {
        const qsizetype close = rest.indexOf(u'@', 2);
        // For "#@days@" the closing sign is at index 6, so the name has 4 characters and 7 are
        // consumed. Without a closing sign nothing is consumed and the specification ends up
        // unknown.
        if (close >= 0) {
            spec.slot = Slot::integer;
            spec.variable = rest.sliced(2, close - 2);
            consumed = close + 1;
        }
    }
    if (consumed == 0) {
        spec.kind = Spec::Kind::unknown;
        spec.resume = specStart;
        return spec;
    }
    spec.kind = Spec::Kind::slot;
    spec.resume = specStart + consumed;
    return spec;
}

// Walks every specification, handing each slot its position.
template <typename F>
void forEachSpec(const QString& text, F&& visit)
{
    qsizetype from = 0;
    int64_t sequential = 1;
    while (const std::optional<Spec> spec = nextSpec(text, from)) {
        // Only slots without a usable position of their own advance the counter: "%@ %3$@ %d" gets
        // 1, 3, 2. Percent signs and unknown specifications are visited without a position,
        // because the visitor still has to write their "%".
        std::optional<int64_t> position;
        if (spec->kind == Spec::Kind::slot)
            position = spec->explicitPosition ? *spec->explicitPosition : sequential++;
        visit(*spec, position);
        from = spec->resume;
    }
}

QString integerText(const Value& value, std::optional<int64_t> count)
{
    // The number comes from the value, else from its text read as an integer, else from the count,
    // else 0. It is written in plain digits, without the locale's grouping marks.
    if (const int64_t* n = std::get_if<int64_t>(&value))
        return QString::number(*n);
    if (const std::optional<int64_t> parsed = parseInteger(std::get<QString>(value)))
        return QString::number(*parsed);
    return QString::number(count.value_or(0));
}

int64_t integerOf(const Value& value, std::optional<int64_t> count)
{
    // Must keep the same order of fallbacks as integerText, so that a plain slot and a plural slot
    // show the same number for the same argument.
    if (const int64_t* n = std::get_if<int64_t>(&value))
        return *n;
    return parseInteger(std::get<QString>(value)).value_or(count.value_or(0));
}

// A plural form: its own unpositioned slots show the number; positioned ones
// take the outer values.
QString fillForm(const QString& form, int64_t n, const QList<Value>& outer, std::optional<int64_t> count)
{
    // The form "%lld of %2$@ days" with n = 3 and outer values 3 and "7" gives "3 of 7 days". A
    // plural variable named inside a form is not looked up; it shows n like any unpositioned slot,
    // so forms cannot nest.
    QString result;
    qsizetype copied = 0;
    forEachSpec(form, [&](const Spec& spec, std::optional<int64_t>) {
        result += QStringView(form).sliced(copied, spec.start - copied);
        copied = spec.resume;
        switch (spec.kind) {
        case Spec::Kind::percent:
            result += u'%';
            break;
        case Spec::Kind::unknown:
            // Only the sign is written here; what follows it comes along with the next piece of
            // literal text.
            result += u'%';
            break;
        case Spec::Kind::slot:
            if (spec.explicitPosition) {
                const int64_t p = *spec.explicitPosition;
                // A position outside the outer values writes nothing, and the text around it
                // closes up.
                if (p >= 1 && p <= outer.size()) {
                    const Value& v = outer[p - 1];
                    result += spec.slot == Slot::integer ? integerText(v, count)
                                                         : (std::holds_alternative<QString>(v)
                                                                   ? std::get<QString>(v)
                                                                   : QString::number(std::get<int64_t>(v)));
                }
            } else {
                result += QString::number(n);
            }
            break;
        }
    });
    // Copies what follows the last specification, or the whole form when there was none.
    result += QStringView(form).sliced(copied);
    return result;
}

} // namespace

const Locale& englishPOSIX()
{
    static const Locale locale = Locale::posix();
    return locale;
}

QMap<int64_t, Slot> slots(const QString& format)
{
    QMap<int64_t, Slot> found;
    forEachSpec(format, [&](const Spec& spec, std::optional<int64_t> position) {
        // When a position occurs twice, the later slot sets its kind. In "%1$@ %1$lld" the value
        // becomes an integer, and the first slot prints that integer too.
        if (position)
            found.insert(*position, spec.slot);
    });
    return found;
}

QList<Value> values(const QString& format, const QStringList& arguments, std::optional<int64_t> count)
{
    const QMap<int64_t, Slot> found = slots(format);
    QList<Value> result;
    if (found.isEmpty())
        return result;
    // The map is sorted by key, so its last key is the highest position. The list runs from 1 to
    // there without gaps: "%3$@" with the arguments "a" and "b" gives "a", "b" and an empty text.
    const int64_t highest = found.lastKey();
    result.reserve(highest);
    for (int64_t p = 1; p <= highest; ++p) {
        const QString argument = p <= arguments.size() ? arguments[p - 1] : QString();
        const auto slot = found.constFind(p);
        if (slot != found.constEnd() && *slot == Slot::integer) {
            const std::optional<int64_t> parsed = argument.isEmpty() ? std::nullopt : parseInteger(argument);
            // An integer slot whose argument is missing or not a number shows the count: "%lld"
            // without arguments and a count of 5 gives 5.
            result.append(parsed ? *parsed : count.value_or(0));
        } else {
            result.append(argument);
        }
    }
    return result;
}

QString fill(const QString& format, const QStringList& arguments, std::optional<int64_t> count,
    const Locale& locale)
{
    return fill(format, arguments, count, locale, {});
}

QString fill(const QString& format, const QStringList& arguments, std::optional<int64_t> count,
    const Locale& locale, const PluralVariables& variables)
{
    if (!format.contains(u'%'))
        return format;
    // Holds one value for each position from 1 to the highest, so position p is found at index p -
    // 1.
    const QList<Value> filled = values(format, arguments, count);
    QString result;
    qsizetype copied = 0;
    forEachSpec(format, [&](const Spec& spec, std::optional<int64_t> position) {
        result += QStringView(format).sliced(copied, spec.start - copied);
        copied = spec.resume;
        if (spec.kind != Spec::Kind::slot) {
            result += u'%';
            return;
        }
        // Dereferencing is valid here because the walk gives every slot a position, and the other
        // kinds have returned above.
        const int64_t p = *position;
        if (p < 1 || p > filled.size())
            return; // position 0 takes no value
        const Value& value = filled[p - 1];
        if (!spec.variable.isNull()) {
            const int64_t n = integerOf(value, count);
            const auto forms = variables.constFind(spec.variable.toString());
            // A variable without forms still shows its number, so a table lacking them does not
            // lose the figure.
            if (forms == variables.constEnd()) {
                result += QString::number(n);
                return;
            }
            // The locale picks the category and "other" stands in for one the table lacks; with
            // neither, nothing is written. In English, "%#@days@ left" with "1" takes the form
            // "one", "%lld day", and gives "1 day left".
            auto form = forms->constFind(pluralCategory(static_cast<double>(n), locale));
            if (form == forms->constEnd())
                form = forms->constFind(QStringLiteral("other"));
            if (form != forms->constEnd())
                result += fillForm(*form, n, filled, count);
            return;
        }
        if (spec.slot == Slot::integer)
            result += integerText(value, count);
        else
            result += std::holds_alternative<QString>(value) ? std::get<QString>(value)
                                                             : QString::number(std::get<int64_t>(value));
    });
    result += QStringView(format).sliced(copied);
    return result;
}

QString sentences(const QStringList& parts)
{
    QString text;
    for (const QString& part : parts) {
        if (!text.isEmpty()) {
            const QChar last = text.back();
            // After an ideographic full stop or a fullwidth exclamation or question mark no space
            // is added. Other endings get one: "A." and "B." give "A. B.".
            if (last != QChar(0x3002) && last != QChar(0xFF01) && last != QChar(0xFF1F))
                text += QLatin1Char(' ');
        }
        text += part;
    }
    return text;
}

} // namespace CopyFormat

namespace CopyPseudo {
namespace {

char16_t accented(char16_t c)
{
    // Each replacement is a single UTF-16 unit, like the letter it stands for. Letters not listed,
    // such as "q", "v" and "x", stay as they are, as do digits and punctuation.
    switch (c) {
    case u'a': return u'á';
    case u'b': return u'ƀ';
    case u'c': return u'ç';
    case u'd': return u'đ';
    case u'e': return u'é';
    case u'f': return u'ƒ';
    case u'g': return u'ğ';
    case u'h': return u'ħ';
    case u'i': return u'í';
    case u'j': return u'ĵ';
    case u'k': return u'ķ';
    case u'l': return u'ł';
    case u'm': return u'ɱ';
    case u'n': return u'ñ';
    case u'o': return u'ő';
    case u'p': return u'þ';
    case u'r': return u'ř';
    case u's': return u'ş';
    case u't': return u'ţ';
    case u'u': return u'ü';
    case u'w': return u'ŵ';
    case u'y': return u'ý';
    case u'z': return u'ž';
    case u'A': return u'Á';
    case u'C': return u'Ç';
    case u'D': return u'Đ';
    case u'E': return u'É';
    case u'G': return u'Ğ';
    case u'H': return u'Ħ';
    case u'I': return u'Í';
    case u'L': return u'Ł';
    case u'N': return u'Ñ';
    case u'O': return u'Ő';
    case u'R': return u'Ř';
    case u'S': return u'Ş';
    case u'T': return u'Ţ';
    case u'U': return u'Ü';
    case u'Y': return u'Ý';
    case u'Z': return u'Ž';
    default: return c;
    }
}

} // namespace

QString transform(const QString& text)
{
    // Empty text stays empty rather than becoming a pair of brackets, so a test for emptiness
    // still works on the result.
    if (text.isEmpty())
        return text;
    // Characters as a reader sees them: a letter with a combining mark is one
    // character and keeps its look.
    QString replaced;
    replaced.reserve(text.size());
    qsizetype characters = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // The finder starts at 0 and reports the end of each character in turn, then -1 after the last
    // one.
    while (finder.toNextBoundary() >= 0) {
        const qsizetype end = finder.position();
        const QStringView character = QStringView(text).sliced(start, end - start);
        // Characters of several units, such as surrogate pairs, are copied whole; replacing single
        // units would tear them apart. The letters of a format slot would be replaced as well
        // ("%d" becomes "%đ"), so this suits filled text, not formats.
        if (character.size() == 1)
            replaced += QChar(accented(character.front().unicode()));
        else
            replaced += character;
        ++characters;
        start = end;
    }
    // Three tenths of the character count, rounded up: 4 characters give (12 + 9) / 10 = 2 dots,
    // 10 give 3. "Save" becomes "[Şávé··]".
    const qsizetype dots = std::max<qsizetype>(1, (characters * 3 + 9) / 10);
    return QLatin1Char('[') + replaced + QString(dots, QChar(0x00B7)) + QLatin1Char(']');
}

} // namespace CopyPseudo

} // namespace stridelog
