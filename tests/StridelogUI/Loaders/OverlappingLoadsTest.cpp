// A load whose caller cancelled it while it waited for the store commits
// nothing, and its loader goes back to the phase it had before (loaded after
// an earlier commit, idle before any), instead of showing a load that never
// ends. Each row is one frame loader.
#include "StridelogUI/Loaders/KeyboardTabLoader.h"
#include "StridelogUI/Loaders/LifetimeLoader.h"
#include "StridelogUI/Loaders/ScrollLoader.h"
#include "StridelogUI/Loaders/TodayLoader.h"

#include "LoaderStore.h"
#include "TestSupport/Locales.h"

#include <functional>
#include <memory>
#include <ostream>

using namespace stridelog;
using namespace stridelog::test;

namespace {

using stridelog::test::shared::english;
const KeyboardPermissionState counting = KeyboardPermissionState::on(false);

struct Probe {
    std::shared_ptr<ScreenLoader> loader;
    std::function<QCoro::Task<void>(std::stop_token)> load;
};

struct CancelCase {
    const char* name;
    Probe (*make)(const LoaderContext&);
    friend void PrintTo(const CancelCase& c, std::ostream* out) { *out << c.name; }
};

class CancelledLoad : public LoaderStore, public ::testing::WithParamInterface<CancelCase> {
protected:
    // Starts a load held at its first read, cancels it, lets it finish.
    void cancelWhileHeld(const Probe& probe)
    {
        std::stop_source cancel;
        store->holdReads();
        QCoro::Task<void> load = probe.load(cancel.get_token());
        ASSERT_EQ(probe.loader->phase(), LoaderPhase::loading);
        cancel.request_stop();
        store->releaseReads();
        ASSERT_TRUE(runUntil([&] { return load.isReady(); }));
    }
};

TEST_P(CancelledLoad, CommitsNothingAndGivesBackThePhase)
{
    const Probe probe = GetParam().make(context());
    int changes = 0;
    QObject::connect(probe.loader.get(), &ScreenLoader::modelChanged, [&changes] { ++changes; });

    cancelWhileHeld(probe);
    EXPECT_EQ(probe.loader->read(), 0);
    EXPECT_EQ(probe.loader->phase(), LoaderPhase::idle);
    EXPECT_EQ(changes, 0);

    QCoro::waitFor(probe.load({}));
    ASSERT_EQ(probe.loader->read(), 1);
    cancelWhileHeld(probe);
    EXPECT_EQ(probe.loader->read(), 1);
    EXPECT_EQ(probe.loader->phase(), LoaderPhase::loaded);
}

INSTANTIATE_TEST_SUITE_P(Loaders, CancelledLoad,
    ::testing::Values(
        CancelCase { "Today",
            [](const LoaderContext& c) {
                auto loader = std::make_shared<TodayLoader>(c);
                return Probe { loader, [loader](std::stop_token cancel) {
                                  return loader->load(std::nullopt, counting, Units::metric, english, cancel);
                              } };
            } },
        CancelCase { "Scroll",
            [](const LoaderContext& c) {
                auto loader = std::make_shared<ScrollLoader>(c);
                return Probe { loader, [loader](std::stop_token cancel) {
                                  return loader->load(std::nullopt, Units::metric, english, cancel);
                              } };
            } },
        CancelCase { "Keyboard",
            [](const LoaderContext& c) {
                auto loader = std::make_shared<KeyboardTabLoader>(c);
                return Probe { loader,
                    [loader](std::stop_token cancel) { return loader->load(std::nullopt, counting, cancel); } };
            } },
        CancelCase { "Lifetime",
            [](const LoaderContext& c) {
                auto loader = std::make_shared<LifetimeLoader>(c, nullptr);
                return Probe { loader, [loader](std::stop_token cancel) {
                                  return loader->load(KeyboardAvailability::on, std::nullopt,
                                      LiveFormat { Units::metric, english }, cancel);
                              } };
            } }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
