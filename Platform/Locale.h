#pragma once
// A locale by its identifier ("en_US", "de_DE", "fr_FR"): the language and
// region, the measurement system and the week rules that go with it. A small
// immutable value; formatters take it explicitly.
#include <QLocale>
#include <QString>

#include <optional>
#include <utility>

namespace stridelog {

enum class MeasurementSystem {
    metric,
    us, // United States customary units
    uk, // metric with miles for road distances
};

class Locale {
public:
    // "en_US", the BCP 47 form "en-US", or with keywords ("de_DE@calendar=gregorian").
    // The identifier is kept in the underlying library's canonical form; an
    // empty or unreadable identifier means the root locale ("").
    explicit Locale(const QString& identifier);
    // The locale the application runs in (Qt's default locale, which tests
    // pin); American English where that is the C or POSIX locale.
    static Locale current();
    // Fixed English formats for machine-readable text.
    static Locale posix() { return Locale(QStringLiteral("en_US_POSIX")); }
    // A language tag as localisation folders name them ("pt-BR", also
    // "pt_BR"), read as a BCP 47 tag; the text read as an identifier when it
    // is no valid tag.
    static Locale fromLanguageTag(const QString& tag);

    const QString& identifier() const { return identifier_; }
    // "en"; empty for the root locale.
    QString languageCode() const;
    // "US"; nothing when the identifier names no region.
    std::optional<QString> regionCode() const;
    // "Latn" when written in the identifier; nothing otherwise.
    std::optional<QString> scriptCode() const;

    // From the region's customary units (likely region when none is written:
    // "en" counts as the United States).
    MeasurementSystem measurementSystem() const;
    bool usesMetricSystem() const { return measurementSystem() == MeasurementSystem::metric; }

    // The region's week rules: 1 = Sunday ... 7 = Saturday, and the days a
    // first week of the year needs (de_DE: Monday and 4).
    int firstWeekday() const;
    int minimumDaysInFirstWeek() const;

    QString decimalSeparator() const;
    QString groupingSeparator() const;

    // The same locale for Qt's own formatting and text functions.
    QLocale toQLocale() const;

    // The BCP 47 form ("de-DE"); the identifier when it has none.
    QString languageTag() const;
    // The names of this locale's language and region written in `in`'s
    // language ("Deutsch", "Deutschland" for de_DE in de_DE); empty when
    // there is none.
    QString languageDisplayName(const Locale& in) const;
    QString regionDisplayName(const Locale& in) const;
    // Upper-case mapping by this locale's rules (Turkish dotted I included).
    QString toUpper(const QString& text) const;
    // This locale with the language and script of `other`, and its region
    // too when this one names none; nothing when they do not combine.
    std::optional<Locale> withLanguageOf(const Locale& other) const;

    friend bool operator==(const Locale&, const Locale&) = default;

private:
    struct Canonical { };
    Locale(Canonical, QString identifier)
        : identifier_(std::move(identifier))
    {
    }

    QString identifier_;
};

} // namespace stridelog
