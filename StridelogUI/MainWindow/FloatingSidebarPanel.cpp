/*
 * Draws the sidebar's chrome, splits the window between sidebar and detail, and keeps a screen
 * title's text at a chosen window x. Pure functions compute frames, sizes and paddings, and the
 * widgets apply them. FloatingSidebarPanel and FixedSidebarColumn share one paint routine, and
 * SidebarMaterial takes its colour from the same look. For the title, a small reader child filters
 * its ancestors' events, measures its window x and reports it from a queued call;
 * WindowToolbarTitle turns the report into a padding that feeds both its size hint and its
 * painting.
 */
#include "StridelogUI/MainWindow/FloatingSidebarPanel.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/Typography.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace stridelog {

// --- FixedSidebarLayout

FixedSidebarLayout::FixedSidebarLayout(double sidebarWidth, QWidget* parent)
    : QLayout(parent)
    , sidebarWidth_(sidebarWidth)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

FixedSidebarLayout::~FixedSidebarLayout()
{
    // The layout owns the items handed to addItem until takeAt gives them up. Deleting an item
    // leaves the widget it wraps alone; that belongs to its parent widget.
    for (QLayoutItem* item : items_)
        delete item;
}

std::vector<QRectF> FixedSidebarLayout::place(const QRectF& bounds, double sidebarWidth, int count)
{
    const double width = std::max(0.0, bounds.width());
    // A narrow window takes from the detail first: 1000 wide with a 236 sidebar gives 236 and 764,
    // while 200 wide gives 200 and 0.
    const double sidebar = std::min(std::max(0.0, sidebarWidth), width);
    const double detail = std::max(0.0, width - sidebar);
    std::vector<QRectF> frames;
    for (int i = 0; i < count; ++i) {
        // Each child after the first gets the same detail frame, so a third child would lie over
        // the second.
        if (i == 0)
            frames.emplace_back(bounds.x(), bounds.y(), sidebar, std::max(0.0, bounds.height()));
        else
            frames.emplace_back(bounds.x() + sidebar, bounds.y(), detail, std::max(0.0, bounds.height()));
    }
    return frames;
}

// The first child's ideal width is never used. With nothing proposed, a sidebar of 236 and ideals
// of 200x300 and 500x400 give 736x400; with the sidebar child alone the width is 236.
QSizeF FixedSidebarLayout::size(std::optional<double> width, std::optional<double> height, double sidebarWidth,
    const std::vector<QSizeF>& idealSizes)
{
    double h = 0;
    if (height) {
        h = *height;
    } else {
        for (const QSizeF& ideal : idealSizes)
            h = std::max(h, ideal.height());
    }
    double w = sidebarWidth;
    if (width)
        w = *width;
    else if (idealSizes.size() > 1)
        w = sidebarWidth + idealSizes[1].width();
    return { w, h };
}

void FixedSidebarLayout::addItem(QLayoutItem* item)
{
    items_.push_back(item);
}

// Qt walks a layout by raising the index until it gets null, so an index past the end is an
// ordinary call here.
QLayoutItem* FixedSidebarLayout::itemAt(int index) const
{
    return index >= 0 && size_t(index) < items_.size() ? items_[size_t(index)] : nullptr;
}

// Ownership passes to the caller. Later items move down by one, so taking item 0 turns the former
// detail child into the sidebar.
QLayoutItem* FixedSidebarLayout::takeAt(int index)
{
    if (index < 0 || size_t(index) >= items_.size())
        return nullptr;
    QLayoutItem* item = items_[size_t(index)];
    items_.erase(items_.begin() + index);
    return item;
}

void FixedSidebarLayout::setGeometry(const QRect& rect)
{
    // The base call stores the rectangle that geometry() returns. place() is asked for count()
    // frames, one for each item, which keeps frames[i] in range below.
    QLayout::setGeometry(rect);
    const std::vector<QRectF> frames = place(QRectF(rect), sidebarWidth_, count());
    for (size_t i = 0; i < items_.size(); ++i)
        items_[i]->setGeometry(frames[i].toAlignedRect());
}

QSize FixedSidebarLayout::sizeHint() const
{
    std::vector<QSizeF> ideals;
    for (QLayoutItem* item : items_)
        ideals.emplace_back(item->sizeHint());
    return size(std::nullopt, std::nullopt, sidebarWidth_, ideals).toSize();
}

QSize FixedSidebarLayout::minimumSize() const
{
    // A zero minimum lets the window shrink below the size hint; place() copes with whatever width
    // is left.
    return QSize(0, 0);
}

// --- FloatingSidebarPanel

FloatingSidebarPanel::Look FloatingSidebarPanel::look(ColorScheme scheme, ContrastLevel contrast)
{
    const bool dark = scheme == ColorScheme::dark;
    // Contrast changes the hairline alone; the other colours depend only on the scheme.
    const double hairlineOpacity = contrast == ContrastLevel::increased ? 0.25 : 0.07;
    Look look;
    look.fill = dark ? QColor(38, 38, 41) : QColor(236, 237, 241);
    look.highlight = QColor::fromRgbF(1, 1, 1, dark ? 0.06f : 0.35f);
    look.hairline = dark ? QColor::fromRgbF(1, 1, 1, float(hairlineOpacity)) : QColor::fromRgbF(0, 0, 0, float(hairlineOpacity));
    look.shadow = QColor::fromRgbF(0, 0, 0, dark ? 0.3f : 0.06f);
    return look;
}

void FloatingSidebarPanel::paint(QPainter& painter, const QRectF& rect, ColorScheme scheme, ContrastLevel contrast)
{
    // panelRect() yields an empty rectangle for a column 16 or less wide or high. Returning before
    // save() keeps save and restore paired.
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    const Look colours = look(scheme, contrast);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The shadow, 6 below, blurred over about 12: rings of the shape, each
    // a little wider and fainter.
    constexpr int rings = 12;
    const QRectF shadowRect = rect.translated(0, 6);
    for (int i = rings; i >= 1; --i) {
        const double spread = double(i);
        QColor ring = colours.shadow;
        // The rings overlap, so their alphas build up towards the shape. In the dark scheme each
        // has 0.3 * 2 / 13, about 0.046. Ring i reaches i / 2 beyond the shape on each side and
        // its corner radius grows by the same amount, so the widest adds 6 and has a radius of 24.
        ring.setAlphaF(float(colours.shadow.alphaF() * 2.0 / (rings + 1)));
        painter.fillPath(orv::ORVDrawing::continuousRoundedRect(
                             shadowRect.adjusted(-spread / 2, -spread / 2, spread / 2, spread / 2),
                             cornerRadius + spread / 2),
            ring);
    }
    const QPainterPath shape = orv::ORVDrawing::continuousRoundedRect(rect, cornerRadius);
    // The fill is opaque and must come after the rings: it hides the part of the shadow that lies
    // under the panel.
    painter.fillPath(shape, colours.fill);
    // The highlight: 1 wide inside the edge, white only along the top.
    QLinearGradient highlight(QPointF(rect.center().x(), rect.top()),
        QPointF(rect.center().x(), rect.top() + rect.height() * 0.04));
    // The gradient spans the top 4% of the height, 32 for a panel 800 high. Below its last stop it
    // stays transparent, so the stroke round the rest of the edge leaves no mark.
    highlight.setColorAt(0, colours.highlight);
    highlight.setColorAt(1, Qt::transparent);
    // A stroke is centred on its path. Moving the path in by half the pen width keeps the line
    // inside the panel, and the radius shrinks with it to stay parallel to the edge. The hairline
    // does the same with 0.25 for its 0.5 pen.
    painter.strokePath(orv::ORVDrawing::continuousRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5),
        QPen(QBrush(highlight), 1));
    painter.strokePath(
        orv::ORVDrawing::continuousRoundedRect(rect.adjusted(0.25, 0.25, -0.25, -0.25), cornerRadius - 0.25),
        QPen(colours.hairline, 0.5));
    painter.restore();
}

FloatingSidebarPanel::FloatingSidebarPanel(QWidget* parent)
    : EnvironmentWidget(parent)
{
    setObjectName(QStringLiteral("floatingSidebarPanel"));
    Accessibility::setHidden(this);
}

void FloatingSidebarPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const ViewEnvironment& env = environment();
    // The panel takes the whole widget, so the shadow around it is clipped. FixedSidebarColumn
    // insets the panel instead and leaves 8 around it.
    paint(painter, QRectF(rect()), env.colorScheme, env.displayPreferences.contrast);
}

// --- SidebarMaterial

SidebarMaterial::SidebarMaterial(QWidget* parent)
    : EnvironmentWidget(parent)
{
    setObjectName(QStringLiteral("sidebarMaterial"));
    Accessibility::setHidden(this);
}

QColor SidebarMaterial::fill(ColorScheme scheme)
{
    // The fill does not depend on contrast, so passing normal loses nothing.
    return FloatingSidebarPanel::look(scheme, ContrastLevel::normal).fill;
}

void SidebarMaterial::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), fill(environment().colorScheme));
}

// --- FixedSidebarColumn

FixedSidebarColumn::FixedSidebarColumn(QWidget* content, QWidget* parent)
    : EnvironmentWidget(parent)
    , content_(content)
{
    setObjectName(QStringLiteral("sidebarColumn"));
    auto* layout = new QVBoxLayout(this);
    const int inset = int(FloatingSidebarPanel::inset);
    // The panel lies 8 inside the column; the content keeps the same 8 on
    // its sides and at the bottom, and starts below the panel's top corner.
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->setSpacing(0);
    // Adding the widget to an installed layout makes it a child of this column, which then deletes
    // it; content_ is a plain pointer to it.
    layout->addWidget(content);
}

// A column of 236x600 at the origin gives a panel at (8, 8) of 220x584.
QRectF FixedSidebarColumn::panelRect(const QRectF& bounds)
{
    const double inset = FloatingSidebarPanel::inset;
    return QRectF(bounds.x() + inset, bounds.y() + inset, std::max(0.0, bounds.width() - 2 * inset),
        std::max(0.0, bounds.height() - 2 * inset));
}

void FixedSidebarColumn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const ViewEnvironment& env = environment();
    FloatingSidebarPanel::paint(painter, panelRect(QRectF(rect())), env.colorScheme, env.displayPreferences.contrast);
}

// --- Toolbar title padding

namespace TitlePadding {

// With a leading of 256 the first guess is 256 - 80 = 176. A row that starts beyond the leading
// edge gets no padding, never a negative one.
double estimate(double leading)
{
    return std::max(0.0, leading - estimatedStart);
}

// With leading 256, a first x of 90 sets 166. An x of 90.4 would give 165.6, which is within 0.5,
// so 166 stays. The comparison is with the padding in use, so slow drift still takes effect once
// it adds up to more than 0.5.
double adjusted(std::optional<double> current, double leading, double x)
{
    const double next = std::max(0.0, leading - x);
    if (!current)
        return next;
    return std::abs(next - *current) > 0.5 ? next : *current;
}

} // namespace TitlePadding

// --- WindowLeadingReader

WindowLeadingReader::WindowLeadingReader(Report report, QWidget* parent)
    : QWidget(parent)
    , report_(std::move(report))
{
    setObjectName(QStringLiteral("windowLeadingReader"));
    setFixedSize(1, 1);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    Accessibility::setHidden(this);
    // The parent is set in the base constructor, before this class's event() can be reached, so
    // the first ancestors are hooked here.
    watchAncestors();
}

bool WindowLeadingReader::accepts(const std::optional<double>& last, double x)
{
    return !last || std::abs(*last - x) > 0.5;
}

void WindowLeadingReader::measure()
{
    QWidget* top = window();
    // Without a parent the widget is its own window and the position would mean nothing. A hidden
    // one is measured later, by its Show event.
    if (!top || top == this || !isVisible())
        return;
    const double x = mapTo(top, QPointF(0, 0)).x();
    if (!accepts(last_, x))
        return;
    // Stored before the call is queued: if x goes from 100 to 120 before the event loop runs, the
    // call for 100 finds 120 here and drops out. Queuing also keeps the title's updateGeometry()
    // out of the move being handled.
    last_ = x;
    QPointer<WindowLeadingReader> self(this);
    // Reported after the pass that moved it, and only while it is still the
    // newest measurement.
    QMetaObject::invokeMethod(
        this,
        [self, x]() {
            // report_ is read when the call runs, so a function set by setReport() in the meantime
            // is the one that gets it.
            if (self && self->last_ && *self->last_ == x && self->report_)
                self->report_(x);
        },
        Qt::QueuedConnection);
}

// Rebuilds the chain from nothing, since after a reparent the old ancestors may no longer lie
// above this widget. Pointers to destroyed ones have become null and are skipped.
void WindowLeadingReader::watchAncestors()
{
    for (const QPointer<QWidget>& widget : watched_)
        if (widget)
            widget->removeEventFilter(this);
    watched_.clear();
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        ancestor->installEventFilter(this);
        watched_.emplace_back(ancestor);
        // A window can itself have a parent widget, but moving that does not change x within this
        // window.
        if (ancestor->isWindow())
            break;
    }
}

bool WindowLeadingReader::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::ParentChange:
        watchAncestors();
        measure();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
        measure();
        break;
    default:
        break;
    }
    return handled;
}

// A reparented ancestor changes the chain above it, so the filters are renewed before measuring.
// Nothing is consumed: the base returns false and the ancestor still gets its event.
bool WindowLeadingReader::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::LayoutRequest:
        measure();
        break;
    case QEvent::ParentChange:
        watchAncestors();
        measure();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// --- WindowToolbarTitle

namespace {

// sizeHint() and paintEvent() both take their fonts from these two functions; measured and drawn
// text must agree, or the title would be cut off.
QFont titleFont()
{
    return StridelogTypography::system(13, QFont::Bold);
}

QFont subtitleFont()
{
    return StridelogTypography::system(11);
}

} // namespace

WindowToolbarTitle::WindowToolbarTitle(QString title, std::optional<QString> subtitle, double leading, QWidget* parent)
    : EnvironmentWidget(parent)
    , title_(std::move(title))
    , subtitle_(std::move(subtitle))
    , leading_(leading)
{
    setObjectName(QStringLiteral("windowToolbarTitle"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    Accessibility::setRole(this, QAccessible::Heading);
    setAccessibleName(showsSubtitle() ? title_ + QStringLiteral(", ") + *subtitle_ : title_);
    // The reader sits at this widget's left edge, not where the text starts, so it measures the
    // row's start without the padding.
    reader_ = new WindowLeadingReader([this](double x) { report(x); }, this);
    reader_->move(0, 0);
}

double WindowToolbarTitle::spacerWidth() const
{
    return padding_.value_or(TitlePadding::estimate(leading_));
}

void WindowToolbarTitle::setTexts(const QString& title, const std::optional<QString>& subtitle)
{
    // Unchanged texts cost no layout pass. The padding stays as it is in either case, since it
    // depends on the row's start and not on the text.
    if (title == title_ && subtitle == subtitle_)
        return;
    title_ = title;
    subtitle_ = subtitle;
    setAccessibleName(showsSubtitle() ? title_ + QStringLiteral(", ") + *subtitle_ : title_);
    updateGeometry();
    update();
}

void WindowToolbarTitle::report(double x)
{
    const double next = TitlePadding::adjusted(padding_, leading_, x);
    // adjusted() hands back the very same value for a small move, so exact equality means nothing
    // changed.
    if (padding_ && *padding_ == next)
        return;
    padding_ = next;
    updateGeometry();
    update();
}

QSize WindowToolbarTitle::sizeHint() const
{
    const QFontMetricsF title(titleFont());
    const QFontMetricsF subtitle(subtitleFont());
    double width = title.horizontalAdvance(title_);
    double height = title.height();
    if (showsSubtitle()) {
        width = std::max(width, subtitle.horizontalAdvance(*subtitle_));
        // The 1 is the gap between the two lines; paintEvent() uses the same one.
        height += 1 + subtitle.height();
    }
    return QSize(int(std::ceil(spacerWidth() + width)), int(std::ceil(height)));
}

QSize WindowToolbarTitle::minimumSizeHint() const
{
    // Neither wraps nor truncates.
    return sizeHint();
}

void WindowToolbarTitle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const StridelogTheme theme = environment().theme();
    // Window activation counts only in live rendering; other render modes draw the title as
    // active.
    const bool active = !window() || window()->isActiveWindow() || environment().renderMode != RenderMode::live;
    const QFontMetricsF titleMetrics(titleFont());
    const QFontMetricsF subtitleMetrics(subtitleFont());
    double blockHeight = titleMetrics.height() + (showsSubtitle() ? 1 + subtitleMetrics.height() : 0);
    double y = (height() - blockHeight) / 2;
    const double x = spacerWidth();
    painter.setFont(titleFont());
    painter.setPen(theme.ink(active ? InkLevel::label : InkLevel::label2));
    painter.drawText(QRectF(x, y, width() - x, titleMetrics.height()), Qt::AlignLeft | Qt::TextSingleLine, title_);
    if (showsSubtitle()) {
        y += titleMetrics.height() + 1;
        painter.setFont(subtitleFont());
        painter.setPen(theme.ink(active ? InkLevel::label2 : InkLevel::label3));
        painter.drawText(
            QRectF(x, y, width() - x, subtitleMetrics.height()), Qt::AlignLeft | Qt::TextSingleLine, *subtitle_);
    }
}

bool WindowToolbarTitle::event(QEvent* event)
{
    // Activation changes colours but not fonts, so a repaint is enough.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        update();
    return EnvironmentWidget::event(event);
}

} // namespace stridelog
