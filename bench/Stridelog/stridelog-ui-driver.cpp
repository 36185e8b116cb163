// stridelog-ui-driver: one user action on the running program, timed until
// the program marks what it shows (for bench/Stridelog/ui-latency.sh).
//
//   stridelog-ui-driver <log> activate <item service> [x y]  -- <mark>...
//   stridelog-ui-driver <log> menu <item service> <label>    -- <mark>...
//   stridelog-ui-driver <log> click <x> <y>                  -- <mark>...
//   stridelog-ui-driver close <window id>
//
// <log> is the program's standard error, written with timing marks on
// (QT_LOGGING_RULES="com.orvoworks.stridelog.timing.debug=true"): lines
// "mark <what> <microseconds>" on the monotonic clock. The driver reads the
// clock just before it acts, acts (StatusNotifierItem.Activate on the item,
// a click on the item's exported menu entry with that label, an XTest click
// at a screen point), then waits for the marks in order, each at or after
// the one before (the earliest such); a mark given as a prefix ending in
// ':' matches any mark that starts with it, and "a|b" matches either. It prints the milliseconds from the action to the
// last mark, or "missing" (exit 3) when they did not all come within
// STRIDELOG_DRIVER_TIMEOUT_MS (5000). Marks are matched by their moments,
// not by the order of their lines. `close` asks a window to close as a
// window manager's close button does (WM_DELETE_WINDOW).
#include "Platform/CommandLine.h"
#include "ProgramVersion.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <optional>
#include <vector>

namespace {

long long nowMicroseconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

int fail(const char* message)
{
    std::fprintf(stderr, "stridelog-ui-driver: %s\n", message);
    return 2;
}

// The id of the menu entry with the label (mnemonic underscores ignored) in
// one layout node, searched depth first.
std::optional<int> findEntry(const QDBusArgument& node, const QString& label)
{
    int id = 0;
    QVariantMap properties;
    node.beginStructure();
    node >> id >> properties;
    std::optional<int> found;
    if (properties.value(QStringLiteral("label")).toString().remove(QLatin1Char('_')) == label)
        found = id;
    node.beginArray();
    while (!node.atEnd()) {
        QDBusVariant child;
        node >> child;
        if (!found)
            found = findEntry(child.variant().value<QDBusArgument>(), label);
    }
    node.endArray();
    node.endStructure();
    return found;
}

std::optional<int> menuEntry(const QString& service, const QString& label)
{
    QDBusMessage layout = QDBusMessage::createMethodCall(
        service, QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("GetLayout"));
    layout << 0 << -1 << QStringList();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(layout, QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2)
        return std::nullopt;
    return findEntry(reply.arguments().at(1).value<QDBusArgument>(), label);
}

// The marks in order of their moments, each at or after the one before,
// read from where the log ended before the action. A mark's line may come
// after lines of later moments (a mark taken at an earlier moment), so every
// mark read is kept and the chain is looked for again after each read.
bool waitForMarks(const QString& logPath, qint64 from, long long since, const QStringList& marks, long long* last)
{
    QFile log(logPath);
    if (!log.open(QIODevice::ReadOnly))
        return false;
    log.seek(from);
    const long long timeoutMs = qEnvironmentVariableIsSet("STRIDELOG_DRIVER_TIMEOUT_MS")
        ? qEnvironmentVariableIntValue("STRIDELOG_DRIVER_TIMEOUT_MS")
        : 5000;
    const long long deadline = nowMicroseconds() + timeoutMs * 1000;
    std::vector<std::pair<QString, long long>> seen;
    QByteArray partial;
    for (;;) {
        const QByteArray more = log.readAll();
        if (more.isEmpty()) {
            if (nowMicroseconds() > deadline)
                return false;
            QThread::usleep(500);
            continue;
        }
        partial += more;
        qsizetype end = 0;
        while ((end = partial.indexOf('\n')) >= 0) {
            const QByteArray line = partial.left(end);
            partial.remove(0, end + 1);
            // After the category's name, or alone (a message pattern of the message only).
            const qsizetype at = line.startsWith("mark ") ? 0 : line.indexOf(" mark ") + 1;
            if (at <= 0 && !line.startsWith("mark "))
                continue;
            const QList<QByteArray> words = line.mid(at + 5).trimmed().split(' ');
            if (words.size() == 2)
                seen.emplace_back(QString::fromUtf8(words[0]), words[1].toLongLong());
        }
        long long after = since;
        qsizetype found = 0;
        for (const QString& wanted : marks) {
            std::optional<long long> earliest;
            const QStringList alternatives = wanted.split(QLatin1Char('|'));
            for (const auto& [what, when] : seen) {
                const bool matches = std::any_of(alternatives.begin(), alternatives.end(), [&](const QString& one) {
                    return one.endsWith(QLatin1Char(':')) ? what.startsWith(one) : what == one;
                });
                if (matches && when >= after && (!earliest || when < *earliest))
                    earliest = when;
            }
            if (!earliest)
                break;
            after = *earliest;
            ++found;
        }
        if (found == marks.size()) {
            *last = after;
            return true;
        }
    }
}

// Processor time of each thread of a process (nanoseconds on a processor,
// from the scheduler's own accounting), by thread id with its name.
std::map<QString, std::pair<QString, long long>> threadTimes(const QString& pid)
{
    std::map<QString, std::pair<QString, long long>> times;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks + QLatin1Char('/') + task + QStringLiteral("/schedstat"));
        QFile comm(tasks + QLatin1Char('/') + task + QStringLiteral("/comm"));
        if (!schedstat.open(QIODevice::ReadOnly) || !comm.open(QIODevice::ReadOnly))
            continue;
        const long long ns = schedstat.readAll().split(' ').value(0).toLongLong();
        times[task] = { QString::fromUtf8(comm.readAll().trimmed()), ns };
    }
    return times;
}

long long totalTime(const std::map<QString, std::pair<QString, long long>>& times)
{
    long long total = 0;
    for (const auto& [task, entry] : times)
        total += entry.second;
    return total;
}

bool clickAt(int x, int y, long long* started)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XSync(display, False);
    // The pointer rests on the point first, as a hand's would.
    QThread::msleep(30);
    *started = nowMicroseconds();
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    XCloseDisplay(display);
    return true;
}

bool closeWindow(unsigned long window)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(display, window, False, NoEventMask, &event) != 0;
    XSync(display, False);
    XCloseDisplay(display);
    return sent;
}

} // namespace

int main(int argc, char** argv)
{
    // The options are looked for before the first "--" only: the marks after
    // it are taken as they are.
    stridelog::CommandLine line;
    line.program = QStringLiteral("stridelog-ui-driver");
    line.version = QStringLiteral(STRIDELOG_VERSION_TEXT);
    line.summary = QStringLiteral("Makes one user action on the running Stridelog and prints the milliseconds until "
                                  "the program marks what it shows: an Activate on its panel item, a click on an entry "
                                  "of the item's menu or a click at a screen point; or asks a window to close.");
    line.positionalSyntax = QStringLiteral("<log> activate <service> [x y] | menu <service> <label> | click <x> <y> "
                                           "-- <mark>... | close <window id>");
    line.acceptsPositional = [](const QString&) { return true; };
    QStringList arguments = stridelog::commandLineArguments(argc, argv);
    const QStringList beforeMarks = arguments.mid(0, arguments.indexOf(QStringLiteral("--")));
    if (const std::optional<stridelog::CommandLineAnswer> answer
        = stridelog::commandLineAnswer(line, stridelog::parseCommandLine(line, beforeMarks))) {
        std::fputs(qPrintable(answer->out), stdout);
        std::fputs(qPrintable(answer->err), stderr);
        return answer->exitCode;
    }
    QCoreApplication application(argc, argv);
    if (arguments.size() == 2 && arguments[0] == QLatin1String("close"))
        return closeWindow(arguments[1].toULong(nullptr, 0)) ? 0 : fail("no such window");

    const qsizetype separator = arguments.indexOf(QStringLiteral("--"));
    if (arguments.size() < 3 || separator < 2 || separator == arguments.size() - 1)
        return fail("usage: stridelog-ui-driver <log> activate <service> [x y] | menu <service> <label> | click <x> "
                    "<y> -- <mark>...");
    const QString logPath = arguments[0];
    const QString action = arguments[1];
    const QStringList parameters = arguments.mid(2, separator - 2);
    const QStringList marks = arguments.mid(separator + 1);
    const qint64 from = QFile(logPath).size();
    // Connected before the clock starts: the bus handshake is no part of it.
    if (action != QLatin1String("click") && !QDBusConnection::sessionBus().isConnected())
        return fail("no session bus");

    // With STRIDELOG_DRIVER_PID: the processor time the program spent
    // between the action and the last mark, after the wall time; with
    // STRIDELOG_DRIVER_THREADS=1 also each thread's share, on standard error.
    const QString pid = qEnvironmentVariable("STRIDELOG_DRIVER_PID");
    const auto timesBefore = pid.isEmpty() ? std::map<QString, std::pair<QString, long long>>() : threadTimes(pid);

    long long started = 0;
    if (action == QLatin1String("activate") && !parameters.isEmpty()) {
        const int x = parameters.size() > 2 ? parameters[1].toInt() : 1550;
        const int y = parameters.size() > 2 ? parameters[2].toInt() : 884;
        QDBusMessage call = QDBusMessage::createMethodCall(parameters[0], QStringLiteral("/StatusNotifierItem"),
            QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Activate"));
        call << x << y;
        started = nowMicroseconds();
        if (!QDBusConnection::sessionBus().send(call))
            return fail("could not send Activate");
    } else if (action == QLatin1String("menu") && parameters.size() == 2) {
        const std::optional<int> id = menuEntry(parameters[0], parameters[1]);
        if (!id)
            return fail("no menu entry with that label");
        QDBusMessage call = QDBusMessage::createMethodCall(
            parameters[0], QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"));
        call << *id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0)) << 0u;
        started = nowMicroseconds();
        if (!QDBusConnection::sessionBus().send(call))
            return fail("could not send the menu event");
    } else if (action == QLatin1String("click") && parameters.size() == 2) {
        if (!clickAt(parameters[0].toInt(), parameters[1].toInt(), &started))
            return fail("no X display");
    } else {
        return fail("unknown action or wrong parameters");
    }

    long long last = 0;
    if (!waitForMarks(logPath, from, started, marks, &last)) {
        std::printf("missing\n");
        return 3;
    }
    if (pid.isEmpty()) {
        std::printf("%.1f\n", (last - started) / 1000.0);
        return 0;
    }
    const auto timesAfter = threadTimes(pid);
    std::printf("%.1f %.1f\n", (last - started) / 1000.0, (totalTime(timesAfter) - totalTime(timesBefore)) / 1e6);
    if (qEnvironmentVariableIntValue("STRIDELOG_DRIVER_THREADS") == 1) {
        for (const auto& [task, entry] : timesAfter) {
            const auto before = timesBefore.find(task);
            const long long spent = entry.second - (before == timesBefore.end() ? 0 : before->second.second);
            if (spent > 100000)
                std::fprintf(stderr, "  %-32s %7.1f ms\n", qPrintable(entry.first), spent / 1e6);
        }
    }
    return 0;
}
