#include "Stridelog/Welcome/HiddenTitleBar.h"

#include "StridelogUI/Controls/PushButton.h"
#include "StridelogUI/Foundation/Accessibility.h"

#include <QAbstractButton>
#include <QChildEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace stridelog {

namespace {

// A press on the strip hands the move to the window manager, as a title bar
// would.
class TitleStrip final : public QWidget {
public:
    using QWidget::QWidget;

    // The strip lies over the content's top edge, where a window may keep
    // controls of its own (the welcome's Sound and Skip): it leaves out every
    // control there, so a press on one reaches it rather than moving the
    // window.
    void leaveOutControls()
    {
        QWidget* top = window();
        QRegion region(rect());
        for (QWidget* w : top->findChildren<QWidget*>()) {
            const bool control = qobject_cast<QAbstractButton*>(w) || dynamic_cast<Accessibility::Pressable*>(w);
            if (w == this || !control || !w->isVisible())
                continue;
            const QRect at(w->mapTo(top, QPoint(0, 0)), w->size());
            if (at.intersects(geometry()))
                region -= at.translated(-pos());
        }
        if (region == QRegion(rect()))
            clearMask();
        else
            setMask(region);
    }

protected:
    void enterEvent(QEnterEvent* event) override
    {
        // Pages change their controls: read them again as the pointer comes.
        leaveOutControls();
        QWidget::enterEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        QWindow* handle = window()->windowHandle();
        if (event->button() == Qt::LeftButton && handle && handle->startSystemMove()) {
            event->accept();
            return;
        }
        QWidget::mousePressEvent(event);
    }
};

} // namespace

HiddenTitleBar::HiddenTitleBar(QWidget* window, const QString& name)
    : QObject(window)
    , window_(window)
{
    const Qt::WindowFlags flags = window_->windowFlags() | Qt::Window | Qt::FramelessWindowHint;
    if (window_->windowFlags() != flags)
        window_->setWindowFlags(flags);
    strip_ = new TitleStrip(window_);
    strip_->setObjectName(name + QStringLiteral("TitleStrip"));
    QPointer<QWidget> target(window_);
    close_ = new IconButton(QStringLiteral("xmark"), QString(), [target] {
        if (target)
            target->close();
    }, window_);
    close_->setObjectName(name + QStringLiteral("Close"));
    window_->installEventFilter(this);
    place();
}

void HiddenTitleBar::setCloseLabel(const QString& label)
{
    close_->setToolTip(label);
    close_->setAccessibleName(label);
}

void HiddenTitleBar::place()
{
    strip_->setGeometry(0, 0, window_->width(), height);
    const QSize button = close_->sizeHint();
    close_->setGeometry(10, (height - button.height()) / 2 + 2, button.width(), button.height());
    strip_->raise();
    close_->raise();
    static_cast<TitleStrip*>(strip_)->leaveOutControls();
}

bool HiddenTitleBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::LayoutRequest:
            place();
            break;
        case QEvent::ChildAdded:
            // Content added later is stacked over what came before: the
            // strip and the close control go back on top.
            if (static_cast<QChildEvent*>(event)->child()->isWidgetType()) {
                strip_->raise();
                close_->raise();
            }
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace stridelog
