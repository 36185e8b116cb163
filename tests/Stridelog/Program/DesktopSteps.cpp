#include "Program/DesktopSteps.h"

#include "Program/ProgramRun.h"
#include "Program/ScreenWindows.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>

#include <algorithm>

namespace stridelog::test {

std::vector<QRect> shownPopovers(ScreenWindows& screen, const ProgramRun& run)
{
    std::vector<QRect> found;
    for (const QRect& frame : screen.mappedWindowsOf(run.processId()))
        if (frame.width() == kShownPopoverWidth)
            found.push_back(frame);
    return found;
}

std::vector<QRect> newWindowsOf(ScreenWindows& screen, const ProgramRun& run, const std::vector<QRect>& before)
{
    std::vector<QRect> found;
    for (const QRect& frame : screen.mappedWindowsOf(run.processId()))
        if (std::find(before.begin(), before.end(), frame) == before.end())
            found.push_back(frame);
    return found;
}

void clickCentre(XTestPointer& pointer, const QRect& area, int button)
{
    pointer.moveTo(area.center().x(), area.center().y());
    // The toolkit learns where the pointer is from the motion before the
    // press; a press at once can reach the widget it left.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(12);
    pointer.click(button);
}

// The footer: 12 points of margin, the round "More" button (28) at the
// right, 6 points between the controls, all 28 points high with 12 below.
QPoint popoverPauseButton(const QRect& frame)
{
    const int moreLeft = frame.right() - 12 - 28;
    return QPoint(moreLeft - 6 - 16, frame.bottom() - 12 - 14);
}

QPoint popoverOpenButton(const QRect& frame)
{
    return QPoint(frame.left() + 12 + 40, frame.bottom() - 12 - 14);
}

// The banner's row: 11 points under the top, its small capsule (22 points
// high) at the right end, inside the 16-point inset.
QPoint popoverResumeButton(const QRect& frame)
{
    return QPoint(frame.right() - 16 - 18, frame.top() + 11 + 11);
}

QString registeredTrayService(QDBusConnection& bus)
{
    QDBusMessage get = QDBusMessage::createMethodCall(QStringLiteral("org.kde.StatusNotifierWatcher"),
        QStringLiteral("/StatusNotifierWatcher"), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << QStringLiteral("org.kde.StatusNotifierWatcher") << QStringLiteral("RegisteredStatusNotifierItems");
    const QDBusMessage reply = bus.call(get, QDBus::Block, 10000);
    const QStringList items = reply.arguments().value(0).value<QDBusVariant>().variant().toStringList();
    return items.isEmpty() ? QString() : items.front().section(u'/', 0, 0);
}

QString brokenLine(const QString& log)
{
    static const QRegularExpression broken(QStringLiteral(
        "^.*(ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:|SUMMARY: UndefinedBehaviorSanitizer"
        "|malloc\\(\\)|free\\(\\)|double free|corrupted|tcache|QFATAL|qFatal|ASSERT failure"
        "|xcb_shm_create_segment\\(\\) can't be called).*$"),
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = broken.match(log);
    return match.hasMatch() ? match.captured(0) : QString();
}

} // namespace stridelog::test
