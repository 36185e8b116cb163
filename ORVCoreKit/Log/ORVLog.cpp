/*
 * Sends log lines to two places: Qt's logging, on the calling thread, and a size-limited file, on
 * the queue. A line is stamped and mirrored by the caller, then redacted, formatted and appended
 * on the queue, which rotates the file when the line would pass the limit. File state belongs to
 * the queue, the settings to settingsMutex_ and the echo list to echoMutex_. Captured output
 * enters through the same write call from a detached reader thread, and the echo list stops
 * mirrored lines from being logged again.
 */
#include "ORVCoreKit/Log/ORVLog.h"

#include "ORVCoreKit/Core/ORVBundle.h"
#include "ORVCoreKit/Storage/ORVFiles.h"
#include "ORVCoreKit/Core/ORVSystem.h"
#include "ORVCoreKit/Storage/ORVText.h"

#include "Platform/Log.h"

#include <QDateTime>
#include <QFile>
#include <QLoggingCategory>
#include <QTimeZone>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace orv {

namespace {

// write compares against this word to keep captured lines out of the mirror, so the reader thread
// must pass exactly this category.
const QString kStderrCategory = QStringLiteral("stderr");

QString timestamp(Instant t)
{
    const double unixMs = std::floor(t.toUnix() * 1000.0);
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(unixMs), QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))
        + QLatin1Char('Z');
}

QString levelLabel(ORVLogLevel level)
{
    // Info is the unmarked level; the other levels put their upper-case word and a space before
    // the category.
    if (level == ORVLogLevel::info)
        return {};
    return rawValue(level).toUpper() + QLatin1Char(' ');
}

} // namespace

// QLoggingCategory keeps the name pointer it is given, so name must outlive category and stay
// unchanged. Members are destroyed in reverse order, so name has to be declared first.
struct ORVLog::Logger {
    QByteArray name;
    std::unique_ptr<QLoggingCategory> category;
};

// captureOutput uses weak_from_this, which works only for an object owned by a shared_ptr; the
// private constructor makes this the way to get one.
std::shared_ptr<ORVLog> ORVLog::create(ORVClock clock)
{
    return std::shared_ptr<ORVLog>(new ORVLog(std::move(clock)));
}

ORVLog::ORVLog(ORVClock clock)
    : clock_(std::move(clock))
    , logger_(makeLogger(std::nullopt, QStringLiteral("app")))
{
}

ORVLog::~ORVLog()
{
    // The queue (destroyed first) has finished its work; close the file.
    if (handle_ >= 0)
        ::close(handle_);
}

std::shared_ptr<ORVLog::Logger> ORVLog::makeLogger(const std::optional<QString>& subsystem, const QString& process)
{
    QString base = subsystem ? *subsystem : QString();
    if (base.isEmpty())
        base = ORVBundle::main().identifier.value_or(QString());
    // An empty name counts as absent at each step, so the category never starts with a bare dot.
    if (base.isEmpty())
        base = QStringLiteral("com.orvoworks.core");
    auto logger = std::make_shared<Logger>();
    logger->name = (base + QLatin1Char('.') + process).toUtf8();
    logger->category = std::make_unique<QLoggingCategory>(logger->name.constData());
    return logger;
}

QString ORVLog::fileName(const QString& folder, const QString& process)
{
    return folder + QLatin1Char('/') + process + QStringLiteral(".log");
}

QString ORVLog::rotatedFileName(const QString& folder, const QString& process)
{
    return fileName(folder, process) + QStringLiteral(".1");
}

void ORVLog::open(const QString& folder, const QString& process, const ORVLogOptions& options)
{
    {
        std::lock_guard lock(settingsMutex_);
        options_ = options;
        logger_ = makeLogger(options.subsystem, process);
    }
    // The settings are stored by now, so write can still mirror if the options ask for it; only
    // the file, the start line and the capture are skipped.
    if (!options.enabled)
        return;
    // The file fields belong to the queue. Waiting keeps the captured references valid and makes
    // sure the start line below comes after the open.
    queue_.runAndWait([&] {
        // A further call while the file is open changes the options and the logger but keeps the
        // file.
        if (handle_ >= 0)
            return;
        process_ = process;
        url_ = fileName(folder, process);
        rotatedURL_ = rotatedFileName(folder, process);
        files::makePrivateDirectories(folder);
        struct stat st {};
        const quint64 size = ::stat(QFile::encodeName(url_).constData(), &st) == 0 ? static_cast<quint64>(st.st_size) : 0;
        // A file already at its limit is moved aside before anything is added; rotate opens the
        // new one itself.
        if (size >= options.maxBytes) {
            rotate();
            return;
        }
        // A pipe in the log file's place would hold the open until someone
        // reads it: the log then runs without its file.
        if (!files::mayOpen(url_))
            return;
        // O_NONBLOCK makes opening a pipe without a reader fail instead of waiting, even if the
        // pipe appears after the check above. O_CLOEXEC keeps the descriptor out of programs the
        // process starts, and 0600 limits a newly created file to its owner.
        handle_ = ::open(QFile::encodeName(url_).constData(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC, 0600);
        written_ = size;
    });
    const ORVBundle bundle = ORVBundle::main();
    const auto orUnknown = [](const std::optional<QString>& v) { return v && !v->isEmpty() ? *v : QStringLiteral("?"); };
    write(QStringLiteral("lifecycle"),
        QStringLiteral("start ") + orUnknown(bundle.identifier) + QLatin1Char(' ') + orUnknown(bundle.shortVersion) + QStringLiteral(" (")
            + orUnknown(bundle.build) + QStringLiteral("), ") + ORVSystem::osName()
            + (ORVSystem::model().isEmpty() ? QString() : QStringLiteral(", ") + ORVSystem::model()),
        Level::info);
    if (options.captureStandardError)
        captureOutput(STDERR_FILENO);
}

void ORVLog::write(const QString& category, const QString& message, Level level)
{
    // Copied so that mirroring runs without settingsMutex_ held; the shared pointer keeps this
    // logger alive even if open replaces it meanwhile.
    ORVLogOptions options;
    std::shared_ptr<Logger> logger;
    {
        std::lock_guard lock(settingsMutex_);
        options = options_;
        logger = logger_;
    }
    if (level < options.minimumLevel)
        return;
    // Taken here and not on the queue, so the stamp tells when the line was written even if the
    // queue is behind.
    const Instant now = clock_();
    // Lines read from standard error are not mirrored: the mirror itself may
    // write to standard error, which would feed the line back in for ever.
    if (options.mirrorToUnifiedLog && category != kStderrCategory)
        mirror(*logger, category, message, level);
    queue_.post([this, category, message, level, now] {
        // A line whose turn comes while no file is open is dropped, not kept for later.
        if (handle_ < 0)
            return;
        const QString line = timestamp(now) + QStringLiteral(" [") + process_ + QLatin1Char(' ') + QString::number(::getpid()) + QStringLiteral("] ")
            + levelLabel(level) + category + QStringLiteral(": ") + redactor_.redact(message) + QLatin1Char('\n');
        append(line.toUtf8());
    });
}

void ORVLog::mirror(const Logger& logger, const QString& category, const QString& message, Level level)
{
    const QLoggingCategory& cat = *logger.category;
    const QString shown = stridelog::log::privateValuesVisible() ? redactor_.redact(message) : QStringLiteral("<private>");
    const QString text = category + QStringLiteral(": ") + shown;
    // The echo is noted before Qt prints it, so the reader thread cannot see
    // the line first.
    switch (level) {
    case Level::debug:
        if (cat.isDebugEnabled()) {
            expectEcho(QtDebugMsg, logger.name, text);
            QMessageLogger(nullptr, 0, nullptr, cat.categoryName()).debug().noquote() << text;
        }
        break;
    case Level::info:
        if (cat.isInfoEnabled()) {
            expectEcho(QtInfoMsg, logger.name, text);
            QMessageLogger(nullptr, 0, nullptr, cat.categoryName()).info().noquote() << text;
        }
        break;
    // Warnings go out at Qt's critical level like errors, so a filter that turns critical off for
    // this category hides both.
    case Level::warning:
    case Level::error:
        if (cat.isCriticalEnabled()) {
            expectEcho(QtCriticalMsg, logger.name, text);
            QMessageLogger(nullptr, 0, nullptr, cat.categoryName()).critical().noquote() << text;
        }
        break;
    }
}

void ORVLog::expectEcho(QtMsgType type, const QByteArray& categoryName, const QString& text)
{
    // Enough for a burst of mirrored lines still in the pipe.
    constexpr size_t kMaxEchoes = 256;
    std::lock_guard lock(echoMutex_);
    if (!capturing_)
        return;
    // The lines exactly as Qt prints them (its message pattern applies).
    const QMessageLogContext context(nullptr, 0, nullptr, categoryName.constData());
    // Split the way the reader thread splits: a message of two lines comes back as two captured
    // lines, so each is noted by itself. Empty lines are skipped because the reader skips them
    // too.
    for (const QByteArray& line : qFormatLogMessage(type, context, text).toUtf8().split('\n')) {
        if (line.isEmpty())
            continue;
        if (echoes_.size() == kMaxEchoes)
            echoes_.pop_front();
        echoes_.push_back(line);
    }
}

// Removes a single match. If the same text was mirrored twice, two captured copies are swallowed
// and a third, printed by the host, is logged.
bool ORVLog::takeEcho(const QByteArray& line)
{
    std::lock_guard lock(echoMutex_);
    const auto found = std::find(echoes_.begin(), echoes_.end(), line);
    if (found == echoes_.end())
        return false;
    echoes_.erase(found);
    return true;
}

void ORVLog::append(const QByteArray& line)
{
    quint64 maxBytes;
    {
        std::lock_guard lock(settingsMutex_);
        maxBytes = options_.maxBytes;
    }
    // With maxBytes 1000 and 950 written, a 50-byte line still fits and a 60-byte line rotates
    // first. A line longer than the limit is not cut; it goes whole into the fresh file.
    if (written_ + static_cast<quint64>(line.size()) > maxBytes)
        rotate();
    if (handle_ >= 0) {
        const char* data = line.constData();
        qsizetype left = line.size();
        // write may take only part of the line, so the loop moves on by what was taken. An
        // interrupted call is repeated; any other failure gives up the rest of this line.
        while (left > 0) {
            const ssize_t n = ::write(handle_, data, static_cast<size_t>(left));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            data += n;
            left -= n;
        }
    }
    written_ += static_cast<quint64>(line.size());
}

void ORVLog::rotate()
{
    if (url_.isEmpty() || rotatedURL_.isEmpty())
        return;
    if (handle_ >= 0)
        ::close(handle_);
    // Must be reset before the early return below, or append would go on writing to a closed
    // descriptor number that may by then belong to another file.
    handle_ = -1;
    ::unlink(QFile::encodeName(rotatedURL_).constData());
    ::rename(QFile::encodeName(url_).constData(), QFile::encodeName(rotatedURL_).constData());
    if (!files::mayOpen(url_))
        return;
    // O_TRUNC matters when the rename failed: the old file is then still in place and starts again
    // from empty, which keeps the limit.
    handle_ = ::open(QFile::encodeName(url_).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_NONBLOCK | O_CLOEXEC, 0600);
    written_ = 0;
}

void ORVLog::flush()
{
    queue_.runAndWait([this] {
        if (handle_ >= 0)
            ::fsync(handle_);
    });
}

std::optional<QString> ORVLog::tail(const QString& folder, const QString& process, qint64 maxBytes)
{
    QByteArray bytes;
    if (auto previous = files::readAll(rotatedFileName(folder, process)))
        bytes += *previous;
    if (auto current = files::readAll(fileName(folder, process)))
        bytes += *current;
    if (bytes.isEmpty())
        return std::nullopt;
    // A negative maxBytes means no limit. The cut can fall inside a line or a UTF-8 character, so
    // everything up to the first newline goes: the last 6 bytes of "aaa\nbbb\nccc\n" are
    // "b\nccc\n", which leaves "ccc\n".
    if (maxBytes >= 0 && bytes.size() > maxBytes) {
        bytes = bytes.right(maxBytes);
        const qsizetype newline = bytes.indexOf('\n');
        if (newline >= 0)
            bytes.remove(0, newline + 1);
    }
    return QString::fromUtf8(bytes);
}

bool ORVLog::captureOutput(int fd)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    // Only the write end is non-blocking: when the pipe is full, the host's print fails instead of
    // stalling. The flag belongs to the open file description, so the copy made by dup2 shares it.
    // The read end stays blocking, so the reader sleeps until data comes.
    const int flags = ::fcntl(fds[1], F_GETFL);
    if (flags < 0 || ::fcntl(fds[1], F_SETFL, flags | O_NONBLOCK) != 0 || ::dup2(fds[1], fd) < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    ::close(fds[1]);
    {
        std::lock_guard lock(echoMutex_);
        capturing_ = true;
    }
    // Weak, so that the reader thread does not keep the log alive. Once the log is gone the thread
    // goes on emptying the pipe and drops what it reads.
    std::weak_ptr<ORVLog> weak = weak_from_this();
    std::thread reader([readFd = fds[0], weak] {
        ::pthread_setname_np(::pthread_self(), "ORVLog.stderr");
        const auto emitLine = [&](const QByteArray& bytes) {
            const QString text = QString::fromUtf8(bytes);
            if (text.isEmpty())
                return;
            auto log = weak.lock();
            // Our own mirror lines come back through standard error when Qt
            // prints there; they are in the file already. Only those: the
            // host may log under the same Qt category (its bundle identifier
            // and "app"), and its lines belong in the file.
            if (!log || log->takeEcho(bytes))
                return;
            log->write(kStderrCategory, text::prefixCharacters(text, 2000), Level::info);
        };
        QByteArray buffer;
        char chunk[4096];
        while (true) {
            const ssize_t n = ::read(readFd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            buffer.append(chunk, n);
            qsizetype newline;
            // One read may bring several lines or stop in the middle of one; an unfinished line
            // waits in the buffer for its newline.
            while ((newline = buffer.indexOf('\n')) >= 0) {
                emitLine(buffer.left(newline));
                buffer.remove(0, newline + 1);
            }
            // Keeps output without newlines from growing the buffer without end: past 8192 bytes,
            // the first 2000 are logged and the rest is dropped.
            if (buffer.size() > 8192) {
                emitLine(buffer.left(2000));
                buffer.clear();
            }
        }
        ::close(readFd);
    });
    // The loop ends only on a read error or when every write end is closed, which may not happen
    // while the process runs, so nothing waits for this thread.
    reader.detach();
    return true;
}

} // namespace orv
