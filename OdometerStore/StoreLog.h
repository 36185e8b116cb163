#pragma once
// The store's log category, "com.orvoworks.stridelog.store". Every line it
// writes is about a failure or a repair; personal values never appear in it.
#include <QLoggingCategory>
#include <QString>

namespace stridelog {

const QLoggingCategory& storeLog();

// A personal value in a log line: "<private>" unless private values are shown.
QString privateLogText(const QString& text);

} // namespace stridelog
