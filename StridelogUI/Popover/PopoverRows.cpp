/*
 * Builds the rows of the popover: a thin rule, a link label with a chevron, an input row with its
 * count, and a text row that can act as a button. The first three paint themselves from measured
 * widths, and the input row uses the same measurement of its count to place its child widget. The
 * text row leaves its height to a layout of child labels. Children are hidden from accessibility,
 * so each row speaks once, under its own name.
 */
#include "StridelogUI/Popover/PopoverRows.h"

#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Controls/KeyboardFocus.h"
#include "StridelogUI/Foundation/LayoutSupport.h"
#include "StridelogWidgetUI/Drawing/Symbols.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/PageKit/StageRows.h"
#include "StridelogUI/Popover/PopoverMetrics.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace stridelog {

namespace {

// Covers the widget's last pixel row, which is why the input row centres its content within height
// - 1.
void paintBottomRule(QWidget* widget, QPainter& painter, const StridelogTheme& theme)
{
    painter.fillRect(QRectF(0, widget->height() - 1, widget->width(), 1), PopoverMetrics::separator(theme));
}

QFont valueFont()
{
    return StridelogTypography::system(16, QFont::DemiBold);
}

QFont unitFont()
{
    return StridelogTypography::system(11, QFont::Medium);
}

QFont nameFont(double points = 12)
{
    return StridelogTypography::system(points);
}

} // namespace

// The search begins at the widget itself and the nearest host wins. With no host above, or a null
// widget, the defaults are returned.
PopoverEnvironment PopoverEnvironment::of(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (const auto* host = dynamic_cast<const PopoverEnvironmentHost*>(w))
            return host->popoverEnvironment();
    }
    return {};
}

// --- PopoverRule

PopoverRule::PopoverRule(QWidget* parent)
    : EnvironmentWidget(parent)
{
    setObjectName(QStringLiteral("popoverRule"));
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Accessibility::setHidden(this);
}

void PopoverRule::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), PopoverMetrics::separator(environment().theme()));
}

// --- PopoverRowLink

PopoverRowLink::PopoverRowLink(QString title, double size, QWidget* parent)
    : EnvironmentWidget(parent)
    , title_(std::move(title))
    , size_(size)
{
    setObjectName(QStringLiteral("popoverRowLink"));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // A label only: the row around it is what acts and speaks.
    Accessibility::setHidden(this);
}

double PopoverRowLink::width(const QString& title, double size)
{
    const QFontMetricsF metrics(StridelogTypography::system(size, QFont::DemiBold));
    // The 3 is the gap before the chevron and the 6 its width. paint() repeats both numbers, so
    // they have to change together or the size hint no longer fits what is drawn.
    return metrics.horizontalAdvance(title) + 3 + 6;
}

void PopoverRowLink::paint(QPainter& painter, QPointF topLeft, double height, const QString& title,
    double size, const StridelogTheme& theme, std::optional<double> maxWidth)
{
    const QColor ink = PopoverMetrics::link(theme);
    QFont font = StridelogTypography::system(size, QFont::DemiBold);
    QString shown = title;
    // Where the row leaves less room than the title needs, it shrinks to
    // 85 % and is cut after that; the chevron always stays.
    if (maxWidth) {
        // With a maxWidth of 69 the room is 60: a title 64 wide shrinks by 60 / 64 to about 0.94,
        // while one 100 wide stops at 0.85, is still about 85 wide and gets cut. As room is at
        // least 0, a title that enters the branch has a width above 0 to divide by.
        const double room = std::max(0.0, *maxWidth - 3 - 6);
        const double natural = QFontMetricsF(font).horizontalAdvance(title);
        if (natural > room) {
            font.setPointSizeF(font.pointSizeF() * std::max(0.85, room / natural));
            shown = QFontMetricsF(font).elidedText(title, Qt::ElideRight, room);
        }
    }
    // Measured after the font has its final size, because both the baseline and the chevron's
    // place depend on it.
    const QFontMetricsF metrics(font);
    painter.save();
    painter.setFont(font);
    painter.setPen(ink);
    // Half the capital height below the middle centres the capitals themselves, not the line box
    // with its descenders.
    const double baseline = topLeft.y() + height / 2 + metrics.capHeight() / 2;
    painter.drawText(QPointF(topLeft.x(), baseline), shown);
    // Follows the text as shown, so a shortened title pulls the chevron in with it.
    const double chevronX = topLeft.x() + metrics.horizontalAdvance(shown) + 3;
    Symbols::paint(
        painter, QRectF(chevronX, topLeft.y() + height / 2 - 4, 6, 8), QStringLiteral("chevron.right"), ink);
    painter.restore();
}

QSize PopoverRowLink::sizeHint() const
{
    const QFontMetricsF metrics(StridelogTypography::system(size_, QFont::DemiBold));
    return QSize(int(std::ceil(width(title_, size_))), int(std::ceil(metrics.height())));
}

void PopoverRowLink::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // QWidget:: is needed because the class's own width(title, size) hides the inherited width().
    paint(painter, QPointF(0, 0), height(), title_, size_, environment().theme(), double(QWidget::width()));
}

// --- PopoverInputRow

PopoverInputRow::PopoverInputRow(Content content, const std::function<QWidget*()>& detail, QWidget* parent)
    : EnvironmentWidget(parent)
    , content_(std::move(content))
{
    setObjectName(QStringLiteral("popoverInputRow"));
    setFixedHeight(int(height));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The factory may be empty or return null, and the row then has no detail. Otherwise the row
    // becomes its parent and so its owner; resizeEvent places it, once the row has a width.
    if (detail) {
        detail_ = detail();
        if (detail_) {
            detail_->setParent(this);
            Accessibility::setHidden(detail_);
        }
    }
    Accessibility::setRole(this, QAccessible::StaticText);
    setAccessibleName(content_.a11yLabel);
    ownNameScale_ = nameScaleFor(content_.name);
}

double PopoverInputRow::nameScaleFor(const QString& name)
{
    // Widths do not scale exactly with the size (advances are rounded per
    // size), so a name the ratio would just fit is stepped down a little
    // more until it does.
    QFont font = nameFont();
    const double natural = QFontMetricsF(font).horizontalAdvance(name);
    if (natural <= nameWidth)
        return 1;
    const double base = font.pointSizeF();
    // A name 10 % too wide starts at about 0.91. If rounded advances still overflow, it goes down
    // by 0.01 at a time; the floor of 0.8 ends the loop, and a name too wide even then is cut in
    // paintEvent.
    double factor = std::max(0.8, nameWidth / natural);
    font.setPointSizeF(base * factor);
    while (factor > 0.8 && QFontMetricsF(font).horizontalAdvance(name) > nameWidth) {
        factor = std::max(0.8, factor - 0.01);
        font.setPointSizeF(base * factor);
    }
    return factor;
}

double PopoverInputRow::nameScale() const
{
    return ownNameScale_;
}

void PopoverInputRow::setContent(const Content& content)
{
    if (content == content_)
        return;
    // Compared before content_ is replaced. The count's width sets the detail's right edge, so the
    // detail moves only when that width changes.
    const bool relayout = valueWidth(content) != valueWidth(content_);
    // Measuring may take several font sizes, so it is done only for a new name and the result kept
    // for painting.
    if (content.name != content_.name)
        ownNameScale_ = nameScaleFor(content.name);
    content_ = content;
    setAccessibleName(content_.a11yLabel);
    if (relayout && detail_)
        detail_->setGeometry(detailRect().toAlignedRect());
    update();
}

double PopoverInputRow::valueWidth(const Content& content)
{
    double width = StridelogTypography::figureWidth(content.value, valueFont());
    // The 2 is the gap between count and unit, which paintEvent steps back by as well.
    if (content.unit)
        width += 2 + QFontMetricsF(unitFont()).horizontalAdvance(*content.unit);
    // The minimum keeps the detail's edge still while short counts change.
    return std::max(valueMinimum, std::ceil(width));
}

QRectF PopoverInputRow::detailRect() const
{
    const double left = iconSide + spacing + nameWidth + spacing;
    const double right = width() - valueWidth(content_) - spacing;
    // The width is held at 0 where the row is too narrow to leave the detail any room.
    return QRectF(
        left, (height - HourSeries::chartHeight) / 2, std::max(0.0, right - left), HourSeries::chartHeight);
}

QSize PopoverInputRow::sizeHint() const
{
    // The same as PopoverMetrics::contentWidth: 340 - 2 * 16 = 308.
    return QSize(308, int(height));
}

void PopoverInputRow::resizeEvent(QResizeEvent* event)
{
    if (detail_)
        detail_->setGeometry(detailRect().toAlignedRect());
    EnvironmentWidget::resizeEvent(event);
}

void PopoverInputRow::paintEvent(QPaintEvent*)
{
    const StridelogTheme theme = environment().theme();
    // Either reason dims the count alone; the unit has the secondary ink in any case.
    const bool dimmed = content_.valueIsSecondary || PopoverEnvironment::of(this).dimsCounts;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double middle = (height - 1) / 2 + 0.5;

    Symbols::paint(painter, QRectF(0, middle - iconSide / 2, iconSide, iconSide), content_.symbol,
        theme.color(content_.tint));

    // The name shrinks to 80 % before it is cut, each row's by what its own
    // name needs.
    QFont font = nameFont();
    const QRectF nameRect(iconSide + spacing, 0, nameWidth, height - 1);
    const double scale = nameScale();
    if (scale < 1)
        font.setPointSizeF(font.pointSizeF() * scale);
    const QFontMetricsF nameMetrics(font);
    painter.setFont(font);
    painter.setPen(theme.ink(InkLevel::label2));
    painter.drawText(QPointF(nameRect.left(), middle + nameMetrics.capHeight() / 2),
        nameMetrics.elidedText(content_.name, Qt::ElideRight, nameWidth));

    // The count and its unit share a baseline, right-aligned.
    const QFont value = valueFont();
    const QFontMetricsF valueMetrics(value);
    const double baseline = middle + valueMetrics.capHeight() / 2;
    // Placed from the right edge inwards. In a row 308 wide with a unit of 14 and a count of 30,
    // the unit starts at 294 and the count at 294 - 2 - 30 = 262.
    double x = width();
    if (content_.unit) {
        const QFont unit = unitFont();
        x -= QFontMetricsF(unit).horizontalAdvance(*content_.unit);
        painter.setFont(unit);
        painter.setPen(theme.ink(InkLevel::label2));
        painter.drawText(QPointF(x, baseline), *content_.unit);
        x -= 2;
    }
    x -= StridelogTypography::figureWidth(content_.value, value);
    painter.setPen(theme.ink(dimmed ? InkLevel::label2 : InkLevel::label));
    StridelogTypography::drawFigure(painter, QPointF(x, baseline), content_.value, value);

    paintBottomRule(this, painter, theme);
}

// --- PopoverFixRow

PopoverFixRow::PopoverFixRow(QString text, Glyph glyph, std::optional<QString> linkTitle,
    std::function<void()> action, QWidget* parent)
    : EnvironmentWidget(parent)
    , text_(std::move(text))
    , glyph_(glyph)
    , linkTitle_(std::move(linkTitle))
    , action_(std::move(action))
{
    setObjectName(QStringLiteral("popoverFixRow"));
    setSizePolicy(heightForWidthPolicy(QSizePolicy::Expanding, QSizePolicy::Fixed));
    auto* layout = new QVBoxLayout(this);
    // The left margin leaves a 14-wide column for the symbol painted in paintEvent and a gap of 8.
    // The bottom rule's pixel falls within the lower margin.
    layout->setContentsMargins(14 + 8, 9, 0, 10);
    layout->setSpacing(2);
    label_ = new TextView(text_, { 11.5, QFont::Normal, InkLevel::label2, Qt::AlignLeft, 3, 1 });
    label_->setObjectName(QStringLiteral("popoverFixRowText"));
    layout->addWidget(label_);
    if (linkTitle_) {
        link_ = new PopoverRowLink(*linkTitle_, 11.5);
        layout->addWidget(link_, 0, Qt::AlignLeft);
    }
    // Text and link title are joined here because the labels that show them are hidden from
    // accessibility.
    QString spoken = text_;
    if (linkTitle_)
        spoken += QStringLiteral(", ") + *linkTitle_;
    // isButton() has to imply both a link title, which the tooltip dereferences, and an action,
    // which the handlers below call without a further check; calling an empty std::function
    // throws.
    if (isButton()) {
        Accessibility::setRole(this, QAccessible::Button);
        setToolTip(*linkTitle_);
        setCursor(Qt::PointingHandCursor);
        // Tab gives the row focus; a click does not.
        setFocusPolicy(Qt::TabFocus);
        // Reached by Tab, it shows where the focus is, as the footer's
        // buttons do, round the row. The popover's column is no wider than
        // the row: the ring is drawn from the popover's content, which has
        // room for it.
        KeyboardNavigationFocus::attach(this, KeyboardNavigationFocus::roundedShape(6), KeyboardNavigationFocus::Host::nearestWithRoom);
    } else {
        Accessibility::setRole(this, QAccessible::StaticText);
    }
    Accessibility::setHidden(label_);
    setAccessibleName(spoken);
}

QColor PopoverFixRow::glyphColor(Glyph glyph, const StridelogTheme& theme)
{
    return glyph == Glyph::warning ? theme.paused() : theme.ink(InkLevel::label2);
}

int PopoverFixRow::heightForWidth(int width) const
{
    // The layout answers with its margins included, so the row grows with the lines its text wraps
    // into.
    return layout()->totalHeightForWidth(width);
}

QSize PopoverFixRow::sizeHint() const
{
    // The height belongs to this width: a narrower row can need more lines and asks heightForWidth
    // again.
    return QSize(308, heightForWidth(308));
}

void PopoverFixRow::paintEvent(QPaintEvent*)
{
    const StridelogTheme theme = environment().theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QString symbol = glyph_ == Glyph::warning ? QStringLiteral("exclamationmark.triangle.fill")
                                                    : QStringLiteral("info.circle");
    // The 9 repeats the layout's top margin, which keeps the symbol beside the first line when the
    // text wraps, not at the middle of the row.
    Symbols::paint(painter, QRectF(0.5, 9 + 1.5, 13, 12), symbol, glyphColor(glyph_, theme));
    paintBottomRule(this, painter, theme);
}

void PopoverFixRow::accessiblePress()
{
    // The mouse and key handlers make the same check, so a row that only informs ignores all three
    // ways of pressing it.
    if (isButton())
        action_();
}

void PopoverFixRow::mouseReleaseEvent(QMouseEvent* event)
{
    // The release must fall inside the row, so dragging off it before letting go cancels the
    // click.
    if (isButton() && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        action_();
        return;
    }
    EnvironmentWidget::mouseReleaseEvent(event);
}

void PopoverFixRow::keyPressEvent(QKeyEvent* event)
{
    if (isButton()
        && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return
            || event->key() == Qt::Key_Enter)) {
        action_();
        return;
    }
    // Other keys, Tab among them, go on to the base class, as does every key when the row is no
    // button.
    EnvironmentWidget::keyPressEvent(event);
}

} // namespace stridelog
