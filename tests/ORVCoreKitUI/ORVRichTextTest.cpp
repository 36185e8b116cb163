/*
 * Checks that text turned into HTML keeps its no-break spaces once Qt has read it, so French
 * punctuation is not pushed to the start of a line. The helper lays the HTML out at one width
 * after another and collects those where a wrapped line begins with the mark. An empty result
 * means the space held at every width tried. The plain escape is swept too, which shows that the
 * sweep can find a break.
 */
#include "ORVCoreKitUI/ORVRichText.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

// The widths (from the widest word that cannot break to the whole text) at
// which the laid-out HTML starts a line with `mark`.
std::vector<int> widthsStartingALineWith(const QString& html, const QString& widest, QChar mark)
{
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setHtml(html);
    // toRawText keeps no-break spaces, which toPlainText would turn into ordinary ones, and its
    // indices match the document's positions.
    const QString raw = document.toRawText();
    const QFontMetricsF metrics(document.defaultFont());
    std::vector<int> found;
    const int from = int(std::ceil(metrics.horizontalAdvance(widest))) + 4;
    const int to = int(std::ceil(metrics.horizontalAdvance(raw))) + 4;
    for (int width = from; width <= to; ++width) {
        document.setTextWidth(width);
        // Asking for the size makes the layout finish at the new width before its lines are read.
        document.documentLayout()->documentSize();
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            const QTextLayout* layout = block.layout();
            // Starts at the second line, since a block's first line does not come from wrapping.
            for (int i = 1; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                // textStart counts from the block, so the block's position is added to index the
                // whole text. mid gives an empty string past the end, which matches no mark.
                if (raw.mid(block.position() + line.textStart(), 1) == mark)
                    found.push_back(width);
            }
        }
    }
    return found;
}

const QString kSemicolon = QStringLiteral("toute app peut voir les frappes\u202f; c’est donc à Stridelog de les compter");
const QString kColon = QStringLiteral("Jamais compté ni enregistré\u00a0: quelles touches, ce que vous tapez");

TEST(ORVRichText, KeepsTheNarrowNoBreakSpaceBeforeFrenchPunctuation)
{
    // The plain escape loses it: Qt's reader folds it into a breaking space.
    EXPECT_FALSE(widthsStartingALineWith(kSemicolon.toHtmlEscaped(), QStringLiteral("frappes\u202f;"), u';').empty());
    EXPECT_EQ(widthsStartingALineWith(orv::ORVRichText::escaped(kSemicolon), QStringLiteral("frappes\u202f;"), u';'),
        std::vector<int>());
    QTextDocument document;
    // The surrounding tag shows that the escaped text can be placed inside other markup without
    // gaining or losing a character.
    document.setHtml(QStringLiteral("<b>") + orv::ORVRichText::escaped(kSemicolon) + QStringLiteral("</b>"));
    EXPECT_EQ(document.toRawText(), kSemicolon) << "the text reads as written";
}

TEST(ORVRichText, KeepsTheNoBreakSpace)
{
    EXPECT_EQ(widthsStartingALineWith(orv::ORVRichText::escaped(kColon), QStringLiteral("enregistré\u00a0:"), u':'),
        std::vector<int>());
}

TEST(ORVRichText, EscapesAndLeavesOtherTextAlone)
{
    EXPECT_EQ(orv::ORVRichText::escaped(QStringLiteral("a < b & \"c\"")), QStringLiteral("a &lt; b &amp; &quot;c&quot;"));
    // Unlike escaped, this one takes finished HTML: the tags pass through unescaped.
    EXPECT_EQ(orv::ORVRichText::keepingNoBreakSpaces(QStringLiteral("<b>x</b>")), QStringLiteral("<b>x</b>"));
}

} // namespace
