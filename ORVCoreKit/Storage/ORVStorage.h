#pragma once
// The kit's private storage root: every kit file lives under it. Resolves the
// folder from the configured location, creates folders owner-only (0700),
// writes JSON documents atomically as 0600 files, serialises updates shared
// with the product's other processes through the ".lock" file, and hands out
// the persistent identifiers ("install-id", "support-id"). Nothing here
// raises or logs; every operation may run on any thread.
#include "ORVCoreKit/Core/ORVConfiguration.h"
#include "ORVCoreKit/Storage/ORVFiles.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <mutex>
#include <optional>

namespace orv {

class ORVStorage {
public:
    explicit ORVStorage(const ORVStorageLocation& location);
    ORVStorage(const ORVStorage&) = delete;
    ORVStorage& operator=(const ORVStorage&) = delete;

    QString root() const { return root_; }
    // root + "/" + relative path ("CrashGuard/crashes.json").
    QString path(const QString& relative) const;

    // Creates the root and missing parents (0700); whether it is writable.
    bool prepareRoot() const;
    // The folder under the root, created (0700) when missing; its path even
    // when creating failed.
    QString directory(const QString& name) const;

    // The document at a relative path, parsed; nothing when missing,
    // unreadable or not JSON.
    std::optional<nlohmann::json> readJSON(const QString& relative) const;
    std::optional<QByteArray> readData(const QString& relative) const;
    // Encodes with the kit's file encoder and replaces the file atomically
    // (parent folders 0700, file 0600). Failures are ignored.
    void write(const nlohmann::json& value, const QString& relative) const;
    void writeData(const QByteArray& bytes, const QString& relative) const;
    void removeFile(const QString& relative) const;

    // Runs the body while holding the storage lock (an exclusive flock on
    // ".lock"); without the lock when that file cannot be opened.
    template <class Body>
    auto withLock(Body&& body) const
    {
        prepareRoot();
        files::FileLock lock(lockPath());
        return body();
    }
    QString lockPath() const { return path(QStringLiteral(".lock")); }

    // The identifier kept in the named file, created when missing or invalid.
    QString identifier(const QString& name);
    // The identifier when the file holds a valid one; never creates it.
    std::optional<QString> existingIdentifier(const QString& name);
    // A new identifier, written and cached.
    QString resetIdentifier(const QString& name);

    // The user's home folder from the user database, else Qt's home path.
    static QString homeDirectory();
    // The root a location resolves to.
    static QString resolveRoot(const ORVStorageLocation& location);
    // Canonical lower-case UUID text of a trimmed UUID, else nothing.
    static std::optional<QString> parseIdentifier(const QByteArray& fileContent);

private:
    std::optional<QString> readIdentifierFile(const QString& name) const;
    QString writeNewIdentifier(const QString& name) const;
    void cache(const QString& name, const QString& value);

    QString root_;
    mutable std::mutex identifiersMutex_;
    QHash<QString, QString> identifiers_;
};

} // namespace orv
