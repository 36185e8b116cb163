#include "OdometerPlatform/PointerSources.h"

#include "ActivityModel/Calendar/TimeSource.h"
#include "OdometerPlatform/RawInputListener.h"
#include "OdometerPlatform/X11Connection.h"
#include "Platform/Log.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace stridelog {

namespace {
// Scroll steps within this time share one pointer query.
constexpr Duration pointerCacheAge = Duration::milliseconds(50);
// A reading of the engine's serves while it is at most one of its 50 ms
// ticks old, with a little room for a tick that fires late.
constexpr Duration sightingAge = Duration::milliseconds(60);
} // namespace

void PointerSighting::record(QPointF location, Duration at)
{
    std::lock_guard guard(m_lock);
    m_last = Seen { location, at };
}

std::optional<PointerSighting::Seen> PointerSighting::last() const
{
    std::lock_guard guard(m_lock);
    return m_last;
}

PipelinedPointerLocationSource::PipelinedPointerLocationSource(std::shared_ptr<PointerButtonMonitor> monitor,
    std::shared_ptr<const TimeSource> time, std::shared_ptr<PointerSighting> sighting)
    : m_monitor(std::move(monitor))
    , m_time(std::move(time))
    , m_sighting(std::move(sighting))
{
}

PipelinedPointerLocationSource::PipelinedPointerLocationSource(QString displayName,
    std::shared_ptr<const TimeSource> time, std::shared_ptr<PointerSighting> sighting, Duration retryInterval)
    : PipelinedPointerLocationSource(
          std::make_shared<PointerButtonMonitor>(
              std::make_shared<RawInputListener>(std::move(displayName), RawInputListener::Reading::pumped), time,
              retryInterval),
          time, std::move(sighting))
{
}

PipelinedPointerLocationSource::~PipelinedPointerLocationSource()
{
    cancelPrefetch();
}

void PipelinedPointerLocationSource::prefetch()
{
    // Read every tick from now on: motion tells nothing more.
    stopWatching();
    if (m_askedAhead || !m_monitor->isRunning())
        return;
    m_askedAhead = m_monitor->listener().askPointer();
    m_askedAt = m_time->uptime();
}

void PipelinedPointerLocationSource::cancelPrefetch()
{
    dropQuestion();
    stopWatching();
}

void PipelinedPointerLocationSource::dropQuestion()
{
    if (m_askedAhead)
        m_monitor->listener().dropPointerQuestion(*m_askedAhead);
    m_askedAhead.reset();
}

void PipelinedPointerLocationSource::stopWatching()
{
    if (!m_watching)
        return;
    m_monitor->listener().setSelecting(RawInputListener::Selection::motion, false);
    m_watching.reset();
    m_lastAnswer.reset();
}

std::optional<QPointF> PipelinedPointerLocationSource::currentLocation()
{
    if (!m_monitor->ensureRunning()) {
        m_askedAhead.reset();
        m_lastAnswer.reset();
        return std::nullopt;
    }
    const Duration now = m_time->uptime();
    if (m_askedAhead && now - m_askedAt > maxPrefetchAge)
        dropQuestion();
    RawInputListener& listener = m_monitor->listener();
    std::optional<RawInputListener::PointerQuestion> question = std::exchange(m_askedAhead, std::nullopt);
    const bool askedAhead = question.has_value();
    if (!askedAhead) {
        // At rest. Raw motion is selected before the question below, so a
        // move after its answer is always seen on a later tick; a watch on
        // an earlier connection (the server came back) saw nothing since.
        const bool watchingHere = m_watching == listener.connectionSerial();
        const bool answerFresh = m_lastAnswer && now - m_lastAnswerAt < maxRestAnswerAge;
        if (watchingHere && answerFresh && !listener.takeMotion()) {
            if (m_sighting)
                m_sighting->record(*m_lastAnswer, now);
            return m_lastAnswer;
        }
        if (!watchingHere) {
            listener.setSelecting(RawInputListener::Selection::motion, true);
            m_watching = listener.connectionSerial();
        }
        question = listener.askPointer();
    }
    if (!question)
        return std::nullopt;
    const std::optional<QPointF> location = listener.pointerAnswer(*question, askedAhead);
    if (m_watching) {
        m_lastAnswer = location;
        m_lastAnswerAt = now;
    }
    if (location && m_sighting)
        m_sighting->record(*location, now);
    return location;
}

CounterClickSource::CounterClickSource(Reader reader)
    : m_reader(std::move(reader))
{
}

CounterClickSource CounterClickSource::reading(std::shared_ptr<const ClickCounters> counters)
{
    return CounterClickSource([counters = std::move(counters)](Button button) -> uint32_t {
        switch (button) {
        case Button::left:
            return counters->left.load(std::memory_order_relaxed);
        case Button::right:
            return counters->right.load(std::memory_order_relaxed);
        case Button::other:
            return counters->other.load(std::memory_order_relaxed);
        }
        return 0;
    });
}

CounterClickSource CounterClickSource::reading(std::shared_ptr<PointerButtonMonitor> monitor)
{
    CounterClickSource counters = reading(monitor->counters());
    return CounterClickSource([monitor = std::move(monitor), read = std::move(counters.m_reader)](Button button) {
        // Once per reading of the three buttons.
        if (button == Button::left && monitor->ensureRunning())
            monitor->pump();
        return read(button);
    });
}

ClickCounts CounterClickSource::counts()
{
    const uint32_t left = m_reader(Button::left);
    const uint32_t right = m_reader(Button::right);
    const uint32_t other = m_reader(Button::other);
    return ClickCounts { static_cast<int64_t>(left), static_cast<int64_t>(right), static_cast<int64_t>(other) };
}

namespace ScrollEventMapping {

std::optional<ScrollSample> sample(int button, Duration uptime, QPointF location)
{
    int64_t dx = 0, dy = 0;
    switch (button) {
    case 4:
        dy = pointsPerStep;
        break;
    case 5:
        dy = -pointsPerStep;
        break;
    case 6:
        dx = pointsPerStep;
        break;
    case 7:
        dx = -pointsPerStep;
        break;
    default:
        return std::nullopt;
    }
    return ScrollSample { uptime, dx, dy, false, location };
}

} // namespace ScrollEventMapping

PointerButtonMonitor::PointerButtonMonitor(
    QString displayName, std::shared_ptr<const TimeSource> time, Duration retryInterval)
    : m_time(std::move(time))
    , m_retryInterval(retryInterval)
    , m_counters(std::make_shared<ClickCounters>())
{
    m_listener = std::make_shared<RawInputListener>(
        std::move(displayName), RawInputListener::Selection::buttons, [this](const RawInput& input) { handle(input); });
}

PointerButtonMonitor::PointerButtonMonitor(
    std::shared_ptr<RawInputListener> listener, std::shared_ptr<const TimeSource> time, Duration retryInterval)
    : m_time(std::move(time))
    , m_retryInterval(retryInterval)
    , m_counters(std::make_shared<ClickCounters>())
    , m_listener(std::move(listener))
{
    m_listener->setHandler(RawInputListener::Selection::buttons, [this](const RawInput& input) { handle(input); });
    if (m_listener->reading() == RawInputListener::Reading::ownThread)
        m_listener->setSelecting(RawInputListener::Selection::buttons, true);
}

PointerButtonMonitor::~PointerButtonMonitor()
{
    // A shared listener lives on for the others without this monitor.
    m_listener->setSelecting(RawInputListener::Selection::buttons, false);
    m_listener->setHandler(RawInputListener::Selection::buttons, nullptr);
    if (m_listener.use_count() == 1)
        m_listener->stop();
}

bool PointerButtonMonitor::ensureRunning()
{
    if (m_listener->isRunning())
        return true;
    {
        std::lock_guard guard(m_lock);
        const Duration now = m_time->uptime();
        if (m_lastStart && now - *m_lastStart < m_retryInterval)
            return false;
        m_lastStart = now;
    }
    // More patient than the key tap: a server that just came back, or a busy
    // machine, may take a moment to answer.
    const RawInputListener::StartResult result = m_listener->ensureStarted(Duration::seconds(3));
    std::lock_guard guard(m_lock);
    if (result != RawInputListener::StartResult::started) {
        // Once per outage, not on every retry; a display whose loss was
        // told already needs no second line.
        if (!m_failureReported && !X11Connection::isToldLost(m_listener->displayName()))
            qCCritical(log::platform, "input: raw pointer buttons cannot be listened to (%s)",
                result == RawInputListener::StartResult::unavailable ? "unavailable" : "thread did not start");
        m_failureReported = true;
        return false;
    }
    m_failureReported = false;
    return true;
}

bool PointerButtonMonitor::isRunning() const
{
    return m_listener->isRunning();
}

void PointerButtonMonitor::setScrollSink(std::shared_ptr<InputMailbox> mailbox)
{
    const bool sampling = mailbox != nullptr;
    {
        std::lock_guard guard(m_lock);
        m_mailbox = std::move(mailbox);
    }
    if (m_listener->reading() == RawInputListener::Reading::pumped)
        m_listener->setSelecting(RawInputListener::Selection::buttons, sampling);
}

void PointerButtonMonitor::pump()
{
    if (m_listener->reading() == RawInputListener::Reading::pumped)
        m_listener->pump();
}

void PointerButtonMonitor::setPointerSighting(std::shared_ptr<const PointerSighting> sighting)
{
    std::lock_guard guard(m_lock);
    m_sighting = std::move(sighting);
}

void PointerButtonMonitor::handle(const RawInput& input)
{
    if (input.kind != RawInput::Kind::buttonPress)
        return;
    switch (input.button) {
    case 1:
        m_counters->left.fetch_add(1, std::memory_order_relaxed);
        return;
    case 3:
        m_counters->right.fetch_add(1, std::memory_order_relaxed);
        return;
    case 4:
    case 5:
    case 6:
    case 7:
        break;
    default:
        m_counters->other.fetch_add(1, std::memory_order_relaxed);
        return;
    }

    std::shared_ptr<InputMailbox> mailbox;
    std::shared_ptr<const PointerSighting> sighting;
    {
        std::lock_guard guard(m_lock);
        mailbox = m_mailbox;
        sighting = m_sighting;
    }
    if (!mailbox)
        return;
    const Duration now = m_time->uptime();
    // While input arrives the engine reads the pointer every 50 ms: its
    // reading is as fresh as one of our own.
    bool fresh = m_lastPointer && m_lastPointerAt && now - *m_lastPointerAt < pointerCacheAge;
    if (sighting) {
        if (const std::optional<PointerSighting::Seen> seen = sighting->last();
            seen && now - seen->at < sightingAge && (!m_lastPointerAt || seen->at >= *m_lastPointerAt)) {
            m_lastPointer = seen->location;
            m_lastPointerAt = seen->at;
            fresh = true;
        }
    }
    if (!fresh) {
        m_lastPointer = m_listener->pointerPosition();
        m_lastPointerAt = now;
    }
    const QPointF location = m_lastPointer.value_or(QPointF(qQNaN(), qQNaN()));
    if (const std::optional<ScrollSample> sample = ScrollEventMapping::sample(input.button, now, location))
        mailbox->post(*sample);
}

XInputScrollSource::XInputScrollSource(std::shared_ptr<PointerButtonMonitor> monitor)
    : m_monitor(std::move(monitor))
{
}

void XInputScrollSource::start(std::shared_ptr<InputMailbox> mailbox)
{
    {
        std::lock_guard guard(m_lock);
        if (m_isStarted)
            return;
    }
    if (!m_monitor->ensureRunning())
        throw SourceStartError("raw pointer input is not available");
    std::lock_guard guard(m_lock);
    m_isStarted = true;
    ++m_generation;
    m_monitor->setScrollSink(std::move(mailbox));
}

void XInputScrollSource::stop()
{
    std::lock_guard guard(m_lock);
    m_isStarted = false;
    ++m_generation;
    m_monitor->setScrollSink(nullptr);
}

bool XInputScrollSource::isStarted() const
{
    std::lock_guard guard(m_lock);
    return m_isStarted;
}

int64_t XInputScrollSource::generation() const
{
    std::lock_guard guard(m_lock);
    return m_generation;
}

} // namespace stridelog
