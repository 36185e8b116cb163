#include "Platform/NumberFormat.h"

#include "Platform/IcuSupport.h"
#include "Platform/RecentList.h"

#include <unicode/numberformatter.h>
#include <unicode/numfmt.h>
#include <unicode/rbnf.h>

#include <algorithm>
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
