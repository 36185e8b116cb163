// Something other than a file where the program keeps one of its files: the
// real program, in a home of its own, with a named pipe put in the place of
// each file a first run left behind.
#include "Program/ProgramRun.h"
#include "Program/ScreenWindows.h"
#include "TestSupport/Eventually.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>

namespace stridelog::test {
namespace {

bool historyWindowShown()
{
    return ScreenWindows().titles().contains(QStringLiteral("History — Stridelog"));
}

// The files a run leaves in the user's configuration and data folders,
// relative to the home's root. The store's own files are left out: what
// stands in the database's place has its own tests.
QStringList filesOfARun(const ProgramHome& home)
{
    QStringList found;
    for (const QString& file : home.files()) {
        if (!file.startsWith(QLatin1String("home/.config/stridelog/"))
            && !file.startsWith(QLatin1String("home/.local/share/stridelog/")))
            continue;
        const QString name = QFileInfo(file).fileName();
        if (name.startsWith(QLatin1String("store")) || file.contains(QLatin1String("/Backups/")))
            continue;
        found.append(file);
    }
    return found;
}

// A pipe in the place of any of them: the program starts, counts, opens
// its window (which reads the window file) and ends at once on SIGTERM.
TEST(ProgramOddFiles, APipeInAFilesPlaceHoldsNothing)
{
    ProgramHome home;
    home.finishOnboarding();
    const QStringList history = { QStringLiteral("stridelog://open?tab=history") };
    {
        ProgramRun first(home);
        ASSERT_TRUE(first.waitForLog(QStringLiteral("launched"))) << first.log().toStdString();
        ProgramRun link(home, history);
        EXPECT_EQ(link.waitForExit(), 0) << link.log().toStdString();
        ASSERT_TRUE(first.waitUntil(historyWindowShown)) << first.log().toStdString();
        first.signal(SIGTERM);
        ASSERT_EQ(first.waitForExit(), 0) << first.log().toStdString();
    }
    const QStringList files = filesOfARun(home);
    ASSERT_TRUE(files.contains(QStringLiteral("home/.config/stridelog/Stridelog.conf"))) << files.join(u' ').toStdString();
    ASSERT_TRUE(files.contains(QStringLiteral("home/.config/stridelog/Stridelog-windows.conf")))
        << files.join(u' ').toStdString();

    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const QString path = home.root() + QLatin1Char('/') + file;
        QFile original(path);
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        const QByteArray bytes = original.readAll();
        original.close();
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        {
            ProgramRun run(home, history);
            EXPECT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
            EXPECT_TRUE(run.waitUntil(historyWindowShown)) << run.log().toStdString();
            run.signal(SIGTERM);
            EXPECT_EQ(run.waitForExit(10000), 0) << run.log().toStdString();
            // The files read at every start say which one they passed over;
            // the settings file is set aside (its own tests follow it).
            if (file.endsWith(QLatin1String("/Stridelog.conf"))) {
                EXPECT_TRUE(run.log().contains(QStringLiteral("Stridelog.conf cannot be read as settings")))
                    << run.log().toStdString();
            } else if (file.endsWith(QLatin1String(".conf"))) {
                EXPECT_TRUE(run.log().contains(QFileInfo(file).fileName() + QStringLiteral(" is no regular file")))
                    << run.log().toStdString();
            }
        }
        // A file written whole may have replaced the pipe; nothing else did.
        QFile::remove(path);
        QFile restored(path);
        ASSERT_TRUE(restored.open(QIODevice::WriteOnly));
        restored.write(bytes);
    }
}

} // namespace
} // namespace stridelog::test

namespace stridelog::test {
namespace {

QStringList iconFolders(const ProgramHome& home)
{
    return QDir(home.runtimeDir() + QStringLiteral("/stridelog"))
        .entryList({ QStringLiteral("icons-*") }, QDir::Dirs | QDir::NoDotAndDotDot);
}

// A run ended by SIGKILL cannot remove its tray icon folder from the runtime
// folder: the next start removes it (and an older run's), keeping one.
TEST(ProgramOddFiles, IconFoldersOfKilledRunsAreRemovedAtTheNextStart)
{
    ProgramHome home;
    home.finishOnboarding();
    for (int run = 0; run < 2; ++run) {
        ProgramRun killed(home);
        ASSERT_TRUE(killed.waitForLog(QStringLiteral("launched"))) << killed.log().toStdString();
        killed.signal(SIGKILL);
        killed.waitForExit();
    }
    ASSERT_GE(iconFolders(home).size(), 1);
    QDir().mkpath(home.runtimeDir() + QStringLiteral("/stridelog/icons-Ab12Cd/hicolor"));

    ProgramRun run(home);
    ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
    const QStringList left = iconFolders(home);
    ASSERT_EQ(left.size(), 1) << left.join(u' ').toStdString();
    EXPECT_TRUE(left.front().startsWith(QStringLiteral("icons-%1-").arg(run.processId())));
    run.signal(SIGTERM);
    EXPECT_EQ(run.waitForExit(), 0);
    EXPECT_TRUE(iconFolders(home).isEmpty());
}

} // namespace
} // namespace stridelog::test

#include <sys/mount.h>

namespace stridelog::test {
namespace {

// A small file system of its own (tmpfs) mounted on the data folder for the
// test's life; nothing when this process may not mount.
class SmallDisk {
public:
    explicit SmallDisk(const QString& folder)
        : m_folder(folder)
    {
        QDir().mkpath(folder);
        m_mounted = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=4m,mode=0700") == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    bool isMounted() const { return m_mounted; }
    // Writes a filler file until the disk is full.
    void fill() const
    {
        QFile filler(m_folder + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly))
            return;
        const QByteArray chunk(64 * 1024, '\0');
        while (filler.write(chunk) == chunk.size() && filler.flush()) {
        }
    }
    void makeRoom() const { QFile::remove(m_folder + QStringLiteral("/filler")); }

private:
    QString m_folder;
    bool m_mounted = false;
};

// The disk is full when the user quits: the counts of the session's end
// cannot be stored, and the next start says how many were lost. The quit
// comes at log-out, which empties the runtime folder: the note beside the
// data file is the one that tells, and it is whole.
TEST(ProgramQuitFaults, AFullDiskAtQuitIsToldAtTheNextStart)
{
    ProgramHome home;
    home.finishOnboarding();
    SmallDisk disk(home.dataFolder());
    if (!disk.isMounted())
        GTEST_SKIP() << "this process cannot mount a small file system";
    const QString note = home.dataFolder() + QStringLiteral("/unsaved-at-quit.json");
    {
        ProgramRun run(home);
        ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
        ASSERT_TRUE(eventually([&] { return QFileInfo::exists(home.dataFolder() + QStringLiteral("/unsaved-at-quit.reserve")); }));
        disk.fill();
        XTestPointer pointer;
        pointer.moveTo(100, 100);
        for (int i = 0; i < 3; ++i)
            pointer.click(1);
        ASSERT_TRUE(run.waitForLog(QStringLiteral("today: 3 clicks"))) << run.log().toStdString();
        run.signal(SIGTERM);
        ASSERT_EQ(run.waitForExit(), 0) << run.log().toStdString();
        EXPECT_TRUE(run.log().contains(QStringLiteral("quit flush could not store"))) << run.log().toStdString();
    }
    EXPECT_GT(QFileInfo(note).size(), 0) << "an empty note in the data folder";
    // The log-out empties the runtime folder.
    QDir(home.runtimeDir() + QStringLiteral("/stridelog")).removeRecursively();
    disk.makeRoom();
    const int64_t stored = home.storedCounts().clicks;
    ASSERT_LT(stored, 3);
    {
        ProgramRun run(home);
        ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
        run.signal(SIGTERM);
        ASSERT_EQ(run.waitForExit(), 0) << run.log().toStdString();
    }
    const QStringList alerts = home.alerts();
    ASSERT_EQ(alerts.size(), 1) << alerts.join(u'\n').toStdString();
    EXPECT_TRUE(alerts.front().contains(QStringLiteral("weren’t saved"))) << alerts.front().toStdString();
    EXPECT_TRUE(alerts.front().contains(QStringLiteral("%1 clicks").arg(3 - stored))) << alerts.front().toStdString();
}

// A quit that could store nothing while only the wheel and the keys were
// used: the next start tells the scroll and the key presses that were lost,
// not a loss of nothing (or no word at all). The home speaks US English:
// 3.1 m is shown as 10 ft.
TEST(ProgramQuitFaults, ScrollAndKeyPressesLostAtQuitAreTold)
{
    ProgramHome home;
    home.finishOnboarding();
    QDir().mkpath(home.dataFolder());
    QFile note(home.dataFolder() + QStringLiteral("/unsaved-at-quit.json"));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write(R"({"distanceM":0,"clicks":0,"scrollM":3.1,"keyPresses":40,"at":1773568800,"why":"writeFailed"})");
    note.close();
    {
        ProgramRun run(home);
        ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
        run.signal(SIGTERM);
        ASSERT_EQ(run.waitForExit(), 0) << run.log().toStdString();
    }
    const QStringList alerts = home.alerts();
    ASSERT_EQ(alerts.size(), 1) << alerts.join(u'\n').toStdString();
    EXPECT_TRUE(alerts.front().contains(QStringLiteral("weren’t saved"))) << alerts.front().toStdString();
    EXPECT_TRUE(alerts.front().contains(QStringLiteral("10 ft of scrolling and 40 key presses")))
        << alerts.front().toStdString();
    EXPECT_FALSE(alerts.front().contains(QStringLiteral("pointer travel"))) << alerts.front().toStdString();
    EXPECT_FALSE(note.exists()) << "told once";
}

} // namespace
} // namespace stridelog::test

#include "TestSupport/ImmutableFlag.h"

#include <unistd.h>

namespace stridelog::test {
namespace {

// Makes a folder unwritable for this user: its permissions, or for the
// superuser (whom permissions do not stop) the immutable flag. Undone at
// the end of its life.
class WriteProtection {
public:
    explicit WriteProtection(const QString& folder)
        : m_folder(folder)
    {
        if (::geteuid() != 0) {
            m_done = QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
            return;
        }
        m_done = setImmutable(m_folder, true);
        m_immutable = m_done;
    }
    ~WriteProtection()
    {
        if (m_immutable)
            setImmutable(m_folder, false);
        else if (m_done)
            QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool isDone() const { return m_done; }

private:
    QString m_folder;
    bool m_done = false;
    bool m_immutable = false;
};

// A data folder the user may not write to: the alert names the folder and
// the permission it lacks (reinstalling would not help), and the program
// ends.
TEST(ProgramQuitFaults, AWriteProtectedDataFolderIsNamedWithThePermission)
{
    ProgramHome home;
    home.finishOnboarding();
    QDir().mkpath(home.dataFolder());
    WriteProtection protection(home.dataFolder());
    if (!protection.isDone())
        GTEST_SKIP() << "this file system cannot write-protect a folder";
    ProgramRun run(home);
    EXPECT_EQ(run.waitForExit(), 1) << run.log().toStdString();
    const QStringList alerts = home.alerts();
    ASSERT_EQ(alerts.size(), 1) << alerts.join(u'\n').toStdString();
    EXPECT_TRUE(alerts.front().contains(home.dataFolder())) << alerts.front().toStdString();
    EXPECT_TRUE(alerts.front().contains(QStringLiteral("write permission"))) << alerts.front().toStdString();
    EXPECT_FALSE(alerts.front().contains(QStringLiteral("Reinstall"))) << alerts.front().toStdString();
}

} // namespace
} // namespace stridelog::test
