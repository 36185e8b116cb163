#include "Platform/NumberFormat.h"

#include "Platform/IcuSupport.h"
#include "Platform/RecentList.h"

#include <unicode/dcfmtsym.h>
#include <unicode/numberformatter.h>
#include <unicode/numfmt.h>
#include <unicode/rbnf.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <mutex>

namespace stridelog {

namespace {

namespace number = icu::number;

// The range the formatter accepts for digit counts.
constexpr int kMaxDigits = 999;

int clampFraction(int digits)
{
    return std::clamp(digits, 0, kMaxDigits);
}

int clampSignificant(int digits)
{
    return std::clamp(digits, 1, kMaxDigits);
}

UNumberFormatRoundingMode icuRounding(RoundingMode mode)
{
    switch (mode) {
    case RoundingMode::ceiling:
        return UNUM_ROUND_CEILING;
    case RoundingMode::floor:
        return UNUM_ROUND_FLOOR;
    case RoundingMode::down:
        return UNUM_ROUND_DOWN;
    case RoundingMode::up:
        return UNUM_ROUND_UP;
    case RoundingMode::halfEven:
        return UNUM_ROUND_HALFEVEN;
    case RoundingMode::halfDown:
        return UNUM_ROUND_HALFDOWN;
    case RoundingMode::halfUp:
        return UNUM_ROUND_HALFUP;
    }
    return UNUM_ROUND_HALFEVEN;
}

number::Precision precisionOf(const NumberFormatOptions& o)
{
    if (o.minimumSignificantDigits || o.maximumSignificantDigits) {
        const int maxDigits = clampSignificant(o.maximumSignificantDigits.value_or(o.minimumSignificantDigits.value_or(1)));
        const int minDigits = std::min(clampSignificant(o.minimumSignificantDigits.value_or(1)), maxDigits);
        return number::Precision::minMaxSignificantDigits(minDigits, maxDigits);
    }
    const int minDigits = clampFraction(o.minimumFractionDigits.value_or(0));
    const int maxDigits = std::max(minDigits, clampFraction(o.maximumFractionDigits.value_or(std::max(minDigits, 6))));
    return number::Precision::minMaxFraction(minDigits, maxDigits);
}

} // namespace

NumberFormatOptions NumberFormatOptions::fractionDigits(int digits, bool grouping, RoundingMode rounding)
{
    NumberFormatOptions options;
    options.minimumFractionDigits = digits;
    options.maximumFractionDigits = digits;
    options.usesGrouping = grouping;
    options.roundingMode = rounding;
    return options;
}

NumberFormatOptions NumberFormatOptions::significantDigits(int digits, bool grouping, RoundingMode rounding)
{
    NumberFormatOptions options;
    options.minimumSignificantDigits = digits;
    options.maximumSignificantDigits = digits;
    options.usesGrouping = grouping;
    options.roundingMode = rounding;
    return options;
}

NumberFormatOptions NumberFormatOptions::compactName(int maxFractionDigits, RoundingMode rounding)
{
    NumberFormatOptions options;
    options.minimumFractionDigits = 0;
    options.maximumFractionDigits = maxFractionDigits;
    options.roundingMode = rounding;
    options.compact = true;
    return options;
}

// ICU's localized formatter is immutable and safe to use from several threads.
struct NumberFormat::Data {
    Locale locale;
    NumberFormatOptions options;
    number::LocalizedNumberFormatter formatter;

    Data(const Locale& l, const NumberFormatOptions& o)
        : locale(l)
        , options(o)
        , formatter(number::NumberFormatter::withLocale(icu::Locale(l.identifier().toUtf8().constData()))
                  .precision(precisionOf(o))
                  .roundingMode(icuRounding(o.roundingMode))
                  .grouping(o.usesGrouping ? UNUM_GROUPING_AUTO : UNUM_GROUPING_OFF)
                  .integerWidth(number::IntegerWidth::zeroFillTo(std::clamp(o.minimumIntegerDigits, 0, kMaxDigits)))
                  .notation(o.compact ? number::Notation::compactShort() : number::Notation::simple()))
    {
        plainSeparator = plainSeparatorFor(l, o);
    }

    // Most numbers shown live (the tray's figure of every snapshot, the
    // spoken label) are already cut to their fraction digits and come in a
    // plain form: Latin digits, one decimal separator, no sign, no grouping.
    // Such a number is written here directly, as ICU writes it; ICU's own
    // formatting costs tens of microseconds on a cold cache, four times a
    // second all day. The plain form is used only when the locale's formatter
    // gives exactly it for a set of probes, and only for a value that needs
    // no rounding, so every text is the one ICU would give.
    std::optional<QString> plainSeparator;

    std::optional<QString> plainSeparatorFor(const Locale& l, const NumberFormatOptions& o) const
    {
        if (o.compact || o.minimumSignificantDigits || o.maximumSignificantDigits || o.minimumIntegerDigits != 1
            || !o.minimumFractionDigits || o.minimumFractionDigits != o.maximumFractionDigits
            || *o.minimumFractionDigits < 0 || *o.minimumFractionDigits > 15)
            return std::nullopt;
        UErrorCode status = U_ZERO_ERROR;
        const icu::DecimalFormatSymbols symbols(icu::Locale(l.identifier().toUtf8().constData()), status);
        if (U_FAILURE(status))
            return std::nullopt;
        if (symbols.getConstSymbol(icu::DecimalFormatSymbols::kZeroDigitSymbol) != icu::UnicodeString(u'0'))
            return std::nullopt;
        const QString separator
            = icusupport::toQString(symbols.getConstSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol));
        if (separator.isEmpty())
            return std::nullopt;
        constexpr std::array probes { 0.0, 7.0, 0.5, 12.25, 999.125, 40.0625, 3.0 / 8.0 };
        for (const double probe : probes) {
            const std::optional<QString> plain = plainText(probe, separator);
            UErrorCode formatted = U_ZERO_ERROR;
            const QString expected = finish(formatter.formatDouble(probe, formatted), formatted);
            if (plain && *plain != expected)
                return std::nullopt;
        }
        return separator;
    }

    std::optional<QString> plainText(double value, const QString& separator) const
    {
        // Below a thousand no locale groups digits; -0 and negative numbers
        // take the locale's minus sign, which is ICU's to write.
        if (!(value >= 0) || std::signbit(value) || value >= (options.usesGrouping ? 1000.0 : 1e15))
            return std::nullopt;
        const int digits = *options.minimumFractionDigits;
        std::array<char, 40> shortest {};
        const auto [end, error] = std::to_chars(shortest.data(), shortest.data() + shortest.size(), value, std::chars_format::fixed);
        if (error != std::errc())
            return std::nullopt;
        const char* point = std::find(shortest.data(), end, '.');
        const int fraction = point == end ? 0 : int(end - point - 1);
        if (fraction > digits)
            return std::nullopt; // rounding is ICU's to do
        QString text;
        text.reserve(int(point - shortest.data()) + separator.size() + digits);
        text.append(QLatin1StringView(shortest.data(), point - shortest.data()));
        if (digits > 0) {
            text.append(separator);
            if (fraction > 0)
                text.append(QLatin1StringView(point + 1, fraction));
            for (int i = fraction; i < digits; ++i)
                text.append(QLatin1Char('0'));
        }
        return text;
    }

    QString finish(number::FormattedNumber&& result, UErrorCode status) const
    {
        if (U_FAILURE(status))
            return QString();
        const icu::UnicodeString text = result.toString(status);
        if (U_FAILURE(status))
            return QString();
        return icusupport::toQString(text);
    }
};

NumberFormat::NumberFormat(const Locale& locale, const NumberFormatOptions& options)
    : d_(std::make_shared<const Data>(locale, options))
{
}

NumberFormat NumberFormat::cached(const Locale& locale, const NumberFormatOptions& options)
{
    // Most recently used first; a handful of locale and precision pairs are in
    // use at any time, so a short list does.
    static std::mutex mutex;
    static RecentList<NumberFormat> recent(48);
    const std::lock_guard lock(mutex);
    if (const NumberFormat* found = recent.find(
            [&](const NumberFormat& f) { return f.d_->locale == locale && f.d_->options == options; }))
        return *found;
    return recent.add(NumberFormat(locale, options));
}

const Locale& NumberFormat::locale() const
{
    return d_->locale;
}

const NumberFormatOptions& NumberFormat::options() const
{
    return d_->options;
}

QString NumberFormat::format(double value) const
{
    if (d_->plainSeparator) {
        if (std::optional<QString> plain = d_->plainText(value, *d_->plainSeparator))
            return *std::move(plain);
    }
    UErrorCode status = U_ZERO_ERROR;
    QString text = d_->finish(d_->formatter.formatDouble(value, status), status);
    return text.isNull() ? QString::number(value) : text;
}

QString NumberFormat::format(int64_t value) const
{
    UErrorCode status = U_ZERO_ERROR;
    QString text = d_->finish(d_->formatter.formatInt(value, status), status);
    return text.isNull() ? QString::number(value) : text;
}

QString formatNumber(double value, const Locale& locale, const NumberFormatOptions& options)
{
    return NumberFormat::cached(locale, options).format(value);
}

QString formatPercent(double fraction, const Locale& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(
        icu::NumberFormat::createPercentInstance(icu::Locale(locale.identifier().toUtf8().constData()), status));
    if (U_FAILURE(status) || !format)
        return QString::number(std::llround(fraction * 100)) + QLatin1Char('%');
    format->setMaximumFractionDigits(0);
    icu::UnicodeString out;
    format->format(fraction, out);
    return icusupport::toQString(out);
}

std::optional<QString> formatOrdinal(int64_t value, const Locale& locale, OrdinalGender gender)
{
    const QString language = locale.languageCode();
    const bool feminine = gender == OrdinalGender::feminine;
    // ICU's Romanian rules write "7a" without the hyphen, the article or the
    // word for the first that a Romanian writes; its Japanese "第7" is the
    // prefix of counted titles ("第7回") and reads stiffly before の.
    if (language == QLatin1String("ro")) {
        if (value == 1)
            return feminine ? QStringLiteral("prima") : QStringLiteral("primul");
        return feminine ? QStringLiteral("a %1-a").arg(value) : QStringLiteral("al %1-lea").arg(value);
    }
    if (language == QLatin1String("ja"))
        return QString::number(value) + QStringLiteral("番目");
    UErrorCode status = U_ZERO_ERROR;
    icu::RuleBasedNumberFormat format(icu::URBNF_ORDINAL, icu::Locale(locale.identifier().toUtf8().constData()), status);
    if (U_FAILURE(status))
        return std::nullopt;
    icu::UnicodeString out;
    // French, Spanish and Italian name their rule sets by gender; the default
    // one is the masculine.
    const icu::UnicodeString feminineRules = icu::UnicodeString::fromUTF8("%digits-ordinal-feminine");
    bool formatted = false;
    if (feminine) {
        for (int32_t i = 0; i < format.getNumberOfRuleSetNames(); ++i) {
            if (format.getRuleSetName(i) != feminineRules)
                continue;
            icu::FieldPosition position;
            UErrorCode ruleStatus = U_ZERO_ERROR;
            format.format(static_cast<int64_t>(value), feminineRules, out, position, ruleStatus);
            formatted = U_SUCCESS(ruleStatus);
            break;
        }
    }
    if (!formatted) {
        out.remove();
        format.format(static_cast<int64_t>(value), out);
    }
    if (out.isEmpty())
        return std::nullopt;
    return icusupport::toQString(out);
}

} // namespace stridelog
