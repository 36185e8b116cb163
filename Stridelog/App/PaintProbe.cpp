/*
 * An application-wide event filter turns show, hide, expose and paint events into timing marks and
 * lets every event pass on. Shows, hides and exposes are marked as they arrive. A paint instead
 * opens a frame for its top-level window, and a queued call closes that frame and writes the mark.
 * The set of open frames folds the many paint events of one repaint into a single mark.
 */
#include "Stridelog/App/PaintProbe.h"

#include "Platform/TimingMarks.h"

#include <QApplication>
#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <QWindow>

namespace stridelog {

namespace {

class PaintProbe final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
            if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
                markWindow(event->type() == QEvent::Show ? "shown:" : "hidden:", static_cast<QWidget*>(watched));
            return false;
        case QEvent::Expose:
            // The X server shows the window (or hides it again).
            if (auto* window = qobject_cast<QWindow*>(watched); window && window->isExposed()) {
                // Expose events go to the QWindow, so the widget to name is found among the
                // top-level widgets by comparing handles.
                for (QWidget* top : QApplication::topLevelWidgets()) {
                    if (top->windowHandle() == window)
                        markWindow("exposed:", top);
                }
            }
            return false;
        case QEvent::Paint:
            break;
        default:
            return false;
        }
        if (!watched->isWidgetType())
            return false;
        QWidget* window = static_cast<QWidget*>(watched)->window();
        // Paints of further widgets in the same window stop here until the queued call takes the
        // window out of the set.
        if (framing_.contains(window))
            return false;
        framing_.insert(window);
        // Queued: it runs after the repaint that sent this paint event has
        // painted every widget and flushed the window.
        QMetaObject::invokeMethod(
            this,
            [this, window, guard = QPointer<QWidget>(window)] {
                // The raw pointer serves only as a key, so it is removed even when the window has
                // been destroyed meanwhile; the guard decides whether it may be dereferenced.
                framing_.remove(window);
                if (guard)
                    markWindow("painted:", guard);
            },
            Qt::QueuedConnection);
        return false;
    }

    static void markWindow(const char* what, const QWidget* window)
    {
        const QString name = window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                                            : window->objectName();
        const QByteArray text = QByteArray(what) + name.toUtf8();
        log::mark(text.constData());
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
