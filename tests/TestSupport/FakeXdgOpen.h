#pragma once
// A desktop whose launcher is the test's: the PATH holds one program,
// xdg-open, a shell script whose body the test gives. It writes each
// address it gets, one a line, to a file the test reads. The PATH is the
// test's from construction to destruction.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <utility>

namespace stridelog::test {

class FakeXdgOpen {
public:
    // `folder` holds the program (bin/xdg-open) and what it received.
    explicit FakeXdgOpen(QString folder)
        : folder_(std::move(folder))
        , path_(qgetenv("PATH"))
    {
        qputenv("PATH", QFile::encodeName(bin()));
    }
    ~FakeXdgOpen() { qputenv("PATH", path_); }
    FakeXdgOpen(const FakeXdgOpen&) = delete;
    FakeXdgOpen& operator=(const FakeXdgOpen&) = delete;

    // False when the script could not be written.
    [[nodiscard]] bool install(const QByteArray& body) const
    {
        QDir().mkpath(bin());
        QFile script(QDir(bin()).filePath(QStringLiteral("xdg-open")));
        if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        script.write(
            "#!/bin/sh\nprintf '%s\\n' \"$1\" >>'" + QFile::encodeName(received()) + "'\n" + body + "\n");
        script.close();
        return script.setPermissions(
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // As xdg-utils answers on a desktop with xdg-open but no program for
    // the address.
    [[nodiscard]] bool installFailing() const
    {
        return install("echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3");
    }

    QString received() const { return QDir(folder_).filePath(QStringLiteral("received.txt")); }
    QStringList addresses() const
    {
        QFile file(received());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    QString bin() const { return QDir(folder_).filePath(QStringLiteral("bin")); }

    QString folder_;
    QByteArray path_;
};

} // namespace stridelog::test
