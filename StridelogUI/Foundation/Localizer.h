#pragma once
// Turns interface texts into display text. A Localizer is a small value that
// holds one resolve function from a CopyText to text; copies share it. The
// application builds one over the catalogue of the chosen language and hands
// it to the interface; where nobody configured one, English defaults show.
#include "Platform/Locale.h"
#include "StridelogFeatures/Texts/CopyCatalog.h"
#include "StridelogFeatures/Texts/CopyText.h"
#include "StridelogUI/Foundation/UIString.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace stridelog {

class Localizer {
public:
    using Resolve = std::function<QString(const CopyText&)>;

    // `language`: the language its texts are in (English unless told).
    explicit Localizer(Resolve resolve, Locale language = Locale(QStringLiteral("en")));
    // A catalogue built once now over the bundle, locale and tables, and
    // captured; nothing is rebuilt per lookup.
    Localizer(const LocalizationBundle& bundle, const Locale& locale, const QStringList& tables);

    // English defaults with their arguments filled; the key plays no part.
    static Localizer defaults();
    // Every text of `base` pseudo-localised, to find untranslated and
    // truncated texts.
    static Localizer pseudo(const Localizer& base);

    // The application's translations (Qt resources) and its string tables in
    // search order.
    static LocalizationBundle applicationBundle();
    static const QStringList& applicationTables();
    // The application's localizer for a locale.
    static Localizer application(const Locale& locale);
    // The application's localizer before the language choice is known (alerts
    // of a failed launch, the support kit's start): the shipped language the
    // preferred languages pick (the system's when none are given), "en" when
    // none matches.
    static Localizer standalone(const std::optional<QStringList>& preferences = std::nullopt);

    QString resolve(const CopyText& text) const { return (*resolve_)(text); }
    // The language of the texts it gives: what a sentence built around them
    // follows (a French sentence puts "de" before a month), whatever locale
    // formats the numbers and dates inside it.
    const Locale& language() const { return language_; }
    QString operator()(const UIString& text) const { return resolve(text.copyText()); }
    QString operator()(const UIString& text, const QStringList& arguments,
        std::optional<int64_t> count = std::nullopt) const
    {
        return resolve(text.copyText(arguments, count));
    }

    // Whether both are copies of one localizer (and so give the same texts);
    // two localizers made apart count as different even when they agree.
    bool sharesTextsWith(const Localizer& other) const { return resolve_ == other.resolve_; }

private:
    std::shared_ptr<const Resolve> resolve_;
    Locale language_;
};

} // namespace stridelog
