/*
 * Turns the live state into the tray item's title, paused flag and spoken name, and spaces out the
 * title writes. An offered content is compared with the one last written, then dropped, written at
 * once or left to a wait. The delayed content is not stored: when the wait ends, it is read afresh
 * through the hooks. The last written content, its time and the waiting flag carry the pacing from
 * call to call.
 */
#include "StridelogUI/MenuBar/MenuBarLabel.h"

#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogFeatures/Texts/WindowText.h"
#include "StridelogUI/Foundation/Localizer.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/Providers/InterfaceProviders.h"

#include <utility>

namespace stridelog {

MenuBarItemContent MenuBarItemContent::of(const LiveState& live)
{
    MenuBarItemContent content;
    if (live.menuBarChoice() != MenuBarChoice::none)
        content.title = live.menuBarText();
    content.isPaused = live.isPaused();
    return content;
}

double MenuBarTitleThrottle::delay(std::optional<double> elapsed)
{
    if (!elapsed || *elapsed >= interval)
        return 0;
    // A clock reading earlier than the last write would otherwise lengthen the wait: -5 would give
    // 6 seconds.
    if (*elapsed < 0)
        return 0;
    // With 0.3 seconds elapsed, 0.7 remain.
    return interval - *elapsed;
}

MenuBarTitlePacer::MenuBarTitlePacer(Hooks hooks)
    : hooks_(std::move(hooks))
{
}

void MenuBarTitlePacer::offer(const MenuBarItemContent& content)
{
    double delay = 0;
    if (applied_) {
        if (content == *applied_) {
            // Back to what is shown before the wait ended: nothing to write.
            cancelWait();
            return;
        }
        // Going from "1.2 km" to an empty title is forced, while "1.2 km" to "1.3 km" is paced.
        const bool forced = content.isPaused != applied_->isPaused || content.isIconOnly() != applied_->isIconOnly();
        if (!forced)
            delay = MenuBarTitleThrottle::delay(appliedAt_ ? std::optional<double>(hooks_.now() - *appliedAt_)
                                                           : std::nullopt);
    }
    if (delay <= 0) {
        // A wait left running would end less than a second after this write and could change the
        // title again too soon.
        cancelWait();
        writeNow(content);
        return;
    }
    // Measured from the last write, so a later change does not move the
    // moment: a wait already running ends then, and is left as it is (the
    // engine offers up to four changes a second, and a timer started again
    // for each would be registered anew each time).
    if (waiting_)
        return;
    // Set before arming, since waitEnded() ignores a call that finds no wait marked.
    waiting_ = true;
    hooks_.arm(delay);
}

void MenuBarTitlePacer::waitEnded()
{
    if (!waiting_)
        return;
    waiting_ = false;
    const MenuBarItemContent content = hooks_.current();
    // The content may have returned to what is shown since the wait was armed.
    if (applied_ && content == *applied_)
        return;
    writeNow(content);
}

void MenuBarTitlePacer::setHelp(const QString& text)
{
    // Before the first call nothing is held, which differs even from an empty text, so the first
    // text is written in any case.
    if (help_ == text)
        return;
    help_ = text;
    hooks_.writeHelp(text);
}

void MenuBarTitlePacer::setSpoken(const QString& text)
{
    if (spoken_ == text)
        return;
    spoken_ = text;
    hooks_.writeSpoken(text);
}

void MenuBarTitlePacer::writeNow(const MenuBarItemContent& content)
{
    // Recorded before the hook runs, so an offer made from within the write is compared with the
    // new content.
    applied_ = content;
    appliedAt_ = hooks_.now();
    hooks_.write(content);
}

void MenuBarTitlePacer::cancelWait()
{
    if (!waiting_)
        return;
    waiting_ = false;
    hooks_.disarm();
}

QString MenuBarLabel::spokenText(const LiveState& live, const Localizer& localizer,
    const KeyboardUIProvider* keyboardUI)
{
    if (live.isPaused())
        return localizer(UIStrings::MenuBar::a11yPaused);
    const auto figure = [&live] {
        // Without separate parts to speak, the figure falls back to the text shown in the bar.
        if (const std::optional<DistanceFormat::Parts> parts = live.menuBarParts())
            return WindowText::spokenDistance(*parts, live.locale());
        return live.menuBarText();
    };
    switch (live.menuBarChoice()) {
    case MenuBarChoice::distance:
        return localizer(UIStrings::MenuBar::a11yDistance, { figure() });
    case MenuBarChoice::scroll:
        return localizer(UIStrings::MenuBar::a11yScroll, { figure() });
    case MenuBarChoice::clicks: {
        const int64_t clicks = live.todayClicks();
        const QString counted = localizer(UIStrings::Common::clicksSpoken, {}, clicks);
        return localizer(UIStrings::MenuBar::a11yClicks, { counted });
    }
    case MenuBarChoice::keys: {
        if (!keyboardUI)
            break;
        const QString counted = localizer.resolve(keyboardUI->text(KeyboardString::keyPressesSpoken(live.todayKeyPresses())));
        return localizer.resolve(keyboardUI->text(KeyboardString::menuBarSpoken(counted)));
    }
    case MenuBarChoice::none:
        break;
    }
    return localizer(UIStrings::MenuBar::help);
}

} // namespace stridelog
