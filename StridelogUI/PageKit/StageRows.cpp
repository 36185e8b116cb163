/*
 * Provides the texts, rows, cards and sections that a page column is stacked from. The text
 * widgets keep strings and style and build their text blocks anew for each measurement and paint,
 * so colours follow the current environment. Height depends on width throughout: the texts answer
 * heightForWidth(), and the layouts of rows and sections build on those answers. Child widgets are
 * mostly created without a parent and get one when they are added to a layout.
 */
#include "StridelogUI/PageKit/StageRows.h"

#include "ORVCoreKitUI/ORVFonts.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/LayoutSupport.h"
#include "StridelogUI/PageKit/StridelogSwitch.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace stridelog {

namespace {

// One line of the font, for the smallest sensible size of a text.
int lineHeight(const QFont& font)
{
    // A width of 1000 leaves a single letter no reason to wrap, and the colour plays no part in
    // measuring.
    return int(std::ceil(orv::ORVTextBlock(QStringLiteral("X"), font, Qt::black).height(1000)));
}


} // namespace

// --- TextView

TextView::TextView(QString text, Style style, QWidget* parent)
    : EnvironmentWidget(parent)
    , text_(std::move(text))
    , style_(style)
{
    setObjectName(QStringLiteral("textView"));
    setSizePolicy(heightForWidthPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred));
    Accessibility::setRole(this, QAccessible::StaticText);
    setAccessibleName(text_);
}

// An unchanged text returns early and costs no new layout. The accessible name is the text itself,
// so both have to change together.
void TextView::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    setAccessibleName(text_);
    updateGeometry();
    update();
}

orv::ORVTextBlock TextView::block() const
{
    // An explicit colour in the style takes precedence over the ink level, and then no longer
    // changes with the theme.
    orv::ORVTextBlock block(text_, orv::ORVFonts::system(style_.points, style_.weight),
        style_.color.value_or(environment().theme().ink(style_.ink)), style_.alignment, style_.maxLines);
    block.setLetterSpacing(style_.kerning);
    block.setEqualDigits(style_.equalDigits);
    return block;
}

int TextView::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    // The text wraps inside the margins: with 2 at the left and right, a width of 200 leaves 196.
    // The lower bound of 1 keeps the measuring width positive when the margins use up everything.
    return int(block().height(std::max(1, width - m.left() - m.right()))) + m.top() + m.bottom();
}

QSize TextView::sizeHint() const
{
    const QMargins m = contentsMargins();
    const int w = int(block().naturalWidth()) + m.left() + m.right();
    return QSize(w, heightForWidth(w));
}

// Asks for one unit of text width beyond the side margins, so a layout may narrow the view and let
// the text wrap instead of forcing the page wider.
QSize TextView::minimumSizeHint() const
{
    const QMargins m = contentsMargins();
    return QSize(m.left() + m.right() + 1, lineHeight(orv::ORVFonts::system(style_.points, style_.weight)));
}

void TextView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // contentsRect() leaves out the same margins that heightForWidth() subtracts, so lines break
    // where they were measured.
    block().paint(painter, QRectF(contentsRect()));
}

// --- StageRowText

StageRowText::StageRowText(QString title, std::optional<QString> detail, std::optional<QColor> detailColor,
    QWidget* parent)
    : EnvironmentWidget(parent)
    , title_(std::move(title))
    , detail_(std::move(detail))
    , detailColor_(std::move(detailColor))
{
    setObjectName(QStringLiteral("stageRowText"));
    setSizePolicy(heightForWidthPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred));
    Accessibility::setRole(this, QAccessible::StaticText);
    // Reads the members because the parameters have been moved from. A title "Sync" with the
    // detail "Off" is announced as "Sync, Off".
    setAccessibleName(detail_ ? title_ + QStringLiteral(", ") + *detail_ : title_);
}

orv::ORVTextBlock StageRowText::titleBlock() const
{
    return orv::ORVTextBlock(title_, orv::ORVFonts::system(13), environment().theme().ink(InkLevel::label));
}

orv::ORVTextBlock StageRowText::detailBlock() const
{
    return orv::ORVTextBlock(detail_.value_or(QString()), orv::ORVFonts::system(11.5),
        detailColor_.value_or(environment().theme().ink(InkLevel::label2)), Qt::AlignLeft, 3);
}

// The gap of 1 is also counted in heightForWidth(), and the two have to stay equal. A title 16
// high puts the detail at 17; a detail 14 high then makes 31 in all.
double StageRowText::detailTop(double width) const
{
    return titleBlock().height(width) + 1;
}

int StageRowText::heightForWidth(int width) const
{
    const double w = std::max(1, width);
    double h = titleBlock().height(w);
    if (detail_)
        h += 1 + detailBlock().height(w);
    return int(std::ceil(h));
}

// As wide as the wider text needs on one line. Rounding down would make it wrap: 120.4 has to
// become 121, not 120.
QSize StageRowText::sizeHint() const
{
    double w = titleBlock().naturalWidth();
    if (detail_)
        w = std::max(w, detailBlock().naturalWidth());
    return QSize(int(std::ceil(w)), heightForWidth(int(std::ceil(w))));
}

QSize StageRowText::minimumSizeHint() const
{
    return QSize(1, lineHeight(orv::ORVFonts::system(13)));
}

void StageRowText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double w = width();
    titleBlock().paint(painter, QRectF(0, 0, w, height()));
    if (selectableDetail_) {
        // The label draws the detail; keep its colour the environment's.
        const QColor ink = detailColor_.value_or(environment().theme().ink(InkLevel::label2));
        // A new palette makes the label repaint, so it is set just when the colour differs;
        // otherwise each paint would ask for another.
        if (selectableDetail_->palette().color(QPalette::WindowText) != ink) {
            QPalette palette = selectableDetail_->palette();
            palette.setColor(QPalette::WindowText, ink);
            palette.setColor(QPalette::Text, ink);
            selectableDetail_->setPalette(palette);
        }
        // Painting the detail here as well would show it twice, under the label.
        return;
    }
    if (detail_)
        detailBlock().paint(painter, QRectF(0, detailTop(w), w, height() - detailTop(w)));
}

void StageRowText::setDetailSelectable(bool selectable)
{
    // Nothing to do when the state is already as asked, or when there is no detail to select.
    if (selectable == (selectableDetail_ != nullptr) || !detail_)
        return;
    if (!selectable) {
        delete selectableDetail_;
        // paintEvent() and placeSelectableDetail() take a null pointer to mean that the row paints
        // the detail itself.
        selectableDetail_ = nullptr;
        update();
        return;
    }
    selectableDetail_ = new QLabel(*detail_, this);
    selectableDetail_->setObjectName(QStringLiteral("selectableDetail"));
    selectableDetail_->setFont(orv::ORVFonts::system(11.5));
    selectableDetail_->setWordWrap(true);
    selectableDetail_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    selectableDetail_->setContentsMargins(0, 0, 0, 0);
    selectableDetail_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    selectableDetail_->setCursor(Qt::IBeamCursor);
    // The row's own name already carries the detail.
    Accessibility::setHidden(selectableDetail_);
    // No layout manages the label, so it is placed by hand here and again on every resize.
    placeSelectableDetail();
    update();
}

void StageRowText::placeSelectableDetail()
{
    if (!selectableDetail_)
        return;
    // Rounded down to a whole pixel, so the label starts no lower than the painted detail would:
    // 17.6 becomes 17.
    const int top = int(std::floor(detailTop(std::max(1, width()))));
    // The height stops at 0 when the row is too low to reach past its title.
    selectableDetail_->setGeometry(0, top, width(), std::max(0, height() - top));
}

void StageRowText::resizeEvent(QResizeEvent* event)
{
    EnvironmentWidget::resizeEvent(event);
    placeSelectableDetail();
}

// --- StageRow

StageRow::StageRow(const QString& title, const std::optional<QString>& detail, std::optional<QColor> detailColor,
    QWidget* trailing, QWidget* parent)
    : EnvironmentWidget(parent)
    , trailing_(trailing)
{
    setObjectName(QStringLiteral("stageRow"));
    // An empty detail is dropped before anything uses it, so the text block, hasDetail() and the
    // vertical margins agree.
    const std::optional<QString> shownDetail = detail && !detail->isEmpty() ? detail : std::nullopt;
    text_ = new StageRowText(title, shownDetail, std::move(detailColor));
    auto* layout = new QHBoxLayout(this);
    const int inset = int(StageMetrics::inset);
    const int vertical = shownDetail ? 7 : 0;
    layout->setContentsMargins(inset, vertical, inset, vertical);
    layout->setSpacing(inset);
    // The stretch of 1 against 0 gives spare width to the text and leaves the trailing view at its
    // own size. Adding both to the row's layout also makes the row their parent.
    layout->addWidget(text_, 1, Qt::AlignVCenter);
    if (trailing_)
        layout->addWidget(trailing_, 0, Qt::AlignVCenter);
    setMinimumHeight(minimumHeight);
    setSizePolicy(heightForWidthPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred));
}

// The base class asks the layout. Text 31 high with margins of 7 gives 45 and stays; a lone title
// of 16 is raised to 38.
int StageRow::heightForWidth(int width) const
{
    return std::max(minimumHeight, QWidget::heightForWidth(width));
}

// The height is taken at the hinted width, so that both halves of the hint belong together.
QSize StageRow::sizeHint() const
{
    const QSize hint = QWidget::sizeHint();
    return QSize(hint.width(), std::max(minimumHeight, heightForWidth(hint.width())));
}

// --- StageToggleRow

StageToggleRow::StageToggleRow(const QString& title, const std::optional<QString>& detail, Binding<bool> isOn,
    QWidget* parent)
    : StageRow(title, detail, std::nullopt, new StageSwitch(title, std::move(isOn)), parent)
{
    setObjectName(QStringLiteral("stageToggleRow"));
}

StageSwitch* StageToggleRow::toggle() const
{
    // The cast holds because the constructor passes a StageSwitch as the trailing view and
    // StageRow offers no way to replace it.
    return static_cast<StageSwitch*>(trailing());
}

// --- StageDivider

StageDivider::StageDivider(QWidget* parent)
    : EnvironmentWidget(parent)
{
    setObjectName(QStringLiteral("stageDivider"));
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Accessibility::setHidden(this);
}

QSize StageDivider::sizeHint() const
{
    return QSize(int(2 * StageMetrics::inset), 1);
}

void StageDivider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double inset = StageMetrics::inset;
    // On a row 300 wide the line runs from 12 to 288. The widget is 1 high because widget sizes
    // are whole numbers; the fill takes its upper half.
    painter.fillRect(QRectF(inset, 0, width() - 2 * inset, 0.5), environment().theme().palette().hairline);
}

// --- StageGroup

StageGroup::StageGroup(const std::vector<QWidget*>& content, QWidget* parent)
    : StageCard(nullptr, 12, 1, parent)
{
    setObjectName(QStringLiteral("stageGroup"));
    // Widgets are stacked in the order given. No dividers are put in between, so the caller
    // includes them in the content.
    for (QWidget* widget : content)
        addWidget(widget);
    setSizePolicy(heightForWidthPolicy(QSizePolicy::Expanding, QSizePolicy::Preferred));
}

void StageGroup::addWidget(QWidget* widget)
{
    contentLayout()->addWidget(widget);
}

// --- StageSection

StageSection::StageSection(const std::optional<QString>& title, const std::optional<QString>& footer,
    const std::vector<QWidget*>& content, QWidget* parent)
    : EnvironmentWidget(parent)
{
    setObjectName(QStringLiteral("stageSection"));
    // title_ and footer_ stay null when not given, while the group is created even for empty
    // content. Unlike a row's detail, an empty title or footer still gets its view.
    QVBoxLayout* layout = stackLayout(this, 8);
    if (title) {
        title_ = new TextView(*title, { 13, QFont::DemiBold, InkLevel::label, Qt::AlignLeft, 0 });
        title_->setContentsMargins(2, 0, 0, 0);
        // Has to follow construction, since the TextView constructor sets the static text role.
        Accessibility::setRole(title_, QAccessible::Heading);
        layout->addWidget(title_);
    }
    group_ = new StageGroup(content);
    layout->addWidget(group_);
    if (footer) {
        footer_ = new TextView(*footer, { 11.5, QFont::Normal, InkLevel::label2, Qt::AlignLeft, 0 });
        footer_->setContentsMargins(2, 0, 2, 0);
        layout->addWidget(footer_);
    }
    setSizePolicy(heightForWidthPolicy(QSizePolicy::Expanding, QSizePolicy::Preferred));
}

// --- StageCentredNote

StageCentredNote::StageCentredNote(const QString& text, QWidget* parent)
    : TextView(text, { 11.5, QFont::Normal, InkLevel::label2, Qt::AlignHCenter, 0 }, parent)
{
    setObjectName(QStringLiteral("stageCentredNote"));
    // Replaces the Preferred policy set by TextView: the lines are centred within the widget, so
    // it has to take the full width to centre them in the column.
    setSizePolicy(heightForWidthPolicy(QSizePolicy::Expanding, QSizePolicy::Preferred));
}

} // namespace stridelog
