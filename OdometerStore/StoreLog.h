#pragma once
// The store's log category, "com.orvoworks.stridelog.store". Every line it
// writes is about a failure or a repair; personal values never appear in it.
#include <QLoggingCategory>

namespace stridelog {

const QLoggingCategory& storeLog();

} // namespace stridelog
