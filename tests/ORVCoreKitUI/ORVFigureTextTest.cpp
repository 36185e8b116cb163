// Figures that change (a character counter, a list's numbers, a survey's
// value) keep their width whatever their digits: the interface font's digits
// are proportional, so without equal digits "1,111" is narrower than "8,888".
#include "ORVCoreKitUI/ORVFigureLabel.h"
#include "ORVCoreKitUI/ORVFonts.h"
#include "ORVCoreKitUI/ORVTextBlock.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

using namespace orv;

namespace {

double widthOf(const QString& text, const QFont& font, bool equal, double spacing = 0)
{
    ORVTextBlock block(text, font, Qt::black);
    block.setEqualDigits(equal);
    block.setLetterSpacing(spacing);
    return block.naturalWidth();
}

} // namespace

TEST(ORVFigureText, EqualDigitsGiveEveryFigureOneWidth)
{
    for (const int weight : { int(QFont::Normal), int(QFont::DemiBold) }) {
        const QFont font = ORVFonts::system(13, weight);
        EXPECT_EQ(widthOf(QStringLiteral("1,111 / 5,000"), font, true), widthOf(QStringLiteral("8,888 / 5,000"), font, true));
        EXPECT_EQ(widthOf(QStringLiteral("10."), font, true, -0.3), widthOf(QStringLiteral("98."), font, true, -0.3));
    }
    const QFont font = ORVFonts::system(13);
    if (QFontMetricsF(font).horizontalAdvance(QLatin1Char('1')) == QFontMetricsF(font).horizontalAdvance(QLatin1Char('8')))
        GTEST_SKIP() << "this font's digits are already of one width";
    EXPECT_LT(widthOf(QStringLiteral("1,111"), font, false), widthOf(QStringLiteral("8,888"), font, false));
}

TEST(ORVFigureText, AFigureLabelKeepsItsWidthAsItCounts)
{
    ORVFigureLabel ones(QStringLiteral("111 / 5000"));
    ORVFigureLabel eights(QStringLiteral("888 / 5000"));
    ones.setFont(ORVFonts::system(11));
    eights.setFont(ORVFonts::system(11));
    EXPECT_EQ(ones.sizeHint(), eights.sizeHint());
}
