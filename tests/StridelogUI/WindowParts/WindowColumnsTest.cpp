// Weighted columns: widths and whole-point edges for weights, spacing and
// widths of every kind; the row's measured size; the full row height offered
// to short columns.
#include "StridelogUI/WindowParts/WindowColumns.h"

#include "ControlTestSupport.h"

#include <gtest/gtest.h>

using namespace stridelog;
using Span = WindowColumns::Span;

namespace {

// The expected spans are pairs of start and width, in column order.
struct SpanRow {
    const char* name;
    size_t count;
    std::vector<double> weights;
    double spacing;
    double width;
    std::vector<Span> expected;
};

class ColumnSpans : public testing::TestWithParam<SpanRow> { };

TEST_P(ColumnSpans, StartOnWholePointsInProportionToWeights)
{
    const SpanRow& row = GetParam();
    EXPECT_EQ(WindowColumns::spans(row.count, row.weights, row.width, row.spacing), row.expected);
}

// Gaps come off first, then the rest is shared by weight. For 1 and 1.6 in 500: 486 / 2.6 gives
// 186.92 and 299.08. Edges are rounded, not widths: the second column runs from 200.92 to 500, so
// from 201 for 299. A sum of weights below 1 divides by 1: two of 0.25 in 390 get 97.5 each, and
// rounded edges make that 98 and 97. Missing weights count as 1, surplus ones are ignored, and
// room below zero gives zero widths with the gaps kept.
INSTANTIATE_TEST_SUITE_P(Layouts, ColumnSpans,
    testing::Values(SpanRow { "threeEqual", 3, { 1, 1, 1 }, 14, 640, { { 0, 204 }, { 218, 204 }, { 436, 204 } } },
        SpanRow { "noWeightsAreEqual", 3, {}, 14, 640, { { 0, 204 }, { 218, 204 }, { 436, 204 } } },
        SpanRow { "oneToOnePointSix", 2, { 1, 1.6 }, 14, 500, { { 0, 187 }, { 201, 299 } } },
        SpanRow { "smallSumCountsAsOne", 2, { 0.25, 0.25 }, 10, 400, { { 0, 98 }, { 108, 97 } } },
        SpanRow { "zeroWeightKeepsItsGaps", 3, { 2, 0, 1 }, 10, 300, { { 0, 187 }, { 197, 0 }, { 207, 93 } } },
        SpanRow { "narrowerThanTheGaps", 3, { 1, 1, 1 }, 14, 20, { { 0, 0 }, { 14, 0 }, { 28, 0 } } },
        SpanRow { "extraColumnsWeighOne", 3, { 2 }, 0, 400, { { 0, 200 }, { 200, 100 }, { 300, 100 } } },
        SpanRow { "extraWeightsDoNotCount", 2, { 1, 1, 2 }, 0, 400, { { 0, 200 }, { 200, 200 } } },
        SpanRow { "noColumns", 0, { 1 }, 14, 400, {} }),
    [](const testing::TestParamInfo<SpanRow>& info) { return info.param.name; });

TEST(WindowColumns, WidthsAreWeightTimesRoomOverTheDivisor)
{
    // These are the exact shares before the edges are rounded, hence the fractions.
    const std::vector<double> widths = WindowColumns::columnWidths(2, { 1, 1.6 }, 500, 14);
    ASSERT_EQ(widths.size(), 2u);
    EXPECT_NEAR(widths[0], 186.923, 1e-3);
    EXPECT_NEAR(widths[1], 299.077, 1e-3);
}

// A block of a given height whatever its width.
class Block final : public QWidget {
public:
    explicit Block(int height)
        : height_(height)
    {
    }
    // Only the height matters to the row; the width of 10 must have no influence on the shares.
    QSize sizeHint() const override { return QSize(10, height_); }

private:
    int height_;
};

TEST(WindowColumns, RowIsAsTallAsTheTallestAndEveryColumnGetsTheFullHeight)
{
    QWidget row;
    auto* layout = new WindowColumns({ 1, 2 }, 10, &row);
    auto* shortBlock = new Block(40);
    auto* tallBlock = new Block(90);
    layout->addWidget(shortBlock);
    layout->addWidget(tallBlock);

    // Without a proposed width the row assumes 800. The height is that of the tallest block.
    EXPECT_EQ(layout->measure(std::nullopt), QSize(800, 90));
    EXPECT_EQ(layout->heightForWidth(310), 90);
    // 310 less the gap of 10 leaves 300, split 1 to 2 into 100 and 200. The short block asks for
    // 40 but is given 90.
    layout->setGeometry(QRect(0, 0, 310, 90));
    EXPECT_EQ(shortBlock->geometry(), QRect(0, 0, 100, 90));
    EXPECT_EQ(tallBlock->geometry(), QRect(110, 0, 200, 90));
}

TEST(WindowColumns, EmptyRowHasNoHeightAndReportsTheWidthItIsGiven)
{
    WindowColumns layout({}, 14);
    EXPECT_EQ(layout.measure(std::nullopt), QSize(800, 0));
    // Zero is a width like any other and is reported back; only a missing width is replaced by
    // 800.
    EXPECT_EQ(layout.measure(0.0), QSize(0, 0));
    EXPECT_EQ(layout.measure(1234.0).width(), 1234);
}

} // namespace
