#include "Stridelog/Windows/TextFocusGuard.h"

#include "Platform/ShellClock.h"

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace stridelog {

namespace {

TextFocusPolicy::Cause causeOf(Qt::FocusReason reason)
{
    switch (reason) {
    case Qt::MouseFocusReason:
        return TextFocusPolicy::Cause::clickInTextView;
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
        return TextFocusPolicy::Cause::tabKey;
    case Qt::ShortcutFocusReason:
        return TextFocusPolicy::Cause::userElsewhere;
    default:
        return TextFocusPolicy::Cause::automatic;
    }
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
    // Focus-in events of the window's widgets, for their reasons.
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
    case QEvent::FocusIn:
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->window() == m_window) {
            m_focused = widget;
            m_cause = causeOf(static_cast<QFocusEvent*>(event)->reason());
        }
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

void TextFocusGuard::check()
{
    QWidget* focused = textFocus();
    if (!focused || !m_armedAt)
        return;
    const TextFocusPolicy::Cause cause = focused == m_focused ? m_cause : TextFocusPolicy::Cause::automatic;
    const double since = m_clock->now() - *m_armedAt;
    if (TextFocusPolicy::shouldClear(true, cause, since, m_assistive && m_assistive()))
        focused->clearFocus();
}

} // namespace stridelog
