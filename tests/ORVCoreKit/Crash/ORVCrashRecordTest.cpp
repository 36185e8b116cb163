/*
 * Checks how crash records and the crash guard's state go to JSON and back, and the rules computed
 * from their fields. The record tests start from the same small record and change only the fields
 * their rule depends on, so a failure points at that field. Decoding is tested at two levels: one
 * record throws on bad input, while the list reader turns the same input into an empty list. These
 * are plain values, with no storage or clock set up.
 */
#include "ORVCoreKit/Crash/ORVCrashRecord.h"

#include "ORVCoreKit/Storage/ORVJSON.h"

#include "TestSupport/QtPrinters.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <csignal>

using namespace orv;

namespace {

// Leaves the optional fields unset and picks an unclean exit, so a test has to add whatever would
// confirm or count the crash. Detection is 100 seconds after the start.
ORVCrashRecord minimal()
{
    ORVCrashRecord r;
    r.id = QStringLiteral("app-42-1700000000");
    r.process = QStringLiteral("app");
    r.pid = 42;
    r.started = Instant::fromUnix(1700000000);
    r.detected = Instant::fromUnix(1700000100);
    r.version = QStringLiteral("1.0");
    r.build = QStringLiteral("100");
    r.startup = true;
    r.evidence = ORVCrashRecord::Evidence::uncleanExit;
    return r;
}

TEST(ORVCrashRecord, RecordWithoutOptionalsHasExactlyTenKeysAndRoundTrips)
{
    const nlohmann::json j = minimal().toJSON();
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it)
        keys.push_back(it.key());
    // Sorting lets the comparison check which keys exist without depending on the order the JSON
    // object yields them.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string> { "build", "detected", "evidence", "id", "pid", "process", "started", "startup", "status", "version" }));
    EXPECT_EQ(j["evidence"], "unclean_exit");
    EXPECT_EQ(ORVCrashRecord::fromJSON(j), minimal());

    // Fills in the optional fields too, so one that is dropped or changed on the way through JSON
    // breaks the equality at the end.
    ORVCrashRecord full = minimal();
    full.evidence = ORVCrashRecord::Evidence::systemReport;
    full.crashedAt = Instant::fromUnix(1700000050);
    full.signal = SIGSEGV;
    full.exceptionName = QStringLiteral("E");
    full.exceptionReason = QStringLiteral("R");
    full.stack = ORVReport::Stack { { { QStringLiteral("Crashed thread"), true, { { 0, 16, QStringLiteral("abort") } } } } };
    full.images = QList<ORVReport::Image> { { QStringLiteral("libc.so.6"), QStringLiteral("u"), QStringLiteral("x86_64") } };
    full.handlerLog = QStringLiteral("ORVCRASH 1");
    full.breadcrumbs = QList<ORVBreadcrumb> { ORVBreadcrumb::make(Instant::fromUnix(1700000001), QStringLiteral("ui"), ORVBreadcrumbLevel::info, QStringLiteral("m"), {}) };
    full.systemReport = QStringLiteral("stridelog-1.ips");
    full.status = ORVCrashRecord::Status::sent;
    full.reportID = QStringLiteral("r1");
    full.countedInUsage = true;
    const nlohmann::json fj = full.toJSON();
    EXPECT_EQ(fj["evidence"], "system_report");
    EXPECT_EQ(ORVCrashRecord::fromJSON(fj), full);
}

TEST(ORVCrashRecord, UnknownStatusOrMissingKeyMakesTheRecordsFileReadAsEmpty)
{
    nlohmann::json bad = minimal().toJSON();
    bad["status"] = "Pending";
    EXPECT_THROW(ORVCrashRecord::fromJSON(bad), ORVDecodingError);
    // One unreadable record empties the list, even though the record before it is valid.
    EXPECT_TRUE(ORVCrashRecord::listFrom(nlohmann::json::array({ minimal().toJSON(), bad })).isEmpty());
    nlohmann::json missing = minimal().toJSON();
    missing.erase("build");
    EXPECT_THROW(ORVCrashRecord::fromJSON(missing), ORVDecodingError);
    // A value that is not an array, or no value, also reads as no records instead of throwing.
    EXPECT_TRUE(ORVCrashRecord::listFrom(nlohmann::json::object()).isEmpty());
    EXPECT_TRUE(ORVCrashRecord::listFrom(std::nullopt).isEmpty());
}

TEST(ORVCrashRecord, SignalNamesFollowThisSystemsNumbers)
{
    // SIGKILL, SIGTERM and SIGUSR1 get no name and fall back to their number. The expected 10 for
    // SIGUSR1 is the common Linux value; macOS uses 30.
    const std::vector<std::pair<int, const char*>> cases { { SIGABRT, "SIGABRT" }, { SIGSEGV, "SIGSEGV" }, { SIGBUS, "SIGBUS" }, { SIGILL, "SIGILL" },
        { SIGFPE, "SIGFPE" }, { SIGTRAP, "SIGTRAP" }, { SIGSYS, "SIGSYS" }, { SIGKILL, "signal 9" }, { SIGTERM, "signal 15" }, { SIGUSR1, "signal 10" } };
    for (const auto& [number, name] : cases) {
        ORVCrashRecord r = minimal();
        r.signal = number;
        EXPECT_EQ(r.signalDescription(), QString::fromLatin1(name)) << number;
    }
    EXPECT_EQ(minimal().signalDescription(), std::nullopt);
}

TEST(ORVCrashRecord, OccurrenceAndCountingRules)
{
    ORVCrashRecord r = minimal();
    r.exceptionReason = QString(600, QLatin1Char('x'));
    // Without a crash time the occurrence takes the detection time. Its reason is cut from 600
    // characters to 500.
    EXPECT_EQ(r.occurrence().time, r.detected);
    EXPECT_EQ(r.occurrence().reason->size(), 500);
    r.crashedAt = Instant::fromUnix(1700000050);
    EXPECT_EQ(r.occurrence().time, *r.crashedAt);

    EXPECT_FALSE(minimal().needsUsageCount()); // an unclean exit is never counted
    EXPECT_FALSE(minimal().isConfirmed());
    ORVCrashRecord signal = minimal();
    signal.evidence = ORVCrashRecord::Evidence::signal;
    EXPECT_TRUE(signal.needsUsageCount());
    // Unset and false both mean not yet counted; only true stops the count.
    signal.countedInUsage = false;
    EXPECT_TRUE(signal.needsUsageCount());
    signal.countedInUsage = true;
    EXPECT_FALSE(signal.needsUsageCount());
    // Clears the flag so that the dismissed status alone decides the next result.
    signal.countedInUsage.reset();
    signal.status = ORVCrashRecord::Status::dismissed;
    EXPECT_FALSE(signal.needsUsageCount());
    ORVCrashRecord withReport = minimal();
    // The name of a system report is enough to confirm a record, even one whose evidence is still
    // an unclean exit.
    withReport.systemReport = QStringLiteral("a.ips");
    EXPECT_TRUE(withReport.isConfirmed());
}

TEST(ORVCrashGuardState, HoldLastsSixHoursForItsBuildOnly)
{
    const ORVCrashGuardState::Hold hold { Instant::fromUnix(1000), QStringLiteral("1.0"), QStringLiteral("100"), 2, std::nullopt };
    // 21540 seconds is one minute inside the limit; at exactly 21600 the hold is already over.
    EXPECT_TRUE(ORVCrashLoopPolicy::holdApplies(hold, QStringLiteral("100"), hold.since + (6 * 3600 - 60)));
    EXPECT_FALSE(ORVCrashLoopPolicy::holdApplies(hold, QStringLiteral("100"), hold.since + 21600));
    EXPECT_FALSE(ORVCrashLoopPolicy::holdApplies(hold, QStringLiteral("101"), hold.since + 1));
    EXPECT_TRUE(ORVCrashLoopPolicy::holdApplies(hold, QStringLiteral("100"), hold.since - 3600)); // clock set back

    ORVCrashGuardState state;
    EXPECT_EQ(ORVJSON::encode(state.toJSON()), QByteArray("{}"));
    state.hold = hold;
    state.lastStable = Instant::fromUnix(900);
    EXPECT_EQ(ORVCrashGuardState::fromJSON(state.toJSON()), state);
    // An unset optional leaves its key out instead of writing null.
    EXPECT_FALSE(state.toJSON()["hold"].contains("reporterOpenedAt"));
    EXPECT_EQ(ORVCrashGuardState::from(nlohmann::json("garbage")), ORVCrashGuardState {});
}

} // namespace
