#include "Stridelog/Routing/DesktopOpener.h"

#include "Platform/Log.h"
#include "Stridelog/App/AppLog.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <memory>

namespace stridelog::DesktopOpener {

namespace {

// Inside Flatpak or Snap the toolkit hands addresses to the desktop portal,
// which answers for itself.
bool sandboxed()
{
    return QFileInfo::exists(QStringLiteral("/.flatpak-info")) || !qEnvironmentVariableIsEmpty("SNAP");
}

// Answers once: the first of the launcher's exit, its failure to start and
// the end of the watch.
struct Once {
    Answer answer;
    bool answered = false;
    void operator()(bool taken)
    {
        if (answered)
            return;
        answered = true;
        if (answer)
            answer(taken);
    }
};

// xdg-open's exit statuses, as xdg-utils documents them.
const char* launcherFailure(int code)
{
    switch (code) {
    case 1:
        return "the address was refused";
    case 2:
        return "the file does not exist";
    case 3:
        return "no program for it was found";
    case 4:
        return "the program it chose failed";
    default:
        return "unknown failure";
    }
}

} // namespace

void open(const QUrl& url, Answer answer, std::chrono::milliseconds watch)
{
    const QString launcher = sandboxed() ? QString() : QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (launcher.isEmpty()) {
        const bool taken = QDesktopServices::openUrl(url);
        if (answer)
            answer(taken);
        return;
    }
    // No parent: the object goes when the launcher has ended, and one still
    // running at quit is not killed with the application.
    auto* process = new QProcess;
    process->setProgram(launcher);
    process->setArguments({ url.toString(QUrl::FullyEncoded) });
    // What it writes ("no method available", the lines of each program it
    // tries on the way, "lynx: Permission denied") is not ours to print:
    // its exit status says what we need, and our warning says it in our
    // log. The program it starts inherits the same null device; nothing is
    // piped (a browser that writes for hours would fill a pipe nobody reads,
    // and one that outlives us would meet a closed pipe).
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    auto once = std::make_shared<Once>(Once { std::move(answer) });
    const QString scheme = url.scheme();
    QObject::connect(process, &QProcess::errorOccurred, process, [process, once, scheme](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        qCWarning(appLog()).noquote() << "xdg-open did not start for a" << scheme << "address:" << process->errorString();
        (*once)(false);
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::finished, process,
        [process, once, scheme](int code, QProcess::ExitStatus status) {
            const bool taken = status == QProcess::NormalExit && code == 0;
            if (!taken && !once->answered) {
                if (status == QProcess::CrashExit)
                    qCWarning(appLog(), "xdg-open took no %s address (it crashed)", qUtf8Printable(scheme));
                else
                    qCWarning(appLog(), "xdg-open took no %s address (exit %d: %s)", qUtf8Printable(scheme), code,
                        launcherFailure(code));
            }
            (*once)(taken);
            process->deleteLater();
        });
    QTimer::singleShot(watch, process, [once] { (*once)(true); });
    process->start();
}

void reveal(const QString& place, Answer answer, std::chrono::milliseconds watch)
{
    const QUrl url = QUrl::fromLocalFile(place);
    // What is opened when no file manager shows the place: a folder itself,
    // a file's folder (never the file in whatever program takes its type).
    const QFileInfo info(place);
    const QUrl folder = info.isDir() ? url : QUrl::fromLocalFile(info.absolutePath());
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCInfo(appLog(), "no session bus: the folder is opened as an address");
        open(folder, std::move(answer), watch);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("ShowItems"));
    call << QStringList { url.toString() } << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
        [watcher, folder, watch, answer = std::move(answer)]() mutable {
            watcher->deleteLater();
            const QDBusPendingReply<> reply = *watcher;
            if (!reply.isError()) {
                if (answer)
                    answer(true);
                return;
            }
            qCInfo(appLog()).noquote() << "the file manager did not show the folder (" + reply.error().name()
                    + "): it is opened as an address";
            open(folder, std::move(answer), watch);
        });
}

} // namespace stridelog::DesktopOpener
