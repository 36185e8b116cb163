/*
 * Defines the logging categories, the process-wide switch for showing private values, and a
 * limiter for repeated lines. The switch is read on each use, so a change applies to the next
 * message. LineBudget does no locking, so threads sharing one must serialise their calls.
 */
#include "Platform/Log.h"

#include "Platform/Instant.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace stridelog::log {

Q_LOGGING_CATEGORY(launchCategory, "com.orvoworks.stridelog.launch", QtInfoMsg)
Q_LOGGING_CATEGORY(engineCategory, "com.orvoworks.stridelog.engine", QtInfoMsg)
Q_LOGGING_CATEGORY(storeCategory, "com.orvoworks.stridelog.store", QtInfoMsg)
Q_LOGGING_CATEGORY(platformCategory, "com.orvoworks.stridelog.platform", QtInfoMsg)
Q_LOGGING_CATEGORY(settingsCategory, "com.orvoworks.stridelog.settings", QtInfoMsg)
// The updater's information (why it is inert, what it handed on) is for
// whoever asks for it: shown with "com.orvoworks.stridelog.updates.info=true".
Q_LOGGING_CATEGORY(updatesCategory, "com.orvoworks.stridelog.updates", QtWarningMsg)

const QLoggingCategory& launch() { return launchCategory(); }
const QLoggingCategory& engine() { return engineCategory(); }
const QLoggingCategory& store() { return storeCategory(); }
const QLoggingCategory& platform() { return platformCategory(); }
const QLoggingCategory& settings() { return settingsCategory(); }
const QLoggingCategory& updates() { return updatesCategory(); }

namespace {

bool visibleFromEnvironment()
{
    const char* value = std::getenv("STRIDELOG_LOG_PRIVATE");
    // Only the exact text "1" switches it on; "true" does not.
    return value != nullptr && std::strcmp(value, "1") == 0;
}

std::atomic<bool>& visibleFlag()
{
    // The environment is read once, on first use; later changes to the variable have no effect.
    static std::atomic<bool> flag{visibleFromEnvironment()};
    return flag;
}

} // namespace

// Relaxed order is enough because the flag guards no other data.
bool privateValuesVisible() { return visibleFlag().load(std::memory_order_relaxed); }

void setPrivateValuesVisible(bool visible) { visibleFlag().store(visible, std::memory_order_relaxed); }

void installDefaultRules()
{
    QLoggingCategory::setFilterRules(QString::fromLatin1(kDefaultRules));
}

QString privText(const QString& text)
{
    return privateValuesVisible() ? text : QString::fromLatin1(kRedacted);
}

LineBudget::LineBudget(int lines, double windowSeconds, std::function<double()> now)
    : lines_(lines)
    , window_(windowSeconds)
    , now_(now ? std::move(now) : std::function<double()>(monotonicUptime))
{
}

bool LineBudget::allow(int64_t& heldBack)
{
    const double now = now_();
    // A window opens with the first call after the last one ran out, or when the clock steps back.
    // With 2 lines per 10 seconds, calls at 0, 1 and 2 give yes, yes, no; a call at 10 passes and
    // reports 1 held back.
    if (!started_ || now - windowStart_ >= window_ || now < windowStart_) {
        started_ = true;
        windowStart_ = now;
        used_ = 0;
    }
    if (used_ >= lines_) {
        // `heldBack` is left untouched on refusal, and the count carries over into later windows
        // until a line passes.
        ++held_;
        return false;
    }
    ++used_;
    heldBack = held_;
    held_ = 0;
    return true;
}

} // namespace stridelog::log
