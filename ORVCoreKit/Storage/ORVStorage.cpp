/*
 * Turns a configured location into one root folder and reaches the files below it through the
 * files helpers, with paths built by path(). Persistent identifiers have two layers: a map in
 * memory guarded by a mutex, and a file guarded by the storage lock. A lookup tries the map, then
 * the file, then fills the map. The mutex is released before the storage lock is taken, so no
 * thread holds both.
 */
#include "ORVCoreKit/Storage/ORVStorage.h"

#include "ORVCoreKit/Storage/ORVJSON.h"
#include "Platform/Places.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

namespace orv {

namespace {

bool isSingleComponent(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") && name != QLatin1String("..");
}

} // namespace

// The root is resolved once, here, and stays fixed for the object's life; no folder is created
// yet.
ORVStorage::ORVStorage(const ORVStorageLocation& location)
    : root_(resolveRoot(location))
{
}

QString ORVStorage::resolveRoot(const ORVStorageLocation& location)
{
    switch (location.kind()) {
    case ORVStorageLocation::Kind::sharedLogs:
        // The per-user folder for logs and state that outlives a run.
        return stridelog::xdg::stateHome() + QLatin1Char('/') + location.payload();
    case ORVStorageLocation::Kind::appGroup:
    case ORVStorageLocation::Kind::applicationSupport: {
        // Both are the application's data folder here (the group's container
        // and the application's own support folder are one); the kit keeps a
        // folder of its own inside it. Without a home, or for a group that is
        // no folder name, a folder in the temporary folder stands in.
        const QString group = location.kind() == ORVStorageLocation::Kind::appGroup ? location.payload() : QString();
        const QString folder = stridelog::Places::current().supportKitFolder;
        // The kind is tested first because the group is empty for applicationSupport, and an empty
        // name is not a single component: without that test this location would always land in the
        // temporary folder.
        if ((location.kind() == ORVStorageLocation::Kind::appGroup && !isSingleComponent(group)) || folder.isEmpty())
            return QDir::cleanPath(QDir::tempPath() + QLatin1Char('/') + (group.isEmpty() ? QStringLiteral("stridelog") : group)
                + QStringLiteral("/ORVCoreKit"));
        return folder;
    }
    case ORVStorageLocation::Kind::custom:
        return location.payload();
    }
    return {};
}

QString ORVStorage::homeDirectory()
{
    // The user database is asked before QDir::homePath(), which follows the HOME variable, so a
    // changed HOME has no effect while the database names a folder. cleanPath also drops a
    // trailing slash.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] != '\0')
        return QDir::cleanPath(QFile::decodeName(pw->pw_dir));
    return QDir::homePath();
}

QString ORVStorage::path(const QString& relative) const
{
    return root_ + QLatin1Char('/') + relative;
}

bool ORVStorage::prepareRoot() const
{
    if (!files::makePrivateDirectories(root_))
        return false;
    // A root that already exists but is read-only for this user gives false too.
    return QFileInfo(root_).isWritable();
}

QString ORVStorage::directory(const QString& name) const
{
    const QString folder = path(name);
    files::makePrivateDirectories(folder);
    return folder;
}

std::optional<QByteArray> ORVStorage::readData(const QString& relative) const
{
    return files::readAll(path(relative));
}

std::optional<nlohmann::json> ORVStorage::readJSON(const QString& relative) const
{
    const std::optional<QByteArray> bytes = readData(relative);
    if (!bytes)
        return std::nullopt;
    return ORVJSON::parse(*bytes);
}

void ORVStorage::write(const nlohmann::json& value, const QString& relative) const
{
    writeData(ORVJSON::encode(value), relative);
}

void ORVStorage::writeData(const QByteArray& bytes, const QString& relative) const
{
    const QString target = path(relative);
    // The parent must exist before a file can be put into it, and makePrivate comes last because
    // it works on the path, which has to name the new file by then.
    files::makePrivateDirectories(QFileInfo(target).path());
    files::writeAtomically(target, bytes);
    files::makePrivate(target);
}

void ORVStorage::removeFile(const QString& relative) const
{
    files::removeFile(path(relative));
}

// Accepts the 8-4-4-4-12 form: 32 hex digits and 4 hyphens make 36 characters, with hyphens at
// indexes 8, 13, 18 and 23. Surrounding white space, such as a final line break, is trimmed first.
// Upper-case digits are accepted and lowered, so equal identifiers compare equal as text.
std::optional<QString> ORVStorage::parseIdentifier(const QByteArray& fileContent)
{
    const QString text = QString::fromUtf8(fileContent).trimmed();
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphenPlace) {
            if (c != u'-')
                return std::nullopt;
        } else if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) {
            return std::nullopt;
        }
    }
    return text.toLower();
}

std::optional<QString> ORVStorage::readIdentifierFile(const QString& name) const
{
    const std::optional<QByteArray> bytes = files::readAll(path(name), 4096);
    if (!bytes)
        return std::nullopt;
    return parseIdentifier(*bytes);
}

QString ORVStorage::writeNewIdentifier(const QString& name) const
{
    // The same lower-case form that parseIdentifier returns, so the value cached now equals the
    // one read back from the file in a later run.
    const QString value = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    // Inside the owner-only root; the file itself has the process's usual
    // permissions, unlike the kit's JSON documents.
    const QString target = path(name);
    files::makePrivateDirectories(QFileInfo(target).path());
    files::writeAtomically(target, value.toUtf8(), files::FileAccess::processDefault);
    return value;
}

void ORVStorage::cache(const QString& name, const QString& value)
{
    std::lock_guard lock(identifiersMutex_);
    identifiers_.insert(name, value);
}

// Once a name is cached the disk is not consulted again by this object until resetIdentifier
// replaces the value.
QString ORVStorage::identifier(const QString& name)
{
    {
        std::lock_guard lock(identifiersMutex_);
        auto it = identifiers_.constFind(name);
        if (it != identifiers_.constEnd())
            return *it;
    }
    // Reading and creating form one step under the storage lock. When two processes start
    // together, the second waits, then finds the first one's file and returns that value instead
    // of writing another.
    const QString value = withLock([&] {
        if (std::optional<QString> existing = readIdentifierFile(name))
            return *existing;
        return writeNewIdentifier(name);
    });
    cache(name, value);
    return value;
}

std::optional<QString> ORVStorage::existingIdentifier(const QString& name)
{
    {
        std::lock_guard lock(identifiersMutex_);
        auto it = identifiers_.constFind(name);
        if (it != identifiers_.constEnd())
            return *it;
    }
    // withLock prepares the root, so this call can create the folder, though not the identifier
    // file. A missing identifier is not cached, so the next call looks at the file again.
    const std::optional<QString> value = withLock([&] { return readIdentifierFile(name); });
    if (value)
        cache(name, *value);
    return value;
}

QString ORVStorage::resetIdentifier(const QString& name)
{
    const QString value = withLock([&] { return writeNewIdentifier(name); });
    cache(name, value);
    return value;
}

} // namespace orv
