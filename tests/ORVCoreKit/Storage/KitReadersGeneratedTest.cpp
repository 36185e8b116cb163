// Generated hostile documents for every reader of the support kit's stored
// files and the service's answers: reports (both key styles), outbox entries,
// crash records and their list, the crash guard's state, consent, breadcrumbs
// and report receipts. Cut, changed bytes, values of the wrong type, out of
// range, not a number, deeply nested: each is read or refused with
// ORVDecodingError (or not parsed at all), never crashes or hangs, and is
// never taken for something else: what is read is written back the same, and
// a value no reader may take is refused or ignored.
#include "ORVCoreKit/Core/ORVConsent.h"
#include "ORVCoreKit/Crash/ORVCrashRecord.h"
#include "ORVCoreKit/Log/ORVBreadcrumb.h"
#include "ORVCoreKit/Reports/ORVOutbox.h"
#include "ORVCoreKit/Reports/ORVReport.h"
#include "ORVCoreKit/Reports/ORVReportReceipt.h"
#include "ORVCoreKit/Storage/ORVJSON.h"

#include "TestSupport/JsonMutations.h"
#include "TestSupport/QtPrinters.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <optional>

using namespace orv;
using stridelog::Instant;
using stridelog::test::expectMutantsReadFaithfullyOrRefused;
using stridelog::test::JsonMutant;
using stridelog::test::jsonMutants;

namespace {

using stridelog::test::JsonReading;
using Reading = JsonReading;

// One row of the suite: a document the reader must accept, and a closure that sorts bytes into
// same, changed or refused. Holding the reader as a std::function lets types as different as a
// report and a consent state share one test body.
struct KitReader {
    const char* name;
    QByteArray valid;
    std::function<Reading(const QByteArray& bytes)> read;
};

// Parses, then reads with `decode`; `encode` writes a reading back.
template <class T, class Decode, class Encode>
KitReader reader(const char* name, const T& sample, Decode decode, Encode encode)
{
    // The starting document comes from the kit's own encoder, so it follows the format by
    // construction and needs no edit here when a field is added. The closure captures it by value
    // because it runs long after this function has returned.
    const QByteArray valid = ORVJSON::encode(encode(sample));
    return KitReader { name, valid, [valid, decode, encode](const QByteArray& bytes) {
                          const std::optional<nlohmann::json> document = ORVJSON::parse(bytes);
                          // Bytes that are not JSON count as refused, just like a document whose
                          // values the decoder rejects.
                          if (!document)
                              return Reading::refused;
                          // An optional lets the value outlive the try block without asking T for
                          // a default constructor.
                          std::optional<T> value;
                          try {
                              // Only this first decode may refuse. An exception of another type is
                              // not caught here, so it reaches the test as a failure instead of
                              // passing for a refusal.
                              value = decode(*document);
                          } catch (const ORVDecodingError&) {
                              return Reading::refused;
                          }
                          // Whatever was accepted must survive being written and read again. This
                          // stands outside the try on purpose: if the encoder writes something the
                          // decoder rejects, the error escapes and fails the test. Values are
                          // compared instead of bytes, since a mutant may differ in spacing or key
                          // order and still mean the same.
                          EXPECT_EQ(decode(encode(*value)), *value)
                              << "read as: " << ORVJSON::encode(encode(*value)).toStdString();
                          // The baseline is the valid document as decoded, not the sample itself,
                          // so a detail lost in encoding would not make each reading look changed.
                          return *value == decode(*ORVJSON::parse(valid)) ? Reading::same : Reading::changed;
                      } };
}

ORVClientInfo readerClient()
{
    // These values are matched to fields by position and are all strings, so swapping two fields
    // in ORVClientInfo would still compile and quietly shift them.
    return { QStringLiteral("com.orvoworks.stridelog"), QStringLiteral("2.1"), QStringLiteral("214"),
        QStringLiteral("stable"), QStringLiteral("12"), QStringLiteral("6.1.0"), QStringLiteral("x86_64"),
        QStringLiteral("ThinkPad"), QStringLiteral("en_US"), QStringLiteral("app") };
}

ORVBreadcrumb breadcrumb()
{
    // Serves both as a row of its own and inside the sample report, so breadcrumbs are mutated at
    // the top level and nested.
    return ORVBreadcrumb::make(Instant::fromUnix(1772357000), QStringLiteral("ui"), ORVBreadcrumbLevel::warning,
        QStringLiteral("opened"), { { QStringLiteral("windowName"), QStringLiteral("main") } });
}

ORVReport report()
{
    // The crash, hang and error parts are all filled in although the kind names only a crash.
    // Mutants are made from what the document contains, so a part left empty here would leave its
    // nested reader untried.
    ORVReport r;
    r.kind = ORVReportKind::crash;
    r.supportId = QStringLiteral("0a1b2c3d-4e5f-6789-abcd-ef0123456789");
    r.client = readerClient();
    r.occurredAt = Instant::fromUnix(1772357400);
    r.message = QStringLiteral("It crashed");
    r.crash = ORVReport::Crash::make(QStringLiteral("app"), true,
        { ORVReport::Crash::Occurrence::make(QStringLiteral("app"), Instant::fromUnix(1772357300), QStringLiteral("2.1"),
            QStringLiteral("214"), true, QStringLiteral("SIGSEGV"), std::nullopt, QStringLiteral("bad access")) });
    r.hang = ORVReport::Hang { QStringLiteral("app"), 4200, 10, 8 };
    r.error = ORVReport::ErrorInfo::make(
        QStringLiteral("stridelog.store"), 7, QStringLiteral("StoreError"), QStringLiteral("disk full"), true);
    // The second frame holds the extremes: a negative number, the largest unsigned 64-bit value,
    // which a signed 64-bit integer or a double cannot hold exactly, and an absent name.
    r.stack = ORVReport::Stack { { { QStringLiteral("main"), true,
        { { 0, 4096, QStringLiteral("main") }, { -1, 18446744073709551615ull, std::nullopt } } } } };
    r.images = QList<ORVReport::Image> { { QStringLiteral("stridelog"), QStringLiteral("ABCD"), QStringLiteral("x86_64") } };
    r.breadcrumbs = QList<ORVBreadcrumb> { breadcrumb() };
    r.context = QMap<QString, QString> { { QStringLiteral("selectedTab"), QStringLiteral("history") } };
    r.attachments = { ORVReport::Attachment::text(QStringLiteral("app.log"), ORVReport::Attachment::Kind::log,
        QStringLiteral("line"), QStringLiteral("text/plain")) };
    return r;
}

ORVCrashRecord crashRecord()
{
    // The id repeats the process, pid and start time set below, and the times are in order:
    // started, crashed 50 seconds later, detected 50 seconds after that. Keep them consistent when
    // changing one.
    ORVCrashRecord r;
    r.id = QStringLiteral("app-42-1700000000");
    r.process = QStringLiteral("app");
    r.pid = 42;
    r.started = Instant::fromUnix(1700000000);
    r.detected = Instant::fromUnix(1700000100);
    r.version = QStringLiteral("1.0");
    r.build = QStringLiteral("100");
    r.evidence = ORVCrashRecord::Evidence::systemReport;
    r.crashedAt = Instant::fromUnix(1700000050);
    r.signal = SIGSEGV;
    r.exceptionName = QStringLiteral("E");
    r.stack = ORVReport::Stack { { { QStringLiteral("Crashed thread"), true, { { 0, 16, QStringLiteral("abort") } } } } };
    r.status = ORVCrashRecord::Status::sent;
    r.reportID = QStringLiteral("r1");
    return r;
}

std::vector<KitReader> readers()
{
    using json = nlohmann::json;
    // The entry wraps the whole sample report, so its mutants also damage a report from within its
    // envelope.
    ORVOutbox::Entry entry { QUuid(QStringLiteral("{6f1c1a52-3b7e-4b8e-9a43-0c2f1d5e8a91}")),
        Instant::fromUnix(1772357500), 3, Instant::fromUnix(1772358000), report() };
    ORVCrashGuardState guard;
    guard.lastStable = Instant::fromUnix(1700000000);
    guard.hold = ORVCrashGuardState::Hold { Instant::fromUnix(1700000200), QStringLiteral("1.0"), QStringLiteral("100"), 3,
        Instant::fromUnix(1700000300) };
    ORVConsentState consent;
    consent.crashReports = ORVCrashConsent::automatic;
    consent.errors = false;
    consent.changedAt = Instant::fromUnix(1700000400);
    // Both nested parts are present, so the issue and update readers get damaged input too.
    ORVReportReceipt receipt { QStringLiteral("r-1"), true, ORVReportReceipt::Issue { QStringLiteral("fixed"), QStringLiteral("2.2") },
        ORVReportReceipt::Update { QStringLiteral("2.2"), 220, QUrl(QStringLiteral("https://example.com/u")) } };
    // The report appears twice because its keys depend on the style. Each row must pass the same
    // style to fromJSON and toJSON; mixing them would test neither format.
    return {
        reader("StoredReport", report(), [](const json& v) { return ORVReport::fromJSON(v, ORVKeyStyle::stored); },
            [](const ORVReport& r) { return r.toJSON(ORVKeyStyle::stored); }),
        reader("ReportBody", report(), [](const json& v) { return ORVReport::fromJSON(v, ORVKeyStyle::wire); },
            [](const ORVReport& r) { return r.toJSON(ORVKeyStyle::wire); }),
        reader("OutboxEntry", entry, [](const json& v) { return ORVOutbox::Entry::fromJSON(v); },
            [](const ORVOutbox::Entry& e) { return e.toJSON(); }),
        reader("CrashRecord", crashRecord(), [](const json& v) { return ORVCrashRecord::fromJSON(v); },
            [](const ORVCrashRecord& r) { return r.toJSON(); }),
        reader("CrashGuardState", guard, [](const json& v) { return ORVCrashGuardState::fromJSON(v); },
            [](const ORVCrashGuardState& s) { return s.toJSON(); }),
        reader("Consent", consent, [](const json& v) { return ORVConsentState::fromJSON(v); },
            [](const ORVConsentState& s) { return s.toJSON(); }),
        reader("Breadcrumb", breadcrumb(), [](const json& v) { return ORVBreadcrumb::fromJSON(v); },
            [](const ORVBreadcrumb& b) { return b.toJSON(); }),
        reader("ReportReceipt", receipt, [](const json& v) { return ORVReportReceipt::fromJSON(v); },
            [](const ORVReportReceipt& r) { return r.toJSON(); }),
    };
}

// Only the TEST_P below uses this fixture. The plain TEST of the same name takes no parameter and
// runs under the bare suite name, while the parameterized one is listed as Generated/KitReaders.
class KitReaders : public ::testing::TestWithParam<KitReader> { };

TEST_P(KitReaders, HostileDocumentsAreReadFaithfullyOrRefused)
{
    const KitReader& kit = GetParam();
    // The untouched document must read as same first. Without this, a reader that refuses
    // everything would pass, since a refusal is a fine answer to a mutant.
    ASSERT_EQ(kit.read(kit.valid), Reading::same);
    expectMutantsReadFaithfullyOrRefused(kit.valid, 22, kit.read);
}

// The crash records' list keeps what it can read: never an error.
TEST(KitReaders, CrashRecordListsKeepWhatTheyCanRead)
{
    const QByteArray valid = ORVJSON::encode(ORVCrashRecord::listJSON({ crashRecord(), crashRecord() }));
    for (const JsonMutant& mutant : jsonMutants(valid, 23)) {
        SCOPED_TRACE(mutant.what);
        // Declared outside the macro, whose statement runs in a block of its own, so that the loop
        // below can still see the list.
        QList<ORVCrashRecord> records;
        // The parse result is passed on as an optional, so text that is not JSON reaches listFrom
        // as an empty one and must not throw either. An empty list is an acceptable answer, as a
        // mutant may ruin the whole document.
        ASSERT_NO_THROW(records = ORVCrashRecord::listFrom(ORVJSON::parse(mutant.bytes)));
        for (const ORVCrashRecord& record : records)
            EXPECT_EQ(ORVCrashRecord::fromJSON(record.toJSON()), record);
        // EXPECT_EQ does not leave the loop, so this stops at the first bad mutant instead of
        // repeating much the same failure for those that follow.
        if (HasFailure())
            break;
    }
}

// The row names become test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Generated, KitReaders, ::testing::ValuesIn(readers()),
    [](const ::testing::TestParamInfo<KitReader>& info) { return std::string(info.param.name); });

} // namespace
