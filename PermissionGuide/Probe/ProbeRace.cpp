#include "PermissionGuide/Probe/ProbeRace.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <map>
#include <thread>
#include <vector>

namespace stridelog {

// Main thread only: the probe's thread reaches it by posting to the
// application object.
struct ProbeRace::State {
    // One check: its answer until it is given, and its own time limit.
    struct Run {
        Answer answer;
        std::unique_ptr<ShellTimer> limit;
    };

    Probe probe;
    std::shared_ptr<ShellClock> clock;
    double timeout = 2;
    std::map<quint64, Run> runs;
    // Limits of answered checks, kept until the next turn: the one that
    // fired is still running its callback when its check is answered.
    std::vector<std::unique_ptr<ShellTimer>> spent;
    bool sweepPosted = false;
    quint64 nextRun = 0;
    int probesRunning = 0;
    int started = 0;

    // Gives the check `id` its answer, once; a check already answered (or
    // cancelled) drops it.
    static void answer(const std::shared_ptr<State>& self, quint64 id, PermissionStatus status)
    {
        auto it = self->runs.find(id);
        if (it == self->runs.end())
            return;
        Run run = std::move(it->second);
        self->runs.erase(it);
        run.limit->stop();
        self->retire(self, std::move(run.limit));
        if (run.answer)
            run.answer(status);
    }

    static void retire(const std::shared_ptr<State>& self, std::unique_ptr<ShellTimer> limit)
    {
        self->spent.push_back(std::move(limit));
        if (self->sweepPosted)
            return;
        QCoreApplication* application = QCoreApplication::instance();
        if (!application)
            return;
        self->sweepPosted = true;
        std::weak_ptr<State> weak = self;
        QMetaObject::invokeMethod(
            application,
            [weak]() {
                if (const std::shared_ptr<State> state = weak.lock()) {
                    state->sweepPosted = false;
                    state->spent.clear();
                }
            },
            Qt::QueuedConnection);
    }

    static void runProbe(const std::shared_ptr<State>& self, quint64 id)
    {
        ++self->probesRunning;
        ++self->started;
        std::weak_ptr<State> weak = self;
        // A detached thread of its own: a probe that never returns must not
        // keep the program from quitting.
        std::thread([probe = self->probe, weak, id]() {
            const PermissionStatus status = probe ? probe() : PermissionStatus::unknown;
            QCoreApplication* application = QCoreApplication::instance();
            if (!application)
                return;
            QMetaObject::invokeMethod(
                application,
                [weak, id, status]() {
                    const std::shared_ptr<State> state = weak.lock();
                    if (!state)
                        return;
                    --state->probesRunning;
                    answer(state, id, status);
                },
                Qt::QueuedConnection);
        }).detach();
    }
};

ProbeRace::ProbeRace(Probe probe, std::shared_ptr<ShellClock> clock, double timeout)
    : m_state(std::make_shared<State>())
{
    m_state->probe = std::move(probe);
    m_state->clock = std::move(clock);
    m_state->timeout = timeout;
}

ProbeRace::~ProbeRace()
{
    cancel();
}

void ProbeRace::check(Answer answer)
{
    const quint64 id = ++m_state->nextRun;
    State::Run& run = m_state->runs[id];
    run.answer = std::move(answer);
    run.limit = m_state->clock->makeTimer();
    std::weak_ptr<State> weak = m_state;
    run.limit->fired = [weak, id]() {
        if (const std::shared_ptr<State> state = weak.lock())
            State::answer(state, id, PermissionStatus::unknown);
    };
    run.limit->start(m_state->timeout);
    // Every check asks afresh: an earlier probe still running answers only
    // its own check, which has had its answer by now.
    State::runProbe(m_state, id);
}

void ProbeRace::cancel()
{
    std::map<quint64, State::Run> dropped;
    dropped.swap(m_state->runs);
    for (auto& [id, run] : dropped) {
        run.limit->stop();
        State::retire(m_state, std::move(run.limit));
    }
}

bool ProbeRace::isChecking() const
{
    return !m_state->runs.empty();
}

bool ProbeRace::isProbeRunning() const
{
    return m_state->probesRunning > 0;
}

int ProbeRace::probesStarted() const
{
    return m_state->started;
}

} // namespace stridelog
