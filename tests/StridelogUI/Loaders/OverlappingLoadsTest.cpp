// Loads overlap and do not cancel one another: of two loads in flight
// together only the newer one's results count, and the older one, finishing
// after it, neither lands nor leaves the loader loading. Each row is one
// frame loader; none of them looks at whether its caller went away.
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

// Lets one test body drive loaders whose load() signatures differ: `loader` is the base type that
// gives the phase and the commit count, `load` starts a fresh load with its arguments already
// filled in. Both share ownership of the same object, so it lives as long as the probe.
struct Probe {
    std::shared_ptr<ScreenLoader> loader;
    std::function<QCoro::Task<void>()> load;
};

struct OverlapCase {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    Probe (*make)(const LoaderContext&);
    friend void PrintTo(const OverlapCase& c, std::ostream* out) { *out << c.name; }
};

class OverlappingLoads : public LoaderStore, public ::testing::WithParamInterface<OverlapCase> { };

TEST_P(OverlappingLoads, OnlyTheNewerOneCommits)
{
    const Probe probe = GetParam().make(context());
    // Reads are held before either load starts, so the first can't finish before the second
    // begins. Each task runs up to its first held read as soon as it is called, which is why the
    // phase is already loading without a turn of the event loop.
    store->holdReads();
    QCoro::Task<void> older = probe.load();
    QCoro::Task<void> newer = probe.load();
    ASSERT_EQ(probe.loader->phase(), LoaderPhase::loading);
    store->releaseReads();
    // An older load that got stuck would fail here once runUntil has used up its 10000 rounds,
    // instead of hanging the test.
    ASSERT_TRUE(runUntil([&] { return older.isReady() && newer.isReady(); }));
    // Two loads have ended but one commit is counted. The phase is read after both, so it also
    // shows what the older one's end left behind.
    EXPECT_EQ(probe.loader->read(), 1);
    EXPECT_EQ(probe.loader->phase(), LoaderPhase::loaded);
}

INSTANTIATE_TEST_SUITE_P(Loaders, OverlappingLoads,
    ::testing::Values(
        OverlapCase { "Today",
            [](const LoaderContext& c) {
                auto loader = std::make_shared<TodayLoader>(c);
                return Probe { loader, [loader]() {
                                  return loader->load(std::nullopt, counting, Units::metric, english);
                              } };
            } },
        OverlapCase { "Scroll",
            [](const LoaderContext& c) {
                auto loader = std::make_shared<ScrollLoader>(c);
                return Probe { loader, [loader]() {
                                  return loader->load(std::nullopt, Units::metric, english);
                              } };
            } },
        OverlapCase { "Keyboard",
            [](const LoaderContext& c) {
                auto loader = std::make_shared<KeyboardTabLoader>(c);
                return Probe { loader,
                    [loader]() { return loader->load(std::nullopt, counting); } };
            } },
        OverlapCase { "Lifetime",
            [](const LoaderContext& c) {
                // The null stands where a RecordsCache could be passed.
                auto loader = std::make_shared<LifetimeLoader>(c, nullptr);
                return Probe { loader, [loader]() {
                                  return loader->load(KeyboardAvailability::on, std::nullopt,
                                      LiveFormat { Units::metric, english });
                              } };
            } }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
