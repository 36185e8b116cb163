#pragma once
// The store's write protocol, as the sampling engine sees it. The SQLite
// store and the in-memory stores implement it.
#include "ActivityModel/Totals/StoreDelta.h"
#include "ActivityModel/Totals/StoreHealth.h"

#include <qcoro/qcorotask.h>

#include <map>
#include <optional>

namespace stridelog {

class StoreWriting {
public:
    virtual ~StoreWriting() = default;
    // Writes the delta with its reason in one transaction and commits, or
    // rolls back and throws, so that after an error nothing of it is stored:
    // a delta that threw may be sent again unchanged, one that returned must
    // never be sent again. Runs on the store's own thread and resumes the
    // caller on its own.
    virtual QCoro::Task<void> apply(StoreDelta delta, ApplyReason reason) = 0;
    // The whole-day heat grids the store's file held when it became usable
    // again after the store had counted in memory; given once, then nothing.
    // Grids handed to apply() before they were taken were counted against the
    // memory alone, so the store adds these to them; the writer adds them to
    // the grids it still holds. Any thread.
    virtual std::optional<std::map<DayKey, DisplayHeat>> takeReturnedFileGrids() { return std::nullopt; }
};

} // namespace stridelog
