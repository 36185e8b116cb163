// A flexible space in a stack keeps the stack's spacing on both of its sides
// and its own minimum between them, however tight the stack: squeezed, the
// items beside it give way, the gap does not. At an end of the stack the
// space keeps its minimum and the one spacing towards its neighbour.
#include "StridelogUI/Foundation/LayoutSupport.h"

#include <QBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace flexible_space_test {

using namespace stridelog;

// An item that would like 120 points and can give way down to 20.
class Shrinkable final : public QWidget {
public:
    QSize sizeHint() const override { return { 120, 120 }; }
    QSize minimumSizeHint() const override { return { 20, 20 }; }
};

enum class Place { between, first, last };

struct Case {
    const char* name;
    QBoxLayout::Direction direction;
    int spacing;
    int minimum;
    Place place;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class FlexibleSpace : public testing::TestWithParam<Case> { };

// Along the stack: where an item starts and where it ends.
int startOf(const QWidget& w, bool across) { return across ? w.x() : w.y(); }
int endOf(const QWidget& w, bool across) { return across ? w.x() + w.width() : w.y() + w.height(); }

TEST_P(FlexibleSpace, KeepsSpacingMinimumAndSpacingWhenSqueezed)
{
    const Case& c = GetParam();
    const bool across = c.direction == QBoxLayout::LeftToRight;
    QWidget host;
    auto* layout = new QBoxLayout(c.direction, &host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(c.spacing);
    auto* before = new Shrinkable;
    auto* after = new Shrinkable;
    if (c.place != Place::first)
        layout->addWidget(before, 1);
    addFlexibleSpace(layout, c.minimum, 1);
    if (c.place != Place::last)
        layout->addWidget(after, 1);

    // The least gap the stack keeps: spacing, minimum, spacing between two
    // neighbours; the minimum and the spacing towards the one neighbour at
    // an end.
    const int gap = c.place == Place::between ? c.spacing + c.minimum + c.spacing : c.minimum + c.spacing;
    const int items = c.place == Place::between ? 2 : 1;
    const int least = items * 20 + gap;
    const QSize leastSize = layout->minimumSize();
    EXPECT_EQ(across ? leastSize.width() : leastSize.height(), least) << "the stack does not ask for the gap";

    // Roomy, tight and at the least length: the gap never narrows.
    for (const int length : { items * 120 + gap + 200, items * 60 + gap, least }) {
        SCOPED_TRACE(std::to_string(length));
        host.resize(across ? QSize(length, 40) : QSize(40, length));
        layout->activate();
        layout->setGeometry(QRect(QPoint(), host.size()));
        switch (c.place) {
        case Place::between:
            EXPECT_GE(startOf(*after, across) - endOf(*before, across), gap);
            if (length == least) {
                EXPECT_EQ(startOf(*after, across) - endOf(*before, across), gap);
            }
            break;
        case Place::first:
            EXPECT_GE(startOf(*after, across), gap);
            break;
        case Place::last:
            EXPECT_GE(length - endOf(*before, across), gap);
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Stacks, FlexibleSpace,
    testing::Values(Case { "RowBetween", QBoxLayout::LeftToRight, 8, 8, Place::between },
        Case { "RowBetweenNoMinimum", QBoxLayout::LeftToRight, 10, 0, Place::between },
        Case { "RowFirst", QBoxLayout::LeftToRight, 10, 0, Place::first },
        Case { "RowLast", QBoxLayout::LeftToRight, 14, 8, Place::last },
        Case { "RowNoSpacing", QBoxLayout::LeftToRight, 0, 6, Place::between },
        Case { "ColumnBetween", QBoxLayout::TopToBottom, 6, 12, Place::between },
        Case { "ColumnFirst", QBoxLayout::TopToBottom, 4, 8, Place::first }),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace flexible_space_test
