/*
 * Drives a telemetry component from counting to upload against a loopback HTTP service, a fake
 * clock and a temporary storage root. A test prepares day files under that root, builds the
 * component with make(), counts things and then steps it by hand with runTick(). An upload merges
 * the day files of several processes, and the service's answer decides which days are pruned and
 * how the schedule moves. Results are read from the component's current file and schedule, from
 * the JSON on disk and from the requests the service saw. Prepared day files are written before
 * make(), so that the component starts from them.
 */
#include "ORVCoreKit/Core/ORVConsent.h"
#include "ORVCoreKit/Core/ORVCoreContext.h"
#include "ORVCoreKit/Log/ORVLog.h"
#include "ORVCoreKit/Storage/ORVJSON.h"
#include "ORVCoreKit/Storage/ORVStorage.h"
#include "ORVCoreKit/Telemetry/ORVTelemetry.h"

#include "KitTestSupport.h"
#include "LoopbackService.h"
#include "TestSupport/Eventually.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QPromise>

#include <nlohmann/json.hpp>

#include <qcoro/qcorofuture.h>

#include <atomic>

#include <gtest/gtest.h>

using namespace orv;
using orv::test::LoopbackService;
using Answer = LoopbackService::Answer;
using stridelog::Instant;
using stridelog::test::eventually;
using stridelog::test::TempDir;

namespace {

// 2024-03-07 12:00 UTC.
const Instant kTelemetryNow = Instant::fromUnix(1709812800);

class ORVTelemetryTest : public ::testing::Test {
protected:
    void SetUp() override { ORVTransport::setAllowsLoopbackHTTPForTesting(true); }
    // The component goes first, while loopback HTTP is still allowed. The switch is static and
    // would otherwise stay on for later tests.
    void TearDown() override
    {
        telemetry.reset();
        ORVTransport::setAllowsLoopbackHTTPForTesting(false);
    }

    // Builds a new context and component on the same root, so a second call acts like a restart of
    // the app. The context is replaced before the component, so a test that calls this again first
    // drops its old component with telemetry.reset().
    std::shared_ptr<ORVTelemetry> make(ORVTelemetryOptions options = {}, ORVEventSchema schema = {})
    {
        ORVConfiguration c(QStringLiteral("stridelog"), QStringLiteral("pk"));
        c.telemetry = options;
        context = orv::test::makeContext(c, root, clock.clock(), service.baseURL());
        ORVTelemetrySettings settings;
        settings.timeZone = QTimeZone(QByteArrayLiteral("UTC"));
        // Jitter 0 makes the waits exact: a late daily attempt may send at once, and a first
        // backoff takes its low end, 900 * 0.8 = 720 s.
        settings.jitter = [] { return 0.0; };
        telemetry = ORVTelemetry::create(std::move(schema), *context, options, settings);
        return telemetry;
    }

    ORVDayRecord day(const QString& key, qint64 sessions = 1)
    {
        ORVDayRecord r;
        r.day = key;
        r.sessions = sessions;
        return r;
    }
    // ASSERT_TRUE needs a void function and leaves only this helper, so the calling test carries
    // on after a failed open.
    void writeDayFile(const QString& process, const ORVTelemetryFile& file)
    {
        QDir().mkpath(root + QStringLiteral("/Telemetry"));
        QFile f(root + QStringLiteral("/Telemetry/") + process + QStringLiteral(".json"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ORVJSON::encode(file.toJSON()));
    }
    // Reads what is on disk, which can lag behind currentFile() because saves are delayed. A file
    // that cannot be opened gives nullopt.
    std::optional<ORVTelemetryFile> readDayFile(const QString& process)
    {
        QFile f(root + QStringLiteral("/Telemetry/") + process + QStringLiteral(".json"));
        if (!f.open(QIODevice::ReadOnly))
            return std::nullopt;
        return ORVTelemetryFile::fromJSON(*ORVJSON::parse(f.readAll()));
    }
    QStringList telemetryFiles() { return QDir(root + QStringLiteral("/Telemetry")).entryList(QDir::Files); }
    bool logHas(const QString& text) { return orv::test::kitLogHas(*context, root, text); }
    // One minute step, then the upload it may have started runs to its end.
    void tickAndSettle()
    {
        telemetry->runTick();
        ASSERT_TRUE(eventually([&] { return !telemetry->isSending(); }));
    }
    // Needs at least one request to have arrived, so callers assert the count first.
    nlohmann::json lastBody() { return *ORVJSON::parse(service.requests().back().body); }

    // Order matters here: root is built from temp, and members are destroyed in reverse, so the
    // component goes before the context, service and clock it works with, and the directory goes
    // last.
    TempDir temp;
    QString root = temp.file(QStringLiteral("root"));
    orv::test::FakeClock clock { kTelemetryNow };
    LoopbackService service;
    std::unique_ptr<ORVCoreContext> context;
    std::shared_ptr<ORVTelemetry> telemetry;
};

TEST_F(ORVTelemetryTest, CountsIntoTodaysPrivateDayFile)
{
    make();
    telemetry->track(QStringLiteral("export"), ORVEventProperties { { QStringLiteral("rows"), 3.0 }, { QStringLiteral("csv"), true } });
    // This name is not accepted, so the event list below holds one entry, not two.
    telemetry->track(QStringLiteral("Bad-Name"), QMap<QString, QString> {});
    telemetry->countSession();
    telemetry->countHang();
    telemetry->recordSpan(QStringLiteral("launch"), 1500);
    telemetry->setDimension(QStringLiteral("theme"), QStringLiteral("dark"));
    telemetry->addToMetric(QStringLiteral("exports"), 2);
    // Raising keeps the maximum where adding sums up: 5 twice stays 5, and raising to -1 leaves no
    // entry at all.
    telemetry->raiseMetric(QStringLiteral("peak"), 5);
    telemetry->raiseMetric(QStringLiteral("peak"), 5);
    telemetry->raiseMetric(QStringLiteral("low"), -1);

    // The delayed save lands by itself.
    ASSERT_TRUE(eventually([&] { return readDayFile(QStringLiteral("app")).has_value(); }));
    // 0600 is octal: read and write for the owner, nothing for group and others.
    EXPECT_EQ(orv::test::permissions(root + QStringLiteral("/Telemetry/app.json")), 0600);
    const ORVTelemetryFile file = telemetry->currentFile();
    ASSERT_EQ(file.days.size(), 1);
    const ORVDayRecord& today = file.days[0];
    EXPECT_EQ(today.day, QStringLiteral("2024-03-07"));
    EXPECT_EQ(today.sessions, 1);
    EXPECT_EQ(today.hangs, 1);
    ASSERT_EQ(today.events.size(), 1);
    // Property values are stored as text, and a whole number loses its fraction: 3.0 becomes "3".
    EXPECT_EQ(today.events[0].props, (QMap<QString, QString> { { QStringLiteral("rows"), QStringLiteral("3") }, { QStringLiteral("csv"), QStringLiteral("true") } }));
    ASSERT_EQ(today.spans.size(), 1);
    EXPECT_EQ(today.spans[0].buckets[11], 1);
    EXPECT_EQ(today.dimensions.value(QStringLiteral("theme")), QStringLiteral("dark"));
    EXPECT_EQ(today.metrics.value(QStringLiteral("exports")), 2);
    EXPECT_EQ(today.metrics.value(QStringLiteral("peak")), 5);
    EXPECT_FALSE(today.metrics.contains(QStringLiteral("low")));
}

TEST_F(ORVTelemetryTest, NothingIsCountedWithoutUsageConsentOrWhenDisabled)
{
    make();
    context->consent()->setUsage(false);
    telemetry->countSession();
    telemetry->track(QStringLiteral("export"), QMap<QString, QString> {});
    // Without consent the snapshot is nullopt, not an empty batch, and nothing reaches the disk.
    EXPECT_EQ(telemetry->fileSnapshot(), std::nullopt);
    EXPECT_TRUE(telemetry->currentFile().days.isEmpty());
    EXPECT_FALSE(readDayFile(QStringLiteral("app")).has_value());

    telemetry.reset();
    ORVTelemetryOptions off;
    off.enabled = false;
    make(off);
    // Consent is granted here so that the enabled option alone stops the count.
    context->consent()->setUsage(true);
    telemetry->countSession();
    EXPECT_TRUE(telemetry->currentFile().days.isEmpty());
}

TEST_F(ORVTelemetryTest, KeepsThirtyDaysAndNeverRecountsAnUploadedDay)
{
    // Thirty distinct earlier days: January 5 to February 3.
    ORVTelemetryFile file;
    for (int d = 0; d < 30; ++d) {
        const QDate date = QDate(2024, 1, 5).addDays(d);
        file.days.push_back(day(date.toString(Qt::ISODate)));
    }
    writeDayFile(QStringLiteral("app"), file);
    make();
    // This adds March 7 as the 31st day, so January 5, the oldest, falls out.
    telemetry->countSession();
    const ORVTelemetryFile now = telemetry->currentFile();
    ASSERT_EQ(now.days.size(), 30);
    EXPECT_EQ(now.days.first().day, QStringLiteral("2024-01-06"));
    EXPECT_EQ(now.days.last().day, QStringLiteral("2024-03-07"));

    telemetry.reset();
    ORVTelemetryFile sent;
    // With today as the last sent day, a new count for today is dropped, as it would reopen a day
    // already completed.
    sent.lastSentDay = QStringLiteral("2024-03-07");
    writeDayFile(QStringLiteral("app"), sent);
    make();
    telemetry->countSession();
    EXPECT_TRUE(telemetry->currentFile().days.isEmpty());
}

TEST_F(ORVTelemetryTest, ActiveMinutesComeFromTheMainThreadsMirror)
{
    make();
    std::atomic<bool> active = true;
    context->setApplicationActiveProvider([&] { return active.load(); });
    telemetry->start();
    // The queue never waits for the main thread: this thread is blocked in
    // runTick() while the tick runs, and the tick still ends.
    telemetry->runTick();
    telemetry->runTick();
    EXPECT_EQ(telemetry->currentFile().days.value(0).activeMinutes, 2);

    ORVTelemetryFile file;
    ORVDayRecord full = day(QStringLiteral("2024-03-07"));
    // 1440 is a full day of minutes, so one more active tick must not raise it.
    full.activeMinutes = 1440;
    file.days = { full };
    telemetry.reset();
    writeDayFile(QStringLiteral("app"), file);
    make();
    context->setApplicationActiveProvider([] { return true; });
    telemetry->start();
    telemetry->runTick();
    EXPECT_EQ(telemetry->currentFile().days.value(0).activeMinutes, 1440);
}

TEST_F(ORVTelemetryTest, UploadMergesEveryProcessAndPrunesTheCompletedDays)
{
    ORVTelemetryFile own;
    own.days = { day(QStringLiteral("2024-03-05"), 2), day(QStringLiteral("2024-03-06"), 1) };
    writeDayFile(QStringLiteral("app"), own);
    ORVTelemetryFile helper;
    helper.days = { day(QStringLiteral("2024-03-06"), 4), day(QStringLiteral("2024-03-07"), 1), day(QStringLiteral("bad-key"), 9) };
    writeDayFile(QStringLiteral("helper"), helper);
    // Creates the file, which is then overwritten with JSON that breaks off: one unreadable file
    // must not stop the upload of the others.
    writeDayFile(QStringLiteral("broken"), {});
    QFile broken(root + QStringLiteral("/Telemetry/broken.json"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("{\"days\": [");
    broken.close();

    make();
    telemetry->countSession();
    service.on("POST", "/v1/telemetry", Answer::json(200, "{}"));
    tickAndSettle();

    ASSERT_EQ(service.requests().size(), 1u);
    EXPECT_EQ(service.requests()[0].path, QByteArray("/v1/telemetry"));
    const nlohmann::json body = lastBody();
    ASSERT_EQ(body["days"].size(), 3u);
    EXPECT_EQ(body["days"][0]["day"], "2024-03-05");
    EXPECT_EQ(body["days"][1]["sessions"], 5); // 1 of this process + 4 of the helper
    EXPECT_EQ(body["days"][2]["sessions"], 2);
    EXPECT_EQ(body["install_id"], context->storage()->identifier(QStringLiteral("install-id")).toStdString());

    EXPECT_TRUE(logHas(QStringLiteral("sent 3 day(s)")));
    const ORVTelemetryFile ownAfter = telemetry->currentFile();
    // Today was sent too, but it can still grow, so it is not marked as sent and stays on disk.
    // Only the days up to March 6 are completed.
    EXPECT_EQ(ownAfter.lastSentDay, QStringLiteral("2024-03-06"));
    ASSERT_EQ(ownAfter.days.size(), 1);
    EXPECT_EQ(ownAfter.days[0].day, QStringLiteral("2024-03-07"));
    const ORVTelemetryFile helperAfter = *readDayFile(QStringLiteral("helper"));
    EXPECT_EQ(helperAfter.lastSentDay, QStringLiteral("2024-03-06"));
    EXPECT_EQ(helperAfter.days.size(), 2); // today's and the ignored bad key
    EXPECT_EQ(telemetry->currentSchedule().failures, 0);
    EXPECT_FALSE(telemetry->currentSchedule().wantsSend);

    // The next upload waits its spacing even when asked for.
    service.on("POST", "/v1/telemetry", Answer::json(200, "{}"));
    telemetry->flush();
    // 300 s is still inside the spacing between sends, so flush() leaves a request waiting and the
    // service sees nothing new.
    clock.advance(300);
    tickAndSettle();
    EXPECT_EQ(service.requests().size(), 1u);
}

TEST_F(ORVTelemetryTest, ABacklogLongerThanABatchSendsTheLatestDaysAndPrunesTheOlderOnes)
{
    // Two processes with thirty different earlier days each: 60 days, more than one batch holds.
    ORVTelemetryFile a, b;
    // The app gets December 1 to 30 and the helper January 1 to 30, with no day in common.
    for (int d = 0; d < 30; ++d) {
        a.days.push_back(day(QDate(2023, 12, 1).addDays(d).toString(Qt::ISODate)));
        b.days.push_back(day(QDate(2024, 1, 1).addDays(d).toString(Qt::ISODate)));
    }
    writeDayFile(QStringLiteral("app"), a);
    writeDayFile(QStringLiteral("helper"), b);
    ORVTelemetryOptions options;
    options.sendDebounce = 0.05;
    make(options);
    service.on("POST", "/v1/telemetry", Answer::json(200, "{}"));
    tickAndSettle();
    ASSERT_EQ(service.requests().size(), 1u);
    // The latest forty days travel, the newest included; the twenty oldest do not.
    const nlohmann::json first = lastBody();
    // Thirty January days plus the last ten of December, 21 to 30, make forty.
    ASSERT_EQ(first["days"].size(), 40u);
    EXPECT_EQ(first["days"][0]["day"], "2023-12-21");
    EXPECT_EQ(first["days"][39]["day"], "2024-01-30");
    // The accepted upload completes everything up to its newest day: the days
    // left out are older and go with it, from every process's file.
    ASSERT_TRUE(eventually([&] { return !telemetry->isSending(); }));
    EXPECT_TRUE(readDayFile(QStringLiteral("helper"))->days.isEmpty());
    EXPECT_EQ(readDayFile(QStringLiteral("helper"))->lastSentDay, QStringLiteral("2024-01-30"));
    EXPECT_TRUE(telemetry->currentFile().days.isEmpty());
}

// One answer of the service and the schedule state it must lead to. A backoff of 0 means that no
// wait is set at all.
struct FailureCase {
    const char* name;
    Answer answer;
    qint64 failures;
    bool wantsSend;
    double backoff; // seconds from now
};

class ORVTelemetryFailure : public ORVTelemetryTest, public ::testing::WithParamInterface<FailureCase> { };

TEST_P(ORVTelemetryFailure, MovesTheSchedule)
{
    const FailureCase& c = GetParam();
    ORVTelemetryFile own;
    own.days = { day(QStringLiteral("2024-03-06")), day(QStringLiteral("2024-03-07")) };
    writeDayFile(QStringLiteral("app"), own);
    ORVTelemetryFile helper;
    helper.days = { day(QStringLiteral("2024-03-06")) };
    writeDayFile(QStringLiteral("helper"), helper);
    make();
    service.on("POST", "/v1/telemetry", c.answer);
    tickAndSettle();
    // The network layer may try a dropped request once more on its own.
    ASSERT_GE(service.requests().size(), 1u);

    const ORVTelemetrySchedule s = telemetry->currentSchedule();
    EXPECT_EQ(s.failures, c.failures);
    EXPECT_EQ(s.wantsSend, c.wantsSend);
    if (c.backoff > 0) {
        EXPECT_EQ(s.notBefore, kTelemetryNow + c.backoff);
    } else {
        EXPECT_EQ(s.notBefore, std::nullopt);
    }
    EXPECT_TRUE(logHas(QStringLiteral("not sent: ")));
    // In the cases below only the refusal leaves the count at 0, so it serves as the marker for
    // that case.
    const bool refused = c.failures == 0;
    // A refusal drops this process's finished days only; a failure keeps everything.
    EXPECT_EQ(telemetry->currentFile().days.size(), refused ? 1 : 2);
    // Even the dropped days are not marked as sent, since the service accepted none of them.
    EXPECT_EQ(telemetry->currentFile().lastSentDay, std::nullopt);
    // An accepted upload prunes the files of other processes; a refused or failed one must leave
    // them alone.
    EXPECT_EQ(readDayFile(QStringLiteral("helper"))->days.size(), 1);
}

// A Retry-After hint takes the place of the computed 720 s, so the 429 case waits 120 s. The case
// names become part of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ORVTelemetryFailure,
    ::testing::Values(FailureCase { "refused400", Answer::json(400, "{\"error\":\"bad_batch\"}"), 0, false, 0 },
        FailureCase { "serverError500", Answer::json(500, "{}"), 1, true, 900 * 0.8 },
        FailureCase { "busyWithHint", Answer::json(429, "{}", { { "Retry-After", "120" } }), 1, true, 120 },
        FailureCase { "droppedConnection", Answer::closeConnection(), 1, true, 900 * 0.8 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ORVTelemetryTest, WithdrawnConsentEmptiesEverythingEvenFromAnotherProcess)
{
    make();
    telemetry->countSession();
    // Called for its effect: it puts app.json on disk without waiting for the delayed save.
    telemetry->fileSnapshot();
    ASSERT_TRUE(telemetryFiles().contains(QStringLiteral("app.json")));
    QFile other(root + QStringLiteral("/Telemetry/notes.txt"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    // Another process's consent store turns usage off.
    ORVConsent elsewhere(std::make_shared<ORVStorage>(ORVStorageLocation::custom(root)), ORVConsentDefaults {});
    elsewhere.setUsage(false);
    // The withdrawal was made through a separate consent object over the same root. The next tick
    // must pick it up from there, clear the counts in memory and delete the day files.
    telemetry->runTick();
    EXPECT_TRUE(telemetry->currentFile().days.isEmpty());
    // Only day files go: a file of another kind in the same directory stays.
    EXPECT_EQ(telemetryFiles(), QStringList { QStringLiteral("notes.txt") });
}

TEST_F(ORVTelemetryTest, OtherProcessesDayFilesMergeIntoOneUpload)
{
    make();
    telemetry->countSession();
    telemetry->fileSnapshot();
    orv::test::runChildren(QStringLiteral("telemetry"), root, 2);
    // The children count on the real date; this process on its fake one.
    const auto batch = telemetry->fileSnapshot();
    ASSERT_TRUE(batch.has_value());
    // One session from this process and ten from the two children, summed over all days because
    // the real and the fake date differ.
    qint64 sessions = 0;
    for (const auto& day : batch->days)
        sessions += day.sessions;
    EXPECT_EQ(sessions, 11);
    // Both helpers counted the same: one merged entry counting both.
    qint64 helperRuns = 0;
    for (const auto& e : batch->events) {
        if (e.name == QStringLiteral("helper_ran"))
            helperRuns += e.count;
    }
    EXPECT_EQ(helperRuns, 2);
    for (const QString& name : { QStringLiteral("helper0.json"), QStringLiteral("helper1.json") })
        EXPECT_EQ(orv::test::permissions(root + QStringLiteral("/Telemetry/") + name), 0600) << name.toStdString();
}

TEST_F(ORVTelemetryTest, ResetStartsOverWithANewInstall)
{
    make();
    const QString before = telemetry->installId();
    telemetry->countSession();
    // This tick may start an upload that is still under way at the reset, and none of it may show
    // up afterwards.
    telemetry->runTick();
    // This is the component's own reset(), not the shared pointer's, which other tests use to drop
    // the component.
    telemetry->reset();
    EXPECT_NE(telemetry->installId(), before);
    EXPECT_TRUE(telemetry->currentFile().days.isEmpty());
    EXPECT_EQ(telemetry->currentSchedule(), ORVTelemetrySchedule {});
    EXPECT_TRUE(telemetryFiles().isEmpty());
    telemetry->countSession();
    EXPECT_EQ(telemetry->currentFile().days.size(), 1);
}

TEST_F(ORVTelemetryTest, ADamagedDayFileNeverCrashesAndStartsEmpty)
{
    QDir().mkpath(root + QStringLiteral("/Telemetry"));
    QFile f(root + QStringLiteral("/Telemetry/app.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Well-formed JSON with a wrong type: sessions is text, so the record cannot be used and
    // counting starts from nothing.
    f.write(R"({"days":[{"day":"2024-03-07","sessions":"many"}]})");
    f.close();
    make();
    telemetry->countSession();
    EXPECT_EQ(telemetry->currentFile().days.value(0).sessions, 1);

    // Counters at the top of the range saturate instead of overflowing.
    telemetry.reset();
    ORVTelemetryFile file;
    // Two sums would overflow here: one more session in this process, and the merge with the
    // helper's equal file.
    ORVDayRecord r = day(QStringLiteral("2024-03-07"), std::numeric_limits<qint64>::max());
    r.hangs = std::numeric_limits<qint64>::max();
    file.days = { r };
    writeDayFile(QStringLiteral("app"), file);
    writeDayFile(QStringLiteral("helper"), file);
    make();
    telemetry->countSession();
    const auto snapshot = telemetry->fileSnapshot();
    ASSERT_TRUE(snapshot.has_value());
    // The snapshot also cuts the saturated total down to a limit of 100000 sessions for the day.
    EXPECT_EQ(snapshot->days[0].sessions, 100'000);
}

TEST_F(ORVTelemetryTest, SpansRecordOnceAndNotAfterTheComponentIsGone)
{
    make();
    auto span = telemetry->span(QStringLiteral("open_window"));
    span->end();
    span->end();
    EXPECT_EQ(telemetry->currentFile().days.value(0).spans.value(0).count, 1);
    auto late = telemetry->span(QStringLiteral("later"));
    telemetry.reset();
    late->end(); // nothing to record into; no crash

    make();
    // The exception reaches the caller and the span is still recorded. The lambda names its return
    // type because a body that only throws would be deduced as void.
    EXPECT_THROW(telemetry->measure(QStringLiteral("work"), []() -> int { throw std::runtime_error("x"); }), std::runtime_error);
    EXPECT_EQ(telemetry->currentFile().days.value(0).spans.value(0).name, QStringLiteral("work"));
}

TEST_F(ORVTelemetryTest, AnAsynchronousBodyIsTimedUntilItEnds)
{
    make();
    QPromise<void> gate;
    gate.start();
    const QFuture<void> opened = gate.future();
    // The body waits at the gate, so the test decides when the timed work ends.
    QCoro::Task<int> measured = telemetry->measure(QStringLiteral("load"), [opened]() -> QCoro::Task<int> {
        QFuture<void> wait = opened; // the closure is gone once this first waits
        co_await wait;
        co_return 7;
    });
    EXPECT_TRUE(telemetry->currentFile().days.isEmpty()); // still running: nothing recorded yet
    gate.finish();
    EXPECT_EQ(orv::test::wait(std::move(measured)), 7);
    EXPECT_EQ(telemetry->currentFile().days.value(0).spans.value(0).name, QStringLiteral("load"));

    QCoro::Task<> failing = telemetry->measure(QStringLiteral("save"), []() -> QCoro::Task<> {
        throw std::runtime_error("x");
        // Never reached, but it makes the lambda a coroutine: the exception is kept in the task
        // and thrown when that is awaited, not at the call.
        co_return;
    });
    EXPECT_THROW(orv::test::wait(std::move(failing)), std::runtime_error);
    const QList<ORVSpanHistogram> spans = telemetry->currentFile().days.value(0).spans;
    ASSERT_EQ(spans.size(), 2);
    EXPECT_EQ(spans[1].name, QStringLiteral("save"));
}

TEST_F(ORVTelemetryTest, CrashedSessionsCountOnTheirOwnDayOnly)
{
    ORVTelemetryFile file;
    file.days = { day(QStringLiteral("2024-03-05")) };
    writeDayFile(QStringLiteral("app"), file);
    make();
    // Noon on March 5, a day with a record: the crash is added there and not to today.
    telemetry->countCrash(kTelemetryNow - 2 * 86400);
    telemetry->countCrash(kTelemetryNow - 86400); // no record that day: not counted
    // Unlike a past day, today gets a record when it has none, so the file ends up with March 5
    // and March 7.
    telemetry->countCrash(kTelemetryNow);
    const ORVTelemetryFile after = telemetry->currentFile();
    ASSERT_EQ(after.days.size(), 2);
    EXPECT_EQ(after.days[0].crashedSessions, 1);
    EXPECT_EQ(after.days[1].crashedSessions, 1);
}

TEST_F(ORVTelemetryTest, ARefusedListIsLogged)
{
    make();
    // The default schema let undeclared dimensions and metrics through in the first test, but a
    // list has to be declared.
    telemetry->setList(QStringLiteral("devices"), { { { QStringLiteral("kind"), QStringLiteral("pad") } } });
    // The result is dropped: the call makes sure that setList() has been worked through before the
    // log is read.
    telemetry->currentFile();
    EXPECT_TRUE(logHas(QStringLiteral("refused: list devices is not in the schema")));
}

} // namespace
