#include "OdometerStore/StoreLog.h"

namespace stridelog {

Q_LOGGING_CATEGORY(storeLogCategory, "com.orvoworks.stridelog.store")

const QLoggingCategory& storeLog() { return storeLogCategory(); }

} // namespace stridelog
