// The real program's windows that come and go, as a screen reader follows
// them: each step of the first-launch tour takes the focus (so a reader
// speaks the step, not the window's close control), a sheet closed by
// Escape or Cancel gives the focus back to the control that opened it, and
// the tour, once ended, leaves no hidden window in the tree and the window
// the user lands in active. Read through AT-SPI by pyatspi, as in
// ProgramScreenReaderTest.cpp, on a desktop with openbox.
#include "Program/ProgramUser.h"
#include "Program/ScreenReaderView.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSettings>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

namespace stridelog::test::screenreaderwindows {
namespace {

constexpr int kPatienceMs = 60000;
constexpr int kFocusMoveMs = 8000;
constexpr int kMostTabs = 60;

void seedStore(const ProgramHome& home, int days)
{
    QDir().mkpath(home.dataFolder());
    QProcess seeding;
    seeding.setProcessEnvironment(home.environment());
    seeding.start(QStringLiteral(STRIDELOG_SEED_STORE),
        { home.dataFolder(), QString::number(days), QStringLiteral("--by-day") });
    ASSERT_TRUE(seeding.waitForFinished(kPatienceMs * 3)) << "seeding the store took too long";
    ASSERT_EQ(seeding.exitCode(), 0) << seeding.readAllStandardError().toStdString();
}

using Match = std::function<bool(const ReadElement&)>;

std::optional<ReadElement> first(const std::vector<ReadElement>& tree, const Match& is)
{
    for (const ReadElement& e : tree)
        if (is(e))
            return e;
    return std::nullopt;
}

Match roleNamed(const QString& role, const QString& name)
{
    return [=](const ReadElement& e) { return e.role() == role && e.name() == name; };
}

Match isWindow(const QString& role)
{
    return [=](const ReadElement& e) { return e.depth() == 0 && e.role() == role; };
}

std::vector<ReadElement> waitForTree(ProgramRun& run, const ScreenReaderView& reader, const Match& has)
{
    std::vector<ReadElement> tree;
    run.waitUntil([&] { return first(tree = reader.tree(), has).has_value(); }, kPatienceMs);
    return tree;
}

QString key(const std::optional<ReadElement>& e)
{
    if (!e)
        return {};
    const QJsonArray box = e->raw.value(QStringLiteral("extents")).toArray();
    return e->role() + e->name() + QString::fromUtf8(QJsonDocument(box).toJson(QJsonDocument::Compact));
}

QString lineOf(const std::optional<ReadElement>& e)
{
    return e ? e->line() : QStringLiteral("nothing");
}

bool press(const ScreenReaderView& reader, const ReadElement& element)
{
    return reader.act(element, QStringLiteral("Press")) || reader.act(element, QStringLiteral("press"));
}

// The keys go to `window`: the window manager is asked to give it the
// keyboard, as a click on its title would.
void giveKeyboard(ProgramRun& run, const ScreenReaderView& reader, UserDesktop& user, const ReadElement& window)
{
    const QJsonArray box = window.raw.value(QStringLiteral("extents")).toArray();
    const auto isActive = [&] {
        return first(reader.windows(), [&](const ReadElement& e) {
            return e.depth() == 0 && e.path() == window.path() && e.has(QStringLiteral("active"));
        }).has_value();
    };
    if (box.size() == 4 && !isActive())
        clickAt(user.pointer, QRect(box[0].toInt() + box[2].toInt() / 2, box[1].toInt() - 10, 1, 1));
    run.waitUntil(isActive, kFocusMoveMs);
}

// The keyboard onto the element `is` picks: as a reader's "focus this"
// asks, or by Tab.
bool focusOnto(ProgramRun& run, const ScreenReaderView& reader, UserDesktop& user, const ReadElement& element, const Match& is)
{
    std::optional<ReadElement> focus;
    if (reader.focusOn(element) && run.waitUntil([&] { return (focus = reader.focused()) && is(*focus); }, kFocusMoveMs))
        return true;
    for (int i = 0; i < kMostTabs; ++i) {
        const QString was = key(focus = reader.focused());
        user.keyboard.press("Tab");
        run.waitUntil([&] { return key(focus = reader.focused()) != was; }, kFocusMoveMs);
        if (focus && is(*focus))
            return true;
    }
    return false;
}

// The elements announced as taking the focus, gathered until one `is`
// picks comes (or the patience runs out): what a reader speaks, in order.
std::vector<ReadElement> announcedUntil(ProgramRun& run, FocusWatch& watch, const Match& is, int timeoutMs = kPatienceMs)
{
    std::vector<ReadElement> heard;
    run.waitUntil([&] {
        for (const ReadElement& e : watch.taken())
            heard.push_back(e);
        return std::any_of(heard.begin(), heard.end(), is);
    }, timeoutMs);
    return heard;
}

QString describeHeard(const std::vector<ReadElement>& heard)
{
    QString text;
    for (const ReadElement& e : heard)
        text += QStringLiteral("  ") + e.line() + QLatin1Char('\n');
    return text.isEmpty() ? QStringLiteral("  (nothing)\n") : text;
}

class ProgramScreenReaderWindowsTest : public testing::Test {
protected:
    void start(const QStringList& arguments)
    {
        ASSERT_TRUE(user.problem().isEmpty()) << user.problem().toStdString();
        run = std::make_unique<ProgramRun>(accessibleEnvironment(user.home), arguments);
        ASSERT_TRUE(run->waitForLog(QStringLiteral("launched"), kPatienceMs)) << run->log().toStdString();
        reader = std::make_unique<ScreenReaderView>(run->processId());
    }
    void startTour()
    {
        {
            QSettings settings(settingsFile(user.home), QSettings::IniFormat);
            settings.setValue(QStringLiteral("onboardingCompleted"), false);
        }
        ASSERT_NO_FATAL_FAILURE(start({}));
        const std::vector<ReadElement> tree = waitForTree(*run, *reader, [](const ReadElement& e) {
            return e.name().startsWith(QStringLiteral("Example odometer: "));
        });
        const std::optional<ReadElement> window = first(tree, isWindow(QStringLiteral("frame")));
        ASSERT_TRUE(window) << ScreenReaderView::describe(tree).toStdString();
        giveKeyboard(*run, *reader, user, *window);
        watch = std::make_unique<FocusWatch>(run->processId());
        ASSERT_TRUE(watch->isReady());
        // The program learns of the new listener a moment after it asks:
        // the focus goes between Sound and Continue until a move is heard,
        // so that no step's goes unheard. It ends on Continue.
        const Match sound = [](const ReadElement& e) { return e.name().startsWith(QStringLiteral("Sound")); };
        const Match next = roleNamed(QStringLiteral("push button"), QStringLiteral("Continue"));
        bool heard = false;
        for (int tries = 0; tries < 10 && !heard; ++tries) {
            for (const Match& is : { sound, next }) {
                const std::optional<ReadElement> e = first(tree, is);
                ASSERT_TRUE(e) << ScreenReaderView::describe(tree).toStdString();
                reader->focusOn(*e);
                run->waitUntil([&] { std::optional<ReadElement> f = reader->focused(); return f && is(*f); }, kFocusMoveMs);
            }
            heard = run->waitUntil([&] { return !watch->taken().empty(); }, 2000);
        }
        ASSERT_TRUE(heard) << "no focus move is heard";
        std::optional<ReadElement> focus;
        ASSERT_TRUE(run->waitUntil([&] { return (focus = reader->focused()) && next(*focus); }, kFocusMoveMs)) << lineOf(focus).toStdString();
        watch->taken();
    }
    void TearDown() override
    {
        watch.reset();
        if (!run)
            return;
        ASSERT_TRUE(run->isRunning()) << "the program ended before the test did:\n" << run->log().right(3000).toStdString();
        run->signal(SIGTERM);
        EXPECT_EQ(run->waitForExit(), 0) << run->log().right(3000).toStdString();
    }

    UserDesktop user;
    std::unique_ptr<ProgramRun> run;
    std::unique_ptr<ScreenReaderView> reader;
    std::unique_ptr<FocusWatch> watch;
};

// The tour's steps as a reader meets them: Return and Space on Continue,
// then Space on Back, each put the focus on the new step's element, named
// by what the step says; the window's close control is never what a reader
// hears.
TEST_F(ProgramScreenReaderWindowsTest, EachStepOfTheTourTakesTheFocus)
{
    ASSERT_NO_FATAL_FAILURE(startTour());
    const auto step = [](const char* prefix) {
        return [prefix](const ReadElement& e) { return e.name().startsWith(QString::fromUtf8(prefix)); };
    };
    const Match close = roleNamed(QStringLiteral("push button"), QStringLiteral("Close"));

    // Return on Continue.
    user.keyboard.press("Return");
    std::vector<ReadElement> heard = announcedUntil(*run, *watch, step("Example: the pointer traveled"));
    std::printf("[ heard    ] Return:\n%s", describeHeard(heard).toStdString().c_str());
    EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), step("Example: the pointer traveled"))) << describeHeard(heard).toStdString();
    EXPECT_FALSE(std::any_of(heard.begin(), heard.end(), close)) << describeHeard(heard).toStdString();

    // Continue pressed with Space where it is.
    std::vector<ReadElement> tree = reader->tree();
    std::optional<ReadElement> next = first(tree, roleNamed(QStringLiteral("push button"), QStringLiteral("Continue")));
    ASSERT_TRUE(next) << ScreenReaderView::describe(tree).toStdString();
    ASSERT_TRUE(focusOnto(*run, *reader, user, *next, roleNamed(QStringLiteral("push button"), QStringLiteral("Continue"))));
    watch->taken();
    user.keyboard.press("space");
    heard = announcedUntil(*run, *watch, step("Example: 1284 clicks"));
    std::printf("[ heard    ] Continue:\n%s", describeHeard(heard).toStdString().c_str());
    EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), step("Example: 1284 clicks"))) << describeHeard(heard).toStdString();
    EXPECT_FALSE(std::any_of(heard.begin(), heard.end(), close)) << describeHeard(heard).toStdString();

    // Back pressed with Space where it is.
    tree = reader->tree();
    const std::optional<ReadElement> back = first(tree, roleNamed(QStringLiteral("push button"), QStringLiteral("Back")));
    ASSERT_TRUE(back) << ScreenReaderView::describe(tree).toStdString();
    ASSERT_TRUE(focusOnto(*run, *reader, user, *back, roleNamed(QStringLiteral("push button"), QStringLiteral("Back"))));
    watch->taken();
    user.keyboard.press("space");
    heard = announcedUntil(*run, *watch, step("Example: the pointer traveled"));
    std::printf("[ heard    ] Back:\n%s", describeHeard(heard).toStdString().c_str());
    EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), step("Example: the pointer traveled"))) << describeHeard(heard).toStdString();
    EXPECT_FALSE(std::any_of(heard.begin(), heard.end(), close)) << describeHeard(heard).toStdString();
    const std::optional<ReadElement> focus = reader->focused();
    EXPECT_TRUE(focus && step("Example: the pointer traveled")(*focus)) << lineOf(focus).toStdString();

}

// The step a reader hears tells the whole step: after what the picture
// shows, the headline, its sentence and which step of how many. Return on
// a focused Back goes back, as Return presses the focused button on this
// desktop; on Continue it goes on.
TEST_F(ProgramScreenReaderWindowsTest, ReturnPressesTheFocusedBackAndEachStepTellsItself)
{
    ASSERT_NO_FATAL_FAILURE(startTour());
    const auto step = [](const char* prefix) {
        return [prefix](const ReadElement& e) { return e.name().startsWith(QString::fromUtf8(prefix)); };
    };
    user.keyboard.press("Return");
    std::vector<ReadElement> heard = announcedUntil(*run, *watch, step("Example: the pointer traveled"));
    const auto second = std::find_if(heard.begin(), heard.end(), step("Example: the pointer traveled"));
    ASSERT_NE(second, heard.end()) << describeHeard(heard).toStdString();
    std::printf("[ heard    ] Return on Continue: %s\n", second->line().toStdString().c_str());
    const QStringList told = second->description().split(QLatin1Char('\n'));
    ASSERT_EQ(told.size(), 3) << second->line().toStdString();
    EXPECT_FALSE(told[0].isEmpty()) << "no headline";
    EXPECT_FALSE(told[1].isEmpty()) << "no sentence";
    EXPECT_EQ(told[2], QStringLiteral("Step 2 of 6"));
    const std::vector<ReadElement> tree = reader->tree();
    EXPECT_TRUE(first(tree, [&](const ReadElement& e) { return e.role() == QStringLiteral("heading") && e.name() == told[0]; }))
        << "the headline told is not the one shown: " << told[0].toStdString() << "\n" << ScreenReaderView::describe(tree).toStdString();

    const Match back = roleNamed(QStringLiteral("push button"), QStringLiteral("Back"));
    const std::optional<ReadElement> backButton = first(tree, back);
    ASSERT_TRUE(backButton) << ScreenReaderView::describe(tree).toStdString();
    ASSERT_TRUE(focusOnto(*run, *reader, user, *backButton, back));
    watch->taken();
    user.keyboard.press("Return");
    heard = announcedUntil(*run, *watch, [](const ReadElement& e) {
        return e.name().startsWith(QStringLiteral("Example odometer: ")) || e.name().startsWith(QStringLiteral("Example: 1284 clicks"));
    });
    std::printf("[ heard    ] Return on Back:\n%s", describeHeard(heard).toStdString().c_str());
    EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), step("Example odometer: "))) << "Return on Back did not go back\n"
                                                                                     << describeHeard(heard).toStdString();
    EXPECT_FALSE(std::any_of(heard.begin(), heard.end(), step("Example: 1284 clicks"))) << "Return on Back went forward";
}

// The consent step is heard whole on arrival: its question, the sentence
// under it, each line of what is counted and what never is, and its step.
TEST_F(ProgramScreenReaderWindowsTest, TheConsentStepIsHeardWhole)
{
    ASSERT_NO_FATAL_FAILURE(startTour());
    const Match consent = [](const ReadElement& e) { return e.name() == QStringLiteral("Count your key presses?"); };
    std::vector<ReadElement> heard;
    for (int page = 0; page < 6 && std::none_of(heard.begin(), heard.end(), consent); ++page) {
        user.keyboard.press("Return");
        std::vector<ReadElement> now = announcedUntil(*run, *watch, [](const ReadElement&) { return true; }, kFocusMoveMs);
        heard.insert(heard.end(), now.begin(), now.end());
    }
    const auto told = std::find_if(heard.begin(), heard.end(), consent);
    ASSERT_NE(told, heard.end()) << describeHeard(heard).toStdString();
    std::printf("[ heard    ] the consent step: %s\n", told->line().toStdString().c_str());
    const QString said = told->description();
    for (const QString& part : { QStringLiteral("This is optional. Everything else in Stridelog works without it."),
             QStringLiteral("Counted: how many keys you press, per hour."), QStringLiteral("Never counted or stored: which keys"),
             QStringLiteral("Step 5 of 6") })
        EXPECT_TRUE(said.contains(part)) << "not told: " << part.toStdString() << "\n  in: " << said.toStdString();
}

// The last step says it is the last: "Your choices" takes the focus. Then
// Start Counting ends the tour, and the welcome window leaves the tree: no
// hidden frame stays listed (at the first launch no other window is open,
// so none is active then).
TEST_F(ProgramScreenReaderWindowsTest, TheTourEndsWithNoWindowLeftBehind)
{
    ASSERT_NO_FATAL_FAILURE(startTour());
    const Match choices = [](const ReadElement& e) { return e.name() == QStringLiteral("Your choices"); };
    const Match start = roleNamed(QStringLiteral("push button"), QStringLiteral("Start Counting"));
    std::vector<ReadElement> heard;
    // Return through the story pages (and Not Now on the consent page,
    // which Return also presses), until the choices.
    for (int page = 0; page < 8; ++page) {
        user.keyboard.press("Return");
        std::vector<ReadElement> now = announcedUntil(*run, *watch, [](const ReadElement&) { return true; }, kFocusMoveMs);
        heard.insert(heard.end(), now.begin(), now.end());
        if (std::any_of(heard.begin(), heard.end(), choices))
            break;
    }
    std::printf("[ heard    ] the tour:\n%s", describeHeard(heard).toStdString().c_str());
    ASSERT_TRUE(std::any_of(heard.begin(), heard.end(), choices)) << describeHeard(heard).toStdString();
    ASSERT_TRUE(first(reader->tree(), start)) << ScreenReaderView::describe(reader->tree()).toStdString();

    user.keyboard.press("Return");
    std::vector<ReadElement> windows;
    EXPECT_TRUE(run->waitUntil([&] {
        windows = reader->windows();
        return !first(windows, roleNamed(QStringLiteral("frame"), QStringLiteral("Welcome to Stridelog")));
    }, kPatienceMs)) << ScreenReaderView::describe(windows).toStdString();
    std::printf("[ windows  ] after Start Counting:\n%s", ScreenReaderView::describe(windows).toStdString().c_str());
}

// The tour shown again from About, over the main window: once it is
// skipped, the main window has the keyboard again and the welcome window
// is no longer listed.
TEST_F(ProgramScreenReaderWindowsTest, TheTourShownAgainGivesTheKeyboardBackToTheMainWindow)
{
    ASSERT_NO_FATAL_FAILURE(start({ QStringLiteral("stridelog://open?tab=today") }));
    const Match settings = roleNamed(QStringLiteral("push button"), QStringLiteral("Settings"));
    std::vector<ReadElement> tree = waitForTree(*run, *reader, settings);
    ASSERT_TRUE(first(tree, settings)) << ScreenReaderView::describe(tree).toStdString();
    ASSERT_TRUE(press(*reader, *first(tree, settings)));
    // The pane's tab, whichever role its picker reads as.
    const Match about = [](const ReadElement& e) {
        return e.depth() > 0 && e.name() == QStringLiteral("About") && e.role() != QStringLiteral("label")
            && e.role() != QStringLiteral("heading");
    };
    tree = waitForTree(*run, *reader, about);
    ASSERT_TRUE(first(tree, about)) << ScreenReaderView::describe(tree).toStdString();
    ASSERT_TRUE(press(*reader, *first(tree, about)) || reader->act(*first(tree, about), QStringLiteral("Toggle")));
    const Match again = roleNamed(QStringLiteral("push button"), QStringLiteral("Welcome screens, Show Again"));
    tree = waitForTree(*run, *reader, again);
    ASSERT_TRUE(first(tree, again)) << ScreenReaderView::describe(tree).toStdString();
    const std::optional<ReadElement> main = first(tree, isWindow(QStringLiteral("frame")));
    ASSERT_TRUE(main);
    giveKeyboard(*run, *reader, user, *main);
    ASSERT_TRUE(press(*reader, *first(tree, again)));

    const Match welcome = [](const ReadElement& e) { return e.depth() == 0 && e.name() == QStringLiteral("Welcome to Stridelog"); };
    std::vector<ReadElement> windows;
    ASSERT_TRUE(run->waitUntil([&] { return first(windows = reader->windows(), welcome).has_value(); }, kPatienceMs))
        << ScreenReaderView::describe(windows).toStdString();
    const Match skip = roleNamed(QStringLiteral("push button"), QStringLiteral("Skip"));
    tree = waitForTree(*run, *reader, skip);
    ASSERT_TRUE(first(tree, skip)) << ScreenReaderView::describe(tree).toStdString();
    ASSERT_TRUE(press(*reader, *first(tree, skip)));

    const auto mainActive = [&] {
        windows = reader->windows();
        return !first(windows, welcome) && first(windows, [&](const ReadElement& e) {
            return e.depth() == 0 && e.path() == main->path() && e.has(QStringLiteral("active"));
        }).has_value();
    };
    EXPECT_TRUE(run->waitUntil(mainActive, kPatienceMs)) << ScreenReaderView::describe(windows).toStdString();
    std::printf("[ windows  ] after Skip:\n%s", ScreenReaderView::describe(windows).toStdString().c_str());
}

// A sheet opened from a control, by the keyboard or a click, closed by a
// key or a button: the focus is on that control again (not on the page's
// scroll view, which a click on a button inside it used to focus, nor on
// the sidebar).
struct SheetCase {
    const char* label;
    const char* link;
    // The button pressed first (that opens the pane the control is on), or
    // empty.
    const char* pane;
    const char* role;
    const char* name;
    // How the sheet is opened: "space" (the control focused) or "click".
    const char* open;
    // How it is closed: a key, or the name of a button of the sheet.
    const char* close;
    bool closeIsKey;
};

class ProgramScreenReaderSheetTest : public ProgramScreenReaderWindowsTest, public testing::WithParamInterface<SheetCase> { };

TEST_P(ProgramScreenReaderSheetTest, GivesTheFocusBackToTheControlThatOpenedIt)
{
    const SheetCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(seedStore(user.home, 60));
    ASSERT_NO_FATAL_FAILURE(start({ QString::fromLatin1(c.link) }));
    const Match control = [&](const ReadElement& e) {
        return e.depth() > 0 && e.role() == QString::fromLatin1(c.role) && e.name() == QString::fromUtf8(c.name);
    };
    std::vector<ReadElement> tree;
    if (*c.pane) {
        const Match entry = [&](const ReadElement& e) {
            return (e.role() == QStringLiteral("push button") || e.role() == QStringLiteral("page tab")) && e.name() == QString::fromUtf8(c.pane);
        };
        tree = waitForTree(*run, *reader, entry);
        ASSERT_TRUE(first(tree, entry)) << ScreenReaderView::describe(tree).toStdString();
        ASSERT_TRUE(press(*reader, *first(tree, entry)));
    }
    tree = waitForTree(*run, *reader, control);
    std::optional<ReadElement> target = first(tree, control);
    ASSERT_TRUE(target) << c.label << "\n" << ScreenReaderView::describe(tree).toStdString();
    const std::optional<ReadElement> main = first(tree, isWindow(QStringLiteral("frame")));
    ASSERT_TRUE(main);
    giveKeyboard(*run, *reader, user, *main);
    if (QString::fromLatin1(c.open) == QStringLiteral("click")) {
        const QJsonArray box = target->raw.value(QStringLiteral("extents")).toArray();
        ASSERT_EQ(box.size(), 4);
        clickAt(user.pointer, QRect(box[0].toInt(), box[1].toInt(), box[2].toInt(), box[3].toInt()));
    } else {
        ASSERT_TRUE(focusOnto(*run, *reader, user, *target, control)) << "could not focus " << target->line().toStdString();
        user.keyboard.press(c.open);
    }
    const Match sheetWindow = isWindow(QStringLiteral("dialog"));
    std::vector<ReadElement> windows;
    ASSERT_TRUE(run->waitUntil([&] {
        windows = reader->windows();
        const std::optional<ReadElement> sheet = first(windows, sheetWindow);
        return sheet && sheet->has(QStringLiteral("active"));
    }, kPatienceMs)) << c.label << ": no sheet took the keyboard\n" << ScreenReaderView::describe(windows).toStdString();
    // A window named by what it is for, which a reader says as it opens.
    const std::optional<ReadElement> sheet = first(windows, sheetWindow);
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->name().trimmed().isEmpty()) << c.label << ": a nameless window: " << sheet->line().toStdString();
    std::printf("[ sheet    ] %s: %s\n", c.label, sheet->line().toStdString().c_str());
    // The sheet holds the focus before it is closed.
    std::optional<ReadElement> focus;
    run->waitUntil([&] { return (focus = reader->focused()).has_value(); }, kFocusMoveMs);
    if (c.closeIsKey) {
        user.keyboard.press(c.close);
    } else {
        tree = reader->tree();
        const std::optional<ReadElement> button = first(tree, [&](const ReadElement& e) {
            return e.role() == QStringLiteral("push button") && e.name() == QString::fromUtf8(c.close)
                && !e.path().startsWith(main->path().chopped(1) + QLatin1Char(','));
        });
        ASSERT_TRUE(button) << ScreenReaderView::describe(tree).toStdString();
        const QJsonArray box = button->raw.value(QStringLiteral("extents")).toArray();
        clickAt(user.pointer, QRect(box[0].toInt(), box[1].toInt(), box[2].toInt(), box[3].toInt()));
    }
    ASSERT_TRUE(run->waitUntil([&] { return !first(windows = reader->windows(), sheetWindow); }, kPatienceMs))
        << c.label << ": the sheet stayed\n" << ScreenReaderView::describe(windows).toStdString();
    run->waitUntil([&] { return (focus = reader->focused()) && control(*focus); }, kFocusMoveMs);
    std::printf("[ back     ] %s: %s\n", c.label, lineOf(focus).toStdString().c_str());
    EXPECT_TRUE(focus && control(*focus)) << c.label << ": after " << c.close << " the focus is on "
                                          << lineOf(focus).toStdString() << "\n"
                                          << ScreenReaderView::describe(reader->focusedAnywhere()).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sheets, ProgramScreenReaderSheetTest,
    testing::Values(
        SheetCase { "todayShareKeysEscape", "stridelog://open?tab=today", "", "push button", "Share", "space", "Escape", true },
        SheetCase { "todayShareClickCancel", "stridelog://open?tab=today", "", "push button", "Share", "click", "Cancel", false },
        SheetCase { "challengesShareKeysEscape", "stridelog://open?tab=challenges", "", "push button", "Share", "space", "Escape", true },
        SheetCase { "challengesShareClickEscape", "stridelog://open?tab=challenges", "", "push button", "Share", "click", "Escape", true },
        SheetCase { "heatMapShareKeysCancel", "stridelog://open?tab=heatmap", "", "push button", "Share", "space", "Cancel", false },
        SheetCase { "consentKeysEscape", "stridelog://open?tab=keyboard", "Turn On Keyboard Counting…", "check box", "Count key presses", "space", "Escape", true },
        SheetCase { "consentClickEscape", "stridelog://open?tab=keyboard", "Turn On Keyboard Counting…", "check box", "Count key presses", "click", "Escape", true }),
    [](const testing::TestParamInfo<SheetCase>& info) { return std::string(info.param.label); });

} // namespace
} // namespace stridelog::test::screenreaderwindows
