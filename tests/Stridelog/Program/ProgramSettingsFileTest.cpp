// The settings file as the real program may find it at a start: junk
// bytes, a folder, a named pipe, a file far larger than any settings file,
// or a file edited by hand. An unreadable one goes aside under a name of its
// own, bytes intact, the program starts from the default settings without
// the welcome tour (the store holds the user's history) and says so once;
// a hand-edited one is read as it is.
#include "Program/ProgramRun.h"
#include "Program/ProgramUser.h"

#include "OdometerStore/SQLiteConnection.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace stridelog::test {
namespace {

// One counted hour three days ago: the user of this home is no new user.
void seedHistory(const ProgramHome& home)
{
    const QDate earlier = QDate::currentDate().addDays(-3);
    const QString day = earlier.toString(Qt::ISODate);
    const QDateTime hour(earlier, QTime(10, 0));
    SQLiteConnection db(home.databasePath(), false, false);
    db.prepare(QStringLiteral("INSERT INTO display (key, name, point_width, point_height, pixel_width, pixel_height, "
                              "reported_width_mm, reported_height_mm, scale_source, first_seen, last_seen) VALUES "
                              "('geo:1440x900', 'Seed', 1440, 900, 1440, 900, 0, 0, 'fallback', ?1, ?1)"))
        ->run({ day });
    db.prepare(QStringLiteral("INSERT INTO hour_bucket (hour_start, display_id, utc_offset, local_day, local_hour, "
                              "distance_m, clicks_left) SELECT ?1, id, ?2, ?3, 10, 120.5, 7 FROM display WHERE key = "
                              "'geo:1440x900'"))
        ->run({ int64_t(hour.toSecsSinceEpoch()), int64_t(hour.offsetFromUtc()), day });
}

enum class Thing { file, folder, pipe };

struct SettingsCase {
    const char* name;
    Thing thing;
    QByteArray bytes;
    bool setAside;
};

QByteArray junk()
{
    QByteArray bytes;
    uint32_t state = 99;
    for (int index = 0; index < 2048; ++index) {
        state = state * 1664525u + 1013904223u;
        bytes.append(char(state >> 24));
    }
    return bytes;
}

QByteArray farTooLarge()
{
    QByteArray bytes("[General]\nonboardingCompleted=true\n");
    const QByteArray line("padding=aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\n");
    while (bytes.size() < 3 * 1024 * 1024)
        bytes += line;
    return bytes;
}

const QByteArray handEdited = "\xef\xbb\xbf# edited by hand\r\n[General]\r\nonboardingCompleted = true\r\n"
                              "units=imperial\r\nsomething I noted\r\n[Mine]\r\nkept=yes\r\n";

QStringList setAsideEntries(const ProgramHome& home)
{
    return QDir(QFileInfo(settingsFile(home)).absolutePath())
        .entryList({ QStringLiteral("Stridelog.conf.unreadable-*") }, QDir::AllEntries | QDir::System | QDir::Hidden);
}

int resetNotices(const ProgramHome& home)
{
    int count = 0;
    for (const QString& alert : home.alerts())
        count += alert.contains(QStringLiteral("Your settings were reset")) ? 1 : 0;
    return count;
}

class ProgramSettingsFile : public ::testing::TestWithParam<SettingsCase> { };

TEST_P(ProgramSettingsFile, AnUnreadableFileGoesAsideAndIsToldOnceAHandEditedOneIsRead)
{
    const SettingsCase& c = GetParam();
    ProgramHome home;
    home.finishOnboarding();
    {
        ProgramRun first(home);
        ASSERT_TRUE(first.waitForLog(QStringLiteral("launched"))) << first.log().toStdString();
        first.signal(SIGTERM);
        ASSERT_EQ(first.waitForExit(), 0) << first.log().toStdString();
    }
    ASSERT_NO_FATAL_FAILURE(seedHistory(home));
    const QString path = settingsFile(home);
    ASSERT_TRUE(QFile::remove(path));
    switch (c.thing) {
    case Thing::file: {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        break;
    }
    case Thing::folder:
        ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/mine")));
        break;
    case Thing::pipe:
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        break;
    }

    QElapsedTimer launch;
    launch.start();
    {
        ProgramRun run(home);
        ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
        RecordProperty("launchMs", static_cast<int>(launch.elapsed()));
        // Counting from the start, as for any user who has been welcomed.
        EXPECT_FALSE(run.log().contains(QStringLiteral("route welcome"))) << run.log().toStdString();
        run.signal(SIGTERM);
        EXPECT_EQ(run.waitForExit(10000), 0) << run.log().toStdString();
        EXPECT_EQ(run.log().contains(QStringLiteral("Stridelog.conf cannot be read as settings")), c.setAside)
            << run.log().toStdString();
    }

    const QStringList asides = setAsideEntries(home);
    if (!c.setAside) {
        EXPECT_TRUE(asides.isEmpty()) << asides.join(u' ').toStdString();
        EXPECT_EQ(resetNotices(home), 0);
        QSettings settings(path, QSettings::IniFormat);
        EXPECT_EQ(settings.value(QStringLiteral("units")).toString(), QStringLiteral("imperial"));
        EXPECT_EQ(settings.value(QStringLiteral("Mine/kept")).toString(), QStringLiteral("yes"));
        return;
    }
    ASSERT_EQ(asides.size(), 1) << asides.join(u' ').toStdString();
    const QString aside = QFileInfo(path).absolutePath() + QLatin1Char('/') + asides.front();
    switch (c.thing) {
    case Thing::file: {
        QFile file(aside);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll() == c.bytes);
        break;
    }
    case Thing::folder:
        EXPECT_TRUE(QFileInfo(aside + QStringLiteral("/mine")).isDir());
        break;
    case Thing::pipe: {
        struct stat info {};
        ASSERT_EQ(::lstat(QFile::encodeName(aside).constData(), &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode));
        break;
    }
    }
    // Told once, naming where the file is kept.
    ASSERT_EQ(resetNotices(home), 1) << home.alerts().join(u'\n').toStdString();
    EXPECT_TRUE(home.alerts().back().contains(asides.front())) << home.alerts().back().toStdString();
    // What was written in its place is readable settings, nothing of the junk.
    {
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        EXPECT_TRUE(bytes.startsWith("[General]\n")) << bytes.toStdString();
        EXPECT_TRUE(std::none_of(bytes.begin(), bytes.end(), [](char ch) { return ch != '\n' && uchar(ch) < 0x20; }))
            << bytes.toStdString();
        EXPECT_LT(bytes.size(), 4096);
        EXPECT_TRUE(QSettings(path, QSettings::IniFormat).value(QStringLiteral("onboardingCompleted")).toBool());
    }

    ProgramRun again(home);
    ASSERT_TRUE(again.waitForLog(QStringLiteral("launched"))) << again.log().toStdString();
    again.signal(SIGTERM);
    EXPECT_EQ(again.waitForExit(10000), 0);
    EXPECT_EQ(resetNotices(home), 1);
    EXPECT_EQ(setAsideEntries(home), asides);
}

INSTANTIATE_TEST_SUITE_P(Files, ProgramSettingsFile,
    ::testing::Values(SettingsCase { "JunkBytes", Thing::file, junk(), true },
        SettingsCase { "AFolder", Thing::folder, {}, true },
        SettingsCase { "ANamedPipe", Thing::pipe, {}, true },
        SettingsCase { "OverTheCap", Thing::file, farTooLarge(), true },
        SettingsCase { "EditedByHand", Thing::file, handEdited, false }),
    [](const auto& info) { return std::string(info.param.name); });

// A fresh user whose settings file is junk is welcomed as on any first
// start, and told about the file.
TEST(ProgramSettingsFileFresh, WithoutHistoryTheWelcomeShowsBesideTheNotice)
{
    ProgramHome home;
    const QString path = settingsFile(home);
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(junk());
    }
    ProgramRun run(home);
    ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
    EXPECT_TRUE(run.log().contains(QStringLiteral("route welcome"))) << run.log().toStdString();
    run.signal(SIGTERM);
    EXPECT_EQ(run.waitForExit(10000), 0);
    EXPECT_EQ(resetNotices(home), 1);
    EXPECT_EQ(setAsideEntries(home).size(), 1);
}

// A settings file the user may not read or not write (another user's, as
// one written by a program started with sudo; here the user's own with mode
// 0000 or 0400, which shuts the user out the same way): it stays as it is,
// untouched, the user with history gets no tour, and every start says so,
// naming the file and the command that gives it back.
const QString cannotRead = QStringLiteral("Stridelog can’t read your settings");
const QString cannotSave = QStringLiteral("Stridelog can’t save your settings");

int noticesTitled(const ProgramHome& home, const QString& title)
{
    int count = 0;
    for (const QString& alert : home.alerts())
        count += alert.contains(title) ? 1 : 0;
    return count;
}

int noAccessNotices(const ProgramHome& home)
{
    return noticesTitled(home, cannotRead);
}

mode_t settingsMode(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : mode_t(07777);
}

struct AccessCase {
    const char* name;
    mode_t mode;
    const char* logged;
    const QString* title;
};

class ProgramSettingsFileAccess : public ::testing::TestWithParam<AccessCase> { };

TEST_P(ProgramSettingsFileAccess, StaysUntouchedNoTourForHistoryAndToldOnEveryStart)
{
    const AccessCase& c = GetParam();
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    ProgramHome home;
    home.finishOnboarding();
    {
        ProgramRun first(home);
        ASSERT_TRUE(first.waitForLog(QStringLiteral("launched"))) << first.log().toStdString();
        first.signal(SIGTERM);
        ASSERT_EQ(first.waitForExit(), 0) << first.log().toStdString();
    }
    ASSERT_NO_FATAL_FAILURE(seedHistory(home));
    const QString path = settingsFile(home);
    QByteArray bytes;
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        bytes = file.readAll();
    }
    ASSERT_TRUE(bytes.contains("onboardingCompleted=true")) << bytes.toStdString();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.mode), 0);

    for (int start = 1; start <= 2; ++start) {
        ProgramRun run(home);
        ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
        EXPECT_FALSE(run.log().contains(QStringLiteral("route welcome"))) << run.log().toStdString();
        EXPECT_TRUE(run.log().contains(QString::fromUtf8(c.logged))) << run.log().toStdString();
        run.signal(SIGTERM);
        EXPECT_EQ(run.waitForExit(10000), 0) << run.log().toStdString();
        ASSERT_EQ(noticesTitled(home, *c.title), start) << home.alerts().join(u'\n').toStdString();
        const QString notice = home.alerts().back();
        EXPECT_TRUE(notice.contains(path)) << notice.toStdString();
        EXPECT_TRUE(notice.contains(QStringLiteral("chmod u+rw '") + path + QLatin1Char('\''))) << notice.toStdString();
        EXPECT_EQ(resetNotices(home), 0);
        // Nothing set aside, nothing written over it.
        EXPECT_TRUE(setAsideEntries(home).isEmpty());
        EXPECT_EQ(settingsMode(path), c.mode);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_TRUE(kept.readAll() == bytes);

    // Given back, the next start reads it and says nothing.
    ProgramRun again(home);
    ASSERT_TRUE(again.waitForLog(QStringLiteral("launched"))) << again.log().toStdString();
    EXPECT_FALSE(again.log().contains(QStringLiteral("route welcome"))) << again.log().toStdString();
    again.signal(SIGTERM);
    EXPECT_EQ(again.waitForExit(10000), 0);
    EXPECT_EQ(noticesTitled(home, *c.title), 2);
    EXPECT_EQ(home.alerts().size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Modes, ProgramSettingsFileAccess,
    ::testing::Values(AccessCase { "Unreadable", 0, "Stridelog.conf cannot be read by this user", &cannotRead },
        AccessCase { "ReadOnly", 0400, "Stridelog.conf cannot be written by this user", &cannotSave }),
    [](const auto& info) { return std::string(info.param.name); });

// A fresh user (no history) is welcomed, and told about the file.
TEST(ProgramSettingsFileNoAccess, WithoutHistoryTheWelcomeShowsBesideTheNotice)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    ProgramHome home;
    const QString path = settingsFile(home);
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[General]\nunits=imperial\n");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
    ProgramRun run(home);
    ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
    EXPECT_TRUE(run.log().contains(QStringLiteral("route welcome"))) << run.log().toStdString();
    run.signal(SIGTERM);
    EXPECT_EQ(run.waitForExit(10000), 0);
    EXPECT_EQ(noAccessNotices(home), 1);
    EXPECT_EQ(settingsMode(path), mode_t(0));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
}

} // namespace
} // namespace stridelog::test
