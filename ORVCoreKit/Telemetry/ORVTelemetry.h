#pragma once
// Usage telemetry: per-day counts of events, metrics, dimensions, lists,
// span histograms, sessions, crashed sessions, hangs and active minutes,
// kept in this process's day file under "Telemetry" and uploaded to
// "/v1/telemetry" on the install's daily schedule. Nothing is counted unless
// telemetry is enabled and the user's usage consent is on; when consent goes
// away (here or in another process) the records are emptied and every
// telemetry file is deleted.
//
// Threads: all state lives on the serial queue "com.orvoworks.core.telemetry"
// (a thread of its own). Event validation and span-name checks run on the
// caller's thread. start(), reset(), consentChanged(), fileSnapshot() and
// runTick() wait for the queue and must not be called from it; the queue
// never waits for the main thread (the application's active state is
// mirrored into a flag by the main thread).
#include "ORVCoreKit/Concurrency/ORVTaskRunner.h"
#include "ORVCoreKit/Core/ORVCoreComponents.h"
#include "ORVCoreKit/Telemetry/ORVDayRecord.h"
#include "ORVCoreKit/Telemetry/ORVEventSchema.h"
#include "ORVCoreKit/Telemetry/ORVTelemetryBatch.h"
#include "ORVCoreKit/Telemetry/ORVTelemetrySchedule.h"

#include <QTimeZone>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>

namespace orv {

class ORVTelemetry;
class ORVTransportError;

// A running span: records the time from its making to its first end() once.
class ORVSpan {
public:
    ORVSpan(QString name, const std::shared_ptr<ORVTelemetry>& telemetry);
    void end();
    const QString& name() const { return name_; }

private:
    QString name_;
    double start_; // monotonic seconds
    std::weak_ptr<ORVTelemetry> telemetry_;
    std::mutex lock_;
    bool ended_ = false;
};

// What tests pin: the zone of day keys and daily times, the random source.
struct ORVTelemetrySettings {
    QTimeZone timeZone = QTimeZone::systemTimeZone();
    std::function<double()> jitter; // uniform 0...1 when empty
};

class ORVTelemetry final : public ORVTelemetryComponent, public std::enable_shared_from_this<ORVTelemetry> {
public:
    static constexpr double kTickInterval = 60;
    static constexpr double kSaveDelay = 1;
    static constexpr double kUploadTimeout = 15;
    static constexpr qsizetype kMaxKeptDays = 30;
    static constexpr const char* kFolder = "Telemetry";
    static constexpr const char* kScheduleFile = "Telemetry/schedule.json";
    static constexpr const char* kQueueName = "com.orvoworks.core.telemetry";

    using Settings = ORVTelemetrySettings;

    static std::shared_ptr<ORVTelemetry> create(ORVEventSchema schema, ORVCoreContext& context, ORVTelemetryOptions options,
        Settings settings = {});
    // The facade's factory: loads the schema (Qt resources, then the host's
    // folder, then the cached copy) and makes the component.
    static std::function<std::shared_ptr<ORVTelemetryComponent>(ORVCoreContext&)> factory(Settings settings = {});
    ~ORVTelemetry() override;

    // ORVTelemetryComponent
    void start() override;
    void countSession() override;
    void countHang() override;
    void countCrash(Instant date) override { countCrashedSession(date); }
    // Typed values become text: "true"/"false", numbers in their shortest form.
    void track(const QString& event, const ORVEventProperties& properties) override;
    void recordSpan(const QString& name, double milliseconds) override;
    void discardUsage() override { consentChanged(); }

    void track(const QString& event, const QMap<QString, QString>& properties);
    void setDimension(const QString& name, const std::optional<QString>& value);
    void addToMetric(const QString& name, qint64 by);
    void raiseMetric(const QString& name, qint64 to);
    void setList(const QString& name, const QList<QMap<QString, QString>>& items);
    std::unique_ptr<ORVSpan> span(const QString& name);
    // Times the body on the monotonic clock and records the span, also when
    // the body throws. A body that returns a task is timed until the task
    // ends, not until it first waits.
    template <class Body>
    auto measure(const QString& name, Body&& body)
    {
        const double start = monotonicSeconds();
        using Result = std::invoke_result_t<Body&>;
        if constexpr (IsTask<Result>::value) {
            std::optional<Result> task;
            try {
                task.emplace(body());
            } catch (...) {
                recordSpan(name, (monotonicSeconds() - start) * 1000.0);
                throw;
            }
            return timed(weak_from_this(), name, start, std::move(*task));
        } else {
            struct Recorder {
                ORVTelemetry* telemetry;
                QString name;
                double start;
                ~Recorder() { telemetry->recordSpan(name, (monotonicSeconds() - start) * 1000.0); }
            } recorder { this, name, start };
            return body();
        }
    }
    void countCrashedSession(Instant date);
    void consentChanged();
    void reset() override;
    std::optional<ORVTelemetryBatch> fileSnapshot();
    void flush();

    QString installId() const;
    const ORVEventSchema& schema() const { return schema_; }

    // One minute step now, waiting for it (tests and the debug pane).
    void runTick();
    // Whether an upload is under way (waits for the queue).
    bool isSending();
    // The in-memory file and schedule (waits for the queue).
    ORVTelemetryFile currentFile();
    ORVTelemetrySchedule currentSchedule();
    // The main thread's view of whether the application is active; the
    // minute tick reads it without waiting for the main thread.
    void setApplicationActive(bool active) { active_.store(active); }

    static QMap<QString, QString> textProperties(const ORVEventProperties& properties);
    static double monotonicSeconds();

private:
    template <class T>
    struct IsTask : std::false_type { };
    template <class T>
    struct IsTask<QCoro::Task<T>> : std::true_type { };

    // The span ends with the task; the component may be gone by then.
    template <class T>
    static QCoro::Task<T> timed(std::weak_ptr<ORVTelemetry> weak, QString name, double start, QCoro::Task<T> task)
    {
        struct Recorder {
            std::weak_ptr<ORVTelemetry> weak;
            QString name;
            double start;
            ~Recorder()
            {
                if (auto telemetry = weak.lock())
                    telemetry->recordSpan(name, (monotonicSeconds() - start) * 1000.0);
            }
        } recorder { std::move(weak), std::move(name), start };
        if constexpr (std::is_void_v<T>)
            co_await task;
        else
            co_return co_await task;
    }

    ORVTelemetry(ORVEventSchema schema, ORVCoreContext& context, ORVTelemetryOptions options, Settings settings);

    void async(std::function<void(ORVTelemetry&)> work);
    void sync(const std::function<void()>& work);
    bool allowed() const;
    void withToday(const std::function<void(ORVDayRecord&)>& change);
    void scheduleSave();
    void save();
    void load();
    void tick();
    void refreshActiveMirror();
    void deleteFiles();
    void sendCheck();
    void send();
    void finishSend(std::optional<ORVTransportError> error, std::optional<QString> through, qsizetype dayCount);
    QList<ORVDayRecord> pendingDays() const;
    void pruneFiles(const QString& through) const;
    void writeSchedule() const;
    QString dayFile() const;
    QString today() const;
    double jitter() const;

    const ORVEventSchema schema_;
    ORVCoreContext& context_;
    const ORVTelemetryOptions options_;
    const Settings settings_;
    std::shared_ptr<ORVTaskRunner> queue_;
    std::atomic<bool> active_ { false };

    // Queue only.
    ORVTelemetryFile file_;
    ORVTelemetrySchedule schedule_;
    bool loaded_ = false;
    bool saveScheduled_ = false;
    bool sending_ = false;
    std::unique_ptr<ORVTaskRunner::Timer> tickTimer_;
    std::unique_ptr<ORVTaskRunner::Timer> saveTimer_;
    std::unique_ptr<ORVTaskRunner::Timer> flushTimer_;
    quint64 flushGeneration_ = 0;
};

} // namespace orv
