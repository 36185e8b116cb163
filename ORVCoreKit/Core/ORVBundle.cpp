/*
 * Keeps the application descriptions in one process-wide registry behind a mutex and hands them
 * out as copies. A description set as main wins over one derived from Qt, which is built anew on
 * each call and never stored, so atPath() cannot find it.
 */
#include "ORVCoreKit/Core/ORVBundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QList>

#include <mutex>

namespace orv {

namespace {

struct Registry {
    std::mutex mutex;
    std::optional<ORVBundle> main;
    QList<ORVBundle> others;
};

Registry& registry()
{
    static Registry r;
    return r;
}

ORVBundle derivedMain()
{
    // Empty Qt values leave their fields unset so that callers' own fallbacks apply; without an
    // application object the path stays empty too.
    ORVBundle b;
    if (QCoreApplication::instance()) {
        b.path = QCoreApplication::applicationDirPath();
        const QString name = QCoreApplication::applicationName();
        if (!name.isEmpty())
            b.name = name;
        const QString version = QCoreApplication::applicationVersion();
        if (!version.isEmpty())
            b.shortVersion = version;
        const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        if (!exe.isEmpty())
            b.executable = exe;
    }
    return b;
}

} // namespace

ORVBundle ORVBundle::main()
{
    Registry& r = registry();
    {
        std::lock_guard lock(r.mutex);
        if (r.main)
            return *r.main;
    }
    return derivedMain();
}

void ORVBundle::setMain(const ORVBundle& bundle)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.main = bundle;
}

void ORVBundle::registerBundle(const ORVBundle& bundle)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    for (ORVBundle& b : r.others) {
        // Paths are compared cleaned, so "/opt/app/" replaces an entry for "/opt/app" instead of
        // adding a second one.
        if (QDir::cleanPath(b.path) == QDir::cleanPath(bundle.path)) {
            b = bundle;
            return;
        }
    }
    r.others.append(bundle);
}

std::optional<ORVBundle> ORVBundle::atPath(const QString& path)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    for (const ORVBundle& b : r.others) {
        if (QDir::cleanPath(b.path) == QDir::cleanPath(path))
            return b;
    }
    // Checked last: a registered description wins over the main one for the same path.
    if (r.main && QDir::cleanPath(r.main->path) == QDir::cleanPath(path))
        return r.main;
    return std::nullopt;
}

} // namespace orv
