// The tray's context menu for each pause state, the routes of its commands
// and which click opens it.
#include "StridelogFeatures/SupportKit/SupportContact.h"
#include "StridelogUI/Foundation/Localizer.h"
#include "StridelogUI/MenuBar/StatusItemMenu.h"
#include "StridelogUI/Navigation/Router.h"

#include <gtest/gtest.h>

#include <string>

namespace stridelog {
namespace {

using StatusItemMenu::Command;
using StatusItemMenu::Item;
using Kind = Command::Kind;

// "Open Stridelog" / "<separator>" / "Pause [...]" with ⌃ key: one line per item.
QString describe(const std::vector<Item>& items)
{
    QStringList lines;
    for (const Item& item : items) {
        if (item.isSeparator()) {
            lines << QStringLiteral("---");
            continue;
        }
        QString line = item.title;
        if (!item.keyEquivalent.isEmpty())
            line += QStringLiteral(" [") + item.keyEquivalent + QLatin1Char(']');
        // The nested call returns one line for each entry, joined by newlines. Swapping those for
        // bars keeps a submenu on its parent's line, so the list from items() still reads as one
        // line per top-level entry: the three pauses become "Pause { a | b | c }".
        if (const auto* sub = item.submenu())
            line += QStringLiteral(" { ") + describe(*sub).replace(QLatin1Char('\n'), QStringLiteral(" | ")) + QStringLiteral(" }");
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

// Shared by the running and the paused test, so both demand the same submenu. With no brackets in
// it, it also demands that none of the pauses has a key equivalent.
const QString pauseSubmenu = QStringLiteral(
    "Pause { Pause for 1 Hour | Pause Until Tomorrow | Pause Until I Resume }");

TEST(StatusItemMenu, RunningHasNoResume)
{
    // The whole text is compared at once, so a missing, extra or reordered entry fails as surely
    // as a changed title. The first argument is the pause state.
    EXPECT_EQ(describe(StatusItemMenu::items(false, Localizer::defaults())),
        QStringLiteral("Open Stridelog\n") + pauseSubmenu + QStringLiteral("\nSettings… [,]\nStridelog Help\n---\nQuit Stridelog [q]"));
}

TEST(StatusItemMenu, PausedOffersResumeAndStillThePauses)
{
    const std::vector<Item> items = StatusItemMenu::items(true, Localizer::defaults());
    EXPECT_EQ(describe(items),
        QStringLiteral("Open Stridelog\nResume\n") + pauseSubmenu
            + QStringLiteral("\nSettings… [,]\nStridelog Help\n---\nQuit Stridelog [q]"));
    // An ASSERT, because the lines below index into the vector and would read past the end of a
    // shorter one. Seven counts the separator: open, resume, pause, settings, help, separator,
    // quit.
    ASSERT_EQ(items.size(), 7u);
    EXPECT_EQ(*items[1].command(), Command::of(Kind::resume));
    const std::vector<Item>& pauses = *items[2].submenu();
    ASSERT_EQ(pauses.size(), 3u);
    // describe() prints titles and keys but not commands, so a title wired to the wrong pause
    // would pass the text comparison. These lines tie each position to its choice.
    EXPECT_EQ(*pauses[0].command(), Command::pauseFor(PauseChoice::oneHour));
    EXPECT_EQ(*pauses[1].command(), Command::pauseFor(PauseChoice::untilTomorrow));
    EXPECT_EQ(*pauses[2].command(), Command::pauseFor(PauseChoice::untilResumed));
}

TEST(StatusItemMenu, TitlesComeFromTheLocalizer)
{
    // This localizer answers with the text's key instead of its wording. A title written directly
    // into the menu code would then show up as plain words where a key is expected.
    const Localizer upper([](const CopyText& text) { return text.key; });
    const std::vector<Item> items = StatusItemMenu::items(false, upper);
    EXPECT_EQ(items.front().title, QStringLiteral("popover.open"));
    EXPECT_EQ(items.back().title, QStringLiteral("popover.quit.help"));
}

// One command and where it leads. An empty route is an expected result in its own right: the
// command has no destination to navigate to.
struct RouteRow {
    std::string name;
    Command command;
    std::optional<Route> route;
};

class StatusItemMenuRoute : public testing::TestWithParam<RouteRow> { };

TEST_P(StatusItemMenuRoute, NamesTheDestination)
{
    EXPECT_EQ(StatusItemMenu::route(GetParam().command), GetParam().route);
}

// Open leads to the today tab and settings to the general pane, while resume and the listed pauses
// must yield no route. The row names become part of the test names, so they have to be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, StatusItemMenuRoute,
    testing::Values(RouteRow { "open", Command::of(Kind::open), Route::openMainWindow(DeepLink::Tab::today) },
        RouteRow { "settings", Command::of(Kind::settings), Route::openSettings(SettingsPane::general) },
        RouteRow { "help", Command::of(Kind::help), Route::openURL(SupportContact::helpURL()) },
        RouteRow { "quit", Command::of(Kind::quit), Route::quit() },
        RouteRow { "resumeHasNone", Command::of(Kind::resume), std::nullopt },
        RouteRow { "pauseHourHasNone", Command::pauseFor(PauseChoice::oneHour), std::nullopt },
        RouteRow { "pauseUntilResumedHasNone", Command::pauseFor(PauseChoice::untilResumed), std::nullopt }),
    [](const auto& info) { return info.param.name; });

TEST(StatusItemMenu, MenuOnRightClickOrControl)
{
    using StatusItemMenu::ClickResult;
    // All four combinations of the two flags are covered. Either flag is enough for the menu, and
    // both together do not cancel each other out.
    EXPECT_EQ(StatusItemMenu::clickResult(false, false), ClickResult::togglePopover);
    EXPECT_EQ(StatusItemMenu::clickResult(true, false), ClickResult::showMenu);
    EXPECT_EQ(StatusItemMenu::clickResult(false, true), ClickResult::showMenu);
    EXPECT_EQ(StatusItemMenu::clickResult(true, true), ClickResult::showMenu);
}

} // namespace
} // namespace stridelog
