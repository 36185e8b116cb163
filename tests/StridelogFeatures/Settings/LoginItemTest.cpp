// Login-item decisions and the XDG autostart entry in a temporary config
// folder; keyboard persistence, one-time hints and the CSV export request.
#include "StridelogFeatures/Settings/AutostartLoginItem.h"
#include "StridelogFeatures/Settings/LoginItemPolicy.h"

#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

using S = LoginItemStatus;
using Step = LoginItemStep;
using O = LoginItemOutcome;

TEST(LoginItemPolicy, StepForEveryWishAndStatus)
{
    // Both wishes against each of the four statuses. Switching on where the program is not found
    // still asks for registering, so that the failure shows up as an outcome and is not silently
    // dropped.
    const struct {
        bool on;
        S status;
        Step step;
    } rows[] = {
        { true, S::notRegistered, Step::registerItem },
        { true, S::enabled, Step::none },
        { true, S::requiresApproval, Step::askForApproval },
        { true, S::notFound, Step::registerItem },
        { false, S::notRegistered, Step::none },
        { false, S::enabled, Step::unregisterItem },
        { false, S::requiresApproval, Step::unregisterItem },
        { false, S::notFound, Step::none },
    };
    for (const auto& row : rows) {
        // Names the failing row, since all of them share the same expectations.
        SCOPED_TRACE(rawValue(row.status).toStdString() + (row.on ? " on" : " off"));
        EXPECT_EQ(LoginItemPolicy::step(row.on, row.status), row.step);
        // The switch follows the status alone, so an item waiting for approval shows as off
        // whatever was wished.
        EXPECT_EQ(LoginItemPolicy::switchIsOn(row.status), row.status == S::enabled);
    }
}

TEST(LoginItemPolicy, Outcomes)
{
    // The first argument says whether registering threw, the last is the status read afterwards.
    // The status outweighs the error: an item that is enabled after all counts as enabled.
    EXPECT_EQ(LoginItemPolicy::outcomeOfRegister(true, false, S::enabled), O::enabled);
    EXPECT_EQ(LoginItemPolicy::outcomeOfRegister(false, false, S::notRegistered), O::disabled);
    EXPECT_EQ(LoginItemPolicy::outcomeOfRegister(true, false, S::notFound), O::failed);
    // With the second flag set, approval is needed whatever status follows, even enabled.
    for (const S after : allCases<S>()) {
        SCOPED_TRACE(rawValue(after).toStdString());
        EXPECT_EQ(LoginItemPolicy::outcomeOfRegister(false, true, after), O::needsApproval);
    }
    // The status alone is enough to ask for approval when neither flag is set.
    EXPECT_EQ(LoginItemPolicy::outcomeOfRegister(false, false, S::requiresApproval), O::needsApproval);
    // Unregistering failed only if the item is still enabled; one that merely waits for approval
    // won't start at login and counts as off.
    EXPECT_EQ(LoginItemPolicy::outcomeOfUnregister(S::requiresApproval), O::disabled);
    EXPECT_EQ(LoginItemPolicy::outcomeOfUnregister(S::enabled), O::failed);
    // Used when no step was carried out. There a missing program reads as disabled, not as failed,
    // because nothing was tried.
    EXPECT_EQ(LoginItemPolicy::outcome(S::notRegistered), O::disabled);
    EXPECT_EQ(LoginItemPolicy::outcome(S::enabled), O::enabled);
    EXPECT_EQ(LoginItemPolicy::outcome(S::requiresApproval), O::needsApproval);
    EXPECT_EQ(LoginItemPolicy::outcome(S::notFound), O::disabled);
}

// Keeps the program and the config folder below one temporary folder, so the user's real autostart
// entries are never touched. Each test passes both paths to the login item itself.
class AutostartTest : public ::testing::Test {
protected:
    void SetUp() override { program = makeProgram(QStringLiteral("bin/stridelog")); }

    // Makes a small executable script along with its parent folders. The check on opening is an
    // EXPECT because an ASSERT returns without a value, which a function returning a string can't
    // do.
    QString makeProgram(const QString& relative)
    {
        const QString path = dir.file(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        // The owner's execute bit makes the file count as a program that can be started; a freshly
        // written file lacks it.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }

    // Only names the folder and doesn't create it, so the first registering has to make it.
    QString configHome() const { return dir.file(QStringLiteral("config")); }

    // Gives an empty text when the entry can't be opened, so a check for expected content fails
    // instead of crashing.
    QString entryText(const AutostartLoginItem& item) const
    {
        QFile file(item.entryPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // One pass of what the settings action does: the step for the wish, the
    // step carried out, the outcome from the status read afterwards.
    O apply(AutostartLoginItem& item, bool wish)
    {
        switch (LoginItemPolicy::step(wish, item.status())) {
        // The error is reduced to a flag, and the status is read again after the attempt because
        // the outcome rests on both. The approval flag stays false in this helper.
        case Step::registerItem: {
            bool threw = false;
            try {
                item.registerItem();
            } catch (const LoginItemError&) {
                threw = true;
            }
            return LoginItemPolicy::outcomeOfRegister(threw, false, item.status());
        }
        // An error is swallowed on purpose: if the entry survived, the status read next is still
        // enabled and the outcome becomes failed.
        case Step::unregisterItem:
            try {
                item.unregisterItem();
            } catch (const LoginItemError&) {
            }
            return LoginItemPolicy::outcomeOfUnregister(item.status());
        // Neither choice touches the entry, so the outcome is just the current status.
        case Step::none:
        case Step::askForApproval:
            break;
        }
        return LoginItemPolicy::outcome(item.status());
    }

    test::TempDir dir;
    QString program;
};

TEST_F(AutostartTest, SwitchingOnAndOffWritesAndRemovesThePrivateEntry)
{
    AutostartLoginItem item(configHome(), program);
    EXPECT_EQ(item.status(), S::notRegistered);
    EXPECT_EQ(apply(item, true), O::enabled);
    EXPECT_EQ(item.status(), S::enabled);
    EXPECT_EQ(item.entryPath(), configHome() + QStringLiteral("/autostart/stridelog.desktop"));
    const QString text = entryText(item);
    // The group header has to come first, and the exact start also fixes the order of the type
    // line after it.
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\nType=Application\n")));
    // Exec holds a quoted command, while TryExec below takes the bare path. The line breaks in the
    // pattern make sure that whole lines match.
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"") + program + QStringLiteral("\"\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nTryExec=") + program + QStringLiteral("\n")))
        << "a removed program is not started at every login";
    // In Qt's permission flags the two low hex digits are group and others, so a zero result means
    // that nobody but the owner has any access. The folder gets the same check below.
    EXPECT_EQ(QFileInfo(item.entryPath()).permissions() & 0x0077, 0);
    EXPECT_EQ(QFile::permissions(configHome() + QStringLiteral("/autostart")) & 0x0077, 0);

    // The status is already enabled, so the step is none and the entry isn't written again.
    EXPECT_EQ(apply(item, true), O::enabled) << "already on: nothing to do";
    EXPECT_EQ(apply(item, false), O::disabled);
    EXPECT_FALSE(QFileInfo::exists(item.entryPath()));
    // Switching off twice is no error: the second pass finds nothing registered and takes no step.
    EXPECT_EQ(apply(item, false), O::disabled);
}

TEST_F(AutostartTest, MissingProgramIsNotFoundAndRegisteringFails)
{
    AutostartLoginItem item(configHome(), dir.file(QStringLiteral("gone/stridelog")));
    EXPECT_EQ(item.status(), S::notFound);
    // The status notFound still leads to registering, which throws; with the status unchanged
    // afterwards the outcome is failed, and no half-made entry may stay behind.
    EXPECT_EQ(apply(item, true), O::failed);
    EXPECT_FALSE(QFileInfo::exists(item.entryPath()));
    try {
        // Called directly because apply() swallows the error whose kind is checked here.
        item.registerItem();
        FAIL() << "expected an error";
    } catch (const LoginItemError& error) {
        EXPECT_EQ(error.kind(), LoginItemError::Kind::executableNotFound);
    }
}

TEST_F(AutostartTest, EntryTheUserSwitchedOffOrForAnotherProgramIsNotOurs)
{
    AutostartLoginItem item(configHome(), program);
    // Nothing has been registered yet, so the folder has to be made before an entry can be written
    // by hand.
    QDir().mkpath(configHome() + QStringLiteral("/autostart"));
    // Truncating replaces the former entry completely. The file is closed when the lambda ends, so
    // the status check after it reads the full text.
    const auto writeEntry = [&](const QByteArray& text) {
        QFile file(item.entryPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    };
    // Names the right program, so in the first two entries only the added switch-off line can be
    // the reason for notRegistered.
    const QByteArray exec = "Exec=\"" + program.toUtf8() + "\"\n";
    writeEntry("[Desktop Entry]\nType=Application\n" + exec + "Hidden=true\n");
    EXPECT_EQ(item.status(), S::notRegistered);
    writeEntry("[Desktop Entry]\n" + exec + "X-GNOME-Autostart-enabled=false\n");
    EXPECT_EQ(item.status(), S::notRegistered);
    // Here nothing is switched off, but the command starts another program, so the entry doesn't
    // count as this one's.
    writeEntry("[Desktop Entry]\nExec=/opt/old/stridelog\n");
    EXPECT_EQ(item.status(), S::notRegistered);
    EXPECT_EQ(apply(item, true), O::enabled) << "registering replaces the stale entry";
    EXPECT_FALSE(entryText(item).contains(QStringLiteral("/opt/old")));
}

TEST_F(AutostartTest, ProgramPathIsQuotedForTheSession)
{
    // The folder name holds a space, a percent sign, quotes, a dollar sign, backticks and one
    // backslash, which are the characters the entry must protect.
    const QString odd = makeProgram(QStringLiteral("my apps/100% \"real\" $HOME `x` \\b/stridelog"));
    AutostartLoginItem item(configHome(), odd);
    EXPECT_EQ(apply(item, true), O::enabled);
    // Two layers add up. Quoting puts a backslash before each quote, dollar sign, backtick and
    // backslash, then the string escape doubles every backslash. So a quote is preceded by two
    // backslashes, and the single backslash becomes four. The percent sign is doubled because a
    // single one would start a field code.
    const QString expected = QStringLiteral("Exec=\"") + dir.path()
        + QStringLiteral("/my apps/100%% \\\\\"real\\\\\" \\\\$HOME \\\\`x\\\\` \\\\\\\\b/stridelog\"\n");
    EXPECT_TRUE(entryText(item).contains(expected)) << entryText(item).toStdString();
    // TryExec is a plain string: only the backslash is escaped.
    const QString tryExec = QStringLiteral("TryExec=") + dir.path()
        + QStringLiteral("/my apps/100% \"real\" $HOME `x` \\\\b/stridelog\n");
    EXPECT_TRUE(entryText(item).contains(tryExec)) << entryText(item).toStdString();
    // A line break would end the Exec line early, so such a path has no value at all.
    EXPECT_EQ(AutostartLoginItem::execValue(QStringLiteral("/a\nb")), std::nullopt);
}

TEST(AutostartLoginItem, ConfigHomeFollowsXdg)
{
    // The environment belongs to the whole process, so the old value is kept and put back for the
    // tests that follow.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/tmp/xdg-test-config");
    EXPECT_EQ(AutostartLoginItem::userConfigHome(), QStringLiteral("/tmp/xdg-test-config"));
    // A relative path is ignored and the default below the home folder is used.
    qputenv("XDG_CONFIG_HOME", "relative/ignored");
    EXPECT_EQ(AutostartLoginItem::userConfigHome(), QDir::homePath() + QStringLiteral("/.config"));
    // A null value means the variable was not set, which differs from set but empty, so it is
    // removed again rather than set to nothing.
    if (saved.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", saved);
}

TEST(KeyboardPersistence, FollowsThePermission)
{
    using K = KeyboardPermissionState;
    // Being on or requesting saves true, and off saves false. A denied permission keeps the
    // previous choice, as its two rows show, and so do the revoked and consenting rows, so losing
    // the permission doesn't erase the user's wish.
    const struct {
        K after;
        bool previous;
        bool expected;
    } rows[] = {
        { K::on(false), false, true },
        { K::on(true), false, true },
        { K::requesting(), false, true },
        { K::off(), true, false },
        { K::denied(), false, false },
        { K::denied(), true, true },
        { K::revoked(), true, true },
        { K::unavailable(), false, false },
        { K::consenting(), true, true },
    };
    for (const auto& row : rows)
        EXPECT_EQ(KeyboardPersistence::enabled(row.after, row.previous), row.expected);
}

TEST(OneTimeHints, DueOnlyWhenEveryConditionHolds)
{
    // The first call of each hint is the case where it is due. Every call expected to be false
    // changes exactly one argument of it, so each condition is shown to block the hint alone.
    EXPECT_TRUE(OneTimeHints::showsLoginHint(true, true, false, false));
    EXPECT_FALSE(OneTimeHints::showsLoginHint(false, true, false, false)) << "first launch";
    EXPECT_FALSE(OneTimeHints::showsLoginHint(true, true, true, false)) << "login item on";
    EXPECT_FALSE(OneTimeHints::showsLoginHint(true, false, false, false));
    EXPECT_FALSE(OneTimeHints::showsLoginHint(true, true, false, true));
    EXPECT_TRUE(OneTimeHints::checksMenuBarItem(true, false, false, false));
    EXPECT_FALSE(OneTimeHints::checksMenuBarItem(true, true, false, false));
    EXPECT_FALSE(OneTimeHints::checksMenuBarItem(true, false, true, false));
    EXPECT_FALSE(OneTimeHints::checksMenuBarItem(true, false, false, true));
    EXPECT_FALSE(OneTimeHints::checksMenuBarItem(false, false, false, false));
}

TEST(CSVExportRequest, NamesTheFileByDay)
{
    // The day goes into the file name as year, month and day, so exported files sort by date.
    const CSVExportRequest request(*DayKey::fromString(u"2025-03-07"));
    EXPECT_EQ(request.suggestedFileName, QStringLiteral("Stridelog 2025-03-07.csv"));
    EXPECT_EQ(request.contentType, QStringLiteral("text/csv"));
    EXPECT_EQ(request.usageEvent, UsageEvent::csvExported);
}

} // namespace
