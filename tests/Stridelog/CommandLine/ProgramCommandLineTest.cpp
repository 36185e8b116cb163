// The three programs answer --help, --version and a wrong option before they
// need a display: run here with no DISPLAY, no WAYLAND_DISPLAY and no session
// bus, so an answer that reached for any of them would fail or hang.
#include "ProgramVersion.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

struct ProgramAnswer {
    int exitCode = -1;
    QString out;
    QString err;
};

ProgramAnswer answerOf(const QString& program, const QStringList& arguments, const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "QT_QPA_PLATFORM" })
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ProgramAnswer result;
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

class ProgramCommandLine : public ::testing::TestWithParam<const char*> {
protected:
    QTemporaryDir home;
    QString program() const { return QString::fromUtf8(GetParam()); }
    QString name() const { return program().section(QLatin1Char('/'), -1); }
};

TEST_P(ProgramCommandLine, HelpAndVersionPrintAndExitWithoutADisplay)
{
    ASSERT_TRUE(home.isValid());
    const ProgramAnswer help = answerOf(program(), { QStringLiteral("--help") }, home.path());
    EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: ") + name() + QStringLiteral(" [--help] [--version]")))
        << help.out.toStdString();
    EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();

    const ProgramAnswer version = answerOf(program(), { QStringLiteral("--version") }, home.path());
    EXPECT_EQ(version.exitCode, 0) << version.err.toStdString();
    EXPECT_EQ(version.out, name() + QStringLiteral(" " STRIDELOG_VERSION_TEXT "\n"));
    // Nothing was started or written in the user's places.
    EXPECT_FALSE(QDir(home.path() + QStringLiteral("/.local/share/stridelog")).exists());
}

TEST_P(ProgramCommandLine, AnUnknownOptionGivesAShortUsageOnStandardErrorAndStatusTwo)
{
    ASSERT_TRUE(home.isValid());
    const ProgramAnswer wrong = answerOf(program(), { QStringLiteral("--frobnicate") }, home.path());
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_TRUE(wrong.out.isEmpty()) << wrong.out.toStdString();
    EXPECT_TRUE(wrong.err.startsWith(name() + QStringLiteral(": unknown option '--frobnicate'\nUsage: ")))
        << wrong.err.toStdString();
    EXPECT_LE(wrong.err.count(QLatin1Char('\n')), 3) << wrong.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramCommandLine,
    ::testing::Values(STRIDELOG_PROGRAM, STRIDELOG_WIDGETS_PROGRAM, STRIDELOG_CRASH_REPORTER),
    [](const ::testing::TestParamInfo<const char*>& info) {
        std::string name = QString::fromUtf8(info.param).section(QLatin1Char('/'), -1).toStdString();
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

TEST(ProgramCommandLine, TheApplicationTakesOnlyItsLinksAsArguments)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const ProgramAnswer file = answerOf(QStringLiteral(STRIDELOG_PROGRAM), { QStringLiteral("notes.txt") }, home.path());
    EXPECT_EQ(file.exitCode, 2) << file.err.toStdString();
    EXPECT_TRUE(file.err.startsWith(QStringLiteral("stridelog: 'notes.txt' is not a link Stridelog opens\n")))
        << file.err.toStdString();
}

// The autostart entry runs for every user at login: a user who placed no
// widget gets none, and the host ends at once (here without even a display
// to open).
TEST(ProgramCommandLine, TheWidgetHostAtLoginEndsAtOnceForAUserWithoutWidgets)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const ProgramAnswer login = answerOf(QStringLiteral(STRIDELOG_WIDGETS_PROGRAM), { QStringLiteral("--autostart") }, home.path());
    EXPECT_EQ(login.exitCode, 0) << login.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(home.path() + QStringLiteral("/.config/stridelog/widget-placements.json")));
}

// The crash reporter is told the window it belongs to by its X11 id, as
// xwininfo and xdotool print one; anything else is a wrong usage, answered
// before a display is needed.
TEST(ProgramCommandLine, TheCrashReporterTakesOnlyAWindowIdToAttachTo)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const ProgramAnswer help = answerOf(QStringLiteral(STRIDELOG_CRASH_REPORTER), { QStringLiteral("--help") }, home.path());
    EXPECT_TRUE(help.out.contains(QStringLiteral("[--attach window]"))) << help.out.toStdString();
    for (const char* wrong : { "frontmost", "0x", "12abc", "0", "-5" }) {
        const ProgramAnswer answer = answerOf(
            QStringLiteral(STRIDELOG_CRASH_REPORTER), { QStringLiteral("--attach"), QString::fromLatin1(wrong) }, home.path());
        EXPECT_EQ(answer.exitCode, 2) << wrong << ": " << answer.err.toStdString();
        EXPECT_TRUE(answer.err.startsWith(QStringLiteral("stridelog-crash-reporter: '") + QString::fromLatin1(wrong)
            + QStringLiteral("' is not an X11 window id\nUsage: ")))
            << wrong << ": " << answer.err.toStdString();
    }
}

} // namespace
