/*
 * Answers from memory when it can and otherwise reads the store, with a generation counter showing
 * whether invalidate() overtook the read.
 */
#include "StridelogFeatures/History/RecordsCache.h"

#include "OdometerStore/StoreReading.h"

#include <utility>

namespace stridelog {

RecordsCache::RecordsCache(std::shared_ptr<StoreReading> store)
    : store_(std::move(store))
{
}

QCoro::Task<Records> RecordsCache::records()
{
    // A copy taken under the lock: the cached value stays for the next caller.
    std::optional<Records> hit;
    int64_t started = 0;
    {
        // The lock ends with this block, before the co_await, because a std::mutex must not stay
        // held across a suspension.
        std::lock_guard lock(mutex_);
        hit = cached_;
        started = generation_;
    }
    if (hit)
        co_return std::move(*hit);
    Records read = co_await store_->records();
    {
        std::lock_guard lock(mutex_);
        // If started is 3 and invalidate() has since made it 4, the caller still gets the result
        // but it is not cached.
        if (generation_ == started)
            cached_ = read;
    }
    co_return read;
}

void RecordsCache::invalidate()
{
    std::lock_guard lock(mutex_);
    ++generation_;
    cached_.reset();
}

bool RecordsCache::hasCachedValue() const
{
    std::lock_guard lock(mutex_);
    return cached_.has_value();
}

} // namespace stridelog
