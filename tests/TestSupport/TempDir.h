#pragma once
// A private temporary folder for one test, removed afterwards.
#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace stridelog::test {

// A template for a temporary folder with a short name ("w-XXXXXX" in the
// temporary folder) for one that will hold sockets: a socket's whole path
// must fit in 107 bytes, and the default template starts with the test
// program's name.
inline QString shortTemporaryFolder()
{
    return QDir::tempPath() + QStringLiteral("/w-XXXXXX");
}

class TempDir {
public:
    TempDir();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

} // namespace stridelog::test
