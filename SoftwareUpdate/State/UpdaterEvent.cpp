/*
 * Builds the updater events that carry a payload: each factory picks the kind through the private
 * constructor, then fills only that kind's fields, so equality between two events of a kind
 * depends on these values alone.
 */
#include "SoftwareUpdate/State/UpdaterEvent.h"

namespace stridelog {

QString UpdaterEvent::failureCode(const QString& base, std::optional<int> code)
{
    // Tests presence, not value: a code of 0 still gets its suffix, "BASE_0".
    if (!code)
        return base;
    return base + QLatin1Char('_') + QString::number(*code);
}

UpdaterEvent UpdaterEvent::started(std::optional<Instant> lastCheckedAt)
{
    UpdaterEvent event(Kind::started);
    event.m_lastCheckedAt = lastCheckedAt;
    return event;
}

UpdaterEvent UpdaterEvent::foundUpdate(QString version)
{
    UpdaterEvent event(Kind::foundUpdate);
    event.m_version = std::move(version);
    return event;
}

UpdaterEvent UpdaterEvent::noUpdate(Instant at)
{
    UpdaterEvent event(Kind::noUpdate);
    event.m_at = at;
    return event;
}

UpdaterEvent UpdaterEvent::downloadFailed(std::optional<int> code)
{
    UpdaterEvent event(Kind::downloadFailed);
    event.m_code = code;
    return event;
}

UpdaterEvent UpdaterEvent::cancelled(std::optional<Instant> lastCheckedAt)
{
    UpdaterEvent event(Kind::cancelled);
    event.m_lastCheckedAt = lastCheckedAt;
    return event;
}

// The code is stored unjudged: 4007 still yields an aborted event, and telling cancellations apart
// is left to isCancellation().
UpdaterEvent UpdaterEvent::aborted(std::optional<int> code, Instant at, std::optional<Instant> lastCheckedAt)
{
    UpdaterEvent event(Kind::aborted);
    event.m_code = code;
    event.m_at = at;
    event.m_lastCheckedAt = lastCheckedAt;
    return event;
}

// The failed flag stands apart from the code because an error without a numeric code would
// otherwise look like a success.
UpdaterEvent UpdaterEvent::cycleFinished(
    bool failed, std::optional<int> code, Instant at, std::optional<Instant> lastCheckedAt)
{
    UpdaterEvent event(Kind::cycleFinished);
    event.m_failed = failed;
    event.m_code = code;
    event.m_at = at;
    event.m_lastCheckedAt = lastCheckedAt;
    return event;
}

} // namespace stridelog
