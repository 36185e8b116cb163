#pragma once
// Notices when the application's main thread stops answering for longer than
// a threshold. A watchdog thread ("ORVCoreKit.HangDetector") posts the main
// thread a ping every half second and measures how long the answers stay
// out; while they stay out past the threshold it samples the main thread's
// stack about once a second. When the main thread answers again the episode
// ends as a hang (with a representative stack and how many samples agree
// with it), as a discard (the watchdog itself stalled, or every sample shows
// the main thread waiting in its event loop), or as nothing.
//
// All times are nanoseconds of the raw monotonic clock. A started detector
// runs until the process ends (or the object goes away).
#include "ORVCoreKit/Core/ORVCoreComponents.h"

#include <QList>
#include <QSet>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <variant>

namespace orv {

// The watchdog's pace; tests shorten it.
struct ORVHangTiming {
    double pingInterval = 0.5; // seconds between pings
    double sampleGap = 0.95;   // least time between two samples
    double stallLimit = 1.0;   // a watchdog this late makes the episode untrustworthy
    int sampleLimit = 10;
};

class ORVHangDetector : public std::enable_shared_from_this<ORVHangDetector> {
public:
    using Sample = QList<quint64>;
    using Discard = ORVHangDiscardReason;
    using Hang = ORVHang;

    using Timing = ORVHangTiming;

    // The watchdog's own state, local to its loop.
    struct Watch {
        struct HangOutcome {
            double duration = 0; // seconds
            QList<Sample> samples;
        };
        struct DiscardOutcome {
            Discard reason = Discard::stalled;
            double duration = 0;
        };
        struct SampleRequest { };
        using Outcome = std::variant<std::monostate, HangOutcome, DiscardOutcome, SampleRequest>;

        uint64_t threshold = 0;
        uint64_t sampleGap = 950'000'000;
        int sampleLimit = 10;
        uint64_t stallLimit = 1'000'000'000;
        std::function<bool(const Sample&)> isIdle;
        std::function<bool()> isBeingDebugged;
        std::optional<uint64_t> episodeStart;
        QList<Sample> stacks;
        bool debugged = false;
        std::optional<uint64_t> lastSample;
        uint64_t lastCheck = 0;
        uint64_t resetAt = 0;

        Outcome step(uint64_t sentAt, uint64_t now, uint64_t lastPong);
        // A sample taken after a request joins the episode in progress.
        void addSample(const Sample& sample);
        void endEpisode();
    };

    ORVHangDetector(double threshold, std::function<void(const Hang&)> onHang, std::function<void(Discard, double)> onDiscard,
        Timing timing = {});
    ~ORVHangDetector();

    // Starts the watchdog once; a second call does nothing.
    void start();
    // The main thread's answer (main thread only).
    void recordPong();
    bool isRunning() const;

    static uint64_t now();
    static bool isBeingDebugged();
    static bool isIdle(const Sample& sample);
    // Address ranges of the application's own images and of the dynamic loader.
    using Ranges = QList<std::pair<quint64, quint64>>;
    static std::pair<Ranges, Ranges> appImageRanges();
    static qsizetype occurrences(quint64 address, const QList<QSet<quint64>>& sets);
    struct Selection {
        qsizetype representative = 0;
        qsizetype matching = 0;
        QList<qsizetype> others;
    };
    static Selection representative(const QList<Sample>& samples, const Ranges& app, const Ranges& loader);
    static Hang makeHang(const QList<Sample>& samples, double duration);

private:
    void run();

    double threshold_;
    std::function<void(const Hang&)> onHang_;
    std::function<void(Discard, double)> onDiscard_;
    Timing timing_;
    mutable std::mutex mutex_;
    std::thread thread_;
    bool running_ = false;
    bool stopping_ = false;
    uint64_t lastPong_ = 0;
};

} // namespace orv
