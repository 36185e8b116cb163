#include "Stridelog/App/PaintProbe.h"

#include "Platform/TimingMarks.h"

#include <QApplication>
#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QWidget>

namespace stridelog {

namespace {

class PaintProbe final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        QWidget* window = static_cast<QWidget*>(watched)->window();
        if (framing_.contains(window))
            return false;
        framing_.insert(window);
        // Queued: it runs after the repaint that sent this paint event has
        // painted every widget and flushed the window.
        QMetaObject::invokeMethod(
            this,
            [this, window, guard = QPointer<QWidget>(window)] {
                framing_.remove(window);
                if (!guard)
                    return;
                const QString name
                    = guard->objectName().isEmpty() ? QString::fromLatin1(guard->metaObject()->className())
                                                    : guard->objectName();
                const QByteArray text = QByteArrayLiteral("painted:") + name.toUtf8();
                log::mark(text.constData());
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    QSet<QWidget*> framing_;
};

} // namespace

void installPaintProbe(QApplication& application)
{
    if (!log::timing().isDebugEnabled())
        return;
    application.installEventFilter(new PaintProbe(&application));
}

} // namespace stridelog
