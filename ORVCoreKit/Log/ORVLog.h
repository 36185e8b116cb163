#pragma once
// The support kit's own diagnostic log. Every line is redacted, mirrored to
// the system log (Qt logging under "<subsystem>.<process id>": the options'
// subsystem, else the bundle identifier, else "com.orvoworks.core"; the
// message itself shows as "<private>" unless the application's switch for
// private values is on, and then only redacted) and appended, time-stamped,
// to a per-process file in the storage root's "Logs" folder:
//
//   2026-03-01T09:30:00.123Z [app 4321] WARNING outbox: message
//
// The file rotates at maxBytes, keeping one previous file (".log.1"). All
// file work runs on the actor thread "com.orvoworks.core.log"; callers never
// wait for the disk. When asked, the process's standard error is captured
// line by line into the log (category "stderr"); the mirror's own lines,
// which Qt prints there, are recognised one by one and not logged twice,
// while the host's lines under the same Qt category are kept.
#include "ORVCoreKit/Core/ORVClock.h"
#include "ORVCoreKit/Core/ORVConfiguration.h"
#include "ORVCoreKit/Storage/ORVRedactor.h"
#include "Platform/Async.h"

#include <QString>

#include <deque>
#include <memory>
#include <mutex>
#include <optional>

class QLoggingCategory;

namespace orv {

class ORVLog : public std::enable_shared_from_this<ORVLog> {
public:
    using Level = ORVLogLevel;

    static std::shared_ptr<ORVLog> create(ORVClock clock = systemClock());
    ~ORVLog();
    ORVLog(const ORVLog&) = delete;
    ORVLog& operator=(const ORVLog&) = delete;

    // Once, at launch: the folder, the process id and the options. With
    // logging enabled it opens (or rotates) the file, writes the start line
    // and, when asked, captures standard error.
    void open(const QString& folder, const QString& process, const ORVLogOptions& options);
    // Any thread; returns at once.
    void write(const QString& category, const QString& message, Level level = Level::info);
    // Waits until every line written before is in the file and on disk.
    void flush();

    // The text for a report attachment: the previous file then the current
    // one, at most maxBytes from the end, starting at a line boundary.
    static std::optional<QString> tail(const QString& folder, const QString& process, qint64 maxBytes);

    // Redirects a file descriptor (standard error unless told otherwise) into
    // the log; false when the pipe cannot be set up.
    bool captureOutput(int fd);

    // The file of a process in a log folder, and its previous file.
    static QString fileName(const QString& folder, const QString& process);
    static QString rotatedFileName(const QString& folder, const QString& process);

private:
    struct Logger;
    explicit ORVLog(ORVClock clock);
    void append(const QByteArray& line);
    void rotate();
    void mirror(const Logger& logger, const QString& category, const QString& message, Level level);
    // Notes the lines Qt will print for one mirrored message while output is
    // captured; takeEcho answers whether a captured line is one of them (and
    // forgets it).
    void expectEcho(QtMsgType type, const QByteArray& categoryName, const QString& text);
    bool takeEcho(const QByteArray& line);
    static std::shared_ptr<Logger> makeLogger(const std::optional<QString>& subsystem, const QString& process);

    ORVClock clock_;
    // Touched only on the queue:
    int handle_ = -1;
    quint64 written_ = 0;
    QString url_;
    QString rotatedURL_;
    QString process_ = QStringLiteral("app");
    ORVRedactor redactor_;
    // Guarded by settingsMutex_:
    mutable std::mutex settingsMutex_;
    ORVLogOptions options_;
    std::shared_ptr<Logger> logger_;
    // The mirror's lines on their way through the captured output, oldest
    // first; bounded, since a line lost in a full pipe never comes back.
    std::mutex echoMutex_;
    bool capturing_ = false;
    std::deque<QByteArray> echoes_;
    // Declared last so it is destroyed first: queued work finishes while
    // every other member still exists.
    stridelog::async::Actor queue_ { QStringLiteral("com.orvoworks.core.log") };
};

} // namespace orv
