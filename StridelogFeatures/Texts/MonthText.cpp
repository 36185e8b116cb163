#include "StridelogFeatures/Texts/MonthText.h"

namespace stridelog::MonthText {

namespace {

// Whether French elides "de" before the name: it begins with a vowel,
// accents aside ("août", "avril", "octobre"). No month begins with an h.
bool elidesBefore(const QString& word)
{
    if (word.isEmpty())
        return false;
    const QString decomposed = word.left(1).normalized(QString::NormalizationForm_D).toLower();
    return QStringLiteral("aeiouy").contains(decomposed.at(0));
}

} // namespace

QString complement(const QString& name, const Locale& locale)
{
    if (locale.languageCode() != QLatin1String("fr") || name.isEmpty())
        return name;
    if (elidesBefore(name))
        return QStringLiteral("d\u2019") + name;
    return QStringLiteral("de ") + name;
}

} // namespace stridelog::MonthText
