#pragma once
// A permission's status check raced against a time limit: every check
// answers exactly once, on the main thread, with the probe's answer or, when
// the limit passes first, `unknown`. Each check runs the probe afresh on a
// thread of its own, never on the shared pool (a probe may open a display
// connection that a stuck server holds); a probe that answers after its
// check's limit has its answer dropped, so no later check is handed a stale
// status. A hung probe keeps its thread until it returns.
//
// Created and used on the main thread; the probe runs on its own thread. A
// probe that outlives the race finishes there and its answer is dropped.
#include "PermissionGuide/Model/GuidedPermission.h"
#include "Platform/ShellClock.h"

#include <functional>
#include <memory>

namespace stridelog {

class ProbeRace {
public:
    using Probe = std::function<PermissionStatus()>;
    using Answer = std::function<void(PermissionStatus)>;

    ProbeRace(Probe probe, std::shared_ptr<ShellClock> clock, double timeout = 2.0);
    ~ProbeRace();
    ProbeRace(const ProbeRace&) = delete;
    ProbeRace& operator=(const ProbeRace&) = delete;

    // Answers `answer` once, within the time limit.
    void check(Answer answer);
    // Drops the check waiting now: it never answers.
    void cancel();

    bool isChecking() const;
    // Whether any probe run has not answered yet.
    bool isProbeRunning() const;
    // Probe runs started so far.
    int probesStarted() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace stridelog
