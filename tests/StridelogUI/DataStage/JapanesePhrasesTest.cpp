// Japanese line breaking between phrases: where a line may begin, what a
// line counts as characters, and the comparison sentence laid out at many
// widths (Japanese keeps its words whole and never ends on one character;
// every other language wraps exactly as the standard breaking does).
#include "StridelogUI/DataStage/DataStageParts.h"
#include "StridelogUI/DataStage/JapanesePhrases.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <cmath>

using namespace stridelog;

namespace {

struct PhraseRow {
    const char* name;
    QString text;
    std::vector<qsizetype> starts;
};
void PrintTo(const PhraseRow& row, std::ostream* os) { *os << row.name; }

class PhraseStarts : public testing::TestWithParam<PhraseRow> { };

TEST_P(PhraseStarts, BeginLinesOnlyBetweenPhrases)
{
    const PhraseRow& row = GetParam();
    EXPECT_TRUE(JapanesePhrases::isJapanese(row.text));
    EXPECT_EQ(JapanesePhrases::lineStarts(row.text), row.starts);
}

INSTANTIATE_TEST_SUITE_P(Sentences, PhraseStarts,
    testing::Values(
        // After the spaces only: the katakana word and "1週間で" stay whole.
        PhraseRow { "spacedLandmark", QStringLiteral("1週間で ≈ 3.7× セントラルパーク"), { 5, 7, 12 } },
        // Kanji, katakana and the kana after them are one phrase; the next
        // begins with the kanji after "まで".
        PhraseRow { "trailingKana", QStringLiteral("東京タワーまで歩いた"), { 7 } },
        // A bracket keeps its particle; a full stop ends the phrase.
        PhraseRow { "bracketsAndStop", QStringLiteral("「マラソン」を走った。次は富士山"), { 7, 11, 13 } },
        PhraseRow { "bracketWithoutParticle", QStringLiteral("「マラソン」完走"), { 6 } },
        // Half-width katakana with its sound mark is one word.
        PhraseRow { "halfWidth", QStringLiteral("ｾﾝﾄﾗﾙﾊﾟｰｸで歩く"), { 10 } },
        PhraseRow { "middleDotAndLongVowel", QStringLiteral("ブルックリン・ブリッジ"), {} }),
    [](const testing::TestParamInfo<PhraseRow>& info) { return std::string(info.param.name); });

TEST(JapanesePhrases, OnlyTextWithKanaIsJapanese)
{
    struct Row {
        QString text;
        bool japanese;
    };
    const Row rows[] = {
        { QStringLiteral("≈ 3.7× Central Park, in one week"), false },
        { QStringLiteral("≈ 3,7× Central Park, in einer Woche"), false },
        { QStringLiteral("富士山"), false },
        { QStringLiteral("1年で ≈ 10.0× マラソン"), true },
        { QStringLiteral("ひらがな"), true },
    };
    for (const Row& row : rows)
        EXPECT_EQ(JapanesePhrases::isJapanese(row.text), row.japanese) << qPrintable(row.text);
}

TEST(JapanesePhrases, CountsNeitherSpacesNorClosingMarks)
{
    struct Row {
        QString line;
        int count;
    };
    const Row rows[] = {
        { QStringLiteral("ク"), 1 },
        { QStringLiteral("月。"), 1 },
        { QStringLiteral("」 "), 0 },
        { QStringLiteral("パーク"), 3 },
        { QStringLiteral("3.7× "), 4 },
        // The half-width sound mark is part of its kana.
        { QStringLiteral("ﾊﾟｰｸ"), 3 },
    };
    for (const Row& row : rows)
        EXPECT_EQ(JapanesePhrases::countedCharacters(row.line), row.count) << qPrintable(row.line);
}

// The width of `text` on one line as the text layout sets it in `font`.
double laidOutWidth(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    return line.naturalTextWidth();
}

bool isLineKatakana(QChar c)
{
    return (c.unicode() >= 0x30A0 && c.unicode() <= 0x30FF) || (c.unicode() >= 0xFF66 && c.unicode() <= 0xFF9F);
}

// The sentences under the figures in Japanese, one width at a time, from
// where the sentence just fits on two lines of whole phrases to one point
// past where it fits on one: no katakana word is cut, no line holds a lone
// character, nothing is lost. Narrower, where whole phrases would take a
// third line, the sentence is still shown whole as the standard breaking
// lays it out.
TEST(ComparisonLineWrap, JapaneseBreaksBetweenPhrasesAndNeverLeavesOneCharacter)
{
    struct Row {
        // The sentence in its tightest two lines of whole phrases.
        QString first;
        QString second;
    };
    const Row rows[] = {
        { QStringLiteral("1週間で ≈ 3.7× "), QStringLiteral("セントラルパーク") },
        { QStringLiteral("1か月で ≈ 1.5× "), QStringLiteral("ハーフマラソン") },
        { QStringLiteral("1年で ≈ "), QStringLiteral("10.0× マラソン") },
        { QStringLiteral("≈ 1.3× "), QStringLiteral("ブルックリン橋") },
        // The last phrase is one kanji: the line before gives it company.
        { QStringLiteral("今日は 公園を "), QStringLiteral("歩いた 犬") },
    };
    for (const Row& row : rows) {
        const QString text = row.first + row.second;
        ComparisonLine line(text, 18);
        const TextBlock standard(StyledText::plain(text), line.textFont(), TextBlock::Ink::secondary, 2);
        const double natural = laidOutWidth(text, line.textFont());
        const double tightest = std::max(
            laidOutWidth(row.first.trimmed(), line.textFont()), laidOutWidth(row.second, line.textFont()));
        ASSERT_LT(tightest, natural) << qPrintable(text);
        for (double width = std::ceil(natural / 3); width <= natural + 2; width += 1) {
            const QStringList lines = line.linesAt(width);
            const QString where = QStringLiteral("%1 at %2").arg(lines.join(QStringLiteral(" | "))).arg(width);
            ASSERT_LE(lines.size(), 2) << qPrintable(where);
            if (width < tightest + 2) {
                if (standard.linesAt(width).join(QString()) == text) {
                    EXPECT_EQ(lines.join(QString()), text) << qPrintable(where);
                }
                continue;
            }
            EXPECT_EQ(lines.join(QString()), text) << qPrintable(where);
            for (qsizetype i = 0; i < lines.size(); ++i) {
                EXPECT_GE(lines[i].trimmed().size(), 2) << qPrintable(where);
                if (i + 1 < lines.size()) {
                    EXPECT_FALSE(isLineKatakana(lines[i].back()) && isLineKatakana(lines[i + 1].front()))
                        << qPrintable(where);
                }
            }
        }
    }
}

// Every other language: the same lines as the standard breaking at every
// width.
TEST(ComparisonLineWrap, OtherLanguagesWrapAsTheStandardBreakingDoes)
{
    const QString sentences[] = {
        QStringLiteral("≈ 3.7× Central Park, in one week"),
        QStringLiteral("≈ 3,7× Central Park, in einer Woche"),
        QStringLiteral("≈ 3,7× Central Park, en une semaine"),
        QStringLiteral("≈ 3,7× Central Park, într‑o săptămână"),
        QStringLiteral("≈ 1,3× 富士山"),
    };
    for (const QString& sentence : sentences) {
        ComparisonLine line(sentence, 18);
        const TextBlock standard(StyledText::plain(sentence), line.textFont(), TextBlock::Ink::secondary, 2);
        const double natural = QFontMetricsF(line.textFont()).horizontalAdvance(sentence);
        for (double width = 20; width <= natural + 2; width += 3)
            EXPECT_EQ(line.linesAt(width), standard.linesAt(width)) << qPrintable(sentence) << " at " << width;
    }
}

} // namespace
