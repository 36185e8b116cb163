#pragma once
// Tells a user who never opens the popover that counts cannot be saved: once
// the store's writes have failed for as long as the popover waits before its
// warning (a full disk, failing I/O), one desktop notification, closed again
// when a write succeeds; the next run of failures is told again.
//
// The decisions are here; posting, closing and the timer are the hooks' (the
// freedesktop notification service, a single-shot timer). Main thread.
#include "ActivityModel/Totals/StoreHealth.h"
#include "Platform/Instant.h"

#include <functional>
#include <optional>

namespace stridelog {

class SaveFailureNotice {
public:
    struct Hooks {
        std::function<Instant()> now;
        std::function<void(double seconds)> arm; // one call back to `fired()` after that long
        std::function<void()> disarm;
        std::function<void()> post;
        std::function<void()> close;
    };
    explicit SaveFailureNotice(Hooks hooks);

    // The store's health of the latest snapshot.
    void update(const StoreHealth& health);
    // The armed time has passed.
    void fired();

    bool isShown() const { return m_posted; }

private:
    void decide();

    Hooks m_hooks;
    std::optional<Instant> m_failingSince;
    bool m_posted = false;
};

} // namespace stridelog
