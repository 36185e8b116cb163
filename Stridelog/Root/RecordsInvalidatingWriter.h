#pragma once
// The engine's write path to the store, with the records cache emptied after
// every write that committed, so the screens' personal records include the
// counts just stored. Called on the engine's thread (the quit's last write on
// the thread kept for the life of the process); the cache is safe from any
// thread.
#include "OdometerStore/StoreWriting.h"

#include <memory>
#include <mutex>

namespace stridelog {

class RecordsCache;

class RecordsInvalidatingWriter final : public StoreWriting {
public:
    RecordsInvalidatingWriter(std::shared_ptr<StoreWriting> store, std::shared_ptr<RecordsCache> cache);
    void setCache(std::shared_ptr<RecordsCache> cache);
    QCoro::Task<void> apply(StoreDelta delta, ApplyReason reason) override;
    std::optional<std::map<DayKey, DisplayHeat>> takeReturnedFileGrids() override
    {
        return m_store->takeReturnedFileGrids();
    }

private:
    std::shared_ptr<RecordsCache> cache() const;

    std::shared_ptr<StoreWriting> m_store;
    mutable std::mutex m_lock;
    std::shared_ptr<RecordsCache> m_cache;
};

} // namespace stridelog
