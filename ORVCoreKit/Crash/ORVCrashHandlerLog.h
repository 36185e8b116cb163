#pragma once
// Reads the handler log a dead run left behind (format: ORVCrashHandler.h)
// into its signal, time, exception and a stack in the report wire model.
// Parsing never fails: malformed or cut-off lines are skipped, so a log that
// the crash interrupted halfway still gives what it holds.
#include "ORVCoreKit/Reports/ORVReport.h"

#include <QList>
#include <QString>

#include <optional>

namespace orv {

namespace ORVCrashHandlerLog {

struct Parsed {
    std::optional<qint32> signal;
    std::optional<Instant> time;
    std::optional<QString> exceptionName;
    std::optional<QString> exceptionReason;
    std::optional<ORVReport::Stack> stack; // "Last Exception Backtrace" and "Crashed thread"
    QList<ORVReport::Image> images;
    bool operator==(const Parsed&) const = default;
};

// The longest part of a handler log that is read (characters).
inline constexpr qsizetype kMaxCharacters = 262'144;

Parsed parse(const QString& text);


} // namespace ORVCrashHandlerLog

} // namespace orv
