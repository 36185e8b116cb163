/*
 * Drives the update coordinator with a scripted updater, temporary settings and a fixed clock, so
 * that no network or real updater is involved. A test adjusts the fixture, builds a coordinator
 * from its inputs and calls start, which creates the updater through the factory unless the copy
 * is ineligible. The test then emits the updater's signals and reads the resulting state, while
 * calls on the coordinator travel the other way and show up in the fake's counters and flags.
 * Receipts pass from one coordinator to the next through the shared settings. The last suite
 * checks where the settings file is placed and which permissions it gets.
 */
#include "Stridelog/Updates/UpdateCoordinator.h"
#include "Stridelog/Updates/EditionServices.h"

#include "TestSupport/Eventually.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <QLoggingCategory>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

// An updater whose answers the test sets and whose reports the test sends.
class ScriptedUpdater final : public SoftwareUpdater {
public:
    bool startSucceeds = true;
    // Left empty, a failed start carries no number, and the state's code then has no numeric
    // suffix.
    std::optional<int> startCode;
    bool checks = true;
    bool downloads = false;
    std::optional<Instant> lastCheck;
    bool can = true;
    // Counts the checks that really reached the updater, which is how the tests tell a forwarded
    // request from an ignored one.
    int manualChecks = 0;
    int starts = 0;

    bool start(UpdaterError* error) override
    {
        ++starts;
        // The error is filled in on failure alone, and a caller may pass null when it does not
        // want the details.
        if (!startSucceeds && error)
            *error = { startCode, QStringLiteral("no") };
        return startSucceeds;
    }
    bool automaticallyChecksForUpdates() const override { return checks; }
    void setAutomaticallyChecksForUpdates(bool on) override { checks = on; }
    bool automaticallyDownloadsUpdates() const override { return downloads; }
    void setAutomaticallyDownloadsUpdates(bool on) override { downloads = on; }
    std::optional<Instant> lastUpdateCheckDate() const override { return lastCheck; }
    bool canCheckForUpdates() const override { return can; }
    void checkForUpdates() override { ++manualChecks; }
};

// Thirty-two equal bytes in Base64, which is enough to get past the key check that otherwise
// reports missingPublicKey.
const QString goodKey = QString::fromLatin1(QByteArray(32, 'k').toBase64());
const Instant clock(5000.0);

// The factory made by inputs captures this, so a fixture must not be copied or moved and has to
// outlive its coordinators. Declaring it first in a test gives that order.
struct Fixture {
    test::TempDir dir;
    std::shared_ptr<QSettings> settings
        = std::make_shared<QSettings>(dir.file(QStringLiteral("s.ini")), QSettings::IniFormat);
    // Borrowed from the unique_ptr handed to the coordinator: null until the factory has run, and
    // not to be used once the coordinator is gone.
    ScriptedUpdater* updater = nullptr;
    int made = 0;

    // Describes a copy that may update itself; a test then changes the one input it is about. The
    // default folder passes the installed check, while one such as /home/ann/src/build does not.
    UpdateCoordinator::Inputs inputs(QString location = QStringLiteral("/opt/stridelog"))
    {
        UpdateCoordinator::Inputs in;
        in.location = QUrl::fromLocalFile(location);
        // The home folder is passed as a fixed path, so the verdict does not depend on the account
        // that runs the tests.
        in.isInstalled = [](const QUrl& url) { return UpdateEligibility::isUnpackedCopy(url, QStringLiteral("/home/ann")); };
        in.feedURL = QStringLiteral("https://updates.example.org/feed.json");
        in.publicKey = goodKey;
        in.version = QStringLiteral("1.4");
        in.build = QStringLiteral("42");
        in.settings = settings;
        in.makeUpdater = [this] {
            ++made;
            auto u = std::make_unique<ScriptedUpdater>();
            updater = u.get();
            // Runs before the coordinator receives the updater, so the values set here are the
            // ones it finds on starting.
            prepare(*u);
            return u;
        };
        // A fixed time lets the tests compare whole states, date included, for equality.
        in.now = [] { return clock; };
        return in;
    }
    // Replace this before start is called; a later replacement would miss the updater already
    // made.
    std::function<void(ScriptedUpdater&)> prepare = [](ScriptedUpdater&) { };
};

TEST(UpdateCoordinator, InertCopyMakesNoUpdaterAndKeepsChoices)
{
    Fixture f;
    UpdateCoordinator coordinator(f.inputs(QStringLiteral("/home/ann/src/build")));
    EXPECT_EQ(coordinator.updateState(), AppUpdateState::unavailable(UpdateIssue::notInstalledInApplications));
    coordinator.start();
    EXPECT_EQ(f.made, 0);
    // With no updater behind them both calls must return quietly and leave the reason for being
    // inert in place.
    coordinator.checkNow();
    coordinator.installNow();
    EXPECT_EQ(coordinator.updateState(), AppUpdateState::unavailable(UpdateIssue::notInstalledInApplications));
    // The choice is written to the settings directly, as there is no updater to keep it.
    coordinator.setAutomaticallyChecksForUpdates(false);
    EXPECT_FALSE(f.settings->value(QLatin1String(UpdateKeys::automaticChecks)).toBool());
    EXPECT_FALSE(coordinator.automaticallyChecksForUpdates());
}

// A Qt message handler is a plain function and cannot capture, so the list under test is reached
// through this pointer. Null means that nothing is collected.
QList<QPair<QtMsgType, QString>>* gUpdateLines = nullptr;

void captureUpdateLines(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Other categories are dropped, so an unrelated message cannot upset the count of lines.
    // Nothing is passed on to the previous handler.
    if (gUpdateLines && qstrcmp(context.category, "com.orvoworks.stridelog.updates") == 0)
        gUpdateLines->append({ type, text });
}

TEST(UpdateCoordinator, InertLineIsInformationNotDebug)
{
    QList<QPair<QtMsgType, QString>> lines;
    gUpdateLines = &lines;
    const QtMessageHandler previous = qInstallMessageHandler(captureUpdateLines);
    // As someone who asks for the updater's information: no debug lines.
    QLoggingCategory::setFilterRules(QStringLiteral("com.orvoworks.*.debug=false\ncom.orvoworks.stridelog.updates.info=true"));
    {
        Fixture f;
        UpdateCoordinator coordinator(f.inputs(QStringLiteral("/home/ann/src/build")));
        coordinator.start();
        // The second start must not log again, hence the single line expected below.
        coordinator.start();
    }
    QLoggingCategory::setFilterRules(QString());
    // The handler and pointer are put back before the assertions, because a failing ASSERT_EQ
    // returns at once and would leave the pointer aimed at a dead local list.
    qInstallMessageHandler(previous);
    gUpdateLines = nullptr;
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].first, QtInfoMsg);
    EXPECT_EQ(lines[0].second, QStringLiteral("updater inert: UPDATER_NOT_INSTALLED"));
}

// The flag and the last-check date tell their watchers of a change, and
// only of a change.
TEST(UpdateCoordinator, FlagAndLastCheckNotifyOnlyWhenTheyChange)
{
    Fixture f;
    f.prepare = [](ScriptedUpdater& u) { u.lastCheck = Instant(100.0); };
    UpdateCoordinator coordinator(f.inputs());
    QSignalSpy flag(&coordinator, &UpdateCoordinator::canCheckForUpdatesChanged);
    QSignalSpy lastCheck(&coordinator, &UpdateCoordinator::lastCheckedAtChanged);
    coordinator.start();
    // The date is announced within start itself, whereas the flag needs a turn of the event loop
    // and is therefore waited for.
    EXPECT_EQ(lastCheck.count(), 1);
    ASSERT_TRUE(test::eventually([&] { return flag.count() == 1; }));
    EXPECT_TRUE(coordinator.canCheckForUpdates());

    // The same values again: stored silently.
    Q_EMIT f.updater->canCheckForUpdatesChanged(true);
    Q_EMIT f.updater->didNotFindUpdate();
    // Gives a queued delivery of the flag its chance to arrive; without it the unchanged count
    // would prove nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(flag.count(), 1);
    EXPECT_EQ(lastCheck.count(), 1);

    // New values: each told once.
    Q_EMIT f.updater->canCheckForUpdatesChanged(false);
    ASSERT_TRUE(test::eventually([&] { return flag.count() == 2; }));
    EXPECT_FALSE(coordinator.canCheckForUpdates());
    // Set before the report is emitted, since the coordinator takes the new date from the updater
    // while handling that report.
    f.updater->lastCheck = Instant(200.0);
    Q_EMIT f.updater->didNotFindUpdate();
    EXPECT_EQ(lastCheck.count(), 2);
    EXPECT_EQ(coordinator.lastCheckedAt(), Instant(200.0));
}

TEST(UpdateCoordinator, EmptyBuildSettingsAndTestMarkerAreInert)
{
    struct Case {
        QString feed;
        QString key;
        QHash<QString, QString> environment;
        UpdateIssue issue;
    };
    // The rows show the precedence too: the first lacks both feed and key yet reports the feed,
    // and the third has both in order, so that the test marker alone makes it inert.
    const Case cases[] = {
        { QString(), QString(), {}, UpdateIssue::missingFeedURL },
        { QStringLiteral("https://u.example.org/f"), QString(), {}, UpdateIssue::missingPublicKey },
        { QStringLiteral("https://u.example.org/f"), goodKey,
            { { QStringLiteral("ORVCOREKIT_TEST_HARNESS"), QStringLiteral("1") } }, UpdateIssue::runningTests },
    };
    for (const Case& c : cases) {
        Fixture f;
        auto in = f.inputs();
        in.feedURL = c.feed;
        in.publicKey = c.key;
        in.environment = c.environment;
        UpdateCoordinator coordinator(std::move(in));
        coordinator.start();
        EXPECT_EQ(coordinator.updateState(), AppUpdateState::unavailable(c.issue));
        EXPECT_EQ(f.made, 0);
    }
}

TEST(UpdateCoordinator, StartsOnceAndFollowsReports)
{
    Fixture f;
    // Both flags are the reverse of the fake's defaults, so the expectations below show that the
    // coordinator adopts the updater's own values.
    f.prepare = [](ScriptedUpdater& u) {
        u.lastCheck = Instant(100.0);
        u.checks = false;
        u.downloads = true;
    };
    UpdateCoordinator coordinator(f.inputs());
    coordinator.start();
    coordinator.start();
    EXPECT_EQ(f.made, 1);
    EXPECT_EQ(f.updater->starts, 1);
    EXPECT_EQ(coordinator.updateState(), AppUpdateState::idle(Instant(100.0)));
    EXPECT_FALSE(coordinator.automaticallyChecksForUpdates());
    EXPECT_TRUE(coordinator.automaticallyInstallsUpdates());
    // The flag arrives one turn later: a check in the same turn does nothing.
    coordinator.checkNow();
    EXPECT_EQ(f.updater->manualChecks, 0);
    ASSERT_TRUE(test::eventually([&] { return coordinator.canCheckForUpdates(); }));
    coordinator.checkNow();
    EXPECT_EQ(f.updater->manualChecks, 1);
    EXPECT_EQ(coordinator.updateState(), AppUpdateState::checking());
    // Busy: a second check does nothing.
    coordinator.checkNow();
    EXPECT_EQ(f.updater->manualChecks, 1);

    // Reports are handled within the emission, so the state can be read on the next line without
    // waiting.
    Q_EMIT f.updater->didFindValidUpdate({ QStringLiteral("1.5"), QStringLiteral("43") });
    EXPECT_EQ(coordinator.updateState(), AppUpdateState::updateAvailable(QStringLiteral("1.5")));
    Q_EMIT f.updater->willDownloadUpdate();
    EXPECT_EQ(coordinator.updateState(), AppUpdateState::downloading());
    int installs = 0;
    // The updater hands over a callback that performs the installation. The coordinator keeps it
    // for installNow and uses it once, so the second call leaves the count at 1.
    Q_EMIT f.updater->willInstallUpdateOnQuit({ QStringLiteral("1.5"), QStringLiteral("43") }, [&] { ++installs; });
    EXPECT_EQ(coordinator.updateState(), AppUpdateState::readyToInstall());
    EXPECT_EQ(coordinator.pendingInstallVersion(), QStringLiteral("1.5"));
    coordinator.installNow();
    coordinator.installNow();
    EXPECT_EQ(installs, 1);

    // The receipt of the update about to be installed.
    Q_EMIT f.updater->willInstallUpdate({ QStringLiteral("1.5"), QStringLiteral("43") });
    EXPECT_EQ(UpdateCoordinator::takeOverReceipt(*f.settings, QStringLiteral("1.5"), QStringLiteral("43")),
        (UpdateReceipt { QStringLiteral("1.5"), QStringLiteral("43") }));

    // With a running updater the choice is passed on to it, unlike in the inert case.
    coordinator.setAutomaticallyChecksForUpdates(true);
    EXPECT_TRUE(f.updater->checks);
}

TEST(UpdateCoordinator, ScheduledCheckShowsOnlyFromIdleAndNoUpdateCodeIsUpToDate)
{
    Fixture f;
    UpdateCoordinator coordinator(f.inputs());
    coordinator.start();
    // The fake has no last check date here, so the state takes its date from the injected clock.
    Q_EMIT f.updater->didNotFindUpdate();
    EXPECT_EQ(coordinator.updateState(), AppUpdateState::upToDate(clock));
    // Loading the feed shows as a check only when the state is idle; from up to date it changes
    // nothing.
    Q_EMIT f.updater->didFinishLoadingFeed();
    EXPECT_EQ(coordinator.updateState(), AppUpdateState::upToDate(clock));
    // The numeric code is appended to the failure text, so 2001 gives UPDATER_CHECK_FAILED_2001.
    // Code 1001 below is the exception: it means that no update was found and ends as up to date,
    // even straight after a failure.
    Q_EMIT f.updater->didFinishUpdateCycle(UpdaterError { 2001, {} });
    EXPECT_EQ(coordinator.updateState(), AppUpdateState::failed(QStringLiteral("UPDATER_CHECK_FAILED_2001")));
    Q_EMIT f.updater->didFinishUpdateCycle(UpdaterError { 1001, {} });
    EXPECT_EQ(coordinator.updateState(), AppUpdateState::upToDate(clock));
    Q_EMIT f.updater->failedToDownloadUpdate(UpdaterError { 3002, {} });
    EXPECT_EQ(coordinator.updateState(), AppUpdateState::failed(QStringLiteral("UPDATER_DOWNLOAD_FAILED_3002")));
}

TEST(UpdateCoordinator, FailedStartIsReportedOnce)
{
    Fixture f;
    f.prepare = [](ScriptedUpdater& u) { u.startSucceeds = false; };
    UpdateCoordinator coordinator(f.inputs());
    coordinator.start();
    coordinator.start();
    EXPECT_EQ(f.made, 1);
    EXPECT_EQ(coordinator.updateState(), AppUpdateState::failed(QStringLiteral("UPDATER_START_FAILED")));
    // Lets a flag queued by start arrive first. The fake still says it can check, so it is the
    // failed start that holds the request back.
    QCoreApplication::processEvents();
    coordinator.checkNow();
    EXPECT_EQ(f.updater->manualChecks, 0);
}

TEST(UpdateCoordinator, ReceiptIsConsumedByTheFirstLaunch)
{
    struct Case {
        const char* name;
        QVariant stored;
        QString runningBuild;
        std::optional<UpdateReceipt> completed;
        bool keptAfter;
    };
    // The build alone decides a match: the first row stores version 9.9, but build 42 equals the
    // running one, and the result carries the running version 1.4. A readable receipt for another
    // build is removed without being reported. Entries that cannot be parsed, or whose fields are
    // not strings, give no result and stay in the settings.
    const Case cases[] = {
        { "matching build", QStringLiteral("{\"version\":\"9.9\",\"build\":\"42\"}"), QStringLiteral("42"),
            UpdateReceipt { QStringLiteral("1.4"), QStringLiteral("42") }, false },
        { "other build", QStringLiteral("{\"version\":\"1.4\",\"build\":\"42\"}"), QStringLiteral("41"),
            std::nullopt, false },
        { "not strings", QStringLiteral("{\"version\":1,\"build\":\"42\"}"), QStringLiteral("42"), std::nullopt,
            true },
        { "not json", QStringLiteral("{"), QStringLiteral("42"), std::nullopt, true },
    };
    for (const Case& c : cases) {
        Fixture f;
        f.settings->setValue(QLatin1String(UpdateKeys::receipt), c.stored);
        auto in = f.inputs();
        in.build = c.runningBuild;
        // The receipt is taken in the constructor, so start is not needed. The inputs are copied,
        // not moved, because the second coordinator uses them again.
        UpdateCoordinator first(in);
        EXPECT_EQ(first.lastCompletedUpdate(), c.completed) << c.name;
        EXPECT_EQ(f.settings->contains(QLatin1String(UpdateKeys::receipt)), c.keptAfter) << c.name;
        // Stands for the next launch on the same settings, where a consumed receipt must not be
        // reported twice.
        UpdateCoordinator second(in);
        if (!c.keptAfter) {
            EXPECT_EQ(second.lastCompletedUpdate(), std::nullopt) << c.name;
        }
    }
}

// The updater's settings file sits in the settings folder and is the user's
// alone, whatever the process's mask: the folders made for it 0700, the
// file 0600 also once the toolkit has written it. One an earlier build left
// in the toolkit's per-vendor folder moves there with its values.
unsigned modeOf(const QString& path)
{
    struct stat info {};
    // lstat looks at the entry itself and does not follow a link. The mask strips the file type,
    // so a regular file's 0100600 becomes 0600. A missing path yields 0, which fails the
    // comparisons with 0600 and 0700.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0;
}

class UpdaterSettingsFile : public ::testing::TestWithParam<bool> {
protected:
    // With a mask of zero nothing is taken away from requested modes, so private permissions can
    // come only from the code under test. The mask belongs to the whole process and must be
    // restored afterwards.
    void SetUp() override { previous_ = ::umask(0); }
    void TearDown() override { ::umask(previous_); }

private:
    mode_t previous_ = 022;
};

TEST_P(UpdaterSettingsFile, PrivateInTheSettingsFolder)
{
    const bool earlierFile = GetParam();
    test::TempDir home;
    const QString config = home.file(QStringLiteral("home/.config/stridelog"));
    const QString vendor = home.file(QStringLiteral("home/.config/OrvoWorks/Stridelog"));
    if (earlierFile) {
        ASSERT_TRUE(QDir().mkpath(vendor));
        QSettings earlier(vendor + QStringLiteral("/updates.ini"), QSettings::IniFormat);
        earlier.setValue(QStringLiteral("StridelogUpdateAutomaticDownloads"), true);
        // Writes the values to disk before the code under test looks for the old file.
        earlier.sync();
    }
    {
        const std::shared_ptr<QSettings> settings = EditionServices::settingsFile(config, vendor);
        EXPECT_EQ(settings->fileName(), config + QStringLiteral("/updates.ini"));
        // The stored true must survive the move; in the fresh case the key is absent and reads as
        // false, so the parameter itself is the expected value.
        EXPECT_EQ(settings->value(QStringLiteral("StridelogUpdateAutomaticDownloads")).toBool(), earlierFile);
        settings->setValue(QStringLiteral("StridelogUpdateAutomaticChecks"), false);
        settings->sync();
        EXPECT_EQ(settings->status(), QSettings::NoError);
    }
    EXPECT_EQ(modeOf(config + QStringLiteral("/updates.ini")), 0600u);
    // Every folder it made (the earlier build's case made the home first).
    const QStringList made = earlierFile ? QStringList { QStringLiteral("home/.config/stridelog") }
                                         : QStringList { QStringLiteral("home"), QStringLiteral("home/.config"),
                                               QStringLiteral("home/.config/stridelog") };
    for (const QString& folder : made)
        EXPECT_EQ(modeOf(home.file(folder)), 0700u) << folder.toStdString();
    EXPECT_FALSE(QFileInfo::exists(vendor + QStringLiteral("/updates.ini")));
    // Both vendor levels must go once the file has left them; in the fresh case they must not have
    // been created at all.
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("home/.config/OrvoWorks"))))
        << "the vendor's emptied folders stay behind";
    EXPECT_EQ(EditionServices::downloadFolder(home.file(QStringLiteral("home/.cache/stridelog"))),
        home.file(QStringLiteral("home/.cache/stridelog/Updates")));
}

INSTANTIATE_TEST_SUITE_P(Files, UpdaterSettingsFile, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& info) { return std::string(info.param ? "earlierFile" : "fresh"); });

} // namespace
