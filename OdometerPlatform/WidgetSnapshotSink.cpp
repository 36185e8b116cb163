/*
 * Carries one widget decision through two steps, writing the snapshot and then asking for a
 * timeline reload, and reports how far it got. handle() is the awaitable entrance and handleNow()
 * does the work on the actor's thread. What was last written, what was last reloaded and the run
 * of failures sit behind m_lock, so other threads can read them while the actor works.
 */
#include "OdometerPlatform/WidgetSnapshotSink.h"

#include "Platform/Log.h"

namespace stridelog {

WidgetSnapshotSink::WidgetSnapshotSink(WidgetSnapshotWriter writer, ReloadTimelines reloadTimelines)
    : async::Actor(QStringLiteral("com.orvoworks.stridelog.widgetsink"))
    , m_writer(std::move(writer))
    , m_reloadTimelines(std::move(reloadTimelines))
{
}

WidgetSnapshotSink::~WidgetSnapshotSink()
{
    // Stopped here because the members are destroyed before the base class destructor runs, and a
    // call still running would be using them.
    stop();
}

QCoro::Task<WidgetSnapshotSink::Outcome> WidgetSnapshotSink::handle(
    WidgetReloadPolicy::Decision decision, WidgetSnapshot snapshot)
{
    co_return handleNow(decision, snapshot);
}

WidgetSnapshotSink::Outcome WidgetSnapshotSink::handleNow(
    const WidgetReloadPolicy::Decision& decision, const WidgetSnapshot& snapshot)
{
    assertCurrent(__func__);
    if (!decision.writeSnapshot && !decision.reloadTimelines)
        return Outcome::skipped;
    if (decision.writeSnapshot) {
        try {
            // The lock is not held during the write, so a slow disk does not block the readers.
            m_writer.write(snapshot);
        } catch (const std::exception&) {
            int64_t failures = 0;
            {
                std::lock_guard guard(m_lock);
                failures = ++m_consecutiveFailures;
            }
            qCCritical(log::platform, "widget: the snapshot could not be written (%lld in a row)",
                static_cast<long long>(failures));
            // Leaves before the reload step, with m_lastWritten still holding the last good
            // snapshot.
            return Outcome::failed;
        }
        std::lock_guard guard(m_lock);
        m_lastWritten = snapshot;
        m_consecutiveFailures = 0;
    }
    if (!decision.reloadTimelines)
        return Outcome::written;
    if (m_reloadTimelines)
        m_reloadTimelines(decision.reason);
    auto reloaded = std::make_shared<const WidgetSnapshot>(snapshot);
    {
        std::lock_guard guard(m_lock);
        m_lastReloaded = std::move(reloaded);
    }
    return decision.writeSnapshot ? Outcome::writtenAndReloaded : Outcome::reloaded;
}

std::optional<WidgetSnapshot> WidgetSnapshotSink::lastWritten() const
{
    std::lock_guard guard(m_lock);
    return m_lastWritten;
}

std::optional<WidgetSnapshot> WidgetSnapshotSink::lastReloaded() const
{
    const std::shared_ptr<const WidgetSnapshot> reloaded = lastReloadedShared();
    if (!reloaded)
        return std::nullopt;
    // The snapshot is copied after the lock is released; the shared pointer keeps it alive even if
    // a reload replaces it meanwhile.
    return *reloaded;
}

std::shared_ptr<const WidgetSnapshot> WidgetSnapshotSink::lastReloadedShared() const
{
    std::lock_guard guard(m_lock);
    return m_lastReloaded;
}

int64_t WidgetSnapshotSink::consecutiveFailures() const
{
    std::lock_guard guard(m_lock);
    return m_consecutiveFailures;
}

} // namespace stridelog
