// Cost of handing input to the engine: one post or key press uncontended,
// and a drain while two producers post.
#include "OdometerSampling/Engine/InputMailbox.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

using namespace stridelog;

static void BM_MailboxPostUncontended(benchmark::State& state)
{
    InputMailbox mailbox;
    InputMailbox::Pending buffer;
    const ScrollSample sample { Duration::seconds(1), 0, 3, false, { 10, 10 } };
    int64_t n = 0;
    for (auto _ : state) {
        mailbox.post(sample);
        if (++n == 4000) { // drain before the list fills, outside the measured path's cost
            state.PauseTiming();
            mailbox.drain(buffer);
            n = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_MailboxPostUncontended);

static void BM_MailboxKeyPressUncontended(benchmark::State& state)
{
    InputMailbox mailbox;
    for (auto _ : state)
        mailbox.addKeyPress();
    benchmark::DoNotOptimize(mailbox.drain().keyPresses);
}
BENCHMARK(BM_MailboxKeyPressUncontended);

// The engine's drain with two producers (scroll and keys) running flat out.
static void BM_MailboxDrainTwoProducers(benchmark::State& state)
{
    InputMailbox mailbox;
    std::atomic<bool> stop { false };
    std::thread scroll([&] {
        const ScrollSample sample { Duration::seconds(1), 0, 3, false, { 10, 10 } };
        while (!stop.load(std::memory_order_relaxed))
            mailbox.post(sample);
    });
    std::thread keys([&] {
        while (!stop.load(std::memory_order_relaxed))
            mailbox.addKeyPress();
    });
    InputMailbox::Pending buffer;
    for (auto _ : state) {
        mailbox.drain(buffer);
        benchmark::DoNotOptimize(buffer.keyPresses);
    }
    stop = true;
    scroll.join();
    keys.join();
}
BENCHMARK(BM_MailboxDrainTwoProducers)->UseRealTime();
