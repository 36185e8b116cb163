// Observers of a setting key, over the in-memory store and over a real INI
// file: each real change of a key reaches that key's observers once, with the
// value a read gives; writes that change nothing, and writes to other keys,
// reach nobody.
#include "StridelogFeatures/Settings/SettingKeys.h"
#include "StridelogFeatures/Settings/SettingsStore.h"
#include "StridelogFeatures/Settings/UserDefaultsSettingsStore.h"

#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace stridelog;

namespace {

struct StoreKind {
    const char* name;
    // Gets the fixture's folder so that a store with a file has a place of its own in each test.
    std::function<std::unique_ptr<SettingsStore>(const test::TempDir&)> make;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in messages.
// Without it the struct would appear as raw bytes.
void PrintTo(const StoreKind& c, std::ostream* os) { *os << c.name; }

class SettingsObservers : public ::testing::TestWithParam<StoreKind> {
protected:
    // Declared before store, whose initializer uses it. Members are destroyed in reverse order, so
    // the folder also outlives the store.
    test::TempDir dir;
    std::unique_ptr<SettingsStore> store = GetParam().make(dir);
    QObject context;
    std::vector<bool> dockValues;
    std::vector<std::optional<Units>> unitValues;

    void SetUp() override
    {
        // Both observers are registered before the test body runs, so the two vectors hold the
        // whole history of announcements in order.
        store->observe(SettingKeys::showInDock, &context, [this](bool value) { dockValues.push_back(value); });
        store->observe(
            SettingKeys::units, &context, [this](const std::optional<Units>& value) { unitValues.push_back(value); });
    }
};

TEST_P(SettingsObservers, SetNotifiesOnlyThatKeysObserversOnce)
{
    store->set(true, SettingKeys::showInDock);
    // Read straight after set: on the context's own thread the observer must have been called
    // before set returns.
    EXPECT_EQ(dockValues, std::vector<bool> { true });
    EXPECT_TRUE(unitValues.empty());

    store->set(std::optional(Units::imperial), SettingKeys::units);
    EXPECT_EQ(unitValues, std::vector<std::optional<Units>> { Units::imperial });
    EXPECT_EQ(dockValues.size(), 1u);
}

TEST_P(SettingsObservers, SameValueAgainIsNotAnnounced)
{
    store->set(true, SettingKeys::showInDock);
    store->set(true, SettingKeys::showInDock);
    EXPECT_EQ(dockValues, std::vector<bool> { true });
}

TEST_P(SettingsObservers, ResetAnnouncesTheDefaultOnlyWhenSomethingWasStored)
{
    store->reset(SettingKeys::showInDock);
    EXPECT_TRUE(dockValues.empty()) << "nothing was stored, so nothing changed";

    store->set(true, SettingKeys::showInDock);
    store->reset(SettingKeys::showInDock);
    // The reset passes on the value a read now gives, the default, and no sign of removal.
    EXPECT_EQ(dockValues, (std::vector<bool> { true, SettingKeys::showInDock.defaultValue }));
}

TEST_P(SettingsObservers, ObserverStopsWithItsContext)
{
    auto shortLived = std::make_unique<QObject>();
    int calls = 0;
    store->observe(SettingKeys::showInDock, shortLived.get(), [&calls](bool) { ++calls; });
    shortLived.reset();
    store->set(true, SettingKeys::showInDock);
    EXPECT_EQ(calls, 0);
    // The fixture's observer did hear the write, so the zero calls come from the dead context and
    // not from a write that went unannounced.
    EXPECT_EQ(dockValues.size(), 1u);
}

TEST_P(SettingsObservers, WriteOnAnotherThreadReachesTheObserverOnItsContextsThread)
{
    const QThread* seenOn = nullptr;
    store->observe(SettingKeys::showInDock, &context, [&seenOn](bool) { seenOn = QThread::currentThread(); });
    std::thread writer([this] { store->set(true, SettingKeys::showInDock); });
    writer.join();
    const QDeadlineTimer deadline(30'000);
    // The context lives on this thread, so a call handed over from the writer arrives only while
    // this thread processes events. The join merely ends the write. The deadline turns a lost
    // announcement into a failure instead of an endless wait.
    while (dockValues.empty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(dockValues, std::vector<bool> { true });
    EXPECT_EQ(seenOn, QThread::currentThread());
}

// Each test runs once per store, which holds both to the same rules. The file store is built
// inside the test's own folder, so no entry carries over between tests.
INSTANTIATE_TEST_SUITE_P(Stores, SettingsObservers,
    ::testing::Values(StoreKind { "inMemory", [](const test::TempDir&) { return std::make_unique<InMemorySettingsStore>(); } },
        StoreKind { "iniFile",
            [](const test::TempDir& dir) {
                return std::make_unique<UserDefaultsSettingsStore>(
                    UserDefaultsSettingsStore::atFile(dir.file(QStringLiteral("settings.conf"))));
            } }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
