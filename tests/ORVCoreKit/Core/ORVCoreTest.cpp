/*
 * Drives the core facade from launch to the sending of reports, with fakes for telemetry, crash
 * capture and feedback. The fixture's factories hand these fakes to the core and keep pointers to
 * them, so a test can read which calls the core made and in what order. Reports are checked by
 * reading the outbox entries from disk, and log lines by flushing and reading the log file. Some
 * tests use the shared static instance, others hold a core of their own; the fixture resets the
 * shared one after each test. The last tests check the host app lookup, the error throttle and the
 * day key on their own.
 */
#include "ORVCoreKit/Core/ORVCore.h"

#include "ORVCoreKit/Log/ORVBreadcrumbs.h"
#include "ORVCoreKit/Core/ORVBuildSettings.h"
#include "ORVCoreKit/Core/ORVConsent.h"
#include "ORVCoreKit/Core/ORVCoreContext.h"
#include "ORVCoreKit/Core/ORVSystem.h"
#include "ORVCoreKit/Log/ORVLog.h"
#include "ORVCoreKit/Storage/ORVStorage.h"

#include "KitTestSupport.h"
#include "TestSupport/Eventually.h"
#include "LoopbackService.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QFile>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace orv;
using stridelog::Instant;
using stridelog::test::TempDir;

namespace {

// Records calls in order. Crash days are kept in a list of their own, so that the call list can be
// compared as a whole in the launch test.
struct FakeTelemetry : ORVTelemetryComponent {
    QStringList calls;
    QList<Instant> crashDays;
    void start() override { calls << QStringLiteral("start"); }
    void countSession() override { calls << QStringLiteral("session"); }
    void countHang() override { calls << QStringLiteral("hang"); }
    void countCrash(Instant date) override { crashDays << date; }
    void track(const QString& event, const ORVEventProperties&) override { calls << QStringLiteral("track ") + event; }
    void recordSpan(const QString& name, double ms) override
    {
        calls << QStringLiteral("span ") + name;
        lastSpan = ms;
    }
    void discardUsage() override { calls << QStringLiteral("discard"); }
    // A negative start value cannot be mistaken for a measured span.
    double lastSpan = -1;
};

// Stands in for crash capture. A test sets the answers beforehand through the fixture, the core
// calls in during launch, and the call list then shows which path the launch took.
struct FakeCrashCapture : ORVCrashCapture {
    QStringList calls;
    ORVLaunchCheck check;
    bool front = true;
    bool held = false;
    bool claim = true;
    QObject frontObject;
    QList<Instant> pendingCrashDays;
    std::function<void(const ORVHang&)> onHang;

    void prepareLaunch() override { calls << QStringLiteral("prepare"); }
    bool hasReportingFront() const override { return front; }
    ORVLaunchCheck checkLaunch(ORVBreadcrumbs&) override
    {
        calls << QStringLiteral("check");
        return check;
    }
    void setLaunchHeld(bool h) override { held = h; }
    bool isLaunchHeld() const override { return held; }
    void markPendingCrashesCounted(const QString& process, const std::function<void(Instant)>& count) override
    {
        calls << QStringLiteral("mark ") + process;
        // Hands each pending crash to the core's callback, which passes its day on to telemetry.
        for (Instant d : pendingCrashDays)
            count(d);
        pendingCrashDays.clear(); // counted once, never again
    }
    void sendPendingSilently() override { calls << QStringLiteral("send silently"); }
    QObject* reportingFront() override { return &frontObject; }
    bool claimReporterOpening() override
    {
        calls << QStringLiteral("claim");
        return claim;
    }
    void openReporterHelper(const QString& name, bool h) override { calls << QStringLiteral("open %1 %2").arg(name).arg(h); }
    void startHangDetector(double threshold, std::function<void(const ORVHang&)> hang, std::function<void(ORVHangDiscardReason, double)>) override
    {
        calls << QStringLiteral("hang detector %1").arg(threshold);
        onHang = std::move(hang);
    }
    std::optional<ORVCapturedStack> captureCurrentStack(int skipping) override
    {
        calls << QStringLiteral("capture %1").arg(skipping);
        ORVCapturedStack s;
        // The last of the five frames changes with each capture: 100, 101 and so on. Two errors
        // therefore look different to the throttle unless a test sets the counter back.
        s.stack.threads = { { QStringLiteral("main"), true, { { 0, 10 }, { 0, 20 }, { 0, 30 }, { 0, 40 }, { 0, static_cast<quint64>(frame++) } } } };
        s.images = { { QStringLiteral("stridelog"), QStringLiteral("U"), QStringLiteral("x86_64") } };
        return s;
    }
    ORVCapturedStack makeStack(const QList<ORVStackThreadAddresses>& threads) override
    {
        ORVCapturedStack s;
        for (const auto& t : threads) {
            ORVReport::Stack::Thread thread { t.name, t.crashed, {} };
            // Places every address in image 0. The version without a capture uses image -1, so
            // tests can tell which of the two built a stack.
            for (quint64 a : t.addresses)
                thread.frames.append({ 0, a, std::nullopt });
            s.stack.threads.append(thread);
        }
        return s;
    }
    int frame = 100;
};

struct FakeFeedback : ORVFeedbackComponent {
    QString service;
    int polls = 0;
    int waits = 0;
    void startPolling() override { ++polls; }
    void waitForPendingWrites() override { ++waits; }
};

// Holds everything a core is built from. The fake pointers are filled when the factories run and
// refer to the core made last.
class ORVCoreTest : public ::testing::Test {
protected:
    void SetUp() override { ORVTransport::setAllowsLoopbackHTTPForTesting(true); }
    void TearDown() override
    {
        // The shared core is static and would otherwise be found by the next test, whose start
        // would then build nothing.
        ORVCore::resetSharedForTesting();
        ORVTransport::setAllowsLoopbackHTTPForTesting(false);
    }

    // Sends storage to the temporary folder and traffic to the loopback service, and switches off
    // the capture of standard error so that the test's own output is left alone.
    ORVConfiguration config()
    {
        ORVConfiguration c(QStringLiteral("stridelog"), QStringLiteral("pk_test"));
        c.storage = ORVStorageLocation::custom(root);
        c.environment = ORVEnvironment::custom(service.baseURL());
        c.logging.captureStandardError = false;
        c.logging.mirrorToUnifiedLog = false;
        return c;
    }

    // Fixes what would vary between runs: the clock, the jitter and the time zone. Work runs on
    // the calling thread, so its results can be checked directly after a call.
    ORVCoreDependencies deps(bool withCrashCapture = true)
    {
        ORVCoreDependencies d;
        d.clock = clock.clock();
        d.runner = ORVTaskRunner::currentThread();
        d.jitter = [] { return 0.5; };
        d.timeZone = QTimeZone::utc();
        d.firstDrainDelay = 3600; // tests drain by hand unless they say otherwise
        // Like the delay above, these times lie an hour away, so no timer empties the outbox while
        // a test is counting its entries.
        d.outboxTiming = ORVOutboxTiming { 3600, 3600 };
        d.components.telemetry = [this](ORVCoreContext&) {
            telemetry = std::make_shared<FakeTelemetry>();
            return telemetry;
        };
        // Without this factory the core runs with no crash capture at all, a case that has its own
        // test.
        if (withCrashCapture) {
            d.components.crashCapture = [this](ORVCoreContext&) {
                auto c = std::make_unique<FakeCrashCapture>();
                c->check = launchCheck;
                c->pendingCrashDays = pendingCrashDays;
                // The core owns the fake; the fixture keeps a plain pointer that is valid while
                // that core lives.
                crash = c.get();
                return c;
            };
        }
        d.components.feedback = [this](ORVCoreContext&, const QString& keychainService) {
            auto f = std::make_unique<FakeFeedback>();
            f->service = keychainService;
            feedback = f.get();
            return f;
        };
        return d;
    }

    // Makes and launches a core, and stores the answer of launch() so that a test can check it
    // later. A test that must connect to signals before the launch calls make() itself.
    std::shared_ptr<ORVCore> launched(ORVConfiguration c, ORVCoreDependencies d)
    {
        auto core = ORVCore::make(c, std::move(d));
        launchResult = core->launch();
        return core;
    }
    std::shared_ptr<ORVCore> launched() { return launched(config(), deps()); }

    // Reads the entries back from disk, so a report counts as queued once it has been written. The
    // parse result is used unchecked, so each entry must be valid JSON.
    QList<ORVReport> queued(ORVCore& core)
    {
        QList<ORVReport> reports;
        for (const QString& path : core.context().outbox()->entryFiles()) {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            reports << ORVOutbox::Entry::fromJSON(*ORVJSON::parse(f.readAll())).report;
        }
        return reports;
    }
    QStringList logLines(ORVCore& core)
    {
        // Buffered lines have to reach the file before it is read.
        core.kitLog().flush();
        QFile f(root + QStringLiteral("/Logs/app.log"));
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    qint64 sessions()
    {
        QFile f(root + QStringLiteral("/sessions"));
        f.open(QIODevice::ReadOnly);
        // Empty content converts to 0, so a missing file counts as no sessions.
        return f.readAll().toLongLong();
    }

    TempDir temp;
    QString root = temp.file(QStringLiteral("root"));
    test::LoopbackService service;
    test::FakeClock clock { Instant::fromUnix(1772357400) };
    std::shared_ptr<FakeTelemetry> telemetry;
    FakeCrashCapture* crash = nullptr;
    FakeFeedback* feedback = nullptr;
    ORVLaunchCheck launchCheck;
    QList<Instant> pendingCrashDays;
    bool launchResult = false;
};

TEST_F(ORVCoreTest, StaticCallsBeforeStartDoNothing)
{
    EXPECT_FALSE(ORVCore::shared());
    ORVCore::track(QStringLiteral("opened"));
    ORVCore::report(std::runtime_error("x"));
    ORVCore::breadcrumb(QStringLiteral("c"), QStringLiteral("m"));
    ORVCore::log(QStringLiteral("c"), QStringLiteral("m"));
    ORVCore::setContext(QStringLiteral("v"), QStringLiteral("k"));
    ORVCore::recordLaunchDuration();
    ORVCore::setRelaunchHandler([](const QString&) {});
    ORVCore::flushLog();
    EXPECT_FALSE(ORVCore::shared());
    // The calls must leave no trace on disk, not even the root folder.
    EXPECT_FALSE(QFile::exists(root));
}

TEST_F(ORVCoreTest, UnderATestHarnessStartDoesNothing)
{
    // The variable is set for the whole process. It is removed right after the call so that later
    // tests can start the kit.
    qputenv("ORVCOREKIT_TEST_HARNESS", "1");
    EXPECT_FALSE(ORVCore::start(config(), deps()));
    qunsetenv("ORVCOREKIT_TEST_HARNESS");
    EXPECT_FALSE(ORVCore::shared());
    EXPECT_FALSE(QFile::exists(root));
}

TEST_F(ORVCoreTest, WithoutABuildKeyTheKitStaysOff)
{
    // The outcome depends on how the tests were built: with a usable key the kit would start, so
    // there is nothing to check.
    if (build::hasUsableIngestKey())
        GTEST_SKIP() << "this build carries an ingest key";
    EXPECT_FALSE(ORVCore::startWithBuildKey(config(), deps()));
    EXPECT_FALSE(ORVCore::shared());
}

TEST_F(ORVCoreTest, SecondStartAnswersTheFirstDecisionWithoutRebuilding)
{
    EXPECT_FALSE(ORVCore::start(config(), deps()));
    const auto first = ORVCore::shared();
    ASSERT_TRUE(first);
    // The second call carries a different app name. The context still reports the first name
    // below, which shows that the new configuration was ignored.
    ORVConfiguration other = config();
    other.app = QStringLiteral("other");
    EXPECT_FALSE(ORVCore::start(other, deps()));
    EXPECT_EQ(ORVCore::shared(), first);
    EXPECT_EQ(first->context().configuration().app, QStringLiteral("stridelog"));
    // The answer of a repeated start follows the running core's present state: once its launch is
    // held, the same call returns true.
    crash->held = true;
    EXPECT_TRUE(ORVCore::start(other, deps()));
}

TEST_F(ORVCoreTest, LaunchOpensTheFilesCountsTheSessionAndStartsTheServices)
{
    auto core = launched();
    EXPECT_FALSE(launchResult);
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/Logs/app.log")));
    EXPECT_EQ(test::permissions(root + QStringLiteral("/Logs")), 0700);
    // The breadcrumb file may appear some time after launch() returns, so the test waits for it.
    ASSERT_TRUE(stridelog::test::eventually([&] { return QFile::exists(root + QStringLiteral("/Breadcrumbs/app-%1.json").arg(::getpid())); }));
    EXPECT_EQ(sessions(), 1);
    // Capture has to be prepared before the launch is checked, so the order of the first two calls
    // counts.
    EXPECT_EQ(crash->calls.mid(0, 2), (QStringList { QStringLiteral("prepare"), QStringLiteral("check") }));
    EXPECT_TRUE(crash->calls.contains(QStringLiteral("hang detector 4")));
    EXPECT_TRUE(core->isHangDetectorRunning());
    // An exact comparison: telemetry is started first and then counts the one session, with
    // nothing else in between.
    EXPECT_EQ(telemetry->calls, (QStringList { QStringLiteral("start"), QStringLiteral("session") }));
    EXPECT_TRUE(core->context().outbox()->isStarted());
    EXPECT_TRUE(core->context().transport().has_value());
    EXPECT_TRUE(core->observesConsent());
    EXPECT_TRUE(core->hasScheduledFirstDrain());
    ASSERT_TRUE(feedback);
    EXPECT_EQ(feedback->polls, 1);
    EXPECT_EQ(feedback->service, QStringLiteral("com.orvoworks.orv"));

    // A second core over the same root acts as the next run and raises the count from 1 to 2. The
    // helper process gets its own log but leaves the count at 2.
    auto again = launched();
    EXPECT_EQ(sessions(), 2);
    ORVConfiguration helper = config();
    helper.process = QStringLiteral("helper");
    auto helperCore = launched(helper, deps());
    EXPECT_EQ(sessions(), 2);
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/Logs/helper.log")));
}

TEST_F(ORVCoreTest, HeldLaunchStopsEarly)
{
    // The first flag holds the launch; the second stands for crashes waiting to be reported.
    launchCheck = { true, true };
    auto core = ORVCore::make(config(), deps());
    QList<QObject*> found;
    QObject::connect(core.get(), &ORVCore::crashesFound, [&](QObject* front) { found << front; });
    EXPECT_TRUE(core->launch());
    EXPECT_TRUE(crash->held);
    // The outbox exists even in a held launch, but it has not been started, so reports can wait
    // without being sent.
    ASSERT_TRUE(core->context().outbox());
    EXPECT_FALSE(core->context().outbox()->isStarted());
    EXPECT_FALSE(core->isHangDetectorRunning());
    EXPECT_FALSE(telemetry->calls.contains(QStringLiteral("start")));
    EXPECT_FALSE(core->observesConsent());
    EXPECT_FALSE(core->hasScheduledFirstDrain());
    // The feedback factory was not called at all, so the pointer is still null.
    EXPECT_FALSE(feedback);
    // The signal may arrive through the event loop, so the test waits for it instead of expecting
    // it at once.
    ASSERT_TRUE(stridelog::test::eventually([&] { return found.size() == 1; }));
    EXPECT_EQ(found[0], &crash->frontObject);
}

// One row of the table below: the consent, the hold and the presentation go in, and the calls to
// crash capture and the signal are what must come out.
struct PendingCase {
    const char* name;
    ORVCrashConsent consent;
    bool held;
    ORVCrashPresentation presentation;
    QStringList expectedCalls; // after "check"
    bool expectsFound;
};

// GoogleTest finds this function by its name and prints the case by it; without it, it would print
// the raw bytes of the struct.
void PrintTo(const PendingCase& c, std::ostream* os)
{
    *os << c.name;
}

class ORVCorePendingCrashes : public ORVCoreTest, public ::testing::WithParamInterface<PendingCase> { };

TEST_P(ORVCorePendingCrashes, AreSentShownOrLeftByConsentAndPresentation)
{
    const auto& c = GetParam();
    launchCheck = { c.held, true };
    ORVConfiguration cfg = config();
    cfg.crashReporting.presentation = c.presentation;
    cfg.consentDefaults.crashReports = c.consent;
    auto core = ORVCore::make(cfg, deps());
    QList<QObject*> found;
    QObject::connect(core.get(), &ORVCore::crashesFound, [&](QObject* front) { found << front; });
    EXPECT_EQ(core->launch(), c.held);
    // Keeps the calls that follow "check", because the two before it are the same in all cases.
    QStringList after = crash->calls.mid(crash->calls.indexOf(QStringLiteral("check")) + 1);
    // The hang detector starts in launches that are not held. Its entry is removed so that the
    // table can leave it out.
    after.removeIf([](const QString& call) { return call.startsWith(QLatin1String("hang detector")); });
    EXPECT_EQ(after, c.expectedCalls);
    // Delivers waiting signals first; otherwise a count of 0 could mean that the signal had not
    // arrived yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(found.size(), c.expectsFound ? 1 : 0);
}

// Present in each row, because pending crashes are counted whatever the consent for sending them
// says.
const QString kMark = QStringLiteral("mark app");

// Consent decides while the launch goes ahead: automatic sends, ask shows, never stays silent. A
// held launch shows the crashes even under never or automatic. With a helper app no signal is
// sent; the helper is opened, and in a held launch the right to open it is claimed first. The
// digit after "open Reporter" is the held flag, 0 or 1.
INSTANTIATE_TEST_SUITE_P(Consent, ORVCorePendingCrashes,
    ::testing::Values(PendingCase { "automaticSendsSilently", ORVCrashConsent::automatic, false, ORVCrashPresentation::inApp(), { kMark, QStringLiteral("send silently") }, false },
        PendingCase { "askShowsInApp", ORVCrashConsent::ask, false, ORVCrashPresentation::inApp(), { kMark }, true },
        PendingCase { "neverShowsNothing", ORVCrashConsent::never, false, ORVCrashPresentation::inApp(), { kMark }, false },
        PendingCase { "neverButHeldShows", ORVCrashConsent::never, true, ORVCrashPresentation::inApp(), { kMark }, true },
        PendingCase { "automaticButHeldShows", ORVCrashConsent::automatic, true, ORVCrashPresentation::inApp(), { kMark }, true },
        PendingCase { "helperOpens", ORVCrashConsent::ask, false, ORVCrashPresentation::helperApp(QStringLiteral("Reporter")),
            { kMark, QStringLiteral("open Reporter 0") }, false },
        PendingCase { "heldHelperClaimsFirst", ORVCrashConsent::ask, true, ORVCrashPresentation::helperApp(QStringLiteral("Reporter")),
            { kMark, QStringLiteral("claim"), QStringLiteral("open Reporter 1") }, false },
        PendingCase { "presentationNone", ORVCrashConsent::ask, false, ORVCrashPresentation::none(), { kMark }, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ORVCoreTest, PendingCrashesAreCountedInUsageOnce)
{
    launchCheck = { false, true };
    pendingCrashDays = { Instant::fromUnix(1772300000), Instant::fromUnix(1772310000) };
    // The fake empties its own list after counting, but the fixture's copy remains and serves as
    // the expected value, order included.
    auto core = launched();
    EXPECT_EQ(telemetry->crashDays, pendingCrashDays);
}

TEST_F(ORVCoreTest, ErrorReportCarriesTheSpecifiedSections)
{
    auto core = launched();
    // The value comes first and the key second, so this stores "history" under "tab".
    core->context().setValue(QStringLiteral("history"), QStringLiteral("tab"));
    // Uses the same key as the caller's context below, where the caller's value must win.
    core->context().setValue(QStringLiteral("context"), QStringLiteral("shared"));
    core->breadcrumbs().add(QStringLiteral("ui"), QStringLiteral("clicked export"));
    core->reportError(ORVError { QStringLiteral("stridelog.store"), 7, QStringLiteral("stridelog::StoreError"),
                          QStringLiteral("cannot write ") + ORVStorage::homeDirectory() + QStringLiteral("/x ") + QString(1200, QLatin1Char('y')) },
        { { QStringLiteral("shared"), QStringLiteral("caller") } }, true);
    const QList<ORVReport> reports = queued(*core);
    ASSERT_EQ(reports.size(), 1);
    const ORVReport& r = reports[0];
    EXPECT_EQ(r.kind, ORVReportKind::error);
    EXPECT_EQ(r.schema, 1);
    EXPECT_EQ(r.supportId, core->storage().identifier(QStringLiteral("support-id")));
    EXPECT_EQ(r.occurredAt, clock.now());
    ASSERT_TRUE(r.error.has_value());
    EXPECT_EQ(r.error->domain, QStringLiteral("stridelog.store"));
    EXPECT_EQ(r.error->code, 7);
    EXPECT_EQ(r.error->type, QStringLiteral("stridelog::StoreError"));
    EXPECT_TRUE(r.error->handled);
    EXPECT_TRUE(r.error->message->startsWith(QStringLiteral("cannot write ~/x ")));
    // The home folder is shortened to ~ and more than 1,200 characters are cut to exactly 1,000.
    // The start of the text survives, so the cut is made at the end.
    EXPECT_EQ(r.error->message->size(), 1000);
    // The core asks the capture to skip two frames.
    EXPECT_TRUE(crash->calls.contains(QStringLiteral("capture 2")));
    EXPECT_EQ(r.stack->threads.first().frames.size(), 5);
    EXPECT_EQ(r.images->size(), 1);
    ASSERT_TRUE(r.breadcrumbs.has_value());
    EXPECT_EQ(r.breadcrumbs->last().message, QStringLiteral("clicked export"));
    EXPECT_EQ(r.context->value(QStringLiteral("shared")), QStringLiteral("caller"));
    EXPECT_EQ(r.context->value(QStringLiteral("tab")), QStringLiteral("history"));
    EXPECT_TRUE(r.attachments.isEmpty());
    // Sections that belong to other kinds of report must be absent, not merely empty.
    EXPECT_FALSE(r.category.has_value() || r.message.has_value() || r.crash.has_value() || r.hang.has_value());
    // The log line names the domain and the code but leaves out the message, which may hold user
    // data.
    EXPECT_TRUE(logLines(*core).last().endsWith(QStringLiteral("WARNING error: stridelog.store 7")));
}

TEST_F(ORVCoreTest, ErrorWithoutMessageAndWithoutContext)
{
    auto core = launched();
    // A system error is described by its category name and number: generic and ENOSPC. Its text is
    // not taken over as a message.
    core->reportError(ORVError::from(std::system_error(std::make_error_code(std::errc::no_space_on_device))), {}, false);
    const QList<ORVReport> reports = queued(*core);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].error->domain, QStringLiteral("generic"));
    EXPECT_EQ(reports[0].error->code, static_cast<qint64>(ENOSPC));
    EXPECT_EQ(reports[0].error->type, QStringLiteral("std::system_error"));
    EXPECT_FALSE(reports[0].error->message.has_value());
    // With no shared values and none from the caller, the section is left out altogether.
    EXPECT_FALSE(reports[0].context.has_value());
    EXPECT_TRUE(reports[0].breadcrumbs.has_value());
}

TEST_F(ORVCoreTest, SameErrorWithinAnHourIsReportedOnce)
{
    auto core = launched();
    crash->frame = 1; // same top frames every time
    const ORVError e { QStringLiteral("d"), 1, {}, QStringLiteral("x") };
    core->reportError(e, {}, true);
    // Each capture raises the counter, so it is set back before each report; otherwise the stack
    // would differ and the error would count as a new one.
    crash->frame = 1;
    core->reportError(e, {}, true);
    EXPECT_EQ(queued(*core).size(), 1);
    // Exactly 3,600 s after the first report the same error is allowed again.
    clock.advance(3600);
    crash->frame = 1;
    core->reportError(e, {}, true);
    EXPECT_EQ(queued(*core).size(), 2);
}

TEST_F(ORVCoreTest, HangsShareTheDailyLimitWithErrors)
{
    auto core = launched();
    // The codes 0 to 19 make twenty different errors, so the hourly rule stops none of them and
    // the daily limit of 20 is just used up.
    for (int i = 0; i < 20; ++i)
        core->reportError(ORVError { QStringLiteral("d"), i, {}, QStringLiteral("x") }, {}, true);
    EXPECT_EQ(queued(*core).size(), 20);
    core->reportHang(ORVHang { 5.0, { 1, 2, 3 }, 10, 9, {} });
    EXPECT_EQ(queued(*core).size(), 20);
    // The hang gets no report but still appears in the usage figures, because counting does not
    // depend on the throttle.
    EXPECT_EQ(telemetry->calls.count(QStringLiteral("hang")), 1);
}

TEST_F(ORVCoreTest, HangReportNamesTheSamples)
{
    auto core = launched();
    // The hang lasted 4.25 s, reported as 4250 ms. The main stack comes first, and the two further
    // samples, taken as numbers 3 and 8 of 10, become threads of their own: 1 + 2 = 3.
    core->reportHang(ORVHang { 4.25, { 11, 12 }, 10, 7, { { 3, { 21 } }, { 8, { 31, 32 } } } });
    const QList<ORVReport> reports = queued(*core);
    ASSERT_EQ(reports.size(), 1);
    const ORVReport& r = reports[0];
    EXPECT_EQ(r.kind, ORVReportKind::hang);
    EXPECT_EQ(*r.hang, (ORVReport::Hang { QStringLiteral("app"), 4250, 10, 7 }));
    ASSERT_EQ(r.stack->threads.size(), 3);
    EXPECT_EQ(r.stack->threads[0].name, QStringLiteral("main"));
    // Only the main stack is marked as the one at fault; the samples merely show what the thread
    // did at other moments.
    EXPECT_TRUE(r.stack->threads[0].crashed);
    EXPECT_EQ(r.stack->threads[1].name, QStringLiteral("main (sample 3/10)"));
    EXPECT_FALSE(r.stack->threads[1].crashed);
    EXPECT_EQ(r.stack->threads[2].name, QStringLiteral("main (sample 8/10)"));
    EXPECT_TRUE(r.breadcrumbs.has_value());
    // The log shows one decimal, so 4.25 s appears as 4.2 s, while the report keeps the exact
    // milliseconds.
    EXPECT_TRUE(logLines(*core).last().endsWith(QStringLiteral("WARNING hang: main thread blocked for 4.2 s")));
    // A discarded hang leaves a log line with its length and the reason.
    core->logDiscardedHang(ORVHangDiscardReason::idle, 6.04);
    EXPECT_TRUE(logLines(*core).last().endsWith(QStringLiteral("] hang: ignored 6.0 s without an answer from the main thread: the main thread was idle in its run loop")));
    core->logDiscardedHang(ORVHangDiscardReason::stalled, 12.0);
    EXPECT_TRUE(logLines(*core).last().endsWith(QStringLiteral(": the process was stalled")));
}

TEST_F(ORVCoreTest, WithErrorConsentOffNothingIsReportedButHangsAreCounted)
{
    ORVConfiguration cfg = config();
    cfg.consentDefaults.errors = false;
    auto core = launched(cfg, deps());
    core->reportError(ORVError { QStringLiteral("d"), 1, {}, {} }, {}, true);
    core->reportHang(ORVHang { 5.0, { 1 }, 1, 1, {} });
    // Diagnostics take another path than errors and hangs, yet they obey the same consent.
    core->deliverDiagnostic(ORVReportKind::error, ORVReport::ErrorInfo { QStringLiteral("MXCrash"), 0 }, std::nullopt, std::nullopt, {},
        ORVReport::Attachment::text(QStringLiteral("diag.json"), ORVReport::Attachment::Kind::metrickit, QStringLiteral("{}"), QStringLiteral("application/json")));
    EXPECT_TRUE(queued(*core).isEmpty());
    EXPECT_EQ(telemetry->calls.count(QStringLiteral("hang")), 1);
}

TEST_F(ORVCoreTest, DiagnosticsSkipTheThrottleAndCarryOneAttachment)
{
    auto core = launched();
    const auto attachment = ORVReport::Attachment::text(QStringLiteral("diag.json"), ORVReport::Attachment::Kind::metrickit, QStringLiteral("{}"),
        QStringLiteral("application/json"));
    // 25 equal reports exceed both the hourly rule for one error and the daily limit of 20, and
    // all of them must be queued.
    for (int i = 0; i < 25; ++i)
        core->deliverDiagnostic(ORVReportKind::error, ORVReport::ErrorInfo { QStringLiteral("MXCrash"), 0 }, std::nullopt, std::nullopt, {}, attachment);
    const QList<ORVReport> reports = queued(*core);
    EXPECT_EQ(reports.size(), 25);
    EXPECT_EQ(reports[0].attachments, QList<ORVReport::Attachment> { attachment });
    // A diagnostic does not describe the present moment, so the current breadcrumbs and context
    // values are left out.
    EXPECT_FALSE(reports[0].breadcrumbs.has_value());
    EXPECT_FALSE(reports[0].context.has_value());
}

TEST_F(ORVCoreTest, ConsentChangesDropReportsItNoLongerAllowsAndDiscardUsage)
{
    auto core = launched();
    auto outbox = core->context().outbox();
    ORVReport base;
    base.supportId = QStringLiteral("s");
    // Puts one report of each kind straight into the outbox, past the consent check and the
    // throttle.
    for (ORVReportKind kind : { ORVReportKind::crash, ORVReportKind::hang, ORVReportKind::error, ORVReportKind::feedback }) {
        base.kind = kind;
        outbox->enqueue(base);
    }
    core->consent().setErrors(false);
    // Hangs fall under the consent for errors, so two of the four reports go; the crash and the
    // feedback remain.
    EXPECT_EQ(outbox->pendingCount(), 2);
    core->consent().setCrashReports(ORVCrashConsent::never);
    EXPECT_EQ(outbox->pendingCount(), 1);
    // Feedback is sent by the user's own wish and survives both withdrawals.
    EXPECT_EQ(queued(*core).first().kind, ORVReportKind::feedback);
    // Up to here usage was still allowed, so withdrawing the other choices must not touch its
    // data.
    EXPECT_FALSE(telemetry->calls.contains(QStringLiteral("discard")));
    core->consent().setUsage(false);
    EXPECT_TRUE(telemetry->calls.contains(QStringLiteral("discard")));
}

TEST_F(ORVCoreTest, ReportsReachTheServiceThroughTheOutbox)
{
    ORVCoreDependencies d = deps();
    // Replaces the hour's delay so that the outbox drains by itself during this test.
    d.firstDrainDelay = 0.05;
    auto core = launched(config(), std::move(d));
    core->reportError(ORVError { QStringLiteral("stridelog.store"), 3, {}, QStringLiteral("x") }, {}, true);
    // An empty outbox alone would not prove that the request arrived, so both ends are checked.
    ASSERT_TRUE(stridelog::test::eventually([&] { return core->context().outbox()->pendingCount() == 0 && !service.requests().empty(); }));
    const auto& request = service.requests().front();
    EXPECT_EQ(request.path, "/v1/reports");
    EXPECT_EQ(request.header("X-ORV-App"), QByteArray("stridelog"));
    EXPECT_EQ(request.header("X-ORV-Key"), QByteArray("pk_test"));
    // The bundle given here is empty, so the client header falls back to placeholder values.
    EXPECT_EQ(request.header("X-ORV-Client"), QByteArray("unknown/0.0.0 (0)"));
    const nlohmann::json body = *ORVJSON::parse(request.body);
    EXPECT_EQ(body["kind"], "error");
    EXPECT_EQ(body["error"]["domain"], "stridelog.store");
    EXPECT_TRUE(body.contains("support_id"));
    // The ingest key never reaches the log.
    for (const QString& line : logLines(*core))
        EXPECT_FALSE(line.contains(QStringLiteral("pk_test"))) << line.toStdString();
}

TEST_F(ORVCoreTest, AnAddressWithoutTlsGetsNoTransportAndReportsWait)
{
    ORVConfiguration cfg = config();
    cfg.environment = ORVEnvironment::custom(QUrl(QStringLiteral("http://support.example.com")));
    auto core = launched(cfg, deps());
    EXPECT_FALSE(core->context().transport().has_value());
    core->reportError(ORVError { QStringLiteral("d"), 1, {}, {} }, {}, true);
    // Drains by hand and waits for the end, so the report that is still there was kept and not
    // merely left unsent for lack of time.
    test::wait(core->context().outbox()->drain());
    EXPECT_EQ(core->context().outbox()->pendingCount(), 1);
    EXPECT_TRUE(logLines(*core).join(QLatin1Char('\n')).contains(QStringLiteral("ERROR lifecycle: the service address is not https")));
}

TEST_F(ORVCoreTest, WithoutCrashCaptureTheLaunchProceedsAndStacksAreAbsent)
{
    auto core = launched(config(), deps(false));
    EXPECT_FALSE(launchResult);
    EXPECT_FALSE(core->isHangDetectorRunning());
    core->reportError(ORVError { QStringLiteral("d"), 1, {}, {} }, {}, true);
    core->reportHang(ORVHang { 2.0, { 0xdead }, 1, 1, {} });
    QList<ORVReport> reports = queued(*core);
    ASSERT_EQ(reports.size(), 2);
    // Both reports were made at the same fake time, so the order of their files is not relied on;
    // the error is moved to the front.
    if (reports[0].kind == ORVReportKind::hang)
        std::swap(reports[0], reports[1]);
    // An error has no stack when no one can capture it. A hang brings its own addresses, so its
    // frames can still be built, with -1 for the unknown image.
    EXPECT_FALSE(reports[0].stack.has_value());
    EXPECT_EQ(reports[1].stack->threads[0].frames[0], (ORVReport::Stack::Frame { -1, 0xdead, std::nullopt }));
}

TEST_F(ORVCoreTest, TheLaunchSpanIsTheMillisecondsSinceTheProcessStarted)
{
    const std::optional<Instant> started = ORVSystem::processStartTime(::getpid());
    ASSERT_TRUE(started.has_value());
    // The start time is that of the real test process. The fake clock is set 2.5 s after it, so
    // the expected span is 2,500 ms however long the test has been running.
    clock.set(Instant(started->secondsSinceReference + 2.5));
    // A facade its host holds without sharing it: the static call does not
    // reach it, its own call does.
    auto core = ORVCore::make(config(), deps());
    ORVCore::recordLaunchDuration();
    EXPECT_FALSE(telemetry->calls.contains(QStringLiteral("span launch")));
    core->recordLaunchSpan();
    EXPECT_EQ(telemetry->calls.count(QStringLiteral("span launch")), 1);
    // A small tolerance allows for rounding in floating-point seconds.
    EXPECT_NEAR(telemetry->lastSpan, 2500, 0.01) << "milliseconds from the process's start to the kit's now";
}

TEST_F(ORVCoreTest, WithoutTelemetryTheLaunchSpanIsNotRecorded)
{
    ORVCoreDependencies d = deps();
    // Removes the factory that the fixture set, so the core has no telemetry and the fixture's own
    // pointer stays null.
    d.components.telemetry = nullptr;
    auto core = ORVCore::make(config(), std::move(d));
    ASSERT_EQ(core->telemetry(), nullptr);
    core->recordLaunchSpan(); // nothing to record on, and no crash
    EXPECT_EQ(telemetry, nullptr);
}

TEST_F(ORVCoreTest, StaticCallsReachTheSharedInstance)
{
    ASSERT_FALSE(ORVCore::start(config(), deps()));
    auto core = ORVCore::shared();
    ORVCore::track(QStringLiteral("opened"));
    EXPECT_TRUE(telemetry->calls.contains(QStringLiteral("track opened")));
    ORVCore::setContext(QStringLiteral("v"), QStringLiteral("k"));
    EXPECT_EQ(core->context().values().value(QStringLiteral("k")), QStringLiteral("v"));
    ORVCore::breadcrumb(QStringLiteral("ui"), QStringLiteral("hello"));
    EXPECT_EQ(core->breadcrumbs().snapshot().last().message, QStringLiteral("hello"));
    ORVCore::log(QStringLiteral("lifecycle"), QStringLiteral("launched"));
    // Flushing through the static call also waits for feedback that is still being written, which
    // the count of waits below shows.
    ORVCore::flushLog();
    EXPECT_TRUE(logLines(*core).last().endsWith(QStringLiteral("] lifecycle: launched")));
    EXPECT_EQ(feedback->waits, 1);
    ORVCore::recordLaunchDuration();
    EXPECT_TRUE(telemetry->calls.contains(QStringLiteral("span launch")));
    QString relaunched;
    ORVCore::setRelaunchHandler([&](const QString& id) { relaunched = id; });
    // Calls the handler through the context, as a service would, to show that the static setter
    // reached the shared core.
    core->context().relaunchHandler()(QStringLiteral("app"));
    EXPECT_EQ(relaunched, QStringLiteral("app"));
    // An exception of a standard type is filed under its type name as the domain.
    ORVCore::report(std::runtime_error("boom"));
    ASSERT_EQ(queued(*core).size(), 1);
    EXPECT_EQ(queued(*core)[0].error->domain, QStringLiteral("std::runtime_error"));
}

// An app folder counts as the host when it encloses the given path. An app that stands alone has
// no host, and neither has a path without a surrounding app folder.
TEST(ORVCoreHostApplication, IsTheEnclosingAppFolder)
{
    EXPECT_FALSE(ORVCore::hostApplicationURL(QStringLiteral("/Applications/Stridelog.app")).has_value());
    EXPECT_EQ(ORVCore::hostApplicationURL(QStringLiteral("/Applications/Stridelog.app/Contents/Helpers/Reporter.app")),
        QStringLiteral("/Applications/Stridelog.app"));
    EXPECT_FALSE(ORVCore::hostApplicationURL(QStringLiteral("/usr/bin")).has_value());
    EXPECT_FALSE(ORVCore::hostApplicationURL(QStringLiteral("/a/b/c/d/e/f/Reporter.app")).has_value());
}

TEST(ORVErrorThrottle, OncePerKeyAnHourAndTwentyADay)
{
    ORVErrorThrottle t;
    const QTimeZone utc = QTimeZone::utc();
    Instant now = Instant::fromUnix(1772323200); // 2026-03-01T00:00:00Z
    EXPECT_TRUE(t.shouldSend(QStringLiteral("a"), now, utc));
    // One second too early. The refusal does not restart the hour, because 3,600 s after the first
    // report the key passes again.
    EXPECT_FALSE(t.shouldSend(QStringLiteral("a"), now + 3599, utc));
    EXPECT_TRUE(t.shouldSend(QStringLiteral("a"), now + 3600, utc));
    // Two reports have passed so far; 18 new keys bring the day to its limit of 20.
    for (int i = 0; i < 18; ++i)
        EXPECT_TRUE(t.shouldSend(QStringLiteral("k%1").arg(i), now + 4000, utc));
    EXPECT_EQ(t.countToday, 20);
    // A new key, so the daily limit alone refuses it. The same key passes on the next day.
    EXPECT_FALSE(t.shouldSend(QStringLiteral("twentyfirst"), now + 4000, utc));
    // A new day resets the count but not the hour of a key.
    const Instant nextDay = Instant::fromUnix(1772409600); // 2026-03-02T00:00:00Z
    EXPECT_TRUE(t.shouldSend(QStringLiteral("twentyfirst"), nextDay, utc));
    EXPECT_EQ(t.day, QStringLiteral("2026-03-02"));
    EXPECT_EQ(t.countToday, 1);
    ORVErrorThrottle late;
    // Ten minutes before midnight and ten minutes after it are 1,200 s apart. The day has changed,
    // but the hour of this key has not passed.
    EXPECT_TRUE(late.shouldSend(QStringLiteral("x"), nextDay - 600, utc));
    EXPECT_FALSE(late.shouldSend(QStringLiteral("x"), nextDay + 600, utc));
}

TEST(ORVDay, KeyInTheGivenZone)
{
    // One second before midnight in UTC is still 28 February; in a zone one hour ahead it is
    // already 00:59:59 on 1 March.
    EXPECT_EQ(ORVDay::key(Instant::fromUnix(1772323199), QTimeZone::utc()), QStringLiteral("2026-02-28"));
    EXPECT_EQ(ORVDay::key(Instant::fromUnix(1772323199), QTimeZone(3600)), QStringLiteral("2026-03-01"));
}

} // namespace
