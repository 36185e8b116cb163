/*
 * Defines the store's log category and returns a fixed placeholder for any personal text.
 */
#include "OdometerStore/StoreLog.h"

namespace stridelog {

Q_LOGGING_CATEGORY(storeLogCategory, "com.orvoworks.stridelog.store")

const QLoggingCategory& storeLog() { return storeLogCategory(); }

QString privateLogText(const QString&) { return QStringLiteral("<private>"); }

} // namespace stridelog
