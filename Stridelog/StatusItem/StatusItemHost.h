#pragma once
// What the tray item needs of the composition root: the live state and the
// settings it shows and writes, the current localizer and keyboard provider,
// the pause operation, the router, whether the welcome flow or the login hint
// is showing, and the popover surface's activity. The root implements it; the
// tray holds it weakly (std::weak_ptr) and does nothing once it is gone.
// Main thread only.
#include "StridelogUI/Foundation/Localizer.h"

#include <memory>

namespace stridelog {

class KeyboardUIProvider;
class LiveState;
class Route;
class SettingsStore;
class TimeSource;
struct PausePlan;

class StatusItemHost {
public:
    virtual ~StatusItemHost() = default;

    virtual LiveState& live() = 0;
    virtual SettingsStore& settings() = 0;
    virtual Localizer localizer() const = 0;
    virtual const KeyboardUIProvider* keyboardUI() const = 0;
    virtual std::shared_ptr<const TimeSource> time() const = 0;
    virtual void applyPause(const PausePlan& plan) = 0;
    virtual void route(const Route& route) = 0;
    virtual bool welcomeOpen() const = 0;
    // The main window is shown (mapped, not minimised).
    virtual bool mainWindowShown() const = 0;
    virtual bool showsLoginHint() const = 0;
    virtual void setPopoverActive(bool active) = 0;
    // The no-tray hint's way in: "Show in task bar" turned on (as the
    // General pane turns it on) and the main window opened.
    virtual void showInTaskBar() = 0;
};

} // namespace stridelog
