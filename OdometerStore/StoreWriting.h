#pragma once
// The store's write protocol, as the sampling engine sees it. The SQLite
// store and the in-memory stores implement it.
#include "ActivityModel/Totals/StoreDelta.h"
#include "ActivityModel/Totals/StoreHealth.h"

#include <qcoro/qcorotask.h>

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
};

} // namespace stridelog
