/*
 * Forwards each delta to the wrapped store and, once that write returns without throwing,
 * invalidates whichever cache is set at that moment.
 */
#include "Stridelog/Root/RecordsInvalidatingWriter.h"

#include "StridelogFeatures/History/RecordsCache.h"

namespace stridelog {

RecordsInvalidatingWriter::RecordsInvalidatingWriter(
    std::shared_ptr<StoreWriting> store, std::shared_ptr<RecordsCache> cache)
    : m_store(std::move(store))
    , m_cache(std::move(cache))
{
}

void RecordsInvalidatingWriter::setCache(std::shared_ptr<RecordsCache> cache)
{
    std::lock_guard guard(m_lock);
    m_cache = std::move(cache);
}

// Hands out a copy of the pointer, so the cache outlives a concurrent setCache() and invalidate()
// runs without holding m_lock; null means there is nothing to invalidate.
std::shared_ptr<RecordsCache> RecordsInvalidatingWriter::cache() const
{
    std::lock_guard guard(m_lock);
    return m_cache;
}

QCoro::Task<void> RecordsInvalidatingWriter::apply(StoreDelta delta, ApplyReason reason)
{
    QCoro::Task<void> writing = m_store->apply(std::move(delta), reason);
    co_await std::move(writing);
    // Only after a commit: a write that threw stored nothing.
    if (const std::shared_ptr<RecordsCache> records = cache())
        records->invalidate();
}

} // namespace stridelog
