#include "StridelogUI/DataStage/JapanesePhrases.h"

#include <QList>
#include <QStringView>
#include <QTextBoundaryFinder>

#include <optional>

namespace stridelog::JapanesePhrases {

namespace {

// A closing bracket keeps the particle after it (「マラソン」を); a full stop
// or comma ends a phrase whatever follows.
enum class Kind { space, hiragana, katakana, kanji, opening, closing, stop, mark, other };

bool isHiragana(char32_t c)
{
    return c >= 0x3041 && c <= 0x309F;
}

// Full-width katakana with the long-vowel mark and the middle dot, the
// phonetic extensions and the half-width forms.
bool isKatakana(char32_t c)
{
    return (c >= 0x30A0 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9F);
}

Kind kindOf(char32_t c)
{
    if (QChar::isSpace(c))
        return Kind::space;
    if (isHiragana(c))
        return Kind::hiragana;
    if (isKatakana(c))
        return Kind::katakana;
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return Kind::mark;
    case QChar::Punctuation_Open:
    case QChar::Punctuation_InitialQuote:
        return Kind::opening;
    case QChar::Punctuation_Close:
    case QChar::Punctuation_FinalQuote:
        return Kind::closing;
    default:
        break;
    }
    switch (c) {
    case 0x3001: // 、
    case 0x3002: // 。
    case 0xFF01: // ！
    case 0xFF0C: // ，
    case 0xFF0E: // ．
    case 0xFF1A: // ：
    case 0xFF1B: // ；
    case 0xFF1F: // ？
        return Kind::stop;
    default:
        break;
    }
    if (QChar::script(c) == QChar::Script_Han)
        return Kind::kanji;
    return Kind::other;
}

// The code point that begins at `i` (a surrogate pair read whole).
char32_t codePointAt(const QString& text, qsizetype i)
{
    return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()
        ? QChar::surrogateToUcs4(text[i], text[i + 1])
        : char32_t(text[i].unicode());
}

// Whether a line may begin at a character of kind `next` after one of kind
// `before` without cutting a phrase.
bool startsPhrase(Kind before, Kind next)
{
    if (next == Kind::space || next == Kind::closing || next == Kind::stop || next == Kind::mark)
        return false;
    if (before == Kind::opening)
        return false;
    if (before == Kind::space || before == Kind::stop || next == Kind::opening)
        return true;
    // A phrase ends in the kana after its word (a particle, an ending), or
    // in a closing bracket with no particle after it.
    if (before == Kind::closing)
        return next != Kind::hiragana;
    return before == Kind::hiragana && next != Kind::hiragana;
}

} // namespace

bool isJapanese(const QString& text)
{
    for (const char32_t c : QStringView(text).toUcs4()) {
        if (isHiragana(c) || isKatakana(c))
            return true;
    }
    return false;
}

std::vector<qsizetype> lineStarts(const QString& text)
{
    std::vector<qsizetype> starts;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    std::optional<Kind> before;
    for (qsizetype i = 0; i < text.size();) {
        const char32_t c = codePointAt(text, i);
        const Kind kind = kindOf(c);
        if (before && startsPhrase(*before, kind)) {
            breaks.setPosition(i);
            if (breaks.isAtBoundary())
                starts.push_back(i);
        }
        // A combining mark belongs to the character before it.
        if (kind != Kind::mark)
            before = kind;
        i += QChar::requiresSurrogates(c) ? 2 : 1;
    }
    return starts;
}

int countedCharacters(QStringView line)
{
    const QString text = line.toString();
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    qsizetype start = 0;
    while (true) {
        const qsizetype end = graphemes.toNextBoundary();
        if (end < 0)
            break;
        const Kind kind = kindOf(codePointAt(text, start));
        if (kind != Kind::space && kind != Kind::closing && kind != Kind::stop)
            ++count;
        start = end;
    }
    return count;
}

} // namespace stridelog::JapanesePhrases
