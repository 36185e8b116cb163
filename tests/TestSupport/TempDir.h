#pragma once
// A private temporary folder for one test, removed afterwards.
#include <QString>
#include <QTemporaryDir>

namespace stridelog::test {

class TempDir {
public:
    TempDir();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

} // namespace stridelog::test
