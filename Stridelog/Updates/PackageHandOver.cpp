/*
 * Builds the install function that sorts a downloaded file by its name ending: a known package or
 * archive is opened through the desktop, and what is of another kind or finds no taker is shown in
 * the file manager. The application is asked to quit only after the desktop reports a taker.
 */
#include "Stridelog/Updates/PackageHandOver.h"

#include "Platform/Log.h"
#include "Stridelog/Routing/DesktopOpener.h"

#include <QFile>
#include <QStringList>
#include <QUrl>

#include <algorithm>

namespace stridelog::PackageHandOver {

namespace {

bool isHandedOver(const QString& path)
{
    // The comparison is case-sensitive: "a.tar.gz" is handed over, "a.ZIP" is shown instead.
    static const QStringList endings { QStringLiteral(".tar.gz"), QStringLiteral(".tar.xz"),
        QStringLiteral(".tgz"), QStringLiteral(".zip"), QStringLiteral(".deb"), QStringLiteral(".rpm") };
    return std::any_of(
        endings.begin(), endings.end(), [&path](const QString& ending) { return path.endsWith(ending); });
}

// The file shown, selected, in the file manager (else its folder opened).
// Its answer changes nothing: the install has failed either way.
void show(const QString& path)
{
    DesktopOpener::reveal(path, [](bool shown) {
        if (!shown)
            qCWarning(log::updates(), "nothing showed the update package either");
    });
}

} // namespace

FeedUpdater::Install make(std::function<void()> quit)
{
    return [quit = std::move(quit)](const QString& path, FeedUpdater::InstallAnswer answer) {
        // The caller may pass no answer function; calling an empty std::function would throw.
        const auto reply = [answer](bool taken) {
            if (answer)
                answer(taken);
        };
        // Readable by the installer, never executable.
        QFile::setPermissions(path,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                | QFileDevice::ReadOther);
        if (!isHandedOver(path)) {
            qCInfo(
                log::updates(), "the update is no package the desktop installs: shown in the file manager");
            show(path);
            reply(false);
            return;
        }
        // The outcome comes through a callback, so path, quit and reply are copied into it instead
        // of referring to this call's arguments.
        DesktopOpener::open(QUrl::fromLocalFile(path), [quit, path, reply](bool taken) {
            if (!taken) {
                qCWarning(log::updates(), "no program took the update package");
                show(path);
                reply(false);
                return;
            }
            qCInfo(log::updates(), "update handed to the desktop");
            // Quit runs before the answer, so the updater hears true only once quit has returned.
            if (quit)
                quit();
            reply(true);
        });
    };
}

} // namespace stridelog::PackageHandOver
