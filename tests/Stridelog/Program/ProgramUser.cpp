/*
 * Turns a role and names into a predicate, polls the running program's accessible elements with
 * it, and turns a rectangle into a paced pointer move and click. The searches rely on the program
 * having been started with the accessible environment.
 */
#include "Program/ProgramUser.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QThread>

namespace stridelog::test {

QProcessEnvironment accessibleEnvironment(const ProgramHome& home, const QString& locale)
{
    QProcessEnvironment environment = home.environment();
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    if (!locale.isEmpty()) {
        environment.insert(QStringLiteral("LC_ALL"), locale);
        environment.insert(QStringLiteral("LANG"), locale);
    }
    return environment;
}

ElementMatch named(const QString& role, const QStringList& names)
{
    // Captured by value, since the matcher outlives this call's arguments; a name must match
    // whole, case included.
    return [role, names](const AccessibleElement& e) { return e.role == role && names.contains(e.name); };
}

std::optional<AccessibleElement> waitFor(AccessibleScreen& a11y, ProgramRun& run, const ElementMatch& matches, int timeoutMs)
{
    std::optional<AccessibleElement> found;
    // Each look overwrites the result, so a timeout leaves it empty.
    run.waitUntil([&] { return (found = a11y.find(run.processId(), matches)).has_value(); }, timeoutMs);
    return found;
}

void pace()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(12);
}

void clickAt(XTestPointer& pointer, const QRect& area)
{
    pointer.moveTo(area.center().x(), area.center().y());
    pace();
    pointer.click(1);
}

UserDesktop::UserDesktop()
    : desktop(home, PanelDesktop::Parts::windowManagerOnly)
    , tray(QDBusConnection::sessionBus())
{
    // Runs after the members are built, so the program must be launched only after this
    // constructor.
    home.finishOnboarding();
}

QString UserDesktop::problem() const
{
    // Only the first missing piece is reported, in this order.
    if (!desktop.isUp())
        return desktop.problem();
    if (!a11y.isReady())
        return QStringLiteral("needs at-spi2-core (bash tools/deps.sh installs it)");
    if (!tray.isRegistered())
        return QStringLiteral("needs a session bus");
    return {};
}

QRect largestWindowOf(ScreenWindows& screen, const ProgramRun& run)
{
    QRect largest;
    // A null rectangle has area 0, so the first real window replaces it; of equal areas the
    // earlier stays.
    for (const QRect& frame : screen.mappedWindowsOf(run.processId()))
        if (frame.width() * frame.height() > largest.width() * largest.height())
            largest = frame;
    return largest;
}

QString settingsFile(const ProgramHome& home)
{
    return home.root() + QStringLiteral("/home/.config/stridelog/Stridelog.conf");
}

} // namespace stridelog::test
