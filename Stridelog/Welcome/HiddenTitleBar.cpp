#include "Stridelog/Welcome/HiddenTitleBar.h"

#include "StridelogUI/Controls/PushButton.h"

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

protected:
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
