#pragma once
// The engine's tick timer: one repeating Qt timer on the engine's thread.
// Re-arming on the same thread retunes the existing timer instead of making
// a new one; a timer on another thread is cancelled before a new one starts,
// so two timers never run at once. A cancel takes effect at once: a fire
// already queued for a cancelled or replaced timer does nothing.
#include "OdometerSampling/Engine/EngineSources.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace stridelog {

class SamplerTimer final : public TickScheduler {
public:
    SamplerTimer();
    ~SamplerTimer() override;

    // The descriptor input arrives on, read on the handler's thread (-1:
    // none now). While the timer runs at an interval of at least
    // wakeFromInterval (the engine at rest), data on it fires the handler
    // at once, once until the next fire: the first pointer motion after a
    // rest is sampled when it comes, not up to a resting interval later,
    // when the pointer may have gone further than a step may go. Set before
    // scheduling; timers made later take it.
    using WakeDescriptor = std::function<int()>;
    static constexpr std::chrono::milliseconds wakeFromInterval { 200 };
    void setWake(WakeDescriptor descriptor);

    // `queue` is an object living on the thread that runs the handler.
    void schedule(Duration interval, Duration leeway, QObject* queue, std::function<void()> handler) override;
    void cancel() override;

    bool isArmed() const;
    // How many timer objects were made so far (re-arming makes none).
    int64_t timersMade() const;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

} // namespace stridelog
