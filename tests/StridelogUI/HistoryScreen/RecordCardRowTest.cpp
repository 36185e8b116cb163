// The record card's two-column row: how far the date column may narrow, how
// the width is split between the columns, the row's size and where the
// columns go, with columns that wrap like text at given widths.
#include "StridelogUI/HistoryScreen/RecordCardRow.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace stridelog;
using Subview = RecordCardRow::Subview;

namespace {

// A text that is one line (12 high) at `oneLine` points or wider, one more
// line below each further threshold, and that records the widths asked.
struct Wrapping {
    double ideal;
    std::vector<double> thresholds; // descending widths below which one more line is needed
    double lineHeight = 12;
    std::vector<double>* asked = nullptr;

    Subview subview() const
    {
        return { [this] { return ideal; },
            [this](double width) {
                if (asked)
                    asked->push_back(width);
                double lines = 1;
                for (const double t : thresholds)
                    if (width < t)
                        lines += 1;
                return lines * lineHeight;
            } };
    }
};

Subview fixed(double ideal, double height)
{
    return { [ideal] { return ideal; }, [height](double) { return height; } };
}

TEST(RecordCardRowNarrowest, BisectsToHalfAPointAndRoundsUp)
{
    std::vector<double> asked;
    const Wrapping text { 120, { 70, 45 }, 1, &asked };
    EXPECT_EQ(RecordCardRow::narrowestWrappedWidth(text.subview(), 120), 45);
    const std::vector<double> expected { 120, 60, 30, 45, 37.5, 41.25, 43.125, 44.0625, 44.53125 };
    EXPECT_EQ(asked, expected);
}

TEST(RecordCardRowNarrowest, EmptyAndTinySubviews)
{
    // No height: the width itself, not rounded.
    EXPECT_EQ(RecordCardRow::narrowestWrappedWidth(fixed(33.3, 0), 33.3), 33.3);
    // At most half a point: rounded up, without a search.
    std::vector<double> asked;
    const Wrapping tiny { 0.4, {}, 12, &asked };
    EXPECT_EQ(RecordCardRow::narrowestWrappedWidth(tiny.subview(), 0.4), 1);
    EXPECT_EQ(asked.size(), 1u);
}

struct SplitRow {
    const char* name;
    double leadingIdeal;
    double trailingIdeal;
    std::vector<double> trailingWraps; // where the date gains a line
    double width;
    std::pair<double, double> expected;
};
void PrintTo(const SplitRow& row, std::ostream* os) { *os << row.name; }

class RecordCardRowSplit : public testing::TestWithParam<SplitRow> { };

TEST_P(RecordCardRowSplit, GivesTheDateItsWidthThenLetsItWrap)
{
    const SplitRow& row = GetParam();
    const Wrapping date { row.trailingIdeal, row.trailingWraps };
    const std::vector<Subview> subviews { fixed(row.leadingIdeal, 30), date.subview() };
    EXPECT_EQ(RecordCardRow::columnWidths(subviews, row.width, 8), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Widths, RecordCardRowSplit,
    testing::Values(
        // Both fit: the date keeps its ideal width, the leading column the rest.
        SplitRow { "bothFit", 100, 60, { 31, 20 }, 300, { 232, 60 } },
        SplitRow { "exactlyFit", 100, 60, { 31, 20 }, 168, { 100, 60 } },
        // Tight: the date narrows to the last width at which it still takes
        // two lines (three below 20: 21 after the search), the leading column
        // gets the remainder.
        SplitRow { "dateWrapsToTwoLines", 140, 60, { 31, 20 }, 160, { 131, 21 } },
        // The leading column's ideal width leaves more than that: the date
        // takes all of the remainder.
        SplitRow { "dateTakesTheRemainder", 100, 60, { 31, 20 }, 150, { 100, 42 } },
        // Never more than the available width.
        SplitRow { "narrowerThanTheDate", 140, 60, { 31, 20 }, 20, { 0, 12 } },
        SplitRow { "zeroWidth", 100, 60, { 31, 20 }, 0, { 0, 0 } }),
    [](const testing::TestParamInfo<SplitRow>& info) { return std::string(info.param.name); });

TEST(RecordCardRowOneColumn, TakesTheWholeWidth)
{
    const std::vector<Subview> one { fixed(100, 30) };
    EXPECT_EQ(RecordCardRow::columnWidths(one, 250, 8), std::make_pair(250.0, 0.0));
    EXPECT_EQ(RecordCardRow::columnWidths({}, 250, 8), std::make_pair(250.0, 0.0));
}

TEST(RecordCardRowSize, ProposedOpenAndInfiniteWidths)
{
    const Wrapping date { 60, { 31 } };
    const std::vector<Subview> subviews { fixed(100, 30), date.subview() };
    EXPECT_EQ(RecordCardRow::sizeThatFits(subviews, std::nullopt, 8), QSizeF(168, 30));
    EXPECT_EQ(RecordCardRow::sizeThatFits(subviews, 300, 8), QSizeF(300, 30));
    const double infinite = std::numeric_limits<double>::infinity();
    EXPECT_EQ(RecordCardRow::sizeThatFits(subviews, infinite, 8).width(), infinite);
    // The taller column sets the height: a date wrapped to two 12-point lines.
    const Wrapping tall { 60, { 59, 45 } };
    const std::vector<Subview> wrapped { fixed(140, 10), tall.subview() };
    EXPECT_EQ(RecordCardRow::sizeThatFits(wrapped, 160, 8).height(), 24);
    EXPECT_EQ(RecordCardRow::sizeThatFits({}, 160, 8).height(), 0);
}

TEST(RecordCardRowPlacement, LeadingAndTrailingEdgesCentredVertically)
{
    const std::vector<Subview> subviews { fixed(100, 30), fixed(60, 12), fixed(10, 10) };
    const std::vector<Subview> two(subviews.begin(), subviews.begin() + 2);
    const std::vector<QRectF> rects = RecordCardRow::placements(two, QRectF(10, 20, 300, 40), 8);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0], QRectF(10, 25, 232, 30));
    EXPECT_EQ(rects[1], QRectF(250, 34, 60, 12));
    // A third subview is not placed; the row of three splits as a row of one.
    EXPECT_EQ(RecordCardRow::placements(subviews, QRectF(0, 0, 300, 40), 8).size(), 2u);
    const std::vector<QRectF> one = RecordCardRow::placements(
        std::vector<Subview> { fixed(100, 30) }, QRectF(0, 0, 300, 40), 8);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], QRectF(0, 5, 300, 30));
}

TEST(RecordCardRowLayout, PlacesWidgetsAtTheirColumns)
{
    QWidget host;
    auto* row = new RecordCardRow(8, &host);
    auto* name = new QLabel(QStringLiteral("Longest day"));
    auto* date = new QLabel(QStringLiteral("Jun 3"));
    row->addWidget(name);
    row->addWidget(date);
    host.resize(400, 60);
    row->setGeometry(QRect(0, 0, 400, 60));
    EXPECT_EQ(name->x(), 0);
    EXPECT_EQ(date->geometry().right() + 1, 400);
    EXPECT_EQ(date->width(), date->sizeHint().width());
    EXPECT_EQ(name->width(), 400 - 8 - date->width());
    EXPECT_EQ(row->sizeHint().width(), name->sizeHint().width() + 8 + date->sizeHint().width());
}

} // namespace

namespace {

Subview withLeast(Subview subview, double least)
{
    subview.minimumWidth = [least] { return least; };
    return subview;
}

// Neither column cuts its widest word while both fit: the date gives way to
// the leading column's word, the leading column to the date's.
TEST(RecordCardRowSplit, KeepsEachColumnsWidestWordWhole)
{
    struct Row {
        const char* name;
        double width;
        double leastName;
        double leastDate;
        std::pair<double, double> expected;
    };
    // The date wraps to two lines at 45 or wider (ideal 120): unbounded it
    // would take 45 and leave the name the rest.
    const Wrapping date { 120, { 70, 45 } };
    for (const Row& row : { Row { "nameWordWins", 108, 60, 30, { 60, 40 } },
             Row { "dateWordWins", 108, 20, 60, { 40, 60 } }, Row { "bothFitAsBefore", 108, 20, 30, { 55, 45 } },
             Row { "noRoomForBothAsBefore", 108, 80, 30, { 55, 45 } } }) {
        SCOPED_TRACE(row.name);
        const Subview columns[] = { withLeast(fixed(120, 12), row.leastName), withLeast(date.subview(), row.leastDate) };
        EXPECT_EQ(RecordCardRow::columnWidths(columns, row.width, 8), row.expected);
    }
}

} // namespace
