#include "PermissionGuide/Probe/ProbeRace.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <thread>
#include <vector>

namespace stridelog {

// Main thread only: the probe's thread reaches it by posting to the
// application object.
struct ProbeRace::State {
    Probe probe;
    std::shared_ptr<ShellClock> clock;
    double timeout = 2;
    std::vector<Answer> waiting;
    std::unique_ptr<ShellTimer> limit;
    bool running = false;
    int started = 0;

    // Hands `status` to every waiting check, each once.
    void answer(PermissionStatus status)
    {
        if (limit)
            limit->stop();
        std::vector<Answer> told;
        told.swap(waiting);
        for (Answer& each : told)
            if (each)
                each(status);
    }

    static void runProbe(const std::shared_ptr<State>& self)
    {
        self->running = true;
        ++self->started;
        std::weak_ptr<State> weak = self;
        // A detached thread of its own: a probe that never returns must not
        // keep the program from quitting.
        std::thread([probe = self->probe, weak]() {
            const PermissionStatus status = probe ? probe() : PermissionStatus::unknown;
            QCoreApplication* application = QCoreApplication::instance();
            if (!application)
                return;
            QMetaObject::invokeMethod(
                application,
                [weak, status]() {
                    const std::shared_ptr<State> state = weak.lock();
                    if (!state)
                        return;
                    state->running = false;
                    state->answer(status);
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
    m_state->limit = m_state->clock->makeTimer();
    State* state = m_state.get();
    m_state->limit->fired = [state]() { state->answer(PermissionStatus::unknown); };
}

ProbeRace::~ProbeRace()
{
    cancel();
}

void ProbeRace::check(Answer answer)
{
    m_state->waiting.push_back(std::move(answer));
    if (m_state->waiting.size() == 1)
        m_state->limit->start(m_state->timeout);
    if (!m_state->running)
        State::runProbe(m_state);
}

void ProbeRace::cancel()
{
    m_state->waiting.clear();
    m_state->limit->stop();
}

bool ProbeRace::isChecking() const
{
    return !m_state->waiting.empty();
}

bool ProbeRace::isProbeRunning() const
{
    return m_state->running;
}

int ProbeRace::probesStarted() const
{
    return m_state->started;
}

} // namespace stridelog
