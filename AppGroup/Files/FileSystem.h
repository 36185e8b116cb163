#pragma once
// The file operations of the store, behind a seam so that tests can make any
// one of them fail. Paths are absolute local paths.
#include <QString>
#include <QStringList>

#include <exception>
#include <string>

namespace stridelog {

// A failing file operation: the errno value, the operation and the path.
class FileSystemError : public std::exception {
public:
    FileSystemError(int errorNumber, QString operation, QString path);

    int errorNumber() const { return errno_; }
    const QString& operation() const { return operation_; }
    const QString& path() const { return path_; }
    // "POSIX <errno>": the form the store's log uses publicly (no path).
    QString publicDescription() const;
    const char* what() const noexcept override { return what_.c_str(); }

private:
    int errno_;
    QString operation_;
    QString path_;
    std::string what_;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // Whether anything exists at the path (a dangling symbolic link counts).
    virtual bool fileExists(const QString& path) const = 0;
    // Creates the folder and any missing parents, private to the user (0700);
    // an existing folder is no error.
    virtual void createDirectory(const QString& path) = 0;
    // Moves or renames; fails when the destination exists.
    virtual void moveItem(const QString& from, const QString& to) = 0;
    // Copies a regular file into a new private file (0600); fails when the
    // destination exists.
    virtual void copyItem(const QString& from, const QString& to) = 0;
    // Deletes a file, or a folder with its contents; symbolic links are
    // removed, never followed.
    virtual void removeItem(const QString& path) = 0;
    // The names in a folder in the order the system gives them; an empty list
    // when nothing exists at the path; throws when it cannot be listed.
    virtual QStringList contentsOfDirectory(const QString& path) const = 0;
};

// The application's file system over POSIX calls.
class DefaultFileSystem final : public FileSystem {
public:
    bool fileExists(const QString& path) const override;
    void createDirectory(const QString& path) override;
    void moveItem(const QString& from, const QString& to) override;
    void copyItem(const QString& from, const QString& to) override;
    void removeItem(const QString& path) override;
    QStringList contentsOfDirectory(const QString& path) const override;
};

// Joins a folder and a name with exactly one separator.
QString joinPath(const QString& folder, const QString& name);

// Makes a new, empty file private to the user (0600) where nothing may exist
// yet: a file or a symbolic link planted at that name makes it fail (EEXIST)
// instead of being followed. Throws FileSystemError.
void createEmptyPrivateFile(const QString& path);

// Flushes a file or a folder's entries to the disk; best effort.
void syncPath(const QString& path);

// A file written in full before it takes its place: bytes go to a private
// temporary file (0600, random name, created exclusively) beside the target,
// and commit() flushes it to the disk and renames it over the target. Until
// then the target stays as it was; a writer destroyed without a commit
// removes its temporary file. Throws FileSystemError.
class AtomicFile {
public:
    // Only a regular file at the target is replaced: a folder, a symbolic
    // link or anything else there makes commit() fail (EISDIR for a folder,
    // EEXIST otherwise) and leaves it untouched.
    enum class Replace { anything, regularFileOnly };

    explicit AtomicFile(QString path, Replace replace = Replace::anything);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void write(const char* data, qsizetype size);
    void write(const QByteArray& bytes) { write(bytes.constData(), bytes.size()); }
    void commit();

private:
    [[noreturn]] void fail(int error);
    void discard();

    QString path_;
    Replace replace_;
    QByteArray temporary_;
    int fd_ = -1;
};

} // namespace stridelog
