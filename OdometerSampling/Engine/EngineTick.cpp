// The timer handler and the sampling step. Runs up to 20 times a second
// while the pointer moves: no store access, no waiting, no logging, and in
// the steady state no allocation (every buffer it fills is reused).
#include "OdometerSampling/Engine/OdometerEngine.h"

#include "ActivityModel/Calendar/TimeSource.h"
#include "ActivityModel/Displays/Geometry.h"
#include "OdometerSampling/Engine/EngineInternals.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace stridelog {

using Reason = WidgetReloadPolicy::Reason;

namespace {

// The running sums a stretch of scroll samples adds to, held in registers.
struct ScrollRunSums {
    double unsaved = 0; // the unsaved hour row's scroll metres
    double today = 0; // today's hour row's scroll metres
    double counted = 0; // today's counted scroll metres
    double lifetime = 0; // the lifetime's counted scroll metres
    double session = 0; // the open session's metres
    Duration lastEventAt; // the open session's last scroll
};

// The largest display scale the run below takes: every non-zero sample is at
// least one point and less than 2^64 points long, so below this scale its
// metres are always finite and above 0, the metres that both hour rows take.
constexpr double kLargestRunScale = 1e200;

// Where the samples of one run may lie: at the run's first location, or
// anywhere inside a display's bounds when the map gives that display for
// every point inside them (no display before it in the map overlaps it).
struct RunPlace {
    double x = 0; // the first sample's location
    double y = 0;
    bool wholeDisplay = false;
    double minX = 0; // the display's half-open bounds, when wholeDisplay
    double maxX = 0;
    double minY = 0;
    double maxY = 0;
};

RunPlace runPlace(QPointF location, const OdometerDisplay& display, const DisplayMap& map)
{
    RunPlace place { location.x(), location.y() };
    const QRectF& bounds = display.bounds;
    const double minX = geometry::minX(bounds), maxX = geometry::maxX(bounds);
    const double minY = geometry::minY(bounds), maxY = geometry::maxY(bounds);
    // Finite edges: a point between them is finite too, as the map requires.
    if (!(std::isfinite(minX) && std::isfinite(maxX) && std::isfinite(minY) && std::isfinite(maxY)))
        return place;
    for (const OdometerDisplay& earlier : map.displays()) {
        if (&earlier == &display)
            break;
        const QRectF& other = earlier.bounds;
        if (geometry::minX(other) < maxX && minX < geometry::maxX(other) && geometry::minY(other) < maxY
            && minY < geometry::maxY(other))
            return place; // overlapped: the earlier display may own some points
    }
    place.wholeDisplay = true;
    place.minX = minX;
    place.maxX = maxX;
    place.minY = minY;
    place.maxY = maxY;
    return place;
}

// Books the samples from `it` on that lie at `place` on a display of
// `metresPerPoint` (0 < metresPerPoint <= kLargestRunScale) whose unsaved and
// today's hour rows the caller holds, while they fall inside the open
// session's gap: each sample added on its own and in order to every sum,
// exactly as the general path adds it. Zero samples are passed over, as
// there. Stops at the first sample that needs more (another display, a
// session to close) and returns it. Kept out of line so that its sums stay in
// registers rather than in the tick's crowded frame.
[[gnu::noinline]] const ScrollSample* addScrollRun(const ScrollSample* it, const ScrollSample* end,
    const RunPlace& place, double metresPerPoint, Duration gap, ScrollRunSums& sums)
{
    double unsaved = sums.unsaved;
    double today = sums.today;
    double counted = sums.counted;
    double lifetime = sums.lifetime;
    double session = sums.session;
    Duration lastEventAt = sums.lastEventAt;
    const RunPlace p = place;
    for (; it != end; ++it) {
        const ScrollSample& sample = *it;
        // engine::scrollMagnitude(), with the zero test folded in.
        double points;
        if (sample.dx == 0) {
            if (sample.dy == 0)
                continue;
            points = std::fabs(static_cast<double>(sample.dy));
        } else if (sample.dy == 0) {
            points = std::fabs(static_cast<double>(sample.dx));
        } else {
            points = sample.magnitude();
        }
        const double x = sample.location.x();
        const double y = sample.location.y();
        const bool samePlace = (x == p.x && y == p.y)
            || (p.wholeDisplay && p.minX <= x && x < p.maxX && p.minY <= y && y < p.maxY);
        if (!samePlace)
            break;
        const Duration since = sample.uptime - lastEventAt;
        if (!(since < gap))
            break;
        const double metres = points * metresPerPoint;
        unsaved += metres;
        today += metres;
        counted += metres;
        lifetime += metres;
        session += metres;
        if (since > Duration())
            lastEventAt = sample.uptime;
    }
    sums = ScrollRunSums { unsaved, today, counted, lifetime, session, lastEventAt };
    return it;
}

} // namespace

void OdometerEngine::handleTimer()
{
    assertCurrent(__func__);
    if (!m_isRunning)
        return;
    const Duration at = m_time->uptime();
    const Instant now = m_time->now();
    if (!m_gate.isOpen(now)) {
        if (m_isSampling) {
            endSampling(at, now);
        } else {
            retryDeferredWidgetReload(at);
            setTickMode(closedTickMode(now));
        }
        return;
    }
    if (!m_isSampling)
        beginSampling(at, now, Reason::pauseChanged);
    advanceHour(now, at);
    retrySources(at);
    if (m_keys) {
        const KeyboardPermissionState old = m_keyboardController.state();
        const std::function<bool()> preflight = [this]() { return m_permission ? m_permission->preflight() : false; };
        const std::vector<KeyboardEffect> effects = m_keyboardController.tick(at, preflight);
        if (!effects.empty())
            runKeyboardEffects(effects, at);
        keyboardStateChanged(old, at, now);
    }
    tick(at, now);
    retryDeferredWidgetReload(at);
}

void OdometerEngine::sampleBeforeQuit()
{
    assertCurrent(__func__);
    if (!m_isRunning || !m_isSampling)
        return;
    const Duration at = m_time->uptime();
    const Instant now = m_time->now();
    if (!m_gate.isOpen(now))
        return;
    advanceHour(now, at);
    tick(at, now, TickPurpose::lastBeforeQuit);
}

void OdometerEngine::tick(Duration at, Instant now, TickPurpose purpose)
{
    // 1-2. Pointer position, and the display under it; an unknown position
    // rebuilds the map, at most once per displayRefreshMin.
    const std::optional<QPointF> location = m_pointer->currentLocation();
    const OdometerDisplay* under = location ? m_map.display(*location) : nullptr;
    if (!under && (!m_lastDisplayRefresh || at - *m_lastDisplayRefresh >= m_configuration.displayRefreshMin)) {
        refreshDisplays(at);
        under = location ? m_map.display(*location) : nullptr;
    }

    // 3-4. Pointer step and distance, each display's share in key order.
    const Odometry::StepOutcome outcome = m_tracker.record(location, m_map);
    const bool moved = outcome.isMoved();
    bool heatChanged = false;
    if (moved) {
        using Entry = Odometry::MetresByDisplay::Entry;
        QVarLengthArray<const Entry*, 8> entries;
        for (const Entry& entry : outcome.step().metresByDisplay)
            entries.push_back(&entry);
        std::sort(entries.begin(), entries.end(), [](const Entry* a, const Entry* b) { return a->first < b->first; });
        double total = 0;
        for (const Entry* entry : entries) {
            const double metres = entry->second;
            if (!(metres > 0))
                continue;
            m_accumulator.addDistance(metres, m_currentHour, entry->first);
            m_ledger.hours.add(HourBucket { m_currentHour, entry->first, InputDevice::any, metres, ClickTotals {}, 0, 0 });
            total += metres;
        }
        count(Totals(total, ClickTotals {}, 0, 0));
        if (under) {
            if (const std::optional<int> cell = HeatGrid::cell(*location, under->bounds)) {
                m_ledger.addHeat(HeatLayer::movement, under->key, *cell, 1);
                heatChanged = true;
            }
        }
    }

    // 5. Clicks, booked to the display under the pointer, else the main one.
    const ClickTotals clicks = m_clickTracker.delta(m_clicks->counts());
    bool clicked = false;
    if (!clicks.isZero()) {
        const OdometerDisplay* target = under ? under : m_map.main();
        if (target) {
            addBucket(HourBucket { m_currentHour, target->key, InputDevice::any, 0, clicks, 0, 0 });
            count(Totals(0, clicks, 0, 0));
            if (under && under->key == target->key) {
                if (const std::optional<int> cell = HeatGrid::cell(*location, under->bounds)) {
                    const __int128 sum = static_cast<__int128>(clicks.left) + clicks.right + clicks.other;
                    const auto heat = static_cast<std::uint16_t>(std::clamp<__int128>(sum, 0, 65535));
                    m_ledger.addHeat(HeatLayer::clicks, under->key, *cell, heat);
                    heatChanged = true;
                }
            }
            clicked = true;
        }
    }

    // 6-8. Scroll samples in posting order, then key presses. A backlog can
    // hold thousands of samples, so the rows they add to are looked up once
    // per display, the display once per pointer location, and the running
    // sums stay in registers between those points: a stretch of samples on
    // one display inside one session goes through addScrollRun() with nothing
    // but its sums to keep. Each sample is still added on its own and in
    // order, exactly as booking it alone would.
    m_mailbox->drain(m_drained);
    bool scrolled = false;
    {
        const bool today = m_currentHour.day == m_ledger.day;
        const OdometerDisplay* lastDisplay = nullptr;
        std::optional<QPointF> lastLocation;
        const OdometerDisplay* rowsDisplay = nullptr; // whose rows are held below
        HourBucket* unsavedRow = nullptr;
        HourBucket* todayRow = nullptr;
        double unsavedSum = 0;
        double todaySum = 0;
        double countedSum = m_ledger.counted.scrollM;
        double lifetimeSum = m_lifetimeCounted.scrollM;
        std::optional<ScrollSessionTracker::OpenRun> session = m_sessions.openRun();
        const Duration gap = m_sessions.gap();
        const auto putRowsBack = [&]() {
            if (unsavedRow)
                unsavedRow->scrollM = unsavedSum;
            if (todayRow)
                todayRow->scrollM = todaySum;
            unsavedRow = nullptr;
            todayRow = nullptr;
            rowsDisplay = nullptr;
        };
        const ScrollSample* next = m_drained.scroll.data();
        const ScrollSample* const end = next + m_drained.scroll.size();
        while (next != end) {
            const ScrollSample& sample = *next++;
            if (sample.isZero())
                continue;
            if (!lastLocation || lastLocation->x() != sample.location.x()
                || lastLocation->y() != sample.location.y()) {
                lastLocation = sample.location;
                lastDisplay = m_map.display(sample.location);
                if (!lastDisplay)
                    lastDisplay = m_map.main();
            }
            const OdometerDisplay* display = lastDisplay;
            if (!display)
                continue;
            const double metres = engine::scrollMagnitude(sample) * display->metresPerPoint();
            if (display != rowsDisplay) {
                putRowsBack();
                rowsDisplay = display;
            }
            // addBucket() of a scroll-only bucket, and count() of its totals.
            if (std::isfinite(metres) && metres > 0) {
                if (!unsavedRow) {
                    unsavedRow = &m_accumulator.row(m_currentHour, display->key);
                    unsavedSum = unsavedRow->scrollM;
                }
                unsavedSum += metres;
            }
            if (!(metres == 0)) {
                if (today) {
                    if (!todayRow) {
                        todayRow = m_ledger.hours.row(m_currentHour, display->key);
                        todaySum = todayRow->scrollM;
                    }
                    todaySum += metres;
                } else {
                    m_ledger.hours.add(
                        HourBucket { m_currentHour, display->key, InputDevice::any, 0, ClickTotals {}, metres, 0 });
                }
            }
            countedSum += metres;
            lifetimeSum += metres;
            // ScrollSessionTracker::add(): within the gap the open session
            // grows; otherwise add() closes it and opens the next.
            if (session && sample.uptime - session->lastEventAt < gap) {
                session->metres += metres;
                if (sample.uptime > session->lastEventAt)
                    session->lastEventAt = sample.uptime;
            } else {
                if (session)
                    m_sessions.setOpenRun(*session);
                putRowsBack(); // a finished session adds rows
                m_ledger.counted.scrollM = countedSum;
                m_lifetimeCounted.scrollM = lifetimeSum;
                if (const auto finished = m_sessions.add(sample.uptime, m_currentHour, display->key, metres))
                    recordFinishedSession(*finished);
                countedSum = m_ledger.counted.scrollM;
                lifetimeSum = m_lifetimeCounted.scrollM;
                session = m_sessions.openRun();
            }
            scrolled = true;
            // The samples that follow on the same display and inside the open
            // session, on the rows now held: the common case of a backlog.
            const double scale = display->metresPerPoint();
            if (next != end && session && unsavedRow && todayRow && scale > 0 && scale <= kLargestRunScale) {
                ScrollRunSums sums { unsavedSum, todaySum, countedSum, lifetimeSum, session->metres,
                    session->lastEventAt };
                next = addScrollRun(next, end, runPlace(*lastLocation, *display, m_map), scale, gap, sums);
                unsavedSum = sums.unsaved;
                todaySum = sums.today;
                countedSum = sums.counted;
                lifetimeSum = sums.lifetime;
                session->metres = sums.session;
                session->lastEventAt = sums.lastEventAt;
            }
        }
        putRowsBack();
        m_ledger.counted.scrollM = countedSum;
        m_lifetimeCounted.scrollM = lifetimeSum;
        if (session)
            m_sessions.setOpenRun(*session);
    }
    const int64_t keyPresses = m_drained.keyPresses;
    m_drained.clear();
    bool keyed = false;
    if (keyPresses > 0 && m_keyboardController.state().isCounting()) {
        m_accumulator.addKeyPresses(keyPresses, m_currentHour);
        m_ledger.hours.addKeyPresses(keyPresses, m_currentHour);
        Totals keys;
        keys.keyPresses = keyPresses;
        count(keys);
        keyed = true;
    }

    // 9. A scroll session quiet for scrollGap closes.
    bool sessionFinished = false;
    if (const auto finished = m_sessions.expire(at)) {
        recordFinishedSession(*finished);
        sessionFinished = true;
    }

    // The quit hands the counts over itself; nothing else follows.
    if (purpose == TickPurpose::lastBeforeQuit)
        return;

    // 10. Cadence: movement, clicks and scroll keep the fast timer.
    if (moved) {
        m_lastMovementAt = at;
        m_lastInputAt = at;
        setTickMode(TickMode::moving);
    } else if (clicked || scrolled) {
        m_lastInputAt = at;
        setTickMode(TickMode::moving);
    } else if (m_tickMode == TickMode::moving && at - m_lastInputAt.value_or(Duration()) >= m_configuration.restBackoff) {
        setTickMode(TickMode::resting);
    }
    // At the fast cadence the next tick's reading is asked for now, so that
    // tick finds it waiting. At rest every reading is fresh: the first
    // movement after a rest must switch the cadence on the tick that sees it.
    if (m_tickMode == TickMode::moving)
        m_pointer->prefetch();

    // 11-14. Publishing, widgets and saving.
    const bool changed = moved || clicked || scrolled || keyed || sessionFinished;
    const bool pointerMoving = m_lastMovementAt && at - *m_lastMovementAt < m_configuration.movingWindow;
    const SnapshotThrottle::Outcome publish = m_throttle.evaluate(at, changed, heatChanged, pointerMoving);
    if (publish.publish)
        publishThrottled(now, at, publish.refreshHeat);
    if (changed)
        m_widgetCountsChanged = true;
    if (m_widgetCountsChanged)
        decideWidget(Reason::countsChanged, at);
    saveIfDue(at);
}

} // namespace stridelog
