#pragma once
// Where a line of Japanese text may begin. Left to the standard line
// breaking, Japanese breaks between almost any two characters, so a narrow
// block can cut a katakana word ("セントラルパー" / "ク") or leave one
// character alone on its last line. Breaking only between phrases keeps
// words whole: a phrase is a word (a run of kanji, katakana, Latin letters
// or figures) with the kana that follow it, and lines begin after a space,
// a full stop or comma, or a closing bracket with no particle after it,
// before an opening bracket, or where trailing kana meet the next word.
// Pure; runs anywhere.
#include <QString>

#include <vector>

namespace stridelog::JapanesePhrases {

// Whether `text` is written in Japanese: it holds a kana. Text without one
// (every other language the program ships) keeps the standard breaks.
bool isJapanese(const QString& text);

// The positions (UTF-16 indices, ascending, each in 1 … size − 1) where a
// line may begin without cutting a phrase; each is also a break the
// standard line breaking allows.
std::vector<qsizetype> lineStarts(const QString& text);

// The characters a line holds that a reader counts: its graphemes, leaving
// out spaces and closing marks (a "。" alone does not make a line).
int countedCharacters(QStringView line);

} // namespace stridelog::JapanesePhrases
