#include "StridelogFeatures/Texts/ArticleText.h"

#include <QRegularExpression>

#include <algorithm>

namespace stridelog::ArticleText {

namespace {

// Whether a group of up to three digits is read beginning with a vowel:
// otto, undici, ottanta…, ottocento….
bool groupReadsWithVowel(int group)
{
    return group == 8 || group == 11 || (group >= 80 && group <= 89) || (group >= 800 && group <= 899);
}

// How Italian reads the figure (digits, grouped or not, a decimal part after
// the comma): beginning with a vowel, with "zero" (which takes "lo", as
// "allo 0,5%"), or with another consonant. "1" is "uno" before a percent sign
// ("l’1%") but "primo" as a day of the month ("il 1° marzo").
enum class Reading { consonant, vowel, zero };

Reading reading(const QString& figure, bool percent)
{
    QString digits;
    for (const QChar c : figure) {
        if (c == u',')
            break;
        if (c.isDigit())
            digits += c;
    }
    if (digits.isEmpty())
        return Reading::consonant;
    if (digits.startsWith(u'0'))
        return digits.size() == 1 ? Reading::zero : Reading::consonant;
    const int leading = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    const int group = digits.left(leading).toInt();
    const int groupsAfter = int((digits.size() - 1) / 3);
    if (group == 1) {
        // "uno", "mille" (a consonant), "un milione".
        if (groupsAfter == 0)
            return percent ? Reading::vowel : Reading::consonant;
        return groupsAfter >= 2 ? Reading::vowel : Reading::consonant;
    }
    return groupReadsWithVowel(group) ? Reading::vowel : Reading::consonant;
}

QString elided(const QString& article)
{
    // il -> l’, al -> all’, dal -> dall’, del -> dell’, nel -> nell’, sul -> sull’.
    const bool bare = article.compare(QLatin1String("il"), Qt::CaseInsensitive) == 0;
    const QChar l = article.back();
    QString joined = (bare ? QString(l) : article + l) + u'\u2019';
    if (article.at(0).isUpper())
        joined[0] = joined.at(0).toUpper();
    return joined;
}

// il -> lo, al -> allo, dal -> dallo, del -> dello, nel -> nello, sul -> sullo.
QString beforeZero(const QString& article)
{
    const bool bare = article.compare(QLatin1String("il"), Qt::CaseInsensitive) == 0;
    const QChar l = article.back();
    QString joined = (bare ? QString(l) : article + l) + (l.isUpper() ? u'O' : u'o');
    if (article.at(0).isUpper())
        joined[0] = joined.at(0).toUpper();
    return joined;
}

} // namespace

QString beforeFigures(const QString& text, const Locale& locale)
{
    if (locale.languageCode() != QLatin1String("it")
        || std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); }))
        return text;
    // The article, a space, the figure (digits with the grouping marks and a
    // decimal part), and whether a percent sign follows.
    static const QRegularExpression pattern(
        QStringLiteral("(?<![\\p{L}\\p{N}\u2019'])(il|al|dal|del|nel|sul)[ \u00a0](\\d[\\d.\u00a0\u202f]*(?:,\\d+)?)([ \u00a0\u202f]?%)?"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    QString result;
    qsizetype from = 0;
    QRegularExpressionMatchIterator matches = pattern.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const Reading read = reading(match.captured(2), match.capturedLength(3) > 0);
        if (read == Reading::consonant)
            continue;
        result += QStringView(text).mid(from, match.capturedStart(1) - from);
        if (read == Reading::vowel) {
            result += elided(match.captured(1));
            from = match.capturedStart(2);
        } else {
            // The space the text set after the article stays.
            result += beforeZero(match.captured(1));
            from = match.capturedEnd(1);
        }
    }
    if (from == 0)
        return text;
    result += QStringView(text).mid(from);
    return result;
}

} // namespace stridelog::ArticleText
