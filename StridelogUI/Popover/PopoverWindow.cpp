#include "StridelogUI/Popover/PopoverWindow.h"

#include "StridelogUI/Foundation/Accessibility.h"

#include "StridelogUI/Controls/KeyboardFocus.h"

#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogUI/Foundation/LayoutSupport.h"
#include "StridelogUI/Popover/PopoverMetrics.h"

#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>

#include <algorithm>
#include <vector>

namespace stridelog {

namespace {
constexpr int anchorGap = 6;

// Brings every layout below `widget` up to date, innermost first. A hidden
// widget's layouts do not run (Qt lays out on a LayoutRequest only while
// shown), so the sizes they report still hold the content of their last run.
void layOutHidden(QWidget* widget)
{
    for (QObject* child : widget->children())
        if (auto* inner = qobject_cast<QWidget*>(child); inner && !inner->isWindow() && !inner->isHidden())
            layOutHidden(inner);
    if (QLayout* layout = widget->layout()) {
        layout->invalidate();
        layout->activate();
    }
}
} // namespace

PopoverWindow::PopoverWindow(
    LiveState& live, PopoverView::Actions actions, PopoverPresence::Delay delay, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
    , live_(live)
    , presence_(false, std::move(delay))
{
    setObjectName(QStringLiteral("popoverWindow"));
    Accessibility::listAsWindow(this);
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    // The window takes the view's size itself, with no layout between them:
    // a layout asks a widget that has one for its layout's height for a
    // width, not the view's own answer, and without wrapping text shown that
    // is none, which made the window 0 points high, and X never maps a window
    // without height.
    view_ = new PopoverView(live_, presence_, std::move(actions), {}, this);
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

QSize PopoverWindow::sizeHint() const
{
    const int width = int(PopoverMetrics::width);
    return QSize(width, preferredHeight(*view_, width));
}

void PopoverWindow::place()
{
    if (!anchor_)
        return;
    if (!isVisible())
        layOutHidden(view_);
    const QSize size = sizeHint();
    QScreen* screen = QGuiApplication::screenAt(*anchor_);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(*anchor_, size);
    const QRect frame = placement(size, *anchor_, available);
    // Taller than the screen's area: the view keeps its height and is cut at
    // the bottom rather than squeezed.
    view_->setGeometry(0, 0, size.width(), size.height());
    setFixedSize(frame.size());
    setGeometry(frame);
}

void PopoverWindow::showAt(const QPoint& anchor)
{
    anchor_ = anchor;
    if (!isVisible()) {
        // Each opening starts with no control focused: the window would
        // otherwise give the keys back to the control that had them when it
        // last closed, so a Tab would skip past it and Space would press it.
        if (QWidget* focused = focusWidget())
            focused->clearFocus();
        announceShown();
        presence_.open();
    }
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

void PopoverWindow::announceShown()
{
    if (announced_)
        return;
    announced_ = true;
    Q_EMIT shownChanged(true);
}

void PopoverWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    activatedSinceShown_ = false;
    announceShown();
}

bool PopoverWindow::focusNextPrevChild(bool next)
{
    // With no control focused (each opening), Tab goes to the first control
    // in reading order and Shift+Tab to the last, wherever the sections
    // rebuilt since put the window itself in the chain.
    const QWidget* focused = focusWidget();
    if (!focused || focused == this || !focused->isVisible()) {
        const std::vector<QWidget*> stops = TabOrder::stops(view_);
        if (!stops.empty()) {
            (next ? stops.front() : stops.back())->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

void PopoverWindow::mousePressEvent(QMouseEvent* event)
{
    // A press outside the popover closes it (the toolkit's popup rule).
    const QScopedValueRollback<bool> byUser(userClose_, true);
    QWidget::mousePressEvent(event);
}

void PopoverWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape closes it (the toolkit's popup rule).
    const QScopedValueRollback<bool> byUser(userClose_, true);
    QWidget::keyPressEvent(event);
}

void PopoverWindow::closeEvent(QCloseEvent* event)
{
    // The toolkit closes every popup when the application loses the keyboard.
    // Opened from a panel's icon, the popover is shown while the panel's own
    // click may still take the keyboard from it; on a loaded machine that
    // arrives after the popover is on screen, before it ever had the
    // keyboard, and would close it at once. Such a close is no one's: the
    // popover stays, and the next click outside it or Escape closes it.
    if (!userClose_ && !activatedSinceShown_) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void PopoverWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Closed, it keeps no control focused: the toolkit would give the keys
    // back to that control as the popup closes, and again at the next
    // opening.
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    // However it closed (a click outside, Escape, the tray), the figures on
    // screen are frozen.
    if (presence_.isOpen())
        presence_.close(live_);
    announced_ = false;
    Q_EMIT shownChanged(false);
}

bool PopoverWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        activatedSinceShown_ = true;
    const bool handled = QWidget::event(event);
    // The content grew or shrank (the view's layout asks its parent, which
    // has none, to lay out again): keep the popover at its anchor.
    if (event->type() == QEvent::LayoutRequest && isVisible())
        place();
    return handled;
}

} // namespace stridelog
