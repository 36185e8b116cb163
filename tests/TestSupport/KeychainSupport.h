#pragma once
// Helpers of the tests that run against the real keychain (the KEYCHAIN test
// flag gives the program a private Secret Service in a throw-away home): a
// search for secrets in files, and a child run with no keychain at all.
#include "TestSupport/TempDir.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

namespace stridelog::test {

// Whether any file under the folder holds the bytes.
inline bool anyFileHolds(const QString& folder, const QByteArray& bytes)
{
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(bytes))
            return true;
    }
    return false;
}

// True inside the child that runWithoutKeychain() started.
inline bool isChildWithoutKeychain()
{
    return qEnvironmentVariableIsSet("STRIDELOG_NO_KEYCHAIN_CHILD");
}

// Runs the tests matching `filter` of this program in a child process whose
// session bus leads nowhere (so no keychain at all) and whose home is `home`;
// fails the calling test when the child fails.
inline void runWithoutKeychain(const QString& filter, const TempDir& home)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("STRIDELOG_NO_KEYCHAIN_CHILD"), QStringLiteral("1"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + home.file(QStringLiteral("no-bus")));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.file(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.file(QStringLiteral(".local/share")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.file(QStringLiteral(".cache")));
    env.insert(QStringLiteral("TMPDIR"), home.path());
    child.setProcessEnvironment(env);
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({ QStringLiteral("--gtest_filter=") + filter });
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start();
    ASSERT_TRUE(child.waitForFinished(120'000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_FALSE(output.contains("[  PASSED  ] 0 tests")) << "the filter matched nothing";
}

} // namespace stridelog::test
