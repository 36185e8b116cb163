#include "ORVCoreKitUI/ORVWindowOrigin.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <functional>

namespace orv::ORVWindowOrigin {

namespace {

constexpr const char* watcherName = "orvWindowOrigin";

void giveBack(const QPointer<QWidget>& origin, int attempt)
{
    if (!origin || !origin->isVisible() || origin->isMinimized())
        return;
    // A window shown meanwhile (a dialog, another alert) takes the keys
    // itself.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != origin)
        return;
    if (const QWindow* focus = QGuiApplication::focusWindow(); focus && focus->isVisible())
        return;
    origin->raise();
    origin->activateWindow();
    // 100, 300 and 600 ms on, while nothing of ours has the keys.
    constexpr int retries = 3;
    if (attempt < retries)
        QTimer::singleShot(100 * (attempt + 1) * (attempt + 2) / 2, origin, [origin, attempt] { giveBack(origin, attempt + 1); });
}

// Watches one window for its hiding; its origin can change between
// showings.
class Watcher final : public QObject {
public:
    explicit Watcher(QWidget* window)
        : QObject(window)
    {
        setObjectName(QString::fromLatin1(watcherName));
        window->installEventFilter(this);
    }

    QPointer<QWidget> origin;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Hide || !watched->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        const QWindow* handle = window->windowHandle();
        const bool hadKeyboard = window->isActiveWindow() || (handle && QGuiApplication::focusWindow() == handle);
        const QPointer<QWidget> to = origin;
        // The next showing may come from another window.
        if (handle && to && handle->transientParent() == to->windowHandle())
            window->windowHandle()->setTransientParent(nullptr);
        origin = nullptr;
        if (hadKeyboard && to)
            QTimer::singleShot(0, to, [to] { giveBack(to, 0); });
        return false;
    }
};

} // namespace

namespace {

bool isOrigin(const QWidget* window, const QWidget* besides)
{
    if (!window || window == besides || !window->isVisible() || window->isMinimized())
        return false;
    const Qt::WindowType type = window->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

} // namespace

QWidget* current(const QWidget* besides)
{
    if (QWidget* active = QApplication::activeWindow())
        return isOrigin(active, besides) ? active : nullptr;
    // Opened before any window of ours had the keys (at a start that opens
    // a window too): the one window on screen, when there is exactly one.
    QWidget* only = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!isOrigin(window, besides))
            continue;
        if (only)
            return nullptr;
        only = window;
    }
    return only;
}

namespace {

// The flags of a window that follow() made a dialog, so that a later
// showing with no origin gives it back exactly the ones it had.
constexpr const char* ownFlagsProperty = "orvWindowOriginOwnFlags";

// Qt's X11 backend writes WM_TRANSIENT_FOR only for dialogs and their like:
// for an ordinary window it takes the property away at every showing, and
// the window manager never learns where the window came from. So a window
// that has an origin is a dialog while it is shown, with the title-bar
// buttons it had as an ordinary window, and goes back to being one when it
// is shown with none (a dialog transient for no window of ours is made
// transient for Qt's hidden leader, and stays above every window we have).
// Only while hidden: changing the type of a shown window hides it.
void setDialog(QWidget* window, bool dialog)
{
    if (window->isVisible())
        return;
    const Qt::WindowType type = window->windowType();
    const Qt::WindowFlags flags = window->windowFlags();
    if (dialog && type == Qt::Window) {
        Qt::WindowFlags hints = flags & ~Qt::WindowType_Mask;
        // An ordinary window that names none of these buttons is given all
        // three by the backend, a dialog none: name them, so that it keeps
        // its minimise and maximise buttons.
        constexpr Qt::WindowFlags buttons
            = Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
        if (!(hints & (Qt::CustomizeWindowHint | Qt::FramelessWindowHint)) && !(hints & buttons))
            hints |= Qt::WindowTitleHint | buttons;
        window->setProperty(ownFlagsProperty, QVariant::fromValue(flags.toInt()));
        window->setWindowFlags(hints | Qt::Dialog);
    } else if (!dialog && type == Qt::Dialog && window->property(ownFlagsProperty).isValid()) {
        const auto own = Qt::WindowFlags::fromInt(window->property(ownFlagsProperty).value<Qt::WindowFlags::Int>());
        window->setProperty(ownFlagsProperty, QVariant());
        window->setWindowFlags(own);
    }
}

} // namespace

void follow(QWidget* window, QWidget* origin)
{
    if (!window)
        return;
    window = window->window();
    if (origin)
        origin = origin->window();
    if (!origin || origin == window) {
        setDialog(window, false);
        return;
    }
    setDialog(window, true);
    auto* watcher = window->findChild<Watcher*>(QString::fromLatin1(watcherName), Qt::FindDirectChildrenOnly);
    if (!watcher)
        watcher = new Watcher(window);
    watcher->origin = origin;
    // Both need their native windows for the window manager to read which
    // one this is transient for.
    window->winId();
    origin->winId();
    if (QWindow* handle = window->windowHandle())
        handle->setTransientParent(origin->windowHandle());
}

namespace {

// Runs `then` once `window` is exposed (at once when it is).
class OnExposed final : public QObject {
public:
    OnExposed(QWindow* window, std::function<void()> then)
        : QObject(window)
        , then_(std::move(then))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QWindow*>(watched);
        if (event->type() == QEvent::Expose && window && window->isExposed() && then_) {
            const std::function<void()> then = std::move(then_);
            then_ = nullptr;
            deleteLater();
            // After the toolkit has handled the exposure itself.
            QTimer::singleShot(0, this->parent(), then);
        }
        return false;
    }

private:
    std::function<void()> then_;
};

} // namespace

void adopt(QWidget* window, QWidget* origin)
{
    if (!window || !origin)
        return;
    window = window->window();
    origin = origin->window();
    if (window == origin || !window->isVisible())
        return;
    auto* watcher = window->findChild<Watcher*>(QString::fromLatin1(watcherName), Qt::FindDirectChildrenOnly);
    if (watcher && watcher->origin)
        return;
    if (!watcher)
        watcher = new Watcher(window);
    watcher->origin = origin;
    const QPointer<QWidget> adopted(window);
    const QPointer<QWidget> under(origin);
    const auto bringForward = [adopted, under] {
        if (!adopted || !adopted->isVisible() || !under)
            return;
        adopted->raise();
        adopted->activateWindow();
    };
    origin->winId();
    QWindow* handle = origin->windowHandle();
    if (!handle || handle->isExposed()) {
        QTimer::singleShot(0, window, bringForward);
        return;
    }
    new OnExposed(handle, bringForward);
}

void giveBackKeyboard(QWidget* window)
{
    giveBack(QPointer<QWidget>(window), 0);
}

} // namespace orv::ORVWindowOrigin
