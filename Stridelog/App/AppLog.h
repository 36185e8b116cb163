#pragma once
// The application's own log category, "com.orvoworks.stridelog.app": the
// entry object, the routes it performs and the live figures it hands on.
#include <QLoggingCategory>

namespace stridelog {

const QLoggingCategory& appLog();

} // namespace stridelog
