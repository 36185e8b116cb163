/*
 * Runs a watchdog thread that queues a small call on the main thread each round, waits, and hands
 * three times to a state machine: when the call was queued, the time now and the last answer. The
 * state machine keeps at most one episode open and returns nothing, a request for a stack sample,
 * a hang or a discard. Requested samples are captured on the watchdog thread and fed back in, and
 * a finished hang is reduced to one representative stack before its callback runs. The mutex
 * covers the last answer and the running and stopping flags; the episode state belongs to the
 * watchdog loop alone.
 */
#include "ORVCoreKit/Crash/ORVHangDetector.h"

#include "ORVCoreKit/Crash/ORVCrashHandler.h"
#include "ORVCoreKit/Crash/ORVStackCapture.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <pthread.h>

namespace orv {

namespace {

std::condition_variable& wakeOf(const ORVHangDetector*)
{
    // One detector runs per process; a shared wake-up is enough.
    static std::condition_variable wake;
    return wake;
}

bool startsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The wait at the bottom of an idle event loop: the poll call itself...
bool isPollSymbol(const char* name)
{
    for (const char* p : { "poll", "__poll", "ppoll", "__ppoll", "__GI___poll", "__GI_ppoll", "epoll_wait", "__GI_epoll_wait" }) {
        if (std::strcmp(name, p) == 0)
            return true;
    }
    return false;
}

// ...called from the event loop's own wait.
bool isEventLoopWait(const char* name)
{
    // C++ names are matched by mangled prefix because the parameter types follow the function
    // name, so one prefix covers each overload.
    return startsWith(name, "g_main_context_") || startsWith(name, "_ZN19QEventDispatcherUNIX13processEvents")
        || startsWith(name, "_ZN20QEventDispatcherGlib13processEvents") || startsWith(name, "_Z12qt_safe_poll");
}

// Ranges are half open: the start address belongs to the image, the end address does not.
bool inRanges(quint64 address, const ORVHangDetector::Ranges& ranges)
{
    return std::any_of(ranges.cbegin(), ranges.cend(), [address](const auto& r) { return r.first <= address && address < r.second; });
}

} // namespace

// Watch.

ORVHangDetector::Watch::Outcome ORVHangDetector::Watch::step(uint64_t sentAt, uint64_t now, uint64_t lastPong)
{
    // Silence counts from the last answer or the last reset, whichever is later. It is zero once
    // an answer arrives after this round's ping. With a last pong at 10.0 s, a ping at 11.5 s and
    // now at 12.0 s, the silence is 2.0 s.
    const uint64_t answer = std::max(resetAt, lastPong);
    const uint64_t silence = (lastPong < sentAt && now > answer) ? now - answer : 0;

    // The watchdog itself came back too late, so the main thread may have been held up by the same
    // cause. With a limit of 1.0 s, a last check at 20.5 s and now at 22.0 s give a gap of 1.5 s
    // and land here. The comparison before the subtraction keeps the unsigned difference from
    // wrapping.
    if (now > lastCheck && now - lastCheck >= stallLimit) {
        std::optional<double> reported;
        if (episodeStart) {
            if (!debugged)
                reported = double(now - *episodeStart) / 1e9;
        } else if (silence >= threshold) {
            reported = double(now - answer) / 1e9;
        }
        endEpisode();
        // Silence from before the stall no longer counts; the main thread must stay quiet for a
        // full threshold from here to open a new episode.
        resetAt = now;
        lastCheck = std::max(lastCheck, now);
        if (reported)
            return DiscardOutcome { Discard::stalled, *reported };
        return std::monostate {};
    }

    if (silence >= threshold) {
        if (!episodeStart) {
            // The episode begins at the last answer, not at the moment the threshold was crossed,
            // so the duration includes the whole silence.
            episodeStart = answer;
            // Asked once per episode: a debugger found here suppresses both samples and outcome
            // until the episode ends, even if it detaches meanwhile.
            debugged = isBeingDebugged ? isBeingDebugged() : false;
            stacks.clear();
            lastSample.reset();
        }
        lastCheck = std::max(lastCheck, now);
        // The default gap of 0.95 s lies just under two half-second rounds, so every second round
        // can sample. The time is noted at the request, so a failed capture also waits out the
        // gap.
        if (!debugged && stacks.size() < sampleLimit && (!lastSample || now - *lastSample >= sampleGap)) {
            lastSample = now;
            return SampleRequest {};
        }
        return std::monostate {};
    }

    lastCheck = std::max(lastCheck, now);
    if (!episodeStart)
        return std::monostate {};
    const uint64_t start = *episodeStart;
    // Taking the later of the two times keeps the unsigned subtraction from wrapping. An episode
    // from 10.0 s answered at 13.2 s lasts 3.2 s, even if this check runs at 13.5 s.
    const uint64_t duration = std::max(lastPong, start) - start;
    // Copied first, because endEpisode clears the stacks and the debugger flag.
    const QList<Sample> samples = stacks;
    const bool wasDebugged = debugged;
    endEpisode();
    // The empty check must come before the idle test, since all_of is true for an empty list and
    // would call the episode idle. A pong that lands between reading the last answer and reading
    // the clock can leave the duration just under the threshold.
    if (wasDebugged || samples.isEmpty() || duration < threshold)
        return std::monostate {};
    const double seconds = double(duration) / 1e9;
    // One sample that is not idle is enough to make the episode a hang.
    const bool allIdle = std::all_of(samples.cbegin(), samples.cend(), [this](const Sample& s) { return isIdle && isIdle(s); });
    if (!allIdle)
        return HangOutcome { seconds, samples };
    return DiscardOutcome { Discard::idle, seconds };
}

void ORVHangDetector::Watch::addSample(const Sample& sample)
{
    // Empty captures are dropped and do not use up the sample limit.
    if (episodeStart && !sample.isEmpty() && stacks.size() < sampleLimit)
        stacks.append(sample);
}

void ORVHangDetector::Watch::endEpisode()
{
    episodeStart.reset();
    stacks.clear();
    lastSample.reset();
    debugged = false;
}

// Detector.

ORVHangDetector::ORVHangDetector(double threshold, std::function<void(const Hang&)> onHang, std::function<void(Discard, double)> onDiscard,
    Timing timing)
    : threshold_(threshold)
    , onHang_(std::move(onHang))
    , onDiscard_(std::move(onDiscard))
    , timing_(timing)
{
}

ORVHangDetector::~ORVHangDetector()
{
    {
        // Set under the mutex, so the watchdog cannot test the flag, miss the change and then
        // sleep through the notification.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wakeOf(this).notify_all();
    if (thread_.joinable()) {
        // A thread cannot join itself; join would throw when the last owner lets go on the
        // watchdog thread.
        if (thread_.get_id() == std::this_thread::get_id())
            thread_.detach();
        else
            thread_.join();
    }
}

uint64_t ORVHangDetector::now()
{
    timespec ts {};
    ::clock_gettime(CLOCK_MONOTONIC_RAW, &ts);
    return uint64_t(ts.tv_sec) * 1'000'000'000ull + uint64_t(ts.tv_nsec);
}

void ORVHangDetector::start()
{
    // The flag is tested and set under one lock, so concurrent calls start a single thread. It is
    // not cleared again, and isRunning stays true from then on.
    std::lock_guard lock(mutex_);
    if (running_)
        return;
    running_ = true;
    thread_ = std::thread([this] {
        ::pthread_setname_np(::pthread_self(), "ORVCoreKit.Hang"); // the kernel keeps 15 characters
        run();
    });
}

bool ORVHangDetector::isRunning() const
{
    std::lock_guard lock(mutex_);
    return running_;
}

void ORVHangDetector::recordPong()
{
    // The clock is read before the lock, so waiting for the mutex does not make the answer look
    // later.
    const uint64_t t = now();
    std::lock_guard lock(mutex_);
    lastPong_ = t;
}

void ORVHangDetector::run()
{
    const uint64_t begin = now();
    {
        std::lock_guard lock(mutex_);
        lastPong_ = begin;
    }
    Watch watch;
    watch.threshold = static_cast<uint64_t>(threshold_ * 1e9);
    watch.sampleGap = static_cast<uint64_t>(timing_.sampleGap * 1e9);
    watch.sampleLimit = timing_.sampleLimit;
    watch.stallLimit = static_cast<uint64_t>(timing_.stallLimit * 1e9);
    watch.isIdle = &ORVHangDetector::isIdle;
    watch.isBeingDebugged = &ORVHangDetector::isBeingDebugged;
    // Starting from zero instead would make the first round look like a huge stall.
    watch.lastCheck = begin;
    watch.resetAt = begin;
    // The detector must be owned by a shared_ptr: otherwise this stays empty and the queued pings
    // record no answer. The ping touches the raw pointer only after the lock succeeds, since it
    // can still be queued when the detector is gone.
    const std::weak_ptr<ORVHangDetector> weak = weak_from_this();
    const auto pause = std::chrono::duration<double>(timing_.pingInterval);

    while (true) {
        const uint64_t sentAt = now();
        if (QCoreApplication* app = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(
                app,
                [weak, this] {
                    if (auto self = weak.lock())
                        recordPong();
                },
                Qt::QueuedConnection);
        }
        uint64_t pong = 0;
        {
            std::unique_lock lock(mutex_);
            // The wait is both the pace of the rounds and the time the main thread gets to answer.
            // A stop request ends it early.
            if (wakeOf(this).wait_for(lock, pause, [this] { return stopping_; }))
                return;
            pong = lastPong_;
        }
        const Watch::Outcome outcome = watch.step(sentAt, now(), pong);
        // Callbacks run on the watchdog thread without the mutex, and their time counts toward the
        // next gap: 0.6 s in a callback plus the 0.5 s wait exceeds the default stall limit.
        if (const auto* hang = std::get_if<Watch::HangOutcome>(&outcome)) {
            if (onHang_)
                onHang_(makeHang(hang->samples, hang->duration));
        } else if (const auto* discard = std::get_if<Watch::DiscardOutcome>(&outcome)) {
            if (onDiscard_)
                onDiscard_(discard->reason, discard->duration);
        } else if (std::holds_alternative<Watch::SampleRequest>(outcome)) {
            crash_images_register();
            watch.addSample(ORVStackCapture::captureMainThread());
        }
    }
}

bool ORVHangDetector::isBeingDebugged()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The kernel writes the tracing process's id here, or 0 for none, so "TracerPid: 4242"
        // gives true.
        if (line.startsWith("TracerPid:"))
            return line.mid(10).trimmed() != "0";
    }
    return false;
}

bool ORVHangDetector::isIdle(const Sample& sample)
{
    QList<const char*> names;
    for (qsizetype i = 0; i < sample.size() && i < 8; ++i) {
        quint64 frame = sample[i];
        // Frames after the first are return addresses, which may already lie in the next function
        // when the call was the last instruction. One byte back falls inside the call.
        if (i != 0 && frame != 0)
            frame -= 1;
        Dl_info info {};
        // One unnamed frame among the first eight makes the sample count as busy, so doubt keeps
        // the hang.
        if (frame == 0 || ::dladdr(reinterpret_cast<void*>(frame), &info) == 0 || !info.dli_sname)
            return false;
        names.append(info.dli_sname);
    }
    if (names.isEmpty() || !isPollSymbol(names.first()))
        return false;
    // The first caller outside the poll family decides: poll under g_main_context_iterate is idle,
    // poll under any other function is blocking work.
    for (const char* name : names) {
        if (!isPollSymbol(name))
            return isEventLoopWait(name);
    }
    return false;
}

std::pair<ORVHangDetector::Ranges, ORVHangDetector::Ranges> ORVHangDetector::appImageRanges()
{
    crash_images_register();
    Ranges app;
    Ranges loader;
    const QByteArray executable = QFile::encodeName(QCoreApplication::applicationFilePath());
    // The closing slash keeps /opt/app from matching /opt/app2. The size test below rules out a
    // bare slash, which would match every absolute path.
    const QByteArray folder = QFile::encodeName(QCoreApplication::applicationDirPath()) + '/';
    const int32_t count = crash_image_count();
    for (int32_t i = 0; i < count; ++i) {
        ORVCrashImage entry;
        if (!crash_image_at(i, &entry) || !entry.live || !entry.path)
            continue;
        const QByteArray path(entry.path);
        const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
        if ((!executable.isEmpty() && path == executable) || (folder.size() > 1 && path.startsWith(folder)))
            app.append({ entry.start, entry.end });
        else if (name.startsWith("ld-linux") || name.startsWith("ld-musl") || name == "ld.so")
            loader.append({ entry.start, entry.end });
    }
    return { app, loader };
}

qsizetype ORVHangDetector::occurrences(quint64 address, const QList<QSet<quint64>>& sets)
{
    return std::count_if(sets.cbegin(), sets.cend(), [address](const QSet<quint64>& s) { return s.contains(address); });
}

ORVHangDetector::Selection ORVHangDetector::representative(const QList<Sample>& samples, const Ranges& app, const Ranges& loader)
{
    Selection selection;
    if (samples.isEmpty())
        return selection;
    QList<QSet<quint64>> sets;
    QList<std::optional<quint64>> keys;
    for (const Sample& s : samples) {
        sets.append(QSet<quint64>(s.cbegin(), s.cend()));
        // Loader frames, then application frames, are trimmed from the outer end, because entry
        // code says little about the work in progress. The key is the innermost application frame
        // left. For library, app load, library, app main, loader, the end moves from 5 to 3 and
        // the key is load.
        qsizetype end = s.size();
        while (end > 0 && inRanges(s[end - 1], loader))
            --end;
        while (end > 0 && inRanges(s[end - 1], app))
            --end;
        std::optional<quint64> key;
        for (qsizetype i = 0; i < end; ++i) {
            if (inRanges(s[i], app)) {
                key = s[i];
                break;
            }
        }
        keys.append(key);
    }
    const bool anyKey = std::any_of(keys.cbegin(), keys.cend(), [](const auto& k) { return k.has_value(); });
    if (anyKey) {
        qsizetype best = -1;
        for (qsizetype i = 0; i < samples.size(); ++i) {
            if (!keys[i])
                continue;
            // Counts the samples that hold this key at any depth, not only as their own key. If
            // samples keyed A, B, A all contain A, the first wins with 3 matches. Ties keep the
            // earlier sample.
            const qsizetype count = occurrences(*keys[i], sets);
            if (count > best) {
                best = count;
                selection.representative = i;
            }
        }
        selection.matching = best;
    } else {
        // Without application frames the innermost address stands in as key. At least two samples
        // must share it; otherwise the last sample is taken with a match of 1.
        for (qsizetype i = 0; i < samples.size(); ++i)
            keys[i] = samples[i].isEmpty() ? std::nullopt : std::optional(samples[i].first());
        qsizetype best = 0;
        qsizetype index = -1;
        for (qsizetype i = 0; i < samples.size(); ++i) {
            if (!keys[i])
                continue;
            const qsizetype count = std::count(keys.cbegin(), keys.cend(), keys[i]);
            if (count > best) {
                best = count;
                index = i;
            }
        }
        if (best >= 2) {
            selection.representative = index;
            selection.matching = best;
        } else {
            selection.representative = samples.size() - 1;
            selection.matching = 1;
        }
    }
    QSet<quint64> seen;
    if (const auto& key = keys[selection.representative])
        seen.insert(*key);
    // Up to two further samples are kept, each with a key not yet shown.
    for (qsizetype i = 0; i < samples.size() && selection.others.size() < 2; ++i) {
        if (i == selection.representative || !keys[i] || seen.contains(*keys[i]))
            continue;
        seen.insert(*keys[i]);
        selection.others.append(i);
    }
    return selection;
}

ORVHang ORVHangDetector::makeHang(const QList<Sample>& samples, double duration)
{
    const auto [app, loader] = appImageRanges();
    const Selection selection = representative(samples, app, loader);
    ORVHang hang;
    hang.duration = duration;
    // value gives an empty list when there are no samples, where indexing would be out of range.
    hang.addresses = samples.value(selection.representative);
    hang.samples = samples.size();
    hang.matchingSamples = selection.matching;
    // Sample numbers in the report start at 1.
    for (qsizetype i : selection.others)
        hang.otherSamples.append({ i + 1, samples[i] });
    return hang;
}

} // namespace orv
