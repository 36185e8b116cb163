// The value tile: symbol and figure colours by style, tint and dimming, the
// card of each style, the figure that shrinks before it is cut.
#include "StridelogUI/Controls/Tile.h"

#include "StridelogUI/Foundation/Typography.h"

#include "ControlTestSupport.h"

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::uitest;

namespace {

// A tile's style, tint and dimming with the colours they must give. symbolTinted expects the tint
// for the symbol, else the ink label2; figurePrimary expects the ink label for the figure, else
// label2.
struct InkRow {
    const char* name;
    Tile::Style style;
    std::optional<ThemeToken> tint;
    bool dimmed;
    bool symbolTinted;
    bool figurePrimary;
};

class TileInks : public testing::TestWithParam<InkRow> { };

TEST_P(TileInks, ByStyleTintAndDimming)
{
    const InkRow& row = GetParam();
    for (const ContrastLevel contrast : { ContrastLevel::normal, ContrastLevel::increased }) {
        const StridelogTheme theme(ColorScheme::light, contrast);
        Tile::Model model { QStringLiteral("keyboard"), row.tint, QStringLiteral("Keys"), QStringLiteral("1,204"),
            std::nullopt, std::nullopt, row.style, row.dimmed, QString() };
        EXPECT_EQ(Tile::symbolColor(model, theme), row.symbolTinted ? theme.keys() : theme.ink(InkLevel::label2));
        EXPECT_EQ(Tile::figureColor(model, theme), theme.ink(row.figurePrimary ? InkLevel::label : InkLevel::label2));
    }
}

// Dimming acts on the figure alone: the dimmed filled tile keeps its tinted symbol while its
// figure drops to label2. The off style takes label2 for both, even with a tint given.
INSTANTIATE_TEST_SUITE_P(Styles, TileInks,
    testing::Values(InkRow { "filledTinted", Tile::Style::filled, ThemeToken::keys, false, true, true },
        InkRow { "filledUntinted", Tile::Style::filled, std::nullopt, false, false, true },
        InkRow { "filledDimmedKeepsTint", Tile::Style::filled, ThemeToken::keys, true, true, false },
        InkRow { "offIgnoresTintAndDimming", Tile::Style::off, ThemeToken::keys, false, false, false }),
    [](const testing::TestParamInfo<InkRow>& info) { return info.param.name; });

TEST(Tile, FilledCardOrOutlineOnly)
{
    for (const Tile::Style style : { Tile::Style::filled, Tile::Style::off }) {
        auto* tile = new Tile({ QStringLiteral("keyboard"), ThemeToken::keys, QStringLiteral("Keys"), QStringLiteral("12"),
            QStringLiteral("today"), std::nullopt, style, false, QStringLiteral("Keys, 12 today") });
        auto hosted = host(tile, 160, 80);
        const QImage image = draw(*tile);
        const StridelogTheme theme = ViewEnvironment::of(tile).theme();
        // This point, near the lower right corner of the 160 by 80 tile, shows the card or its
        // absence; the next one, a quarter of a pixel below the top, falls on the outline.
        const QColor inside = pixelAt(image, QPointF(140, 70));
        const QColor edge = pixelAt(image, QPointF(80, 0.25));
        if (style == Tile::Style::filled) {
            EXPECT_TRUE(near(inside, theme.control(ControlToken::group), 2)) << inside;
        } else {
            EXPECT_EQ(inside.alpha(), 0);
            EXPECT_TRUE(near(edge, theme.control(ControlToken::separator), 2)) << edge;
        }
        EXPECT_EQ(accessible(tile)->text(QAccessible::Name), QStringLiteral("Keys, 12 today"));
    }
}

TEST(Tile, LongFigureShrinksToSeventyPercentAtMost)
{
    const QString figure = QStringLiteral("123,456,789");
    // The width at the full size of 19, from which the widths offered below are derived.
    const double natural = StridelogTypography::figureWidth(figure, StridelogTypography::system(19, QFont::DemiBold), -0.19);
    EXPECT_DOUBLE_EQ(Tile::fittedFigureSize(figure, natural + 1), 19);
    EXPECT_NEAR(Tile::fittedFigureSize(figure, natural * 0.8), 19 * 0.8, 1e-9);
    // At 0.8 of the natural width the size follows in proportion, 19 * 0.8 = 15.2. At 0.3 it would
    // be 5.7, but the floor of 0.7 holds it at 13.3, so the figure stays wider than its space.
    EXPECT_DOUBLE_EQ(Tile::fittedFigureSize(figure, natural * 0.3), 19 * 0.7);
}

} // namespace
