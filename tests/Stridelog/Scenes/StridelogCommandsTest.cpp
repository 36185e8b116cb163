/*
 * Checks the titles, shortcuts and enabled states of the application's menu commands, and the
 * route each tested one sends when triggered. The fixture builds StridelogCommands over a
 * recording router, a window state, a fixed clock and a fake host. A test changes the state, the
 * host or the keyboard title, asks for the commands again, and then looks at the router's last
 * route, the day anchor or the host's counter. The last test reads the same commands through a
 * real QMenuBar.
 */
#include "Stridelog/Scenes/StridelogCommands.h"

#include "ActivityModel/Calendar/TimeSource.h"
#include "StridelogFeatures/SupportKit/SupportContact.h"
#include "TestSupport/QtPrinters.h"

#include <QMenuBar>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

const TimeZone kZone = *TimeZone::fromIdentifier(QStringLiteral("Europe/Bucharest"));

// The text must be a valid day such as 2026-10-10, since the parsed optional is dereferenced
// unchecked.
DayKey day(const char16_t* text)
{
    return *DayKey::fromString(text);
}

// Answers from public fields that a test may change at any time, so a changed answer shows that
// the commands ask the host again. resumes counts the calls to resumeCounting().
class FakeCommandsHost final : public StridelogCommandsHost {
public:
    Calendar calendar() const override { return Calendar(kZone); }
    DayKey trackingSince() const override { return since; }
    bool challengesEnabled() const override { return challenges; }
    QString challengesTitle() const override { return QStringLiteral("Challenges"); }
    bool isPausedForMenu() const override { return paused; }
    void resumeCounting() override { ++resumes; }

    DayKey since = day(u"2026-10-10");
    bool challenges = false;
    bool paused = false;
    int resumes = 0;
};

// Commands over a recording router; today is Thursday 15 October 2026.
class StridelogCommandsTest : public ::testing::Test {
protected:
    // The Unix time is 11:30 UTC, which is 14:30 in Bucharest, so the day is the 15th in both
    // zones. The keyboard title is passed as a lambda over the member, so resetting it later takes
    // effect without building new commands.
    StridelogCommandsTest()
        : state(MainWindowState::makeDefault())
        , commands(router, *state, std::make_shared<FakeTime>(Instant::fromUnix(1'792'063'800), Duration {}),
              [] { return Localizer::defaults(); }, [this] { return keyboardTitle; })
    {
        commands.setHost(host);
    }

    // Joins title and shortcut, as in "Today Ctrl+1", so one comparison covers the names, the
    // order and the numbering.
    QStringList tabTitles() const
    {
        QStringList titles;
        for (const MenuCommand& entry : commands.goTabs())
            titles.append(entry.title + u' ' + entry.shortcut.toString());
        return titles;
    }

    // Rebuilds menus and returns a reference into it, so the result is valid only until the next
    // call of command(). An unknown title throws, which GoogleTest reports as a failure of the
    // test.
    const MenuCommand& command(const QString& title) const
    {
        menus = commands.menus();
        for (const CommandMenu& menu : menus)
            for (const MenuCommand& entry : menu.commands)
                if (entry.title == title)
                    return entry;
        throw std::runtime_error("no such command");
    }

    // The order of the members matters: commands takes the router and the state in its
    // constructor, so both must be declared before it and are destroyed after it.
    RecordingRouter router;
    std::unique_ptr<MainWindowState> state;
    std::optional<QString> keyboardTitle = QStringLiteral("Keyboard");
    std::shared_ptr<FakeCommandsHost> host = std::make_shared<FakeCommandsHost>();
    StridelogCommands commands;
    mutable QList<CommandMenu> menus;
};

TEST_F(StridelogCommandsTest, GoMenuNumbersTheVisibleTabs)
{
    EXPECT_EQ(tabTitles(),
        (QStringList { QStringLiteral("Today Ctrl+1"), QStringLiteral("History Ctrl+2"), QStringLiteral("Heat Map Ctrl+3"),
            QStringLiteral("Keyboard Ctrl+4"), QStringLiteral("Scroll Ctrl+5"), QStringLiteral("Lifetime Ctrl+6") }));
    host->challenges = true;
    EXPECT_EQ(tabTitles().last(), QStringLiteral("Challenges Ctrl+7"));
    // With no keyboard title the tab goes and the later ones move up: seven tabs become six, and
    // Scroll changes from Ctrl+5 to Ctrl+4.
    keyboardTitle.reset();
    EXPECT_EQ(tabTitles().size(), 6);
    EXPECT_EQ(tabTitles()[3], QStringLiteral("Scroll Ctrl+4"));
    commands.goTabs()[1].trigger();
    EXPECT_EQ(router.routes().back(), Route::openMainWindow(DeepLink::Tab::history));
}

// An empty anchor means today, both as the start and as the expected result.
struct StepCase {
    const char* name;
    std::optional<DayKey> anchor;
    int direction;
    std::optional<DayKey> expected;
};

// Takes the fixture from the first base and adds only the parameter, so the step cases run on the
// same clock and host as the plain tests.
class StridelogCommandsStep : public StridelogCommandsTest, public ::testing::WithParamInterface<StepCase> { };

TEST_P(StridelogCommandsStep, StepsStayBetweenTheFirstTrackedDayAndToday)
{
    state->setDayAnchor(GetParam().anchor);
    commands.stepDay(GetParam().direction);
    EXPECT_EQ(state->dayAnchor(), GetParam().expected);
}

// The tracked days run from the 10th to the 15th. A step forward from the 14th lands on today and
// so must clear the anchor instead of storing the 15th; a step back from the 10th stays there.
INSTANTIATE_TEST_SUITE_P(Days, StridelogCommandsStep,
    ::testing::Values(StepCase { "nextOnToday", std::nullopt, 1, std::nullopt },
        StepCase { "nextOnYesterday", day(u"2026-10-14"), 1, std::nullopt },
        StepCase { "nextOnAnEarlierDay", day(u"2026-10-12"), 1, day(u"2026-10-13") },
        StepCase { "previousOnToday", std::nullopt, -1, day(u"2026-10-14") },
        StepCase { "previousOnTheFirstDay", day(u"2026-10-10"), -1, day(u"2026-10-10") },
        StepCase { "previousOnTheDayAfter", day(u"2026-10-11"), -1, day(u"2026-10-10") }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StridelogCommandsTest, WithoutTheApplicationDaysStayAndResumeIsOffButRoutesGo)
{
    // Drops the fixture's pointer to stand for an application that is gone. The expectations below
    // hold only if the commands don't keep the host alive themselves.
    host.reset();
    state->setDayAnchor(day(u"2026-10-12"));
    commands.stepDay(-1);
    EXPECT_EQ(state->dayAnchor(), day(u"2026-10-12"));
    EXPECT_FALSE(command(QStringLiteral("Resume Counting")).enabled);
    command(QStringLiteral("Send Feedback…")).trigger();
    EXPECT_EQ(router.routes().back(), Route::openFeedback());
}

TEST_F(StridelogCommandsTest, ResumeCountingOnlyWhilePaused)
{
    EXPECT_FALSE(command(QStringLiteral("Resume Counting")).enabled);
    host->paused = true;
    // Fetched again after the pause, because the reference from an earlier call would point into a
    // list that has since been replaced.
    const MenuCommand& resume = command(QStringLiteral("Resume Counting"));
    EXPECT_TRUE(resume.enabled);
    resume.trigger();
    EXPECT_EQ(host->resumes, 1);
}

TEST_F(StridelogCommandsTest, SettingsOpensOnTheLastPaneAndHelpOnTheHelpPage)
{
    // Set to a pane other than About, so the route shows that Settings follows the stored pane
    // while About names its own.
    state->setSettingsTab(SettingsPane::displays);
    const MenuCommand& settings = command(QStringLiteral("Settings…"));
    EXPECT_EQ(settings.shortcut, QKeySequence(QStringLiteral("Ctrl+,")));
    // Triggered before the next command() call, which would leave this reference dangling.
    settings.trigger();
    EXPECT_EQ(router.routes().back(), Route::openSettings(SettingsPane::displays));
    command(QStringLiteral("About Stridelog")).trigger();
    EXPECT_EQ(router.routes().back(), Route::openSettings(SettingsPane::about));
    command(QStringLiteral("Stridelog Help")).trigger();
    EXPECT_EQ(router.routes().back(), Route::openURL(SupportContact::helpURL()));
    command(QStringLiteral("Share…")).trigger();
    EXPECT_EQ(router.routes().back(), Route::shareSheet(ShareCardType::today()));
}

TEST_F(StridelogCommandsTest, MenuBarCarriesTheCommands)
{
    QMenuBar bar;
    commands.populate(bar);
    commands.populate(bar); // made again (a new language): the menus are replaced, not added
    QStringList menus;
    QStringList entries;
    for (QAction* menu : bar.actions()) {
        menus.append(menu->text());
        // Stops here if a top-level entry has no menu, because the loop below dereferences it.
        ASSERT_NE(menu->menu(), nullptr);
        QStringList items;
        // Flattens each menu into one line, with "-" for a separator and the shortcut after the
        // text, so a single string shows entries, order and keys.
        for (QAction* item : menu->menu()->actions())
            items.append(item->isSeparator() ? QStringLiteral("-")
                                             : item->text() + (item->shortcut().isEmpty() ? QString() : u' ' + item->shortcut().toString()));
        entries.append(menu->text() + QStringLiteral(": ") + items.join(QStringLiteral(" | ")));
    }
    EXPECT_EQ(menus,
        (QStringList { QStringLiteral("File"), QStringLiteral("Go"), QStringLiteral("Counting"), QStringLiteral("Help") }));
    EXPECT_EQ(entries[0], QStringLiteral("File: Share… | - | Settings… Ctrl+, | - | Quit Stridelog Ctrl+Q"));
    EXPECT_EQ(entries[3], QStringLiteral("Help: Stridelog Help F1 | Send Feedback… | - | About Stridelog"));
    QMenu* go = bar.actions()[1]->menu();
    EXPECT_EQ(go->actions().size(), 6 + 1 + 2) << "six tabs, a separator, two day steps";
    go->actions()[0]->trigger();
    EXPECT_EQ(router.routes().back(), Route::openMainWindow(DeepLink::Tab::today));
    // Quit is the last entry of File, as the line compared above shows.
    bar.actions()[0]->menu()->actions().last()->trigger();
    EXPECT_EQ(router.routes().back(), Route::quit());
}

} // namespace
