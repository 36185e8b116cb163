#include "StridelogUI/Popover/PopoverWindow.h"

#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogUI/Foundation/LayoutSupport.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace stridelog {

namespace {
constexpr int anchorGap = 6;
} // namespace

PopoverWindow::PopoverWindow(
    LiveState& live, PopoverView::Actions actions, PopoverPresence::Delay delay, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
    , live_(live)
    , presence_(false, std::move(delay))
{
    setObjectName(QStringLiteral("popoverWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    auto* layout = stackLayout(this, 0);
    view_ = new PopoverView(live_, presence_, std::move(actions));
    layout->addWidget(view_);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Freeze a first frame: the first opening catches up from it.
    presence_.close(live_);
}

PopoverWindow::~PopoverWindow() = default;

QRect PopoverWindow::placement(QSize size, QPoint anchor, QRect available)
{
    const int width = std::min(size.width(), std::max(0, available.width()));
    const int height = std::min(size.height(), std::max(0, available.height()));
    int x = anchor.x() - width / 2;
    x = std::clamp(
        x, available.left(), std::max(available.left(), available.left() + available.width() - width));
    const bool below = anchor.y() <= available.center().y();
    int y = below ? anchor.y() + anchorGap : anchor.y() - anchorGap - height;
    y = std::clamp(
        y, available.top(), std::max(available.top(), available.top() + available.height() - height));
    return QRect(x, y, width, height);
}

void PopoverWindow::place()
{
    if (!anchor_)
        return;
    QScreen* screen = QGuiApplication::screenAt(*anchor_);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(*anchor_, sizeHint());
    setGeometry(placement(sizeHint(), *anchor_, available));
}

void PopoverWindow::showAt(const QPoint& anchor)
{
    anchor_ = anchor;
    if (!isVisible())
        presence_.open();
    adjustSize();
    place();
    show();
    raise();
    activateWindow();
}

void PopoverWindow::hidePopover()
{
    if (isVisible())
        hide();
}

void PopoverWindow::toggleAt(const QPoint& anchor)
{
    if (isShown())
        hidePopover();
    else
        showAt(anchor);
}

bool PopoverWindow::isShown() const
{
    return isVisible();
}

void PopoverWindow::setEnvironment(ViewEnvironment environment)
{
    ViewEnvironment::set(this, std::move(environment));
}

void PopoverWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Q_EMIT shownChanged(true);
}

void PopoverWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // However it closed (a click outside, Escape, the tray), the figures on
    // screen are frozen.
    if (presence_.isOpen())
        presence_.close(live_);
    Q_EMIT shownChanged(false);
}

bool PopoverWindow::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // The content grew or shrank: keep the popover at its anchor.
    if (event->type() == QEvent::LayoutRequest && isVisible())
        place();
    return handled;
}

} // namespace stridelog
