/*
 * Resolves the program's folders and file paths from the XDG variables, with defaults under the
 * home folder, and creates folders private to the user. An empty string means "no such place" and
 * passes through every step, from reading a variable to joining the file names, so callers test
 * for emptiness. One process-wide slot, guarded by a mutex, can hold adopted places; while it is
 * empty each request reads the environment afresh. Looking up the runtime folder can also create
 * its replacement on disk and log once.
 */
#include "Platform/Places.h"

#include "Platform/Log.h"
#include "Platform/RuntimeReplacement.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stridelog {

namespace {

// An empty optional means nothing is adopted and the environment decides. Hold the mutex for every
// access to it.
struct Adopted {
    std::mutex mutex;
    std::optional<Places> places;
};

Adopted& adopted()
{
    static Adopted state;
    return state;
}

// An unset variable reads as an empty string, which is not absolute, so unset, empty and relative
// values all end as an empty result.
QString absoluteVariable(const char* name)
{
    const QString value = qEnvironmentVariable(name);
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : QString();
}

QString baseFolder(const char* variable, const char* underHome)
{
    const QString value = absoluteVariable(variable);
    if (!value.isEmpty())
        return value;
    const QString home = xdg::home();
    // Cleaning matters when home is "/": the joined "//.config" becomes "/.config".
    return home.isEmpty() ? QString() : QDir::cleanPath(home + QLatin1Char('/') + QLatin1String(underHome));
}

QString inside(const QString& folder, const char* name)
{
    // Without the empty check a missing base folder would turn into "/stridelog" at the file
    // system's root.
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + QLatin1String(name);
}

} // namespace

namespace xdg {

QString home()
{
    const QString value = absoluteVariable("HOME");
    if (!value.isEmpty())
        return value;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/')
        return QDir::cleanPath(QFile::decodeName(entry->pw_dir));
    return {};
}

QString dataHome() { return baseFolder("XDG_DATA_HOME", ".local/share"); }
QString configHome() { return baseFolder("XDG_CONFIG_HOME", ".config"); }
QString cacheHome() { return baseFolder("XDG_CACHE_HOME", ".cache"); }
QString stateHome() { return baseFolder("XDG_STATE_HOME", ".local/state"); }
QString runtimeDir() { return absoluteVariable("XDG_RUNTIME_DIR"); }

QString runtimeReplacementPath()
{
    return QDir::cleanPath(QDir::tempPath()) + QStringLiteral("/stridelog-runtime-%1").arg(::getuid());
}

QString runtimeDirOrReplacement()
{
    const QString runtime = runtimeDir();
    if (!runtime.isEmpty())
        return runtime;
    // A folder of our own under the temporary folder, which others can
    // write to: someone may have made the name first. It is used only as a
    // folder (never a link) of this user's that nobody else can enter.
    const QString replacement = runtimeReplacementPath();
    const QByteArray path = QFile::encodeName(replacement);
    // EEXIST says only that the name is taken, perhaps by a file or a link; the lstat below
    // decides whether it will do.
    bool usable = ::mkdir(path.constData(), 0700) == 0 || errno == EEXIST;
    struct stat info {};
    usable = usable && ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid();
    // The mask picks the group and other bits: 0755 leaves 0055 and is narrowed, 0700 leaves 0 and
    // is kept.
    if (usable && (info.st_mode & 0077) != 0)
        usable = ::chmod(path.constData(), 0700) == 0;
    static std::once_flag told;
    std::call_once(told, [&]() {
        if (usable)
            qCInfo(log::platform(), "XDG_RUNTIME_DIR is not set: the sockets and this session's files are in %s",
                qUtf8Printable(replacement));
        else
            qCWarning(log::platform(),
                "XDG_RUNTIME_DIR is not set and %s is not a private folder of this user's: no sockets, so a second "
                "start and the widgets cannot reach the program",
                qUtf8Printable(replacement));
    });
    return usable ? replacement : QString();
}

void adoptRuntimeReplacement()
{
    if (!runtimeDir().isEmpty())
        return;
    const QString replacement = runtimeDirOrReplacement();
    // From here on runtimeDir() returns this folder, and child processes that inherit the
    // environment see it too.
    if (!replacement.isEmpty())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(replacement));
}

} // namespace xdg

Places Places::fromEnvironment()
{
    Places places;
    places.data = inside(xdg::dataHome(), folderName);
    places.config = inside(xdg::configHome(), folderName);
    places.cache = inside(xdg::cacheHome(), folderName);
    places.runtime = inside(xdg::runtimeDirOrReplacement(), folderName);
    places.settingsFile = inside(places.config, "Stridelog.conf");
    places.windowsFile = inside(places.config, "Stridelog-windows.conf");
    places.widgetPlacementsFile = inside(places.config, "widget-placements.json");
    places.supportKitFolder = inside(places.data, "ORVCoreKit");
    return places;
}

Places Places::current()
{
    {
        // The inner scope releases the lock before fromEnvironment(), which may touch the disk and
        // log.
        Adopted& state = adopted();
        const std::lock_guard lock(state.mutex);
        if (state.places)
            return *state.places;
    }
    return fromEnvironment();
}

void Places::adopt(std::optional<Places> places)
{
    Adopted& state = adopted();
    const std::lock_guard lock(state.mutex);
    state.places = std::move(places);
}

bool makePrivateFolder(const QString& path)
{
    if (!QDir::isAbsolutePath(path))
        return false;
    const QByteArray full = QFile::encodeName(QDir::cleanPath(path));
    // Makes each prefix in turn, starting past the root slash: "/a/b" gives "/a" at 2 and "/a/b"
    // at 4.
    for (qsizetype end = 1; end <= full.size(); ++end) {
        if (end < full.size() && full[end] != '/')
            continue;
        const QByteArray part = full.left(end);
        if (::mkdir(part.constData(), 0700) == 0 || errno == EEXIST)
            continue;
        return false;
    }
    struct stat info {};
    if (::lstat(full.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    // A folder shared on purpose (sticky, like /tmp) is never narrowed.
    if ((info.st_mode & 0777) != 0700 && info.st_uid == ::getuid() && (info.st_mode & S_ISVTX) == 0)
        ::chmod(full.constData(), 0700);
    return true;
}

} // namespace stridelog
