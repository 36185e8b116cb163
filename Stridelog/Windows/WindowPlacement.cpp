#include "Stridelog/Windows/WindowPlacement.h"

#include <QCursor>
#include <QEvent>
#include <QObject>
#include <QGuiApplication>
#include <QMargins>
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

QRect fittedInto(const QRect& available, const QRect& geometry, const QMargins& margins, QSize minimum)
{
    const QSize room(available.width() - margins.left() - margins.right(),
        available.height() - margins.top() - margins.bottom());
    const QSize size = geometry.size().boundedTo(room).expandedTo(minimum);
    // The frame's top left, kept inside the area (its title bar first, where
    // even the least size is larger than the area).
    const int frameWidth = size.width() + margins.left() + margins.right();
    const int frameHeight = size.height() + margins.top() + margins.bottom();
    int x = geometry.x() - margins.left();
    int y = geometry.y() - margins.top();
    x = std::max(available.left(), std::min(x, available.left() + available.width() - frameWidth));
    y = std::max(available.top(), std::min(y, available.top() + available.height() - frameHeight));
    return { QPoint(x + margins.left(), y + margins.top()), size };
}

namespace {

// The first showing only: sizes the window to the work area before the map,
// and once the window manager has framed and placed it (the first exposure
// of the mapped window) fits the frame in; then it goes.
class FirstShowingFit final : public QObject {
public:
    explicit FirstShowingFit(QWidget& window)
        : QObject(&window)
        , window_(window)
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window_ && event->type() == QEvent::Show && !event->spontaneous() && !shown_) {
            shown_ = true;
            if (QScreen* screen = screenOf())
                window_.resize(window_.size().boundedTo(screen->availableGeometry().size()).expandedTo(
                    window_.minimumSize()));
            if (QWindow* handle = window_.windowHandle())
                handle->installEventFilter(this);
        } else if (watched == window_.windowHandle() && event->type() == QEvent::Expose
            && window_.windowHandle()->isExposed()) {
            fit();
            deleteLater();
        }
        return false;
    }

private:
    QScreen* screenOf() const
    {
        if (QWindow* handle = window_.windowHandle(); handle && handle->screen())
            return handle->screen();
        return QGuiApplication::primaryScreen();
    }

    void fit()
    {
        QWindow* handle = window_.windowHandle();
        QScreen* screen = screenOf();
        if (!handle || !screen)
            return;
        const QRect available = screen->availableGeometry();
        const QRect geometry = handle->geometry();
        const QRect fitted = fittedInto(available, geometry, handle->frameMargins(), window_.minimumSize());
        if (fitted == geometry)
            return;
        window_.setGeometry(fitted);
    }

    QWidget& window_;
    bool shown_ = false;
};

} // namespace

void fitWorkAreaAtFirstShowing(QWidget& window)
{
    new FirstShowingFit(window);
}

} // namespace stridelog::WindowPlacement
