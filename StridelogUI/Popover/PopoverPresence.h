#pragma once
// Whether the popover is open, and what its content draws. The content is
// built once and stays alive while the popover is closed; at each close the
// figures on screen are frozen (PopoverFrame), so that a closed popover
// follows no live publish, and an opening rolls the instruments from the
// frozen figures to the live ones during a short catch-up window (0.7 s).
// Closing within that window cancels it; opening again restarts it.
//
// Main thread only. The catch-up's end is a one-shot delay given at
// construction (a precise timer by default), so tests end it themselves.
#include "ActivityModel/Totals/LiveSnapshot.h"
#include "StridelogFeatures/Screens/PopoverModel.h"

#include <QObject>

#include <functional>
#include <optional>

namespace stridelog {

class LiveState;

// The figures the popover draws: the model and the snapshot it was built
// from; both absent before the engine's first publish.
struct PopoverFrame {
    std::optional<PopoverModel> model;
    std::optional<LiveSnapshot> snapshot;

    static PopoverFrame of(const LiveState& live);
    // No model, no snapshot.
    static const PopoverFrame& empty();
};

class PopoverPresence final : public QObject {
    Q_OBJECT
public:
    static constexpr double catchUpSeconds = 0.7;

    // Runs `fire` once after `seconds` unless the returned cancel was called
    // first; a cancelled delay never fires.
    using Delay = std::function<std::function<void()>(double seconds, std::function<void()> fire)>;

    // The tray passes false; render scenes true (they never open or close).
    explicit PopoverPresence(bool isOpen, Delay delay = {}, QObject* parent = nullptr);
    ~PopoverPresence() override;

    bool isOpen() const { return isOpen_; }
    bool catchUp() const { return catchUp_; }
    // The frame frozen at the last close; set for good once close() has run.
    const std::optional<PopoverFrame>& frozen() const { return frozen_; }

    // The popover will show: catch up when a frame was frozen.
    void open();
    // The popover did close: freeze what the live state shows now. Also
    // called once when the tray is set up, before the first opening.
    void close(const LiveState& live);

    // What the content draws: the live figures while open, else the frozen
    // frame, else the empty one. The live state's figures are read only on
    // the open branch.
    PopoverFrame frame(const LiveState& live) const;

    // A precise single-shot timer on the main thread.
    static Delay timerDelay();

Q_SIGNALS:
    void isOpenChanged(bool isOpen);
    void catchUpChanged(bool catchUp);
    // Every close, even with equal figures.
    void frozenChanged();

private:
    void setCatchUp(bool value);
    void setIsOpen(bool value);
    void cancelCatchUp();

    bool isOpen_;
    bool catchUp_ = false;
    std::optional<PopoverFrame> frozen_;
    Delay delay_;
    std::function<void()> cancelCatchUp_;
};

} // namespace stridelog
