#include "StridelogUI/Foundation/Localizer.h"

#include "Platform/IcuSupport.h"

#include <QLocale>

#include <unicode/measunit.h>
#include <unicode/numberformatter.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

namespace stridelog {

Localizer::Localizer(Resolve resolve)
    : resolve_(std::make_shared<const Resolve>(std::move(resolve)))
{
}

Localizer::Localizer(const LocalizationBundle& bundle, const Locale& locale, const QStringList& tables)
    : Localizer([catalog = CopyCatalog(bundle, locale, tables)](const CopyText& text) { return catalog.string(text); })
{
}

Localizer Localizer::defaults()
{
    return Localizer([](const CopyText& text) { return text.defaultValue; });
}

Localizer Localizer::pseudo(const Localizer& base)
{
    return Localizer([base](const CopyText& text) { return CopyPseudo::transform(base.resolve(text)); });
}

LocalizationBundle Localizer::applicationBundle()
{
    return LocalizationBundle { QStringLiteral(":/stridelog/translations"), QStringLiteral("en") };
}

const QStringList& Localizer::applicationTables()
{
    static const QStringList tables { QStringLiteral("Localizable"), QStringLiteral("Keyboard"),
        QStringLiteral("Direct"), QStringLiteral("Mirvex"), QStringLiteral("Challenges"),
        QStringLiteral("ChallengesKeyboard"), QStringLiteral("Leaderboard"), QStringLiteral("LeaderboardKeyboard") };
    return tables;
}

Localizer Localizer::application(const Locale& locale)
{
    return Localizer(applicationBundle(), locale, applicationTables());
}

Localizer Localizer::standalone(const std::optional<QStringList>& preferences)
{
    const LocalizationBundle bundle = applicationBundle();
    const QStringList picked = LocalizationMatching::preferredLocalizations(
        bundle.localizations(), preferences ? *preferences : QLocale::system().uiLanguages());
    return application(Locale(picked.isEmpty() ? QStringLiteral("en") : picked.first()));
}

QString spokenMeasurement(const QString& number, const QString& unit, const Locale& locale)
{
    const QString displayed = number + QLatin1Char(' ') + unit;
    const icu::Locale icuLocale(locale.identifier().toUtf8().constData());

    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> parser(icu::NumberFormat::createInstance(icuLocale, UNUM_DECIMAL, status));
    if (U_FAILURE(status) || !parser)
        return displayed;
    icu::Formattable parsed;
    icu::ParsePosition position(0);
    const icu::UnicodeString numberText = icusupport::toUnicode(number);
    parser->parse(numberText, parsed, position);
    if (position.getIndex() != numberText.length() || position.getErrorIndex() >= 0 || number.isEmpty())
        return displayed;
    status = U_ZERO_ERROR;
    const double value = parsed.getDouble(status);
    if (U_FAILURE(status))
        return displayed;

    icu::MeasureUnit measureUnit;
    if (unit == QLatin1String("m"))
        measureUnit = icu::MeasureUnit::getMeter();
    else if (unit == QLatin1String("km"))
        measureUnit = icu::MeasureUnit::getKilometer();
    else if (unit == QLatin1String("ft"))
        measureUnit = icu::MeasureUnit::getFoot();
    else if (unit == QLatin1String("mi"))
        measureUnit = icu::MeasureUnit::getMile();
    else
        return displayed;

    QString separator = locale.decimalSeparator();
    if (separator.isEmpty())
        separator = QStringLiteral(".");
    const qsizetype at = number.lastIndexOf(separator);
    const int fractionDigits = at < 0 ? 0 : int(number.size() - at - separator.size());

    status = U_ZERO_ERROR;
    const icu::UnicodeString spoken = icu::number::NumberFormatter::withLocale(icuLocale)
                                          .unit(measureUnit)
                                          .unitWidth(UNUM_UNIT_WIDTH_FULL_NAME)
                                          .precision(icu::number::Precision::fixedFraction(fractionDigits))
                                          .formatDouble(value, status)
                                          .toString(status);
    if (U_FAILURE(status))
        return displayed;
    return icusupport::toQString(spoken);
}

} // namespace stridelog
