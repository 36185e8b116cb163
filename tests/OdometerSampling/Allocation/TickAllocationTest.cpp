// The engine's tick at 20 Hz with two displays allocates nothing once it
// runs steadily, and touches neither the store nor the log. This program
// replaces the global operator new and counts the allocations made on the
// engine's thread while a timer fire runs.
#include "OdometerSampling/EngineHarness.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

thread_local bool t_counting = false;
std::atomic<int64_t> g_allocations { 0 };
std::atomic<int> g_messages { 0 };

void* allocate(std::size_t size)
{
    if (t_counting) {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
        if (std::getenv("STRIDELOG_ABORT_ON_TICK_ALLOCATION"))
            std::abort(); // for a backtrace in a debugger
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
    if (t_counting)
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    const auto align = static_cast<std::size_t>(alignment);
    if (void* memory = std::aligned_alloc(align, (size + align - 1) / align * align))
        return memory;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }

namespace stridelog::test {
namespace {

void countMessages(QtMsgType, const QMessageLogContext&, const QString&) { g_messages.fetch_add(1); }

class TickAllocationTest : public EngineTest {
protected:
    // One timer fire, counted: the pointer moves (every fifth step across
    // to the other display and back), a click, a scroll event and a key
    // press arrive, as they would while someone works.
    int64_t fireCounted(int step)
    {
        const double x = (step % 5 == 0) ? (m_onB ? 950 : 1050) : (m_onB ? 1050 : 950) + (step % 2 ? 30 : -30);
        if (step % 5 == 0)
            m_onB = !m_onB;
        pointer->set(QPointF(x, 300 + step % 7));
        clicks->add(step % 3 == 0 ? 1 : 0, 0, 0);
        engine->mailbox()->post(ScrollSample { clock->uptime(), 0, 12, false, QPointF(x, 300) });
        keys->keyDown(false);
        clock->advance(Duration::milliseconds(50));
        const int64_t before = g_allocations.load();
        QMetaObject::invokeMethod(
            engine->executor(),
            [this]() {
                t_counting = true;
                engine->handleTimer();
                t_counting = false;
            },
            Qt::BlockingQueuedConnection);
        return g_allocations.load() - before;
    }

    bool m_onB = false;
};

TEST_F(TickAllocationTest, SteadyTicksAllocateNothingAndDoNoInputOrOutput)
{
    recordPublished = false;
    start(true);
    settle();
    // Warm up: every hour row, grid and snapshot buffer comes into being.
    int step = 0;
    int64_t warmUp = 0;
    for (; step < 60; ++step)
        warmUp += fireCounted(step);
    EXPECT_GT(warmUp, 0); // the count does see the engine's allocations
    ASSERT_EQ(OdometerEngine::TickMode::moving, onEngine([this]() { return engine->tickMode(); }));

    const int64_t writes = store->started();
    const int64_t reads = memory->readCount();
    const size_t published = publishedCount();
    const QtMessageHandler previous = qInstallMessageHandler(countMessages);
    int64_t allocations = 0;
    // 10 s at 20 Hz, within one save interval and one hour.
    for (int i = 0; i < 200; ++i, ++step)
        allocations += fireCounted(step);
    qInstallMessageHandler(previous);

    EXPECT_EQ(0, allocations);
    EXPECT_EQ(writes, store->started());
    EXPECT_EQ(reads, memory->readCount());
    EXPECT_EQ(0, g_messages.load());
    // The ticks did count and publish.
    EXPECT_GE(publishedCount() - published, 30u);
    EXPECT_GT(today().distanceM, 0);
    EXPECT_EQ(260, *today().keyPresses);
}

} // namespace
} // namespace stridelog::test
