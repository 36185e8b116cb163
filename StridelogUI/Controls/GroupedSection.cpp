#include "StridelogUI/Controls/GroupedSection.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "StridelogUI/Controls/BorderedFill.h"
#include "StridelogUI/Controls/StridelogToggle.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/PageKit/StageRows.h"

#include <QBoxLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace stridelog {

namespace {

int layoutHeight(const QLayout* layout, int width)
{
    return layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
}

// The card: the group colour in a rounded rectangle, edged inside with the
// group stroke.
class GroupCard final : public EnvironmentWidget {
public:
    GroupCard() { setObjectName(QStringLiteral("groupCard")); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return layoutHeight(layout(), width); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const StridelogTheme theme = environment().theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(orv::ORVDrawing::continuousRoundedRect(QRectF(rect()), ControlMetrics::groupRadius),
            theme.control(ControlToken::group));
        orv::ORVDrawing::strokeInside(painter, QRectF(rect()), ControlMetrics::groupRadius,
            theme.control(ControlToken::groupStroke), 0.5);
    }
};

// The card's rows one under the other, each at its height for the card's
// width, the first starting `pull` points above the card's top; the card
// asks for that much less height.
class PulledColumn final : public QVBoxLayout {
public:
    PulledColumn(QWidget* card, int pull)
        : QVBoxLayout(card)
        , pull_(pull)
    {
        setContentsMargins(0, 0, 0, 0);
        setSpacing(0);
    }
    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        int y = rect.top() - pull_;
        for (int i = 0; i < count(); ++i) {
            QLayoutItem* row = itemAt(i);
            if (row->isEmpty())
                continue;
            const int height = rowHeight(row, rect.width());
            // The widget itself: a layout item keeps a widget out of the
            // space above its layout's rectangle.
            const QRect place(rect.left(), y, rect.width(), height);
            if (QWidget* widget = row->widget())
                widget->setGeometry(place);
            else
                row->setGeometry(place);
            y += height;
        }
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        int height = 0;
        for (int i = 0; i < count(); ++i)
            if (!itemAt(i)->isEmpty())
                height += rowHeight(itemAt(i), width);
        return std::max(0, height - pull_);
    }
    QSize sizeHint() const override { return less(QVBoxLayout::sizeHint()); }
    QSize minimumSize() const override { return less(QVBoxLayout::minimumSize()); }

private:
    static int rowHeight(QLayoutItem* row, int width)
    {
        const int wanted = row->hasHeightForWidth() ? row->heightForWidth(width) : row->sizeHint().height();
        return std::max(wanted, row->minimumSize().height());
    }
    QSize less(QSize size) const { return QSize(size.width(), std::max(0, size.height() - pull_)); }
    int pull_;
};

} // namespace

double Hairline::width(double displayScale)
{
    if (displayScale <= 1)
        return 1;
    return std::max(1 / displayScale, 0.5);
}

RowTitle::RowTitle(const QString& title, std::optional<QString> detail, QWidget* parent)
    : EnvironmentWidget(parent)
{
    setObjectName(QStringLiteral("rowTitle"));
    Accessibility::setRole(this, QAccessible::StaticText);
    setAccessibleName(detail ? title + QStringLiteral(", ") + *detail : title);
    auto* lines = new QVBoxLayout(this);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(1);
    auto* titleView = new TextView(title, { 13, QFont::Normal, InkLevel::label, Qt::AlignLeft, 0, 2 });
    titleView->setContentsMargins(0, 1, 0, 1);
    Accessibility::setHidden(titleView);
    lines->addWidget(titleView);
    if (detail) {
        auto* detailView = new TextView(*detail, { 11, QFont::Normal, InkLevel::label2, Qt::AlignLeft, 0, 2 });
        detailView->setContentsMargins(0, 1, 0, 1);
        Accessibility::setHidden(detailView);
        lines->addWidget(detailView);
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

int RowTitle::heightForWidth(int width) const
{
    return layoutHeight(layout(), width);
}

GroupedRowFrame::GroupedRowFrame(QWidget* parent)
    : EnvironmentWidget(parent)
{
    setObjectName(QStringLiteral("groupedRow"));
    setMinimumHeight(int(minimumHeight));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void GroupedRowFrame::setShowsSeparator(bool shows)
{
    showsSeparator_ = shows;
    update();
}

int GroupedRowFrame::heightForWidth(int width) const
{
    return std::max(int(minimumHeight), layoutHeight(layout(), width));
}

void GroupedRowFrame::paintEvent(QPaintEvent*)
{
    if (!showsSeparator_)
        return;
    QPainter painter(this);
    painter.fillRect(QRectF(0, 0, width(), Hairline::width(ControlFace::deviceScale(painter))),
        environment().theme().control(ControlToken::separator));
}

GroupedRow::GroupedRow(const QString& title, std::optional<QString> detail, QWidget* trailing, QWidget* parent)
    : GroupedRowFrame(parent)
{
    setObjectName(QStringLiteral("groupedRow"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(12);
    row->addWidget(new RowTitle(title, std::move(detail)), 1, Qt::AlignVCenter);
    if (trailing) {
        // The free width between title and trailing view counts the row's
        // spacing on both of its sides: 12 + 12 at the least, when the title
        // wraps. (The layout puts its spacing only between the two views.)
        row->addSpacing(12);
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    }
}

GroupedToggleRow::GroupedToggleRow(const QString& title, std::optional<QString> detail, Binding<bool> isOn,
    QWidget* parent)
    : GroupedRowFrame(parent)
{
    setObjectName(QStringLiteral("groupedToggleRow"));
    auto* label = new RowTitle(title, detail);
    toggle_ = new StridelogToggle(label, label->accessibleName(), std::move(isOn), true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->addWidget(toggle_, 1, Qt::AlignVCenter);
}

GroupedSection::GroupedSection(std::optional<QString> title, std::optional<QString> footer, std::vector<QWidget*> rows,
    QWidget* parent)
    : EnvironmentWidget(parent)
{
    setObjectName(QStringLiteral("groupedSection"));
    Accessibility::setRole(this, QAccessible::Grouping);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);
    if (title) {
        auto* heading = new TextView(*title, { 13, QFont::Bold, InkLevel::label, Qt::AlignLeft, 0 });
        Accessibility::setRole(heading, QAccessible::Heading);
        heading->setAccessibleName(*title);
        heading->setContentsMargins(10, 0, 0, 0);
        stack->addWidget(heading);
    }
    card_ = new GroupCard;
    // Every row draws its separator along its top; the rows are pulled up
    // by one hairline, so the card clips the first row's away and shows the
    // others between rows. A widget sits on whole points, so the pull is one
    // point: the hairline exactly on a 1x display, rounded up from half a
    // point on a 2x one (the clipped separator and half a point of the first
    // row's 8-point top padding).
    auto* column = new PulledColumn(card_, firstRowPull);
    for (QWidget* row : rows)
        column->addWidget(row);
    stack->addWidget(card_);
    if (footer) {
        auto* note = new TextView(*footer, { 11, QFont::Normal, InkLevel::label2, Qt::AlignLeft, 0 });
        note->setContentsMargins(10, 0, 10, 0);
        stack->addWidget(note);
    }
}

int GroupedSection::heightForWidth(int width) const
{
    return layoutHeight(layout(), width);
}

} // namespace stridelog
