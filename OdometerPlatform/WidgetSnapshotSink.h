#pragma once
// Carries out the engine's widget decisions: writes the widget snapshot file
// atomically through the store's writer and then asks the widget host to
// reload. No reload ever follows a failed write, so widgets are never told
// to read a file that was not replaced. Runs its calls one at a time on a
// thread of its own (an actor); callers await it.
#include "ActivityModel/Widget/WidgetSnapshot.h"
#include "OdometerSampling/Policies/WidgetReloadPolicy.h"
#include "AppGroup/Snapshot/WidgetSnapshotWriter.h"
#include "Platform/Async.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace stridelog {

class WidgetSnapshotSink : public async::Actor {
    Q_OBJECT
public:
    enum class Outcome { skipped, written, writtenAndReloaded, reloaded, failed };
    // Must be safe to call from the sink's thread.
    using ReloadTimelines = std::function<void(WidgetReloadPolicy::Reason)>;

    WidgetSnapshotSink(WidgetSnapshotWriter writer, ReloadTimelines reloadTimelines);
    ~WidgetSnapshotSink() override;

    // Runs on the sink's thread without suspending: two decisions never
    // interleave. Await it through async::call.
    QCoro::Task<Outcome> handle(WidgetReloadPolicy::Decision decision, WidgetSnapshot snapshot);

    std::optional<WidgetSnapshot> lastWritten() const;
    std::optional<WidgetSnapshot> lastReloaded() const;
    // The same without a copy: the record stays as it is until a later
    // reload replaces it, so a reader several times a second compares
    // pointers instead of copying the whole record.
    std::shared_ptr<const WidgetSnapshot> lastReloadedShared() const;
    int64_t consecutiveFailures() const;

private:
    Outcome handleNow(const WidgetReloadPolicy::Decision& decision, const WidgetSnapshot& snapshot);

    const WidgetSnapshotWriter m_writer;
    const ReloadTimelines m_reloadTimelines;
    mutable std::mutex m_lock; // for readers on other threads
    std::optional<WidgetSnapshot> m_lastWritten;
    std::shared_ptr<const WidgetSnapshot> m_lastReloaded;
    int64_t m_consecutiveFailures = 0;
};

} // namespace stridelog
