/*
 * Answers questions about a locale from its identifier string, mostly by building a temporary ICU
 * locale for the call. The public constructor and fromLanguageTag() reduce their input to ICU's
 * name for it, and the other methods rely on that stored form. Separators alone are cached, in a
 * mutex-guarded table shared by the process. ICU failures end in a fallback value or an empty
 * optional, not in an exception.
 */
#include "Platform/Locale.h"

#include "Platform/IcuSupport.h"

#include <unicode/calendar.h>
#include <unicode/dcfmtsym.h>
#include <unicode/localebuilder.h>
#include <unicode/locid.h>
#include <unicode/ulocdata.h>

#include <QHash>

#include <memory>
#include <mutex>
#include <string>

namespace stridelog {

namespace {

// The UTF-8 temporary lives until the end of the full expression, long enough for ICU to copy the
// name. constData() is not null even for an empty identifier, which matters because ICU reads a
// null name as the process default locale.
icu::Locale icuLocale(const QString& identifier)
{
    return icu::Locale(identifier.toUtf8().constData());
}

QString latin1(const char* text)
{
    return text == nullptr ? QString() : QString::fromLatin1(text);
}

// A locale's decimal and grouping separators. Loading the symbols costs
// ICU a walk through its data, and the tray title asks on every live
// snapshot, so each locale's pair is loaded once per process (a handful of
// locales are ever in use; the list is bounded all the same).
struct Separators {
    QString decimal;
    QString grouping;
};

Separators separatorsOf(const QString& identifier)
{
    // Guards `known`, for lookups as well as inserts.
    static std::mutex mutex;
    // Never destroyed: a thread still formatting while the process exits
    // finds it whole.
    static QHash<QString, Separators>& known = *new QHash<QString, Separators>();
    {
        const std::lock_guard lock(mutex);
        // Returns a copy made under the lock, so a later clear() in another thread cannot pull the
        // strings away from the caller.
        if (const auto found = known.constFind(identifier); found != known.constEnd())
            return *found;
    }
    // The lock is not held while ICU loads its data. Two threads that miss the same identifier
    // both load it, and the second insert replaces the first with an equal pair. If ICU fails,
    // these defaults are what gets cached.
    Separators separators { QStringLiteral("."), QStringLiteral(",") };
    UErrorCode status = U_ZERO_ERROR;
    const icu::DecimalFormatSymbols symbols(icuLocale(identifier), status);
    if (U_SUCCESS(status)) {
        separators.decimal = icusupport::toQString(symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol));
        separators.grouping
            = icusupport::toQString(symbols.getSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol));
    }
    const std::lock_guard lock(mutex);
    // At 64 entries the whole table is emptied before the insert; dropped locales are simply
    // loaded again when next asked for.
    if (known.size() >= 64)
        known.clear();
    known.insert(identifier, separators);
    return separators;
}

} // namespace

Locale::Locale(const QString& identifier)
{
    const QByteArray bytes = identifier.trimmed().toUtf8();
    // Handled before ICU sees the text: "C" and "POSIX" share one identifier with Locale::posix(),
    // and blank input becomes the root locale.
    if (bytes.isEmpty() || bytes == "C" || bytes == "POSIX") {
        identifier_ = bytes.isEmpty() ? QString() : QStringLiteral("en_US_POSIX");
        return;
    }
    icu::Locale locale;
    // Dashes without any underscore mean a language tag, so "de-DE" is stored as "de_DE". Text
    // with an underscore, or with neither, is read as an ICU identifier.
    if (bytes.contains('-') && !bytes.contains('_')) {
        UErrorCode status = U_ZERO_ERROR;
        locale = icu::Locale::forLanguageTag(bytes.constData(), status);
        if (U_FAILURE(status))
            locale = icu::Locale::getRoot();
    } else {
        locale = icu::Locale::createCanonical(bytes.constData());
    }
    identifier_ = locale.isBogus() ? QString() : latin1(locale.getName());
}

Locale Locale::fromLanguageTag(const QString& tag)
{
    QString dashed = tag;
    dashed.replace(u'_', u'-');
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(dashed.toStdString(), status);
    // The fallback reads the tag as it was given, not the dashed copy.
    if (U_FAILURE(status))
        locale = icuLocale(tag);
    // Canonical selects the private constructor, which stores the name as it is; the public one
    // would parse it a second time.
    return Locale(Canonical {}, locale.isBogus() ? QString() : latin1(locale.getName()));
}

Locale Locale::current()
{
    // A session in the C or POSIX locale (LANG=C.UTF-8) names no language
    // and no region; what a user reads then is American English, whose
    // figures are grouped ("5,822,602", as English texts write them), not
    // the machine-readable POSIX forms ("5822602") that Locale::posix()
    // keeps for files.
    const QString name = QLocale().name();
    if (name == u"C" || name == u"POSIX")
        return Locale(QStringLiteral("en_US"));
    return Locale(name);
}

QString Locale::languageCode() const
{
    return latin1(icuLocale(identifier_).getLanguage());
}

std::optional<QString> Locale::regionCode() const
{
    const QString region = latin1(icuLocale(identifier_).getCountry());
    if (region.isEmpty())
        return std::nullopt;
    return region;
}

std::optional<QString> Locale::scriptCode() const
{
    const QString script = latin1(icuLocale(identifier_).getScript());
    if (script.isEmpty())
        return std::nullopt;
    return script;
}

MeasurementSystem Locale::measurementSystem() const
{
    UErrorCode status = U_ZERO_ERROR;
    const UMeasurementSystem system = ulocdata_getMeasurementSystem(identifier_.toUtf8().constData(), &status);
    // Failure and any system other than the US and UK ones count as metric.
    if (U_FAILURE(status))
        return MeasurementSystem::metric;
    switch (system) {
    case UMS_US:
        return MeasurementSystem::us;
    case UMS_UK:
        return MeasurementSystem::uk;
    default:
        return MeasurementSystem::metric;
    }
}

int Locale::firstWeekday() const
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::Calendar> cal(icu::Calendar::createInstance(icuLocale(identifier_), status));
    if (U_FAILURE(status) || !cal)
        return 1;
    // ICU numbers weekdays from Sunday = 1 to Saturday = 7, so its value needs no conversion. The
    // fallback above therefore means Sunday.
    return static_cast<int>(cal->getFirstDayOfWeek(status));
}

int Locale::minimumDaysInFirstWeek() const
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::Calendar> cal(icu::Calendar::createInstance(icuLocale(identifier_), status));
    if (U_FAILURE(status) || !cal)
        return 1;
    // With 4 days needed and weeks starting on Monday, a year that begins on a Friday has only
    // three days in its opening week, so that week still belongs to the year before. The fallback
    // of 1 lets any week containing 1 January count as the first.
    return static_cast<int>(cal->getMinimalDaysInFirstWeek());
}

QString Locale::decimalSeparator() const
{
    return separatorsOf(identifier_).decimal;
}

QString Locale::groupingSeparator() const
{
    return separatorsOf(identifier_).grouping;
}

QLocale Locale::toQLocale() const
{
    if (identifier_.isEmpty() || identifier_ == QStringLiteral("en_US_POSIX"))
        return QLocale::c();
    // Cuts ICU keywords off for Qt: "de_DE@calendar=gregorian" becomes "de_DE".
    return QLocale(identifier_.section(u'@', 0, 0));
}

QString Locale::languageTag() const
{
    UErrorCode status = U_ZERO_ERROR;
    const std::string tag = icuLocale(identifier_).toLanguageTag<std::string>(status);
    if (U_FAILURE(status))
        return identifier_;
    return QString::fromStdString(tag);
}

QString Locale::languageDisplayName(const Locale& in) const
{
    icu::UnicodeString name;
    icuLocale(identifier_).getDisplayLanguage(icuLocale(in.identifier_), name);
    return icusupport::toQString(name);
}

QString Locale::regionDisplayName(const Locale& in) const
{
    icu::UnicodeString name;
    icuLocale(identifier_).getDisplayCountry(icuLocale(in.identifier_), name);
    return icusupport::toQString(name);
}

QString Locale::toUpper(const QString& text) const
{
    // The result can be longer than the input, as "ß" becomes "SS", so positions in the original
    // text do not carry over.
    icu::UnicodeString upper = icusupport::toUnicode(text);
    upper.toUpper(icuLocale(identifier_));
    return icusupport::toQString(upper);
}

std::optional<Locale> Locale::withLanguageOf(const Locale& other) const
{
    const icu::Locale current = icuLocale(identifier_);
    const icu::Locale chosen = icuLocale(other.identifier_);
    UErrorCode status = U_ZERO_ERROR;
    icu::LocaleBuilder builder;
    // Must come first, since it resets the builder to this locale; the calls after it replace
    // single parts. en_US with de_DE gives de_US, while a bare "en" gives de_DE.
    builder.setLocale(current);
    builder.setLanguage(chosen.getLanguage());
    // Set even when the other locale has no script, because an empty one clears the old:
    // zh_Hant_TW with "en" gives en_TW, not en_Hant_TW.
    builder.setScript(chosen.getScript());
    if (current.getCountry()[0] == '\0')
        builder.setRegion(chosen.getCountry());
    // The setters take no status; the builder remembers their errors and reports them here.
    const icu::Locale combined = builder.build(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return Locale(latin1(combined.getName()));
}

} // namespace stridelog
