/*
 * Examines the settings file by its path and decides whether the run can use it, moves it aside or
 * keeps its settings in memory. setAsideUnreadable drives the rest: it tests access to the folder,
 * then the kind of path, then the bytes through readSmallFile and unreadableContent, and last
 * whether a write would be permitted. Refused access ends in heldInMemory, which leaves the file
 * in place and builds a command that gives access back; unusable content goes to moveAside. An
 * empty result means that nothing was moved or held.
 */
#include "StridelogFeatures/Settings/SettingsFileCheck.h"

#include "StridelogFeatures/Settings/UserDefaultsSettingsStore.h"

#include "AppGroup/Naming/StoreNaming.h"
#include "Platform/FileKind.h"
#include "Platform/Log.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stridelog::SettingsFileCheck {

namespace {

// Line breaks are left out, since unreadableContent splits lines on them before it trims.
bool isLineSpace(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\v' || ch == '\f';
}

QByteArrayView trimmed(QByteArrayView line)
{
    while (!line.isEmpty() && isLineSpace(line.front()))
        line = line.sliced(1);
    while (!line.isEmpty() && isLineSpace(line.back()))
        line.chop(1);
    return line;
}

// The file's bytes, read without waiting; nothing when it is not a regular
// file by the time it is open, or when it cannot be read.
struct Read {
    // Stays empty, with the other fields at their defaults, when a read fails after opening;
    // setAsideUnreadable then finds no reason and leaves the file alone.
    std::optional<QByteArray> bytes;
    bool tooLarge = false;
    bool notAFile = false;
    // The file could not be opened for this reason (an errno value).
    int openError = 0;
};

Read readSmallFile(const QString& path)
{
    Read result;
    // O_NONBLOCK keeps the open from waiting on a pipe without a writer, which could have taken
    // the file's place since its kind was looked up.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        result.openError = errno;
        return result;
    }
    struct stat info {};
    // The open descriptor is examined, not the path, so the answer holds for the very file that is
    // read below.
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        result.notAFile = true;
    } else if (info.st_size > maximumBytes) {
        result.tooLarge = true;
    } else {
        QByteArray bytes;
        char chunk[16384];
        for (;;) {
            const ssize_t got = ::read(descriptor, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                ::close(descriptor);
                return result;
            }
            if (got == 0)
                break;
            bytes.append(chunk, got);
            // Grown since it was looked at.
            if (bytes.size() > maximumBytes) {
                result.tooLarge = true;
                break;
            }
        }
        if (!result.tooLarge)
            result.bytes = std::move(bytes);
    }
    ::close(descriptor);
    return result;
}

// Moves `path` to its first free "unreadable" name; the name, or nothing.
std::optional<QString> moveAside(const QString& path, Instant now)
{
    const QString base = path + QStringLiteral(".unreadable-") + StoreNaming::quarantineStamp(now);
    // The first name has no number; the next ones end in -2 up to -99, after which the move is
    // given up.
    for (int attempt = 1; attempt < 100; ++attempt) {
        const QString target = attempt == 1 ? base : base + QLatin1Char('-') + QString::number(attempt);
        // RENAME_NOREPLACE makes the test for a free name and the move one step, so a file set
        // aside earlier is not overwritten; only EEXIST leads to the next name.
        if (::renameat2(AT_FDCWD, QFile::encodeName(path).constData(), AT_FDCWD, QFile::encodeName(target).constData(),
                RENAME_NOREPLACE)
            == 0)
            return target;
        if (errno != EEXIST) {
            qCWarning(log::settings(), "%s cannot be set aside: %s", qUtf8Printable(QFileInfo(path).fileName()),
                std::strerror(errno));
            return std::nullopt;
        }
    }
    return std::nullopt;
}

QString shellQuoted(const QString& text)
{
    QString quoted = text;
    // A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote
    // and opens them again: it's becomes 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString currentUserName(uid_t user)
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    QByteArray buffer(size > 0 ? int(size) : 16384, '\0');
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(user, &entry, buffer.data(), size_t(buffer.size()), &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return {};
}

// Why this user may not use `path` so (EACCES, EPERM); 0 when it may, or
// when something else stands in the way.
int deniedToThisUser(const QString& path, int what)
{
    // AT_EACCESS asks for the effective user, the same identity heldInMemory compares with the
    // owner; without it the real user would be tested.
    if (::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), what, AT_EACCESS) == 0)
        return 0;
    // Other errors, such as a read-only file system, count as no denial, since changing owner or
    // mode would not cure them.
    return errno == EACCES || errno == EPERM ? errno : 0;
}

// A settings file this user may not read or not write, or a settings folder
// the user may not enter or write to: it stays as it is, and the run keeps
// its settings in memory (from the file when it could be read).
SettingsSetAside heldInMemory(const QString& path, SettingsSetAside::Reason reason, bool folder, int error)
{
    const uid_t user = ::geteuid();
    const QString target = folder ? QFileInfo(path).absolutePath() : path;
    struct stat info {};
    const bool known = ::stat(QFile::encodeName(target).constData(), &info) == 0;
    // Unknown owner (the folder above shuts the user out too): hand it back whole.
    const uid_t owner = known ? info.st_uid : uid_t(0);
    const mode_t mode = known ? info.st_mode : mode_t(0);
    // For an unknown owner, user + 1 merely stands for someone else: it makes giveBackCommand
    // choose chown, and the mode of 0 makes it add chmod.
    const QString command = giveBackCommand(target, folder, known ? owner : user + 1, mode, user, currentUserName(user));
    const bool readable = reason == SettingsSetAside::Reason::noWriteAccess;
    qCWarning(log::settings(), "%s cannot be %s by this user (%s%s; owner %lld, mode %03o): this run %s, keeps the "
                               "changes made in memory and leaves the file as it is until it is given back",
        qUtf8Printable(QFileInfo(path).fileName()), readable ? "written" : "read", folder ? "its folder: " : "",
        std::strerror(error), known ? static_cast<long long>(owner) : -1LL, unsigned(mode & 07777),
        readable ? "starts from the settings in it" : "starts from the default settings");
    if (readable)
        UserDefaultsSettingsStore::holdInMemoryFromFile(path);
    else
        UserDefaultsSettingsStore::holdInMemory(path);
    return SettingsSetAside { reason, path, path, command };
}

} // namespace

QString giveBackCommand(const QString& path, bool folder, uid_t owner, mode_t mode, uid_t user, const QString& userName)
{
    const QString quoted = shellQuoted(path);
    // Only the owner's bits matter, since the user is the owner once chown has run: another
    // owner's file with mode 0400 gets chown and then chmod u+rw, with mode 0600 chown alone.
    const mode_t needed = folder ? (S_IRUSR | S_IWUSR | S_IXUSR) : (S_IRUSR | S_IWUSR);
    const QString chmod = QStringLiteral("chmod ") + (folder ? QStringLiteral("u+rwx ") : QStringLiteral("u+rw "))
        + quoted;
    if (owner == user)
        return chmod;
    const QString name = userName.isEmpty() ? QString::number(user) : userName;
    QString command = QStringLiteral("sudo chown ") + (folder ? QStringLiteral("-R ") : QString()) + name
        + QStringLiteral(": ") + quoted;
    if ((mode & needed) != needed)
        command += QStringLiteral(" && ") + chmod;
    return command;
}

const char* describe(SettingsSetAside::Reason reason)
{
    switch (reason) {
    case SettingsSetAside::Reason::folder:
        return "a folder";
    case SettingsSetAside::Reason::notAFile:
        return "a pipe, socket or device";
    case SettingsSetAside::Reason::tooLarge:
        return "larger than 1 MiB";
    case SettingsSetAside::Reason::notText:
        return "not text";
    case SettingsSetAside::Reason::notSettings:
        return "text without any setting";
    case SettingsSetAside::Reason::noAccess:
        return "not readable by this user";
    case SettingsSetAside::Reason::noWriteAccess:
        return "not writable by this user";
    }
    return "unreadable";
}

std::optional<SettingsSetAside::Reason> unreadableContent(QByteArrayView bytes)
{
    if (bytes.size() > maximumBytes)
        return SettingsSetAside::Reason::tooLarge;
    for (const char ch : bytes) {
        const auto byte = static_cast<unsigned char>(ch);
        // Bytes from 0x80 up pass, so text in UTF-8 is kept, while a single zero byte is enough to
        // refuse the file.
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\v' && byte != '\f' && byte != '\r')
            return SettingsSetAside::Reason::notText;
    }
    // Left in place, the byte order mark would hide a leading [ or # from the tests below.
    if (bytes.startsWith("\xef\xbb\xbf"))
        bytes = bytes.sliced(3);
    bool aSetting = false;
    bool somethingElse = false;
    qsizetype start = 0;
    while (start <= bytes.size() && !aSetting) {
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        const QByteArrayView line = trimmed(bytes.sliced(start, end - start));
        // Steps over the line break; for a CR LF pair the LF then ends an empty line, which is
        // skipped.
        start = end + 1;
        if (line.isEmpty() || line.front() == ';' || line.front() == '#' || line.front() == '[')
            continue;
        const qsizetype equals = line.indexOf('=');
        // A name must stand before the sign: "= 5" has it at 0 and is no setting, "a = 5" has it
        // at 2 and is one.
        if (equals > 0 && !trimmed(line.first(equals)).isEmpty())
            aSetting = true;
        else
            somethingElse = true;
    }
    // A file that is empty or has only blank lines, comments and section headings sets neither
    // flag and passes; a single setting also makes up for odd lines around it.
    if (somethingElse && !aSetting)
        return SettingsSetAside::Reason::notSettings;
    return std::nullopt;
}

std::optional<SettingsSetAside> setAsideUnreadable(const QString& path, Instant now)
{
    // A settings folder this user may not enter hides what stands in it.
    {
        struct stat info {};
        // lstat does not follow a link at the path itself, so EACCES here comes from a folder on
        // the way to it.
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0 && errno == EACCES)
            return heldInMemory(path, SettingsSetAside::Reason::noAccess, true, EACCES);
    }
    std::optional<SettingsSetAside::Reason> reason;
    switch (pathKind(path)) {
    case PathKind::missing:
        // The first write would fail in a settings folder of another user.
        if (const QString folder = QFileInfo(path).absolutePath(); QFileInfo(folder).isDir()) {
            // Creating a file needs both write and search permission on the folder; a folder that
            // does not exist yet is not tested.
            if (const int denied = deniedToThisUser(folder, W_OK | X_OK))
                return heldInMemory(path, SettingsSetAside::Reason::noWriteAccess, true, denied);
        }
        return std::nullopt;
    case PathKind::folder:
        reason = SettingsSetAside::Reason::folder;
        break;
    case PathKind::other:
        reason = SettingsSetAside::Reason::notAFile;
        break;
    case PathKind::regular: {
        const Read read = readSmallFile(path);
        // The file may have changed since pathKind looked, so size and kind are taken from the
        // read itself.
        if (read.tooLarge)
            reason = SettingsSetAside::Reason::tooLarge;
        else if (read.notAFile)
            reason = SettingsSetAside::Reason::notAFile;
        else if (read.bytes)
            reason = unreadableContent(*read.bytes);
        else if (read.openError == EACCES || read.openError == EPERM)
            return heldInMemory(path, SettingsSetAside::Reason::noAccess, false, read.openError);
        // Readable settings that a write would not reach: the file's own
        // mode, or the folder the settings writer puts its new file in.
        if (!reason && read.bytes) {
            // The file is tested before its folder, so the command names the folder only when the
            // file itself may be written.
            if (const int denied = deniedToThisUser(path, W_OK))
                return heldInMemory(path, SettingsSetAside::Reason::noWriteAccess, false, denied);
            if (const int denied = deniedToThisUser(QFileInfo(path).absolutePath(), W_OK | X_OK))
                return heldInMemory(path, SettingsSetAside::Reason::noWriteAccess, true, denied);
        }
        // A file that cannot be read for another reason is the reader's to report.
        break;
    }
    }
    if (!reason)
        return std::nullopt;
    const QString name = QFileInfo(path).fileName();
    const std::optional<QString> keptAs = moveAside(path, now);
    if (!keptAs) {
        qCWarning(log::settings(), "%s cannot be read as settings (%s) and stays where it is: this run starts from "
                                   "the default settings and keeps the changes made in memory",
            qUtf8Printable(name), describe(*reason));
        // As the file could not be moved, changes are kept in memory so that it is not
        // overwritten; equal paths in the result show that it stayed.
        UserDefaultsSettingsStore::holdInMemory(path);
        return SettingsSetAside { *reason, path, path };
    }
    qCWarning(log::settings(), "%s cannot be read as settings (%s): kept as %s; starting from the default settings",
        qUtf8Printable(name), describe(*reason), qUtf8Printable(QFileInfo(*keptAs).fileName()));
    return SettingsSetAside { *reason, path, *keptAs };
}

} // namespace stridelog::SettingsFileCheck
