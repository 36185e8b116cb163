/*
 * Turns amounts, dates and lists into a locale's text, and such text back into numbers, through
 * ICU. The cached functions share one pattern: lock the cache, look for an entry with the same
 * locale and options, build and add it if there is none, then use it. Every ICU call reports
 * through a status code, and a failure becomes an empty optional or a plain fallback text, never
 * an exception. Reading a number tries a short path without ICU first, which is enabled per locale
 * only after its answers have matched ICU's.
 */
#include "Platform/TextFormats.h"

#include "Platform/IcuSupport.h"
#include "Platform/RecentList.h"

#include <unicode/dtintrv.h>
#include <unicode/dtitvfmt.h>
#include <unicode/listformatter.h>
#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/numberformatter.h>
#include <unicode/numfmt.h>
#include <unicode/plurrule.h>
#include <unicode/timezone.h>

#include <unicode/dcfmtsym.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

namespace stridelog {

namespace {

icu::Locale icuLocale(const Locale& locale)
{
    return icu::Locale(locale.identifier().toUtf8().constData());
}

icu::MeasureUnit icuUnit(LengthUnit unit)
{
    // Without a default branch a compiler can warn about a unit added without a case. The return
    // after the switch serves a value outside the enum.
    switch (unit) {
    case LengthUnit::metre:
        return icu::MeasureUnit::getMeter();
    case LengthUnit::kilometre:
        return icu::MeasureUnit::getKilometer();
    case LengthUnit::foot:
        return icu::MeasureUnit::getFoot();
    case LengthUnit::mile:
        return icu::MeasureUnit::getMile();
    }
    return icu::MeasureUnit::getMeter();
}

// One cache per kind of formatter. ICU's localized number formatter is
// immutable and may be used by several threads at once; the other ICU
// formatters keep working state, so each cache's lock is held while its
// entry is used as well as while it is looked up.
template <typename Entry>
struct Cache {
    std::mutex mutex;
    RecentList<Entry> recent;
    explicit Cache(std::size_t capacity)
        : recent(capacity)
    {
    }
};

// The first four fields are the key. The formatter is shared, so a caller can go on using it after
// the lock is released, even if another thread pushes this entry out meanwhile.
struct LengthFormat {
    Locale locale;
    LengthUnit unit;
    int least;
    int most;
    std::shared_ptr<const icu::number::LocalizedNumberFormatter> formatter;
};

struct UnitNames {
    Locale locale;
    std::unique_ptr<icu::MeasureFormat> format; // null when the locale data has none
};

struct Plurals {
    Locale locale;
    std::unique_ptr<icu::PluralRules> rules; // null when the locale data has none
};

// The zone is part of the key because it is set on the formatter when that is built; the same
// skeleton in two zones needs two entries.
struct IntervalFormat {
    Locale locale;
    QString skeleton;
    QString zone;
    std::unique_ptr<icu::DateIntervalFormat> format; // null when the locale data has none
};

struct NumberParser {
    Locale locale;
    std::unique_ptr<icu::NumberFormat> parser; // null when the locale data has none
    // The locale's decimal separator when its numbers are written in Latin
    // digits and ICU reads the plain form as expected (see plainNumber).
    std::optional<QChar> plainSeparator;
};

// A number in the plain form the live figures are written in (Latin digits,
// at most one decimal separator between digits, no sign, no grouping), read
// without ICU: the spoken label reads the shown figure back every second.
// Anything else is left to ICU's parser.
std::optional<double> plainNumber(QStringView text, QChar separator)
{
    std::array<char, 40> ascii {};
    // Up to 39 characters fit; a longer text is left to ICU.
    if (text.isEmpty() || text.size() >= qsizetype(ascii.size()))
        return std::nullopt;
    qsizetype point = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            ascii[size_t(i)] = char(c.unicode());
        } else if (c == separator && point < 0 && i > 0 && i + 1 < text.size()) {
            point = i;
            // Stored as a point whatever the locale writes, since that is what from_chars expects:
            // "12,5" becomes "12.5" and reads as 12.5.
            ascii[size_t(i)] = '.';
        } else {
            return std::nullopt;
        }
    }
    double value = 0;
    const char* end = ascii.data() + text.size();
    // from_chars ignores the process's C locale, so the result does not depend on setlocale().
    const auto [stop, error] = std::from_chars(ascii.data(), end, value, std::chars_format::fixed);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

std::optional<double> icuNumber(const icu::NumberFormat& parser, QStringView text)
{
    const icu::UnicodeString input = icusupport::toUnicode(text.toString());
    icu::Formattable parsed;
    icu::ParsePosition position(0);
    parser.parse(input, parsed, position);
    // ICU stops at the first character it cannot use and still reports what it read: "12 km" would
    // give 12. Requiring the position to reach the end turns such a text into nothing.
    if (position.getIndex() != input.length() || position.getErrorIndex() >= 0)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // ICU may store a whole number as an integer; getDouble() converts that as well and reports a
    // failure through the status.
    const double value = parsed.getDouble(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return value;
}

// Decides whether plainNumber may stand in for ICU in this locale, and with which separator.
// Nothing means that every text goes to ICU.
std::optional<QChar> plainSeparatorOf(const Locale& locale, const icu::NumberFormat& parser)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::DecimalFormatSymbols symbols(icuLocale(locale), status);
    // A zero digit other than '0' means the locale writes its numbers in other digits, which
    // plainNumber would refuse anyway.
    if (U_FAILURE(status) || symbols.getConstSymbol(icu::DecimalFormatSymbols::kZeroDigitSymbol) != icu::UnicodeString(u'0'))
        return std::nullopt;
    const QString separator
        = icusupport::toQString(symbols.getConstSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol));
    // plainNumber compares one UTF-16 unit at a time, so a longer separator cannot be used, and a
    // digit could not be told from the number itself.
    if (separator.size() != 1 || separator[0].isDigit())
        return std::nullopt;
    // The plain reading must be ICU's for a few samples, or ICU reads them all.
    const QString probes[] = { QStringLiteral("0"), QStringLiteral("987"), QStringLiteral("12") + separator + QLatin1Char('5'),
        QStringLiteral("0") + separator + QStringLiteral("25"), QStringLiteral("3") + separator + QStringLiteral("14") };
    for (const QString& probe : probes) {
        // The two optionals must hold exactly the same double. plainNumber reads each of these
        // samples, so an ICU reading of nothing also counts as a mismatch.
        if (icuNumber(parser, probe) != plainNumber(probe, separator[0]))
            return std::nullopt;
    }
    return separator[0];
}

} // namespace

std::optional<QString> formatLength(
    double amount, LengthUnit unit, int minimumFractionDigits, int maximumFractionDigits, const Locale& locale)
{
    // More digits than a double holds say nothing; the bounds keep ICU's
    // precision within its range.
    const int most = std::clamp(maximumFractionDigits, 0, 15);
    // Clamped against `most` rather than 15, so the lower bound never passes the upper one: a
    // minimum of 3 with a maximum of 1 gives 1 and 1.
    const int least = std::clamp(minimumFractionDigits, 0, most);
    std::shared_ptr<const icu::number::LocalizedNumberFormatter> formatter;
    {
        // Shared by all threads and kept until the program ends. The 25th combination pushes out
        // the one unused the longest.
        static Cache<LengthFormat> cache(24);
        const std::lock_guard lock(cache.mutex);
        // The cheap integer comparisons come first, so locales are compared only when the unit and
        // digits already match. The clamped digits are used, so requests for 15 and 20 digits
        // share an entry.
        const LengthFormat* found = cache.recent.find([&](const LengthFormat& f) {
            return f.unit == unit && f.least == least && f.most == most && f.locale == locale;
        });
        if (!found) {
            found = &cache.recent.add(LengthFormat { locale, unit, least, most,
                std::make_shared<const icu::number::LocalizedNumberFormatter>(
                    icu::number::NumberFormatter::withLocale(icuLocale(locale))
                        .unit(icuUnit(unit))
                        .unitWidth(UNUM_UNIT_WIDTH_FULL_NAME)
                        .precision(icu::number::Precision::minMaxFraction(least, most))) });
        }
        // Only the pointer is copied under the lock. The formatter is immutable, so the formatting
        // below runs unlocked and threads do not wait for each other.
        formatter = found->formatter;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::number::FormattedNumber formatted = formatter->formatDouble(amount, status);
    // ICU calls do nothing when the status already holds a failure, so one check afterwards covers
    // both steps.
    const icu::UnicodeString text = formatted.toString(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return icusupport::toQString(text);
}

std::optional<QString> lengthUnitName(LengthUnit unit, const Locale& locale)
{
    static Cache<UnitNames> cache(8);
    // Held until the function returns, because the name is fetched through the cached formatter
    // itself and no other thread may use or drop it meanwhile.
    const std::lock_guard lock(cache.mutex);
    const UnitNames* found = cache.recent.find([&](const UnitNames& n) { return n.locale == locale; });
    if (!found) {
        UErrorCode status = U_ZERO_ERROR;
        auto format = std::make_unique<icu::MeasureFormat>(icuLocale(locale), UMEASFMT_WIDTH_WIDE, status);
        // A failed build is stored as a null entry, so a locale without data is not tried again on
        // every call while the entry stays cached.
        if (U_FAILURE(status))
            format.reset();
        found = &cache.recent.add(UnitNames { locale, std::move(format) });
    }
    if (!found->format)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString name = found->format->getUnitDisplayName(icuUnit(unit), status);
    if (U_FAILURE(status))
        return std::nullopt;
    return icusupport::toQString(name);
}

// The answer is one of ICU's fixed keywords, not text to show: in English 1 gives "one", while 0
// and 2 give "other".
QString pluralCategory(double n, const Locale& locale)
{
    static Cache<Plurals> cache(8);
    const std::lock_guard lock(cache.mutex);
    const Plurals* found = cache.recent.find([&](const Plurals& p) { return p.locale == locale; });
    if (!found) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::PluralRules> rules(icu::PluralRules::forLocale(icuLocale(locale), status));
        if (U_FAILURE(status))
            rules.reset();
        found = &cache.recent.add(Plurals { locale, std::move(rules) });
    }
    // "other" is the category every set of plural rules has, so a caller can rely on having a form
    // for it.
    if (!found->rules)
        return QStringLiteral("other");
    return icusupport::toQString(found->rules->select(n));
}

std::optional<QString> formatDateInterval(
    Instant from, Instant to, QStringView skeleton, const TimeZone& zone, const Locale& locale)
{
    static Cache<IntervalFormat> cache(8);
    // Fetched once before locking; the same text serves as the cache key and as the name handed to
    // ICU.
    const QString zoneId = zone.identifier();
    const std::lock_guard lock(cache.mutex);
    const IntervalFormat* found = cache.recent.find([&](const IntervalFormat& f) {
        return f.skeleton == skeleton && f.zone == zoneId && f.locale == locale;
    });
    if (!found) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::DateIntervalFormat> format(icu::DateIntervalFormat::createInstance(
            icusupport::toUnicode(skeleton.toString()), icuLocale(locale), status));
        if (U_FAILURE(status))
            format.reset();
        if (format) {
            // createTimeZone() returns ICU's unknown zone, which behaves as GMT, for a name it
            // does not know, so the pointer can be followed. setTimeZone() takes a reference and
            // copies, so the zone may be freed at the end of this block.
            const std::unique_ptr<icu::TimeZone> icuZone(icu::TimeZone::createTimeZone(icusupport::toUnicode(zoneId)));
            format->setTimeZone(*icuZone);
        }
        found = &cache.recent.add(IntervalFormat { locale, skeleton.toString(), zoneId, std::move(format) });
    }
    if (!found->format)
        return std::nullopt;
    const icu::DateInterval interval(icusupport::toUDate(from), icusupport::toUDate(to));
    icu::UnicodeString text;
    // format() requires a field position; the default one asks for no field, and nothing is read
    // from it afterwards.
    icu::FieldPosition position;
    UErrorCode status = U_ZERO_ERROR;
    found->format->format(&interval, text, position, status);
    if (U_FAILURE(status))
        return std::nullopt;
    return icusupport::toQString(text);
}

std::optional<double> parseNumber(QStringView text, const Locale& locale)
{
    if (text.isEmpty())
        return std::nullopt;
    static Cache<NumberParser> cache(8);
    const std::lock_guard lock(cache.mutex);
    const NumberParser* found = cache.recent.find([&](const NumberParser& p) { return p.locale == locale; });
    if (!found) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::NumberFormat> parser(icu::NumberFormat::createInstance(icuLocale(locale), UNUM_DECIMAL, status));
        if (U_FAILURE(status))
            parser.reset();
        // Must come before the next statement, which moves the parser into the entry. The samples
        // are thus read once per cached locale, not once per call.
        std::optional<QChar> separator = parser ? plainSeparatorOf(locale, *parser) : std::nullopt;
        found = &cache.recent.add(NumberParser { locale, std::move(parser), separator });
    }
    if (!found->parser)
        return std::nullopt;
    if (found->plainSeparator) {
        // Nothing from the short path is no verdict on the text: "1,234.5" in en_US fails there at
        // the grouping comma, then ICU reads it as 1234.5. A sign takes the same way.
        if (const std::optional<double> plain = plainNumber(text, *found->plainSeparator))
            return plain;
    }
    return icuNumber(*found->parser, text);
}

std::optional<QString> formatWholePercent(double fraction, const Locale& locale)
{
    // ICU would write a text for infinity or not-a-number without reporting a failure, so they are
    // stopped here.
    if (!std::isfinite(fraction))
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // The percent unit only adds the sign; the scale multiplies by 100. So 0.125 becomes 12.5 and
    // rounds to the even 12, while 0.375 becomes 37.5 and rounds to 38.
    const icu::number::LocalizedNumberFormatter formatter
        = icu::number::NumberFormatter::withLocale(icuLocale(locale))
              .unit(icu::NoUnit::percent())
              .scale(icu::number::Scale::powerOfTen(2))
              .precision(icu::number::Precision::integer());
    const icu::UnicodeString text = formatter.formatDouble(fraction, status).toString(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return icusupport::toQString(text);
}

QString formatAndList(const QStringList& items, const Locale& locale)
{
    if (items.isEmpty())
        return {};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::ListFormatter> formatter(
        icu::ListFormatter::createInstance(icuLocale(locale), ULISTFMT_TYPE_AND, ULISTFMT_WIDTH_WIDE, status));
    // Without a usable formatter the items are still all shown, joined by commas and without the
    // word for "and".
    if (U_FAILURE(status) || !formatter)
        return items.join(QStringLiteral(", "));
    // ICU takes a plain array and a count, so the converted items must lie next to each other in
    // memory and live until format() returns.
    std::vector<icu::UnicodeString> strings;
    strings.reserve(size_t(items.size()));
    for (const QString& item : items)
        strings.push_back(icusupport::toUnicode(item));
    icu::UnicodeString joined;
    formatter->format(strings.data(), int32_t(strings.size()), joined, status);
    // `joined` may be incomplete after a failure, so the text is built again from the items.
    if (U_FAILURE(status))
        return items.join(QStringLiteral(", "));
    return icusupport::toQString(joined);
}

} // namespace stridelog
