#include "Stridelog/Windows/WindowPlacement.h"

#include <QCursor>
#include <QEvent>
#include <QObject>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace stridelog::WindowPlacement {

QPoint centredIn(const QRect& available, QSize size)
{
    const int x = available.left() + (available.width() - size.width()) / 2;
    const int y = available.top() + (available.height() - size.height()) / 2;
    // A window larger than the area keeps its top left inside it, so its
    // title bar stays reachable.
    return { std::max(available.left(), x), std::max(available.top(), y) };
}

void centreOnPointerScreen(QWidget& window)
{
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QSize size = window.size().expandedTo(window.minimumSize());
    window.move(centredIn(screen->availableGeometry(), size));
}

namespace {

// Notes where the window was as it closes, and puts it there again as it is
// shown: the show event comes before the map, so the window maps there,
// asking for that place.
class PlaceKeeper final : public QObject {
public:
    explicit PlaceKeeper(QWidget& window)
        : QObject(&window)
        , window_(window)
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &window_ || event->spontaneous())
            return false;
        if (event->type() == QEvent::Hide && !window_.isMinimized())
            place_ = window_.windowHandle() ? window_.windowHandle()->position() : window_.pos();
        else if (event->type() == QEvent::Show && place_)
            comeBack();
        return false;
    }

private:
    void comeBack()
    {
        // The widget still holds that place, so its own move would change
        // nothing: the window is told, and asks the window manager for the
        // place as it maps (a position the program gave, which the window
        // manager keeps, rather than one for it to choose). The place is
        // the content's, so the frame the window manager adds around it
        // does not shift it a little each time.
        if (QWindow* handle = window_.windowHandle())
            handle->setPosition(*place_);
        else
            window_.move(*place_);
    }

    QWidget& window_;
    std::optional<QPoint> place_;
};

} // namespace

void keepPlaceWhileClosed(QWidget& window)
{
    new PlaceKeeper(window);
}

} // namespace stridelog::WindowPlacement
