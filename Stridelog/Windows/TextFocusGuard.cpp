#include "Stridelog/Windows/TextFocusGuard.h"

#include "Platform/ShellClock.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace stridelog {

namespace {

bool isMouseButtonEvent(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
        || type == QEvent::MouseButtonDblClick;
}

} // namespace

TextFocusGuard::TextFocusGuard(std::shared_ptr<ShellClock> clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock ? std::move(clock) : ShellClock::system())
    , m_assistive([] { return QAccessible::isActive(); })
{
}

TextFocusGuard::~TextFocusGuard()
{
    attach(nullptr);
}

void TextFocusGuard::attach(QWidget* window)
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
    disconnect(m_focusConnection);
    m_settles.clear();
    m_window = window ? window->window() : nullptr;
    if (!m_window)
        return;
    // The application's input events, the cause of a focus at each check.
    QCoreApplication::instance()->installEventFilter(this);
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
        m_focusConnection
            = connect(application, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
                  if (now && now->window() == m_window)
                      check();
              });
    arm();
}

void TextFocusGuard::setPage(const QString& page)
{
    if (page == m_page)
        return;
    m_page = page;
    if (!m_window)
        return;
    // A new page starts without a caret, whoever put it in the old one.
    if (QWidget* focused = textFocus())
        focused->clearFocus();
    arm();
}

bool TextFocusGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_window)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
        noteInput(watched, event);
        break;
    case QEvent::WindowActivate:
        // Becoming active while covered or hidden arms nothing.
        if (watched == m_window && isSeen())
            arm();
        break;
    case QEvent::Expose:
        if (m_window && watched == m_window->windowHandle() && m_window->windowHandle()->isExposed())
            arm();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool TextFocusGuard::isSeen() const
{
    const QWindow* handle = m_window ? m_window->windowHandle() : nullptr;
    return handle && m_window->isVisible() && !m_window->isMinimized() && handle->isExposed();
}

QWidget* TextFocusGuard::textFocus() const
{
    if (!m_window)
        return nullptr;
    QWidget* focused = m_window->focusWidget();
    if (!focused || !focused->testAttribute(Qt::WA_InputMethodEnabled))
        return nullptr;
    return focused;
}

void TextFocusGuard::arm()
{
    m_armedAt = m_clock->now();
    check();
    // The chain of settle checks of this arming; earlier chains keep running.
    std::erase_if(m_settles, [](const std::unique_ptr<ShellTimer>& timer) { return !timer->isActive(); });
    auto timer = m_clock->makeTimer();
    ShellTimer* raw = timer.get();
    auto step = std::make_shared<size_t>(0);
    raw->fired = [this, raw, step] {
        if (!m_window)
            return;
        check();
        if (++*step < std::size(settleDelays))
            raw->start(settleDelays[*step]);
    };
    raw->start(settleDelays[0]);
    m_settles.push_back(std::move(timer));
}

void TextFocusGuard::noteInput(QObject* watched, QEvent* event)
{
    // An event reaches the window first and then the widget under it (or the
    // focused one): the window's delivery, before any focus it brings, and
    // a widget's own (a key sent to it straight) both say the same.
    QWindow* handle = qobject_cast<QWindow*>(watched);
    if (!handle)
        if (auto* widget = qobject_cast<QWidget*>(watched))
            handle = widget->window()->windowHandle();
    if (!handle)
        return;
    const bool ours = m_window && handle == m_window->windowHandle();
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseMove) {
        // A move with no button held is no event of its own here (a window
        // sees them only while it tracks the pointer); a drag is one.
        if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton)
            return;
        m_current = { CurrentEvent::Kind::other, ours, {}, 0 };
        return;
    }
    if (isMouseButtonEvent(type)) {
        m_current = { CurrentEvent::Kind::mouse, ours, static_cast<QMouseEvent*>(event)->globalPosition(), 0 };
        return;
    }
    if (type == QEvent::KeyPress) {
        m_current = { CurrentEvent::Kind::keyDown, ours, {}, static_cast<QKeyEvent*>(event)->key() };
        return;
    }
    // A key's release belongs to its press: the Tab that brought the caret
    // stays what the user did until the next input.
    if (type == QEvent::KeyRelease && m_current.kind == CurrentEvent::Kind::keyDown
        && m_current.key == static_cast<QKeyEvent*>(event)->key())
        return;
    m_current = { CurrentEvent::Kind::other, ours, {}, 0 };
}

TextFocusPolicy::Cause TextFocusGuard::causeNow(QWidget* focused) const
{
    if (m_current.kind == CurrentEvent::Kind::none || !m_current.inWindow)
        return TextFocusPolicy::Cause::automatic;
    switch (m_current.kind) {
    case CurrentEvent::Kind::mouse: {
        if (!focused)
            return TextFocusPolicy::Cause::userElsewhere;
        const QPointF local = focused->mapFromGlobal(m_current.globalPosition);
        return QRectF(focused->rect()).contains(local) ? TextFocusPolicy::Cause::clickInTextView
                                                        : TextFocusPolicy::Cause::userElsewhere;
    }
    case CurrentEvent::Kind::keyDown:
        return m_current.key == Qt::Key_Tab || m_current.key == Qt::Key_Backtab ? TextFocusPolicy::Cause::tabKey
                                                                                : TextFocusPolicy::Cause::userElsewhere;
    case CurrentEvent::Kind::other:
    case CurrentEvent::Kind::none:
        break;
    }
    return TextFocusPolicy::Cause::automatic;
}

void TextFocusGuard::check()
{
    QWidget* focused = textFocus();
    if (!focused || !m_armedAt)
        return;
    // The cause is what the user is doing at this check, not how the field
    // took the focus: a click into it keeps the caret while that click is
    // the latest input, a key typed within the armed time takes it away.
    const TextFocusPolicy::Cause cause = causeNow(focused);
    const double since = m_clock->now() - *m_armedAt;
    if (TextFocusPolicy::shouldClear(true, cause, since, m_assistive && m_assistive()))
        focused->clearFocus();
}

} // namespace stridelog
