#pragma once
// The tray item's context menu as values: its items for the pause state, in
// order, with titles, shortcut keys and commands; which click opens it; and
// the route each command stands for. The tray turns the items into a QMenu
// and performs the commands (pause and resume itself, the rest through the
// router). Pure; titles are resolved on the main thread.
#include "StridelogFeatures/Settings/PauseSchedule.h"

#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace stridelog {

class Localizer;
class Route;

namespace StatusItemMenu {

struct Command {
    enum class Kind { pause, open, resume, settings, help, quit };
    Kind kind = Kind::open;
    PauseChoice pause = PauseChoice::oneHour; // only for Kind::pause

    static Command pauseFor(PauseChoice choice) { return { Kind::pause, choice }; }
    static Command of(Kind kind) { return { kind, PauseChoice::oneHour }; }
    bool operator==(const Command& other) const
    {
        return kind == other.kind && (kind != Kind::pause || pause == other.pause);
    }
};

struct Item;

struct Separator {
    bool operator==(const Separator&) const = default;
};

struct Item {
    QString title; // already localised
    QString keyEquivalent; // a plain character; the tray adds Ctrl; empty: none
    std::variant<Command, std::vector<Item>, Separator> kind;

    static Item separator() { return { QString(), QString(), Separator {} }; }
    bool isSeparator() const { return std::holds_alternative<Separator>(kind); }
    const Command* command() const { return std::get_if<Command>(&kind); }
    const std::vector<Item>* submenu() const { return std::get_if<std::vector<Item>>(&kind); }
    bool operator==(const Item&) const = default;
};

enum class ClickResult { togglePopover, showMenu };

// Open, Resume (only while paused), the Pause submenu (one hour, until
// tomorrow, until resumed; also while paused, replacing the running pause),
// Settings… (","), Help, a separator and Quit ("q").
std::vector<Item> items(bool isPaused, const Localizer& localizer);

// Open: the Today tab; Settings: the General pane; Help: the user guide;
// Quit. Pause and resume have none (the tray performs them).
std::optional<Route> route(const Command& command);

// The menu for a right click or a click with Ctrl held; else the popover.
ClickResult clickResult(bool isRightClick, bool isControlDown);

} // namespace StatusItemMenu

} // namespace stridelog
