/*
 * Builds the tray menu as plain values and translates its commands into routes. items gives the
 * entries their Command, and route answers with a Route or with nothing, in which case the caller
 * has to act itself. No state is kept, so the list must be built again when the pause state or the
 * language changes.
 */
#include "StridelogUI/MenuBar/StatusItemMenu.h"

#include "StridelogFeatures/SupportKit/SupportContact.h"
#include "StridelogUI/Foundation/Localizer.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/Navigation/Router.h"

namespace stridelog::StatusItemMenu {

std::vector<Item> items(bool isPaused, const Localizer& localizer)
{
    namespace S = UIStrings::Popover;
    using K = Command::Kind;
    std::vector<Item> list;
    list.push_back({ localizer(S::open), QString(), Command::of(K::open) });
    // This entry shifts those after it by one (six top-level entries become seven), so find an
    // entry by its command and not by its index.
    if (isPaused)
        list.push_back({ localizer(UIStrings::Common::buttonResume), QString(), Command::of(K::resume) });
    // The nested list fills the variant in Item::kind, so the parent entry is a submenu and its
    // command() is null.
    std::vector<Item> pauses {
        { localizer(S::pauseHour), QString(), Command::pauseFor(PauseChoice::oneHour) },
        { localizer(S::pauseTomorrow), QString(), Command::pauseFor(PauseChoice::untilTomorrow) },
        { localizer(S::pauseResume), QString(), Command::pauseFor(PauseChoice::untilResumed) },
    };
    list.push_back({ localizer(S::pauseButton), QString(), std::move(pauses) });
    list.push_back({ localizer(S::settingsMenu), QStringLiteral(","), Command::of(K::settings) });
    list.push_back({ localizer(S::helpMenu), QString(), Command::of(K::help) });
    list.push_back(Item::separator());
    list.push_back({ localizer(S::quitHelp), QStringLiteral("q"), Command::of(K::quit) });
    return list;
}

std::optional<Route> route(const Command& command)
{
    switch (command.kind) {
    case Command::Kind::open:
        return Route::openMainWindow(DeepLink::Tab::today);
    case Command::Kind::settings:
        return Route::openSettings(SettingsPane::general);
    case Command::Kind::help:
        return Route::openURL(SupportContact::helpURL());
    case Command::Kind::quit:
        return Route::quit();
    // Listed without a default, so that a compiler can warn when a new kind has no case.
    case Command::Kind::pause:
    case Command::Kind::resume:
        break;
    }
    return std::nullopt;
}

ClickResult clickResult(bool isRightClick, bool isControlDown)
{
    return isRightClick || isControlDown ? ClickResult::showMenu : ClickResult::togglePopover;
}

} // namespace stridelog::StatusItemMenu
