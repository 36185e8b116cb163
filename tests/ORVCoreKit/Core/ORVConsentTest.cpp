/*
 * Checks how the user's consent choices are kept: defaults while no file exists, a small JSON file
 * after the first change, and a cached state in between. The fixture builds one consent object
 * over a storage in a temporary folder with a fake clock, so both the file bytes and the time
 * stamp can be predicted. Tests change a choice through a setter, then look at the cached state,
 * the file, or the state after reload(), which drops the cache. The last test leaves the fixture
 * and lets two child processes write to one folder.
 */
#include "ORVCoreKit/Core/ORVConsent.h"
#include "ORVCoreKit/Storage/ORVJSON.h"
#include "ORVCoreKit/Storage/ORVStorage.h"

#include "KitTestSupport.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QFile>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace orv;
using stridelog::Instant;
using stridelog::test::TempDir;

namespace {

class ORVConsentTest : public ::testing::Test {
protected:
    // The order of these members matters: the storage needs the temporary folder, and the consent
    // object needs both the storage and the clock. Members are destroyed in reverse, so the folder
    // goes last.
    TempDir temp;
    std::shared_ptr<ORVStorage> storage = std::make_shared<ORVStorage>(ORVStorageLocation::custom(temp.file(QStringLiteral("root"))));
    test::FakeClock clock { Instant::fromUnix(1772357400.75) }; // 2026-03-01T09:30:00.75Z
    ORVConsent consent { storage, ORVConsentDefaults {}, clock.clock() };

    QString file() const { return storage->path(QStringLiteral("consent.json")); }
    QByteArray fileBytes() const
    {
        QFile f(file());
        // A missing file reads as empty bytes, so a comparison with expected content fails
        // cleanly.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writeFile(const QByteArray& bytes) { storage->writeData(bytes, QStringLiteral("consent.json")); }
};

TEST_F(ORVConsentTest, NoFileGivesTheDefaultsAndWritesNothing)
{
    const ORVConsentState s = consent.state();
    EXPECT_EQ(s, (ORVConsentState { ORVCrashConsent::ask, true, true, std::nullopt }));
    // Reading the state must not create the file; a file appears after a change.
    EXPECT_FALSE(QFile::exists(file()));
}

TEST_F(ORVConsentTest, ConfiguredDefaultsApplyUntilTheFirstChange)
{
    ORVConsent custom(storage, ORVConsentDefaults { ORVCrashConsent::never, false, true }, clock.clock());
    EXPECT_EQ(custom.state().crashReports, ORVCrashConsent::never);
    EXPECT_FALSE(custom.state().errors);
}

TEST_F(ORVConsentTest, ChangeWritesTheSpecifiedFileAndStampsTheTime)
{
    consent.set([](ORVConsentState& s) {
        s.crashReports = ORVCrashConsent::automatic;
        s.usage = false;
    });
    // The comparison covers the whole file: sorted keys, no spaces, and a time cut to whole
    // seconds. The clock stands at 09:30:00.75, which becomes 09:30:00Z and is not rounded up to
    // 09:30:01Z.
    EXPECT_EQ(fileBytes(), QByteArray(R"({"changedAt":"2026-03-01T09:30:00Z","crashReports":"automatic","errors":true,"usage":false})"));
    EXPECT_EQ(test::permissions(file()), 0600);
    EXPECT_EQ(test::permissions(storage->root()), 0700);
    EXPECT_EQ(test::permissions(storage->lockPath()), 0600);
    // The process keeps the exact time until the cache is dropped.
    EXPECT_EQ(consent.state().changedAt, Instant::fromUnix(1772357400.75));
    // From here the state comes from the file, so the 0.75 s that the cache still held is gone.
    consent.reload();
    EXPECT_EQ(consent.state().changedAt, Instant::fromUnix(1772357400.0));
    EXPECT_EQ(consent.state().crashReports, ORVCrashConsent::automatic);
}

struct BadFile {
    const char* name;
    const char* content;
};

class ORVConsentBadFile : public ORVConsentTest, public ::testing::WithParamInterface<BadFile> { };

TEST_P(ORVConsentBadFile, FallsBackToTheDefaultsAndLeavesTheFile)
{
    writeFile(GetParam().content);
    EXPECT_EQ(consent.state(), ORVConsentState::fromDefaults(ORVConsentDefaults {}));
    EXPECT_EQ(fileBytes(), QByteArray(GetParam().content));
}

// The lambda turns the name of a case into a test name suffix, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Files, ORVConsentBadFile,
    ::testing::Values(BadFile { "unknownWord", R"({"crashReports":"sometimes","errors":true,"usage":true})" },
        BadFile { "missingKey", R"({"crashReports":"ask","errors":true})" }, BadFile { "wrongType", R"({"crashReports":"ask","errors":"yes","usage":true})" },
        BadFile { "badDate", R"({"changedAt":"yesterday","crashReports":"ask","errors":true,"usage":true})" },
        BadFile { "notJSON", "{{{" }, BadFile { "array", "[]" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ORVConsentTest, FileWithoutDateAndWithFractionsAndExtraKeysDecodes)
{
    // The unknown key "future" is ignored, and a missing changedAt gives no date instead of
    // spoiling the file.
    writeFile(R"({"crashReports":"never","errors":false,"usage":true,"future":1})");
    EXPECT_EQ(consent.state(), (ORVConsentState { ORVCrashConsent::never, false, true, std::nullopt }));
    writeFile(R"({"changedAt":"2026-03-01T09:30:00.250Z","crashReports":"ask","errors":true,"usage":false})");
    // The state read above is cached, so the second file would go unseen without this call.
    consent.reload();
    EXPECT_EQ(consent.state().changedAt, Instant::fromUnix(1772357400.25));
}

TEST_F(ORVConsentTest, SettersChangeOneChoice)
{
    consent.setCrashReports(ORVCrashConsent::never);
    // Turning automatic off leads to ask, not back to the earlier never.
    consent.setCrashReportsAutomatic(false);
    EXPECT_EQ(consent.state().crashReports, ORVCrashConsent::ask);
    consent.setCrashReportsAutomatic(true);
    EXPECT_EQ(consent.state().crashReports, ORVCrashConsent::automatic);
    consent.setErrors(false);
    consent.setUsage(false);
    consent.reload();
    EXPECT_EQ(consent.state(), (ORVConsentState { ORVCrashConsent::automatic, false, false, Instant::fromUnix(1772357400.0) }));
}

TEST_F(ORVConsentTest, SettingTheSameValueStillRewritesAndAnnounces)
{
    int notifications = 0;
    std::optional<ORVConsentState> seen;
    QObject::connect(&consent, &ORVConsent::didChange, [&](ORVConsent* c) {
        ++notifications;
        seen = c->state(); // observers may read without deadlock
    });
    consent.setUsage(true);
    const QByteArray first = fileBytes();
    // Both changes set the same value, so the time stamp alone makes the two files differ:
    // 09:30:00Z against 09:30:05Z.
    clock.advance(5);
    consent.setUsage(true);
    EXPECT_EQ(notifications, 2);
    EXPECT_NE(fileBytes(), first);
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->changedAt, clock.now());
}

TEST_F(ORVConsentTest, ObserverMayChangeConsentAgain)
{
    bool once = false;
    QObject::connect(&consent, &ORVConsent::didChange, [&](ORVConsent* c) {
        // The change made in here announces again and enters this observer a second time. The flag
        // ends that chain after one round.
        if (!once) {
            once = true;
            c->setErrors(false);
        }
    });
    consent.setUsage(false);
    EXPECT_FALSE(consent.state().errors);
}

TEST_F(ORVConsentTest, FailedWriteKeepsTheChoiceInMemoryAndStillAnnounces)
{
    // A file where the root folder should be makes every write fail.
    QFile blocker(temp.file(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The root lies below a regular file, so its folder cannot be created.
    auto blockedStorage = std::make_shared<ORVStorage>(ORVStorageLocation::custom(temp.file(QStringLiteral("blocked/root"))));
    ORVConsent blocked(blockedStorage, ORVConsentDefaults {}, clock.clock());
    int notifications = 0;
    QObject::connect(&blocked, &ORVConsent::didChange, [&] { ++notifications; });
    blocked.setErrors(false);
    EXPECT_FALSE(blocked.state().errors);
    EXPECT_EQ(notifications, 1);
}

TEST(ORVConsentProcesses, TwoProcessesChangingAtOnceLeaveOneWholeState)
{
    TempDir temp;
    test::runChildren(QStringLiteral("consent"), temp.path(), 2);
    auto storage = std::make_shared<ORVStorage>(ORVStorageLocation::custom(temp.path()));
    const auto document = storage->readJSON(QStringLiteral("consent.json"));
    ASSERT_TRUE(document.has_value());
    const ORVConsentState s = ORVConsentState::fromJSON(*document);
    // A mix of both, such as automatic with errors off, matches neither condition and would show
    // that the two writers' fields were blended.
    const bool first = s.crashReports == ORVCrashConsent::automatic && s.errors && s.usage;
    const bool second = s.crashReports == ORVCrashConsent::never && !s.errors && !s.usage;
    EXPECT_TRUE(first || second) << ORVJSON::encode(*document).toStdString();
}

} // namespace
