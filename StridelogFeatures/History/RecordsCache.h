#pragma once
// The last personal records read from the store, kept so the History and
// Lifetime screens do not recompute them on every load. The application keeps
// one for the process and hands it to the screens' loaders; whoever knows the
// stored records changed (an erase, a finished write the screens should see)
// calls invalidate(). Nothing else ever empties it.
//
// Its calls run one at a time: every step of a call between two awaits holds
// the cache's lock, so two calls never touch its state together. A records()
// call that has to ask the store lets go while it waits, so other calls
// (another records(), invalidate(), hasCachedValue()) run in that gap. Two
// records() calls on an empty cache both read the store, and each keeps its
// result unless invalidate() came between its start and its end (the later
// one last). A result read before an invalidate() is never kept after it.
//
// Threads: any. records() resumes where the store resumes it (the store's
// reads come back on the calling thread). Keep the cache alive until every
// records() call has finished.
#include "ActivityModel/Totals/Totals.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace stridelog {

class StoreReading;

class RecordsCache {
public:
    // Nothing cached; the store is held for the cache's life.
    explicit RecordsCache(std::shared_ptr<StoreReading> store);

    RecordsCache(const RecordsCache&) = delete;
    RecordsCache& operator=(const RecordsCache&) = delete;

    // The cached records, else the store's (kept unless invalidate() ran while
    // the store was read). Throws the store's error with nothing kept, so the
    // next call asks the store again.
    QCoro::Task<Records> records();

    // Drops the cached value; a records() call reading the store right now
    // will not keep what it reads.
    void invalidate();

    bool hasCachedValue() const;

private:
    const std::shared_ptr<StoreReading> store_;
    mutable std::mutex mutex_;
    std::optional<Records> cached_;
    int64_t generation_ = 0; // raised by every invalidate()
};

} // namespace stridelog
