#include "ORVCoreKitUI/ORVWindowHost.h"

#include "ORVCoreKitUI/ORVWindowOrigin.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>

namespace orv {

namespace {

constexpr const char* fitsContentProperty = "orvFitsContent";

} // namespace

ORVWindowHost& ORVWindowHost::shared()
{
    static ORVWindowHost* host = new ORVWindowHost;
    return *host;
}

bool ORVWindowHost::bringForward(const QString& identifier)
{
    QWidget* open = windows.value(identifier);
    if (!open)
        return false;
    open->show();
    open->raise();
    open->activateWindow();
    return true;
}

QWidget* ORVWindowHost::open(const Opening& opening, QWidget* root)
{
    if (bringForward(opening.identifier)) {
        delete root;
        return windows.value(opening.identifier);
    }
    root->setParent(nullptr, Qt::Window);
    root->setAttribute(Qt::WA_DeleteOnClose, false);
    root->setWindowTitle(opening.title);
    root->setProperty(identifierProperty, opening.identifier);
    root->setObjectName(opening.identifier);
    root->installEventFilter(this);
    if (prepare_)
        prepare_(root);
    root->resize(opening.size);
    if (!opening.resizable) {
        // The window follows its content's size; the user cannot resize it.
        root->setProperty(fitsContentProperty, true);
        fitToContent(root);
    }
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        root->move(area.center() - QPoint(root->width() / 2, root->height() / 2));
    }
    windows.insert(opening.identifier, root);
    if (opening.onClose)
        onClose.insert(opening.identifier, opening.onClose);
    // Transient for the window the user was in, which has the keyboard back
    // once this one closes.
    ORVWindowOrigin::follow(root, ORVWindowOrigin::current(root));
    root->show();
    root->raise();
    root->activateWindow();
    return root;
}

void ORVWindowHost::close(const QString& identifier)
{
    if (QWidget* open = windows.value(identifier))
        open->close();
}

void ORVWindowHost::windowWillClose(QWidget* window)
{
    if (!window)
        return;
    const QString identifier = window->property(identifierProperty).toString();
    if (identifier.isEmpty())
        return;
    if (windows.value(identifier) == window) {
        windows.remove(identifier);
        window->removeEventFilter(this);
        window->deleteLater();
    }
    const std::function<void()> handler = onClose.take(identifier);
    if (handler)
        handler();
}

void ORVWindowHost::fitToContent(QWidget* window)
{
    QLayout* layout = window->layout();
    if (!layout) {
        window->adjustSize();
        return;
    }
    // A layout's own size hint measures wrapping texts at a width of its
    // choosing, not at the window's: ask for the height at the window's width.
    const int width = window->width();
    const int height
        = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
    window->setFixedSize(width, height);
}

bool ORVWindowHost::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest && watched->isWidgetType() && watched->property(fitsContentProperty).toBool())
        fitToContent(static_cast<QWidget*>(watched));
    if (event->type() == QEvent::Close && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        if (windows.value(window->property(identifierProperty).toString()) == window) {
            // Let the window see its close first; only a close that goes
            // ahead forgets the window.
            window->removeEventFilter(this);
            QCoreApplication::sendEvent(window, event);
            if (event->isAccepted()) {
                windowWillClose(window);
                return true;
            }
            window->installEventFilter(this);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace orv
