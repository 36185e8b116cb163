#pragma once
// What the tray item shows and says: the content written to it (title and
// paused flag), the pacing that changes its title at most once a second, and
// the text a screen reader speaks for it.
//
// MenuBarTitlePacer is the whole write rule of the item's title, kept apart
// from the tray so that tests drive it with a clock and a timer of their own:
// the first content is written at once; content equal to what is shown
// cancels a waiting write; a change of the paused flag, or between icon only
// and icon with text, is written at once; any other change waits until one
// second after the previous write and then writes the content current at that
// moment. Tool tip and spoken label are written only when their text changes.
// Main thread.
#include "StridelogFeatures/Settings/MenuBarChoice.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace stridelog {

class KeyboardUIProvider;
class LiveState;
class Localizer;

struct MenuBarItemContent {
    QString title; // empty: the glyph alone
    bool isPaused = false;

    // The title is empty for the choice "none", else the live menu-bar text.
    static MenuBarItemContent of(const LiveState& live);

    bool isIconOnly() const { return title.isEmpty(); }
    bool operator==(const MenuBarItemContent&) const = default;
};

namespace MenuBarTitleThrottle {
// The shortest time between two title writes that are not forced.
inline constexpr double interval = 1.0; // seconds
// How long a change waits, given the time since the last write (none: no
// write yet). A negative elapsed time waits for nothing.
double delay(std::optional<double> elapsed);
} // namespace MenuBarTitleThrottle

class MenuBarTitlePacer {
public:
    struct Hooks {
        std::function<double()> now; // a monotonic clock, seconds
        std::function<void(double seconds)> arm; // start the one-shot wait (replacing a running one)
        std::function<void()> disarm; // stop the wait; it must not fire afterwards
        std::function<MenuBarItemContent()> current; // the content at the moment of a delayed write
        std::function<void(const MenuBarItemContent&)> write; // title, image position, dimming
        std::function<void(const QString&)> writeHelp; // tool tip
        std::function<void(const QString&)> writeSpoken; // accessible name
    };

    explicit MenuBarTitlePacer(Hooks hooks);

    // A new content read from the live state.
    void offer(const MenuBarItemContent& content);
    // The wait armed by offer() has ended.
    void waitEnded();
    // The tool tip and the spoken label; each written only when it changed.
    void setHelp(const QString& text);
    void setSpoken(const QString& text);

    const std::optional<MenuBarItemContent>& applied() const { return applied_; }
    bool isWaiting() const { return waiting_; }

private:
    void writeNow(const MenuBarItemContent& content);
    void cancelWait();

    Hooks hooks_;
    std::optional<MenuBarItemContent> applied_;
    std::optional<double> appliedAt_;
    bool waiting_ = false;
    std::optional<QString> help_;
    std::optional<QString> spoken_;
};

namespace MenuBarLabel {
inline constexpr double fontSize = 13; // points, the title beside the glyph
inline constexpr double spacing = 4; // points between glyph and title
inline constexpr double pausedOpacity = 0.5;

// The item's accessible name: "Stridelog, paused" while paused; otherwise the
// figure of the chosen kind spoken with its unit written out, or the help
// text for the icon alone (and for key presses without a keyboard feature).
QString spokenText(const LiveState& live, const Localizer& localizer, const KeyboardUIProvider* keyboardUI);
} // namespace MenuBarLabel

} // namespace stridelog
