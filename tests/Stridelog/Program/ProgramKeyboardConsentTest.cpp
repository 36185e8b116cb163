// Settings › Keyboard in the real `stridelog` on a desktop with openbox: the
// "Count key presses" switch clicked on and off with XTest, round after
// round. Turning on shows the consent sheet every time and nothing is
// counted, nor stored in the settings file, until "Turn On Keyboard
// Counting" is clicked; turning off asks "Keep your keyboard counts or
// delete them?" every time. The sheets are read from the screen's pixels,
// the switch's state from the settings file, the counts from the store.
#include "Program/ProgramUser.h"


#include <QRegularExpression>
#include <QSettings>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <optional>

namespace stridelog::test::keyboardconsent {
namespace {

constexpr int kPatienceMs = 60000;

const QString kSwitchName = QStringLiteral("Count key presses");
const QString kTurnOn = QStringLiteral("Turn On Keyboard Counting");
const QString kKeepTitle = QStringLiteral("Keep your keyboard counts or delete them?");
const QString kKeep = QStringLiteral("Keep Counts");

// The switch's setting as the settings file has it; absent reads false.
bool countingStored(const ProgramHome& home)
{
    QSettings settings(settingsFile(home), QSettings::IniFormat);
    return settings.value(QStringLiteral("keyboardCountingEnabled"), false).toBool();
}

// Today's key presses in the program's last "today:" line; nothing while
// that line says keys are off (or none was written yet).
std::optional<int64_t> todayKeysLogged(ProgramRun& run)
{
    static const QRegularExpression keys(QStringLiteral(", (\\d+) keys,"));
    const QString log = run.log();
    const qsizetype at = log.lastIndexOf(QStringLiteral("today: "));
    if (at < 0)
        return std::nullopt;
    const QString line = log.mid(at, log.indexOf(QLatin1Char('\n'), at) - at);
    const QRegularExpressionMatch match = keys.match(line);
    return match.hasMatch() ? std::optional<int64_t>(match.captured(1).toLongLong()) : std::nullopt;
}

// A window of the program other than `main`, between `minWidth` and
// `maxWidth` wide; empty when none is mapped.
QRect otherWindow(ScreenWindows& screen, const ProgramRun& run, const QRect& main, int minWidth, int maxWidth)
{
    for (const QRect& frame : screen.mappedWindowsOf(run.processId()))
        if (frame != main && frame.width() >= minWidth && frame.width() <= maxWidth)
            return frame;
    return {};
}

// How much of a window is drawn in ink (text, symbols, buttons) rather than
// its background, the colour at its middle's left edge.
int inkPixels(ScreenWindows& screen, const QRect& window)
{
    const ScreenImage image = screen.grab(window);
    if (image.isEmpty())
        return 0;
    const uint32_t background = image.at(6, image.area.height() / 2);
    return image.countDiffering(QRect(QPoint(0, 0), window.size()), background, 96);
}

// A user without a pointer on the consent sheet: Tab reaches Turn On
// Keyboard Counting and Space presses it, and counting is on.
TEST(ProgramKeyboardConsentTest, TabAndSpaceOnTurnOnTurnCountingOn)
{
    UserDesktop user;
    ASSERT_TRUE(user.problem().isEmpty()) << user.problem().toStdString();
    ProgramHome& home = user.home;
    AccessibleScreen& a11y = user.a11y;
    ScreenWindows& screen = user.screen;
    XTestPointer& pointer = user.pointer;
    XTestKeyboard& keyboard = user.keyboard;

    QProcessEnvironment environment = accessibleEnvironment(home);
    environment.remove(QStringLiteral("STRIDELOG_ALERT_LOG"));
    ProgramRun run(environment, { QStringLiteral("stridelog://open?tab=keyboard") });
    ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
    QRect main;
    ASSERT_TRUE(run.waitUntil([&] { return (main = largestWindowOf(screen, run)).width() >= 800; }, kPatienceMs))
        << run.log().toStdString();
    const std::optional<AccessibleElement> toSettings
        = waitFor(a11y, run, named(QStringLiteral("push button"), { QStringLiteral("Turn On Keyboard Counting…") }));
    ASSERT_TRUE(toSettings) << AccessibleScreen::describe(a11y.elementsOf(run.processId())).toStdString();
    clickAt(pointer, toSettings->extents);
    const std::optional<AccessibleElement> on = waitFor(a11y, run, [](const AccessibleElement& e) {
        return e.name == kSwitchName && !e.extents.isEmpty();
    });
    ASSERT_TRUE(on) << AccessibleScreen::describe(a11y.elementsOf(run.processId())).toStdString();
    clickAt(pointer, on->extents);
    EXPECT_TRUE(run.waitUntil([&] { return !otherWindow(screen, run, main, 560, 720).isEmpty(); }, 20000))
        << "no consent sheet on the screen\n" << run.log().toStdString();
    ASSERT_TRUE(waitFor(a11y, run, named(QStringLiteral("push button"), { kTurnOn })));

    const auto turnOnFocused = [&] {
        for (const AccessibleElement& e : a11y.elementsOf(run.processId()))
            if (e.name == kTurnOn && e.focused)
                return true;
        return false;
    };
    // The sheet holds two buttons and its text: a few presses at most.
    bool reached = false;
    for (int presses = 0; presses < 6 && !reached; ++presses) {
        keyboard.press("Tab");
        reached = run.waitUntil(turnOnFocused, 3000);
    }
    ASSERT_TRUE(reached) << "Tab never reaches Turn On\n"
                         << AccessibleScreen::describe(a11y.elementsOf(run.processId())).toStdString();
    EXPECT_FALSE(countingStored(home));
    keyboard.press("space");
    EXPECT_TRUE(run.waitUntil([&] { return otherWindow(screen, run, main, 560, 720).isEmpty(); }, 20000))
        << "the sheet stays";
    EXPECT_TRUE(run.waitUntil([&] { return countingStored(home); }, 20000)) << "not on after Space on Turn On";

    run.signal(SIGTERM);
    EXPECT_EQ(run.waitForExit(), 0) << run.log().toStdString();
}

TEST(ProgramKeyboardConsentTest, TheSwitchAsksForConsentEveryTimeAndKeepOrDeleteEveryTime)
{
    UserDesktop user;
    ASSERT_TRUE(user.problem().isEmpty()) << user.problem().toStdString();
    ProgramHome& home = user.home;
    AccessibleScreen& a11y = user.a11y;
    ScreenWindows& screen = user.screen;
    XTestPointer& pointer = user.pointer;
    XTestKeyboard& keyboard = user.keyboard;

    // The Keyboard page, opened by the program's link; its off panel leads
    // to Settings › Keyboard.
    // Its questions on the screen as a user sees them, not in a file.
    QProcessEnvironment environment = accessibleEnvironment(home);
    environment.remove(QStringLiteral("STRIDELOG_ALERT_LOG"));
    ProgramRun run(environment, { QStringLiteral("stridelog://open?tab=keyboard") });
    ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
    QRect main;
    ASSERT_TRUE(run.waitUntil([&] { return (main = largestWindowOf(screen, run)).width() >= 800; }, kPatienceMs))
        << run.log().toStdString();
    const std::optional<AccessibleElement> toSettings
        = waitFor(a11y, run, named(QStringLiteral("push button"), { QStringLiteral("Turn On Keyboard Counting…") }));
    ASSERT_TRUE(toSettings) << AccessibleScreen::describe(a11y.elementsOf(run.processId())).toStdString();
    clickAt(pointer, toSettings->extents);
    ASSERT_FALSE(countingStored(home));

    int64_t pressed = 0;
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        // On: the consent sheet, and nothing counted or stored.
        const std::optional<AccessibleElement> on = waitFor(a11y, run, [](const AccessibleElement& e) {
            return e.name == kSwitchName && !e.extents.isEmpty();
        });
        ASSERT_TRUE(on) << AccessibleScreen::describe(a11y.elementsOf(run.processId())).toStdString();
        clickAt(pointer, on->extents);
        QRect sheet;
        EXPECT_TRUE(run.waitUntil([&] { return !(sheet = otherWindow(screen, run, main, 560, 720)).isEmpty(); }, 20000))
            << "no consent sheet on the screen\n" << run.log().toStdString();
        ASSERT_FALSE(sheet.isEmpty());
        EXPECT_TRUE(screen.screen().contains(sheet));
        // Its title, lede, five rows, buttons and footnote, all drawn.
        int ink = 0;
        EXPECT_TRUE(run.waitUntil([&] { return (ink = inkPixels(screen, sheet)) >= 4000; }, 20000))
            << ink << " pixels of ink on the sheet";
        EXPECT_FALSE(countingStored(home)) << "stored before the user agreed";
        // Keys pressed while it asks are not counted.
        for (int i = 0; i < 4; ++i) {
            keyboard.press("Shift_L");
            pace();
        }

        // Agreed: the sheet goes, the setting is stored, keys count.
        const std::optional<AccessibleElement> turnOn = waitFor(a11y, run, named(QStringLiteral("push button"), { kTurnOn }));
        ASSERT_TRUE(turnOn) << AccessibleScreen::describe(a11y.elementsOf(run.processId())).toStdString();
        clickAt(pointer, turnOn->extents);
        EXPECT_TRUE(run.waitUntil([&] { return otherWindow(screen, run, main, 560, 720).isEmpty(); }, 20000))
            << "the sheet stays";
        EXPECT_TRUE(run.waitUntil([&] { return countingStored(home); }, 20000)) << "not stored once agreed";
        // Today's count as the program shows it once counting is on: a day
        // that began since the last round starts from nothing.
        std::optional<int64_t> before;
        EXPECT_TRUE(run.waitUntil([&] { return (before = todayKeysLogged(run)).has_value(); }, 20000))
            << "no key count once agreed\n" << run.log().right(2000).toStdString();
        for (int i = 0; i < 5; ++i) {
            keyboard.press("Shift_L");
            pace();
        }
        pressed += 5;
        EXPECT_TRUE(run.waitUntil([&] { return todayKeysLogged(run) == before.value_or(0) + 5; }, 20000))
            << "the keys pressed after agreeing, and only those\n" << run.log().right(2000).toStdString();

        // Off: the keep-or-delete question; kept.
        const std::optional<AccessibleElement> off = waitFor(a11y, run, [](const AccessibleElement& e) {
            return e.name == kSwitchName && !e.extents.isEmpty();
        });
        ASSERT_TRUE(off);
        clickAt(pointer, off->extents);
        const std::optional<AccessibleElement> question = waitFor(a11y, run, [](const AccessibleElement& e) {
            return e.name == kKeepTitle && !e.extents.isEmpty();
        }, 20000);
        EXPECT_TRUE(question) << "no keep-or-delete question\n"
                              << AccessibleScreen::describe(a11y.elementsOf(run.processId())).toStdString();
        ASSERT_TRUE(question);
        QRect alert;
        EXPECT_TRUE(run.waitUntil([&] { return !(alert = otherWindow(screen, run, main, 200, 760)).isEmpty(); }, 20000));
        EXPECT_TRUE(alert.contains(question->extents.center())) << "the question is on the screen, in its window";
        EXPECT_TRUE(run.waitUntil([&] { return inkPixels(screen, alert) >= 800; }, 20000)) << "an empty alert";
        const std::optional<AccessibleElement> keep = waitFor(a11y, run, named(QStringLiteral("push button"), { kKeep }));
        ASSERT_TRUE(keep);
        clickAt(pointer, keep->extents);
        EXPECT_TRUE(run.waitUntil([&] { return otherWindow(screen, run, main, 200, 760).isEmpty(); }, 20000))
            << "the question stays";
        EXPECT_TRUE(run.waitUntil([&] { return !countingStored(home); }, 20000)) << "still stored as on";
        EXPECT_TRUE(run.isRunning()) << run.log().toStdString();
    }

    run.signal(SIGTERM);
    EXPECT_EQ(run.waitForExit(), 0) << run.log().toStdString();
    EXPECT_EQ(home.storedCounts().keyPresses, pressed) << "kept, and only what was pressed after agreeing";
}

// Each way a user turns counting on and then answers "Keep your keyboard
// counts or delete them?", one after another in the same run: Return and a
// click on "Keep Counts", Escape (which leaves the counts: it chooses
// nothing that loses them), a click on "Delete Counts", the consent declined
// once, the switch clicked twice at once, and another page opened from the
// desktop while a question is up. The program is alive after every round and
// its Keyboard pane shows the counts kept or gone as answered.
enum class TurnOn { agree, declineThenAgree, twoFastClicks, leaveWhileAsked };
enum class Answer { returnKey, clickKeep, escapeKey, clickDelete, twoFastClicks, leaveWhileAsked };

struct Way {
    const char* name;
    TurnOn on;
    Answer off;
    bool kept;
};

const Way kWays[] = {
    { "agree, Return keeps", TurnOn::agree, Answer::returnKey, true },
    { "agree, a click keeps", TurnOn::agree, Answer::clickKeep, true },
    { "agree, Escape keeps", TurnOn::agree, Answer::escapeKey, true },
    { "declined once, Return keeps", TurnOn::declineThenAgree, Answer::returnKey, true },
    { "two fast clicks on, Return keeps", TurnOn::twoFastClicks, Answer::returnKey, true },
    { "agree, two fast clicks off, Return keeps", TurnOn::agree, Answer::twoFastClicks, true },
    { "another page while each sheet is up, Return keeps", TurnOn::leaveWhileAsked, Answer::leaveWhileAsked, true },
    { "agree, a click deletes", TurnOn::agree, Answer::clickDelete, false },
};

TEST(ProgramKeyboardConsentTest, EveryWayOfAnsweringKeepsTheProgramAndTheChosenCounts)
{
    UserDesktop user;
    ASSERT_TRUE(user.problem().isEmpty()) << user.problem().toStdString();
    ProgramHome& home = user.home;
    AccessibleScreen& a11y = user.a11y;
    XTestPointer& pointer = user.pointer;
    XTestKeyboard& keyboard = user.keyboard;

    QProcessEnvironment environment = accessibleEnvironment(home);
    environment.remove(QStringLiteral("STRIDELOG_ALERT_LOG"));
    ProgramRun run(environment, { QStringLiteral("stridelog://open?tab=keyboard") });
    ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();

    const auto element = [&](const QString& name, int timeoutMs) {
        return waitFor(a11y, run, [name](const AccessibleElement& e) { return e.name == name && !e.extents.isEmpty(); },
            timeoutMs);
    };
    const auto gone = [&](const QString& name, int timeoutMs) {
        return run.waitUntil([&] {
            return !a11y.find(run.processId(), [name](const AccessibleElement& e) {
                return e.name == name && !e.extents.isEmpty();
            });
        }, timeoutMs);
    };
    const auto click = [&](const QString& name) {
        const std::optional<AccessibleElement> found = element(name, 20000);
        if (found)
            clickAt(pointer, found->extents);
        return found.has_value();
    };
    const auto describe = [&] { return AccessibleScreen::describe(a11y.elementsOf(run.processId())).toStdString(); };
    // The Keyboard page, opened by a link from the desktop as another copy
    // hands it over, and Settings › Keyboard again by the page's button.
    const auto leave = [&] {
        ProgramRun link(home.environment(), { QStringLiteral("stridelog://open?tab=keyboard") });
        EXPECT_EQ(link.waitForExit(kPatienceMs), 0);
        EXPECT_TRUE(run.waitUntil([&] { return !element(kSwitchName, 200); }, 20000)) << "still on Settings";
    };
    const QString toSettings = QStringLiteral("Turn On Keyboard Counting…");
    // Keys reach what has the keyboard focus; the window manager gives it to
    // a new window, though not always before the key comes: then the user
    // clicks it first.
    const auto pressIn = [&](const QString& title, const char* key) {
        keyboard.press(key);
        if (gone(title, 3000))
            return true;
        if (const std::optional<AccessibleElement> shown = element(title, 2000))
            focusTopLevelAt(shown->extents.center());
        keyboard.press(key);
        return gone(title, 20000);
    };
    // The stored key presses as the pane shows them; empty when there are none.
    const auto shownCounts = [&] {
        const std::optional<AccessibleElement> row = a11y.find(run.processId(), [](const AccessibleElement& e) {
            return e.name.startsWith(QStringLiteral("Delete keyboard counts, "));
        });
        return row ? row->name : QString();
    };

    ASSERT_TRUE(click(toSettings)) << describe();
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        ASSERT_TRUE(element(kSwitchName, 20000)) << describe();
        ASSERT_FALSE(countingStored(home));

        // On: the consent, however the switch was clicked, agreed to.
        switch (way.on) {
        case TurnOn::agree:
            click(kSwitchName);
            break;
        case TurnOn::declineThenAgree:
            click(kSwitchName);
            ASSERT_TRUE(element(kTurnOn, 20000)) << describe();
            EXPECT_TRUE(pressIn(kTurnOn, "Escape")) << "Escape leaves the consent";
            EXPECT_FALSE(countingStored(home));
            click(kSwitchName);
            break;
        case TurnOn::twoFastClicks:
            ASSERT_TRUE(click(kSwitchName));
            pointer.click(1);
            break;
        case TurnOn::leaveWhileAsked:
            click(kSwitchName);
            ASSERT_TRUE(element(kTurnOn, 20000)) << describe();
            leave();
            ASSERT_TRUE(click(toSettings)) << describe();
            break;
        }
        // The second of two fast clicks lands on the switch before the sheet
        // covers it, or on nothing: counting is on, asked, or off again.
        if (!element(kTurnOn, 10000))
            click(kSwitchName);
        ASSERT_TRUE(click(kTurnOn)) << "no consent\n" << describe();
        ASSERT_TRUE(run.waitUntil([&] { return countingStored(home); }, 20000)) << "not stored once agreed";
        EXPECT_TRUE(gone(kTurnOn, 20000));
        for (int i = 0; i < 3; ++i) {
            keyboard.press("Shift_L");
            pace();
        }
        ASSERT_TRUE(run.waitUntil([&] { return !shownCounts().isEmpty(); }, 20000)) << "nothing counted\n" << describe();

        // Off: the question, answered.
        ASSERT_TRUE(click(kSwitchName));
        if (way.off == Answer::twoFastClicks)
            pointer.click(1);
        ASSERT_TRUE(element(kKeepTitle, 20000)) << "no keep-or-delete question\n" << describe();
        switch (way.off) {
        case Answer::returnKey:
        case Answer::twoFastClicks:
            EXPECT_TRUE(pressIn(kKeepTitle, "Return"));
            break;
        case Answer::clickKeep:
            EXPECT_TRUE(click(kKeep));
            break;
        case Answer::escapeKey:
            EXPECT_TRUE(pressIn(kKeepTitle, "Escape"));
            break;
        case Answer::clickDelete:
            EXPECT_TRUE(click(QStringLiteral("Delete Counts")));
            break;
        case Answer::leaveWhileAsked:
            leave();
            EXPECT_TRUE(pressIn(kKeepTitle, "Return"));
            EXPECT_TRUE(click(toSettings)) << describe();
            break;
        }
        EXPECT_TRUE(gone(kKeepTitle, 20000)) << "the question stays";
        EXPECT_TRUE(run.waitUntil([&] { return !countingStored(home); }, 20000)) << "still stored as on";
        ASSERT_TRUE(run.isRunning()) << run.log().right(4000).toStdString();
        QString counts;
        EXPECT_TRUE(run.waitUntil([&] { return (counts = shownCounts()).isEmpty() != way.kept; }, 20000))
            << (way.kept ? "the counts went" : "the counts stay: ") << counts.toStdString();
    }

    run.signal(SIGTERM);
    EXPECT_EQ(run.waitForExit(), 0) << run.log().right(4000).toStdString();
}

} // namespace
} // namespace stridelog::test::keyboardconsent
