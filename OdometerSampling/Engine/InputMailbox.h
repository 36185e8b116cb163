#pragma once
// The one channel through which event-driven input reaches the engine:
// scroll samples from the main thread and key presses from the key tap's
// thread, behind one lock held only for constant work. The scroll list is
// bounded: when full, a new sample merges into the last one, so the distance
// survives while memory stays fixed.
#include "OdometerSampling/Engine/ScrollSession.h"

#include <mutex>
#include <vector>

namespace stridelog {

class InputMailbox {
public:
    static constexpr int defaultScrollCapacity = 4096;

    struct Pending {
        std::vector<ScrollSample> scroll; // arrival order
        int64_t keyPresses = 0;
        int64_t droppedScroll = 0; // samples merged because the list was full

        bool isEmpty() const { return scroll.empty() && keyPresses == 0 && droppedScroll == 0; }
        void clear()
        {
            scroll.clear();
            keyPresses = 0;
            droppedScroll = 0;
        }
        friend bool operator==(const Pending&, const Pending&) = default;
    };

    // A capacity below 3 becomes 2, so a full list always has a last sample
    // to merge into. The list's memory is reserved up front: posting never
    // allocates.
    explicit InputMailbox(int scrollCapacity = defaultScrollCapacity);
    InputMailbox(const InputMailbox&) = delete;
    InputMailbox& operator=(const InputMailbox&) = delete;

    int scrollCapacity() const { return m_capacity; }

    void post(const ScrollSample& sample);
    void addKeyPress();

    // Everything waiting, leaving an empty mailbox, in one step.
    Pending drain();
    // The same without allocating: `into` is cleared and swapped with the
    // mailbox's buffer, so both keep their reserved memory. The engine drains
    // this way on every tick.
    void drain(Pending& into);

private:
    const int m_capacity;
    std::mutex m_lock;
    Pending m_state;
};

} // namespace stridelog
