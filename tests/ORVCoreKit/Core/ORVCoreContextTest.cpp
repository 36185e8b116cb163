/*
 * Checks the values that the core's context derives from its configuration, the bundle, the clock
 * and files below the storage root. A test builds a context with make(), places files by hand
 * where the kit would keep them, and reads the derived value back. Several contexts built over the
 * same root stand for later runs of the same app. The fake clock moves forwards and backwards to
 * test dates without waiting. Broken files are expected to give an empty or zero value, or to be
 * replaced, and not to fail.
 */
#include "ORVCoreKit/Core/ORVCoreContext.h"

#include "ORVCoreKit/Core/ORVCoreComponents.h"
#include "ORVCoreKit/Crash/ORVCrashRecord.h"
#include "ORVCoreKit/Log/ORVLog.h"
#include "ORVCoreKit/Storage/ORVJSON.h"
#include "ORVCoreKit/Storage/ORVStorage.h"

#include "KitTestSupport.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QDir>
#include <QFile>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace orv;
using stridelog::Instant;
using stridelog::test::TempDir;

namespace {

class ORVCoreContextTest : public ::testing::Test {
protected:
    ORVConfiguration config()
    {
        ORVConfiguration c(QStringLiteral("stridelog"), QStringLiteral("pk"));
        c.storage = ORVStorageLocation::custom(root);
        return c;
    }
    // Each call builds a new context over the same root and clock, so a second call acts like the
    // next run of the app.
    std::unique_ptr<ORVCoreContext> make(ORVBundle bundle = {}) { return std::make_unique<ORVCoreContext>(config(), bundle, clock.clock()); }
    void writeFile(const QString& relative, const QByteArray& bytes)
    {
        // Opening a QFile for writing does not create folders, so the parent, for example
        // CrashGuard, is made first.
        QDir().mkpath(QFileInfo(root + QLatin1Char('/') + relative).path());
        QFile f(root + QLatin1Char('/') + relative);
        // ASSERT_TRUE works in functions that return void, which is why this helper hands back no
        // result.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readFile(const QString& relative)
    {
        QFile f(root + QLatin1Char('/') + relative);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    TempDir temp;
    QString root = temp.file(QStringLiteral("root"));
    test::FakeClock clock { Instant::fromUnix(1772357400) };
};

TEST_F(ORVCoreContextTest, FirstRunRecordsTheInstallDateAndLaterRunsKeepIt)
{
    auto first = make();
    EXPECT_EQ(first->installedAt(), clock.now());
    // The date is stored as a JSON string, so the quotation marks belong to the file content.
    EXPECT_EQ(readFile(QStringLiteral("installed-at")), QByteArray("\"2026-03-01T09:30:00Z\""));
    EXPECT_EQ(test::permissions(root + QStringLiteral("/installed-at")), 0600);
    clock.advance(86400);
    auto second = make();
    EXPECT_EQ(second->installedAt(), Instant::fromUnix(1772357400));
    // This is neither JSON nor a date. The context then treats the run as a first one and writes
    // the current time, by now one day later: 2026-03-02T09:30:00Z.
    writeFile(QStringLiteral("installed-at"), "yesterday");
    auto third = make();
    EXPECT_EQ(third->installedAt(), clock.now());
    EXPECT_EQ(readFile(QStringLiteral("installed-at")), QByteArray("\"2026-03-02T09:30:00Z\""));
}

TEST_F(ORVCoreContextTest, ContextValuesAreCutAndBounded)
{
    auto c = make();
    c->setValue(QString(250, QLatin1Char('v')), QStringLiteral("long"));
    EXPECT_EQ(c->values().value(QStringLiteral("long")).size(), 200);
    // Setting no value removes the key.
    c->setValue(std::nullopt, QStringLiteral("long"));
    EXPECT_FALSE(c->values().contains(QStringLiteral("long")));
    // The number is padded to two digits so that the keys sort in the order they are added, key00
    // to key31. Unpadded, key9 would sort after key31 and the eviction checks below would pick
    // another key.
    for (int i = 0; i < 32; ++i)
        c->setValue(QStringLiteral("x"), QStringLiteral("key%1").arg(i, 2, 10, QLatin1Char('0')));
    // The newest entry has the largest key: it is the one that goes.
    c->setValue(QStringLiteral("x"), QStringLiteral("zzz"));
    EXPECT_EQ(c->values().size(), 32);
    EXPECT_FALSE(c->values().contains(QStringLiteral("zzz")));
    // This is again a 33rd entry. It sorts first, so it stays, and key31, now the largest key, is
    // dropped.
    c->setValue(QStringLiteral("x"), QStringLiteral("aaa"));
    EXPECT_TRUE(c->values().contains(QStringLiteral("aaa")));
    EXPECT_FALSE(c->values().contains(QStringLiteral("key31")));
}

TEST_F(ORVCoreContextTest, NamesAndProcessIds)
{
    ORVBundle bundle;
    bundle.name = QStringLiteral("Stridelog");
    EXPECT_EQ(make(bundle)->appDisplayName(), QStringLiteral("Stridelog"));
    bundle.displayName = QStringLiteral("Stridelog Odometer");
    EXPECT_EQ(make(bundle)->appDisplayName(), QStringLiteral("Stridelog Odometer"));
    // With an empty bundle the name falls back to the configured app identifier; before that come
    // the display name and then the bundle name.
    EXPECT_EQ(make()->appDisplayName(), QStringLiteral("stridelog"));
    EXPECT_EQ(make()->processIDs(), QList<QString> { QStringLiteral("app") });
    // The conversations' keychain item is named after the app and the host.
    EXPECT_EQ(make(bundle)->conversationsKeychainItem(QStringLiteral("com.orvoworks.stridelog.orv")),
              (ORVKeychainItem { QStringLiteral("com.orvoworks.stridelog.orv"), QStringLiteral("conversations-stridelog"),
                                 QStringLiteral("Stridelog Odometer feedback conversations") }));
}

TEST_F(ORVCoreContextTest, LogAttachmentsTakeTheRedactedTailOfEachProcessOnce)
{
    QByteArray previous, current;
    for (int i = 0; previous.size() < 300'000; ++i)
        previous += "older line " + QByteArray::number(i) + "\n";
    // The home folder stands in each line, so the redaction to ~ can be checked wherever the tail
    // is cut. The two files together exceed 700,000 bytes before redaction.
    for (int i = 0; current.size() < 400'000; ++i)
        current += "newer line " + QByteArray::number(i) + " in " + ORVStorage::homeDirectory().toUtf8() + "/x\n";
    writeFile(QStringLiteral("Logs/app.log.1"), previous);
    writeFile(QStringLiteral("Logs/app.log"), current);
    auto c = make();
    // The name app is given twice and helper has no log, yet one attachment is expected:
    // duplicates are merged and a process without a file adds nothing.
    const auto attachments = c->logAttachments({ QStringLiteral("app"), QStringLiteral("helper"), QStringLiteral("app") });
    ASSERT_EQ(attachments.size(), 1);
    const auto& a = attachments[0];
    EXPECT_EQ(a.name, QStringLiteral("app.log"));
    EXPECT_EQ(a.type, ORVReport::Attachment::Kind::log);
    EXPECT_EQ(a.contentType, QStringLiteral("text/plain"));
    EXPECT_EQ(a.encoding, QStringLiteral("utf8"));
    // The tail reaches back from app.log into the older app.log.1 and begins at the start of a
    // line, not in the middle of one.
    EXPECT_TRUE(a.content.startsWith(QStringLiteral("older line ")));
    EXPECT_TRUE(a.content.endsWith(QStringLiteral(" in ~/x\n")));
    EXPECT_FALSE(a.content.contains(ORVStorage::homeDirectory() + QLatin1Char('/')));
}

TEST_F(ORVCoreContextTest, TargetingValues)
{
    ORVBundle bundle;
    bundle.shortVersion = QStringLiteral("2.1");
    bundle.build = QStringLiteral("1234");
    auto c = make(bundle);
    // Written after the context was made, so the count has to be read when the targeting values
    // are asked for.
    writeFile(QStringLiteral("sessions"), "7");
    // 36 hours are one and a half days, and whole days are counted: 1.
    clock.advance(36 * 3600);
    ORVTargetingContext t = c->targetingContext();
    EXPECT_EQ(t.build, 1234);
    EXPECT_EQ(t.version, QStringLiteral("2.1"));
    EXPECT_EQ(t.channel, QStringLiteral("stable"));
    EXPECT_EQ(t.language, QStringLiteral("en"));
    EXPECT_EQ(t.daysSinceInstall, 1);
    EXPECT_EQ(t.sessions, 7);
    EXPECT_EQ(t.installID, c->storage()->identifier(QStringLiteral("install-id")));
    // The clock now stands 4 hours before the install date, since 36 - 40 = -4. The result stays
    // at 0 instead of going negative.
    clock.advance(-40 * 3600);
    EXPECT_EQ(c->targetingContext().daysSinceInstall, 0);
    // A build that is not a whole number gives 0: a dotted version, an empty text, trailing
    // letters, and a 20-digit number too large for 64 bits.
    for (const char* build : { "1.2", "", "12a", "99999999999999999999" }) {
        bundle.build = QString::fromLatin1(build);
        EXPECT_EQ(make(bundle)->targetingContext().build, 0) << build;
    }
    // A negative number is still a valid integer and is passed on as it is.
    bundle.build = QStringLiteral("-3");
    EXPECT_EQ(make(bundle)->targetingContext().build, -3);
    writeFile(QStringLiteral("sessions"), "\"many\"");
    EXPECT_EQ(c->targetingContext().sessions, 0);
}

// A capture that does nothing. The tests below need it merely to be present, because crash records
// are read when a capture is set.
struct NoCrashCapture : ORVCrashCapture {
    void prepareLaunch() override { }
    bool hasReportingFront() const override { return false; }
    ORVLaunchCheck checkLaunch(ORVBreadcrumbs&) override { return {}; }
    void setLaunchHeld(bool) override { }
    bool isLaunchHeld() const override { return false; }
    void markPendingCrashesCounted(const QString&, const std::function<void(Instant)>&) override { }
    void sendPendingSilently() override { }
    QObject* reportingFront() override { return nullptr; }
    bool claimReporterOpening() override { return false; }
    void openReporterHelper(const QString&, bool) override { }
    void startHangDetector(double, std::function<void(const ORVHang&)>, std::function<void(ORVHangDiscardReason, double)>) override { }
    std::optional<ORVCapturedStack> captureCurrentStack(int) override { return std::nullopt; }
    ORVCapturedStack makeStack(const QList<ORVStackThreadAddresses>&) override { return {}; }
    void clearCrashRecords() override { }
};

// Fills a complete record that survives encoding and decoding; the identifier is the one thing
// that differs between calls.
ORVCrashRecord crashRecord(const char* id)
{
    ORVCrashRecord r;
    r.id = QString::fromLatin1(id);
    r.process = QStringLiteral("app");
    r.pid = 42;
    r.started = Instant::fromUnix(1700000000);
    r.detected = Instant::fromUnix(1700000100);
    r.version = QStringLiteral("1.0");
    r.build = QStringLiteral("100");
    r.evidence = ORVCrashRecord::Evidence::systemReport;
    return r;
}

TEST_F(ORVCoreContextTest, CrashRecordsNeedACrashGuard)
{
    // The file is valid, so the empty result comes from the missing capture and not from its
    // content.
    writeFile(QStringLiteral("CrashGuard/crashes.json"), ORVJSON::encode(ORVCrashRecord::listJSON({ crashRecord("a") })));
    EXPECT_TRUE(make()->crashRecords().isEmpty());
}

// The file is one list: a record that does not decode spoils the whole of
// it, as any other reader of the file sees it.
TEST_F(ORVCoreContextTest, CrashRecordsAreDecodedAsAWholeList)
{
    // The context receives a plain pointer to this local object. It is declared before the context
    // so that it outlives it, and it is detached at the end.
    NoCrashCapture capture;
    auto c = make();
    c->setCrashCapture(&capture);
    EXPECT_TRUE(c->crashRecords().isEmpty()) << "no file";
    nlohmann::json list = ORVCrashRecord::listJSON({ crashRecord("a"), crashRecord("b") });
    writeFile(QStringLiteral("CrashGuard/crashes.json"), ORVJSON::encode(list));
    const QList<ORVCrashRecord> both = c->crashRecords();
    ASSERT_EQ(both.size(), 2);
    EXPECT_EQ(both[1].id, QStringLiteral("b"));
    // The added entry has none of a record's fields. The list held two good records a moment ago
    // and now yields none.
    list.push_back(nlohmann::json { { "x", 1 } });
    writeFile(QStringLiteral("CrashGuard/crashes.json"), ORVJSON::encode(list));
    EXPECT_TRUE(c->crashRecords().isEmpty());
    // Valid JSON of the wrong shape, an object where a list belongs, also gives no records.
    writeFile(QStringLiteral("CrashGuard/crashes.json"), "{}");
    EXPECT_TRUE(c->crashRecords().isEmpty());
    c->setCrashCapture(nullptr);
}

TEST_F(ORVCoreContextTest, ApplicationActivityComesFromTheHost)
{
    auto c = make();
    EXPECT_FALSE(c->isApplicationActive()); // no GUI application in this test
    // A function supplied by the host replaces the built-in answer, and a context that already
    // exists takes it up.
    c->setApplicationActiveProvider([] { return true; });
    EXPECT_TRUE(c->isApplicationActive());
}

} // namespace
