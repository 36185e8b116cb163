/*
 * Measures, paints and drives a pill-shaped menu button. size() and paint() in StagePillMenuLabel
 * add up the same font, symbol width and gaps, so they have to change together. The pill keeps no
 * copy of the selection: symbol, title and checked option come from selectedIndex(), which a
 * subclass supplies. Mouse, keyboard and accessible presses meet in showMenu(), whose actions call
 * the subclass's write() and then refresh().
 */
#include "StridelogUI/PageKit/StagePillMenu.h"

#include "ORVCoreKitUI/ORVDrawing.h"
#include "StridelogUI/Controls/BorderedFill.h"
#include "StridelogUI/Toolbar/ToolbarParts.h"
#include "StridelogUI/Controls/MenuButton.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogWidgetUI/Drawing/Symbols.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/PageKit/StageKit.h"

#include <QActionGroup>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace stridelog {

namespace {

// Built on first call instead of at load time, and shared by measuring and painting so that both
// see the same advances.
const QFont& titleFont()
{
    static const QFont font = StridelogTypography::system(12.5, QFont::Medium);
    return font;
}

// The height is fixed and the width follows the symbol's shape: an aspect ratio of 1.2 gives 13 *
// 1.2 = 15.6.
double symbolWidth(const QString& symbol)
{
    return StagePillMenuLabel::symbolSide * Symbols::aspectRatio(symbol);
}

} // namespace

// With a tray padding of 3, a title 60 wide without a symbol gives a row of 60 + 6 + 6 = 72, then
// 72 + 24 + 6 = 102 wide and 28 + 6 = 34 high. A square symbol adds 13 + 6 = 19.
QSizeF StagePillMenuLabel::size(const std::optional<QString>& symbol, const QString& title)
{
    double row = QFontMetricsF(titleFont()).horizontalAdvance(title) + spacing + chevronSize.width();
    if (symbol)
        row += symbolWidth(*symbol) + spacing;
    return { row + 2 * sidePadding + 2 * GlassTray::padding, rowHeight + 2 * GlassTray::padding };
}

void StagePillMenuLabel::paint(QPainter& painter, const QRectF& rect, const std::optional<QString>& symbol,
    const QString& title, bool hovered, const ViewEnvironment& environment)
{
    const StridelogTheme theme = environment.theme();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    GlassTray::paint(painter, rect, theme);
    const QRectF pill = rect.adjusted(GlassTray::padding, GlassTray::padding, -GlassTray::padding, -GlassTray::padding);
    if (hovered) {
        QColor fill = stageKitTheme(environment).colors.stage.resolve(environment.kitScheme());
        // Scales the colour's own alpha instead of replacing it, so a translucent stage colour
        // gets fainter still: 0.8 becomes 0.36.
        fill.setAlphaF(float(fill.alphaF() * hoverOpacity));
        painter.fillPath(orv::ORVDrawing::capsule(pill), fill);
    }
    // From here x walks along the row in the order size() added it up; without a symbol the title
    // starts right at the side padding.
    double x = pill.left() + sidePadding;
    const double middle = pill.center().y();
    if (symbol) {
        const double w = symbolWidth(*symbol);
        Symbols::paint(painter, QRectF(x, middle - symbolSide / 2, w, symbolSide), *symbol, environment.tint());
        x += w + spacing;
    }
    // The title at its natural size, never cut: the pill is as wide as its
    // row (its least size too), so a layout never gives it less.
    const QFontMetricsF metrics(titleFont());
    const double titleWidth = metrics.horizontalAdvance(title);
    painter.setFont(titleFont());
    painter.setPen(theme.ink(InkLevel::label));
    painter.drawText(QRectF(x, pill.top(), titleWidth + 1, pill.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
    // Moves on by the measured width, without the extra 1 given to the text rectangle, so the
    // chevron ends at the side padding.
    x += titleWidth + spacing;
    QPen pen(theme.ink(InkLevel::label2), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(ChevronUpDown::path(QRectF(QPointF(x, middle - chevronSize.height() / 2), chevronSize)));
    painter.restore();
}

// Does not call refresh(): selectedIndex() is still pure virtual while the base is being
// constructed. The subclass calls it once its selection exists.
StagePillMenuBase::StagePillMenuBase(const QString& label, std::vector<StageOptionFace> options,
    std::optional<QString> title, QWidget* parent)
    : EnvironmentWidget(parent)
    , options_(std::move(options))
    , title_(std::move(title))
{
    Accessibility::setRole(this, QAccessible::ButtonMenu);
    setAccessibleName(label);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    // Hover follows the capsule, not the rectangle: the pointer is watched
    // as it moves inside.
    setMouseTracking(true);
    // Held at its natural size: a wide row neither stretches nor squeezes it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    DrawnFocusContainer::attach(this, FocusShape::capsule, false);
}

// selectedIndex() has to return either nothing or an index into options_.
std::optional<QString> StagePillMenuBase::shownSymbol() const
{
    const std::optional<int> index = selectedIndex();
    return index ? options_[size_t(*index)].symbol : std::nullopt;
}

// A fixed title wins even when it is empty, while the symbol goes on following the selection.
QString StagePillMenuBase::shownTitle() const
{
    if (title_)
        return *title_;
    const std::optional<int> index = selectedIndex();
    return index ? options_[size_t(*index)].title : QString();
}

// The pill is held at its size hint, so a longer title needs updateGeometry() to get room;
// update() covers a new title or symbol of the same size.
void StagePillMenuBase::refresh()
{
    Accessibility::setValue(this, shownTitle());
    updateGeometry();
    update();
}

// Rounded up so the row is never short of a fraction: 101.3 becomes 102.
QSize StagePillMenuBase::sizeHint() const
{
    const QSizeF size = StagePillMenuLabel::size(shownSymbol(), shownTitle());
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

void StagePillMenuBase::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(ControlFace::opacity(isEnabled()));
    StagePillMenuLabel::paint(painter, QRectF(rect()), shownSymbol(), shownTitle(), hovered_ && isLive(),
        environment());
}

void StagePillMenuBase::showMenu()
{
    // menu_ is a QPointer and turns null by itself when the menu is deleted; until then a further
    // press opens no second one.
    if (!isLive() || !isEnabled() || menu_)
        return;
    const std::optional<int> selected = selectedIndex();
    const QColor ink = environment().theme().ink(InkLevel::label);
    // The filling function captures local variables by reference, so it has to run before
    // showMenu() returns.
    menu_ = MenuPopup::openBelow(this, [&](QMenu& menu) {
        MenuPopup::listChoices(&menu);
        // The options as one exclusive choice, the chosen one checked.
        auto* group = new QActionGroup(&menu);
        group->setExclusive(true);
        for (size_t i = 0; i < options_.size(); ++i) {
            const StageOptionFace& option = options_[i];
            // Titles are plain text: "&" is a character, not a mnemonic.
            QAction* action = menu.addAction(QString(option.title).replace(QLatin1Char('&'), QStringLiteral("&&")));
            if (option.symbol)
                action->setIcon(Symbols::icon(*option.symbol, ink));
            action->setCheckable(true);
            // An empty selection equals no index, so no option is checked then.
            action->setChecked(selected == int(i));
            group->addAction(action);
            // Uses triggered, as toggled would also fire for the option losing its check. Passing
            // this as context drops the connection if the pill is destroyed first.
            connect(action, &QAction::triggered, this, [this, i] {
                // Written before refresh(), which reads the selection back.
                write(int(i));
                refresh();
            });
            if (option.separatorAfter)
                menu.addSeparator();
        }
    });
}

bool StagePillMenuBase::hits(const QPointF& point) const
{
    return orv::ORVDrawing::capsule(QRectF(rect())).contains(point);
}

void StagePillMenuBase::mousePressEvent(QMouseEvent* event)
{
    // A press on a corner outside the capsule is the row's behind it.
    if (!hits(event->position())) {
        event->ignore();
        return;
    }
    if (event->button() == Qt::LeftButton)
        showMenu();
    // Other buttons on the capsule open nothing but are still accepted, so they do not reach the
    // row behind.
    event->accept();
}

void StagePillMenuBase::mouseMoveEvent(QMouseEvent* event)
{
    setHovered(hits(event->position()));
    EnvironmentWidget::mouseMoveEvent(event);
}

void StagePillMenuBase::keyPressEvent(QKeyEvent* event)
{
    if (MenuPopup::opensMenu(event->key()) && isLive() && isEnabled()) {
        showMenu();
        event->accept();
        return;
    }
    event->ignore();
}

// Called for every pointer move, so it repaints just when the state flips.
void StagePillMenuBase::setHovered(bool hovered)
{
    if (hovered_ == hovered)
        return;
    hovered_ = hovered;
    update();
}

// Entering across a corner does not count as hovering yet; a later move onto the capsule does.
void StagePillMenuBase::enterEvent(QEnterEvent* event)
{
    setHovered(hits(event->position()));
    EnvironmentWidget::enterEvent(event);
}

void StagePillMenuBase::leaveEvent(QEvent* event)
{
    setHovered(false);
    EnvironmentWidget::leaveEvent(event);
}

void StagePillMenuBase::environmentChanged()
{
    updateGeometry();
    EnvironmentWidget::environmentChanged();
}

} // namespace stridelog
