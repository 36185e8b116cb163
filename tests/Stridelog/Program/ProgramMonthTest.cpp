// The month's challenge in the real `stridelog`, clicked through as a user
// does on a desktop with openbox and lxqt-panel: real pointer, wheel and key
// input through XTest, the elements found by what the program tells a screen
// reader, the results read from the screen's pixels, the mapped windows and
// the files the program writes.
//
// The store is seeded before the launch with this month's hours, just short
// of a figure (half the month's goal, or the goal itself, less what the case
// itself counts on its way there), from the month's own challenge: a
// pointer, scroll, click, day or mixed month each takes the input its
// measure counts. A case runs within one day, which the program shares.
#include "Challenges/FakeNotificationService.h"
#include "Program/AccessibleScreen.h"
#include "Program/MonthSeed.h"
#include "Program/PanelDesktop.h"
#include "Program/PopoverStrip.h"
#include "Program/ProgramRun.h"
#include "Program/ProgramUser.h"
#include "Program/ScreenWindows.h"

#include "ActivityModel/Calendar/LocalHour.h"
#include "ActivityModel/Calendar/TimeSource.h"
#include "ActivityModel/Catalogs/ChallengeCatalog.h"
#include "AppGroup/Files/FileSystem.h"
#include "OdometerStore/OdometerStore.h"
#include "Platform/Calendar.h"
#include "Platform/TimeZone.h"
#include "TestSupport/StoreRows.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSettings>
#include <QThread>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <functional>

#include <csignal>
#include <ctime>
#include <cmath>
#include <cstdio>

namespace stridelog::test::monthviews {
namespace {

constexpr int kPatienceMs = 60000;
// How far short of the goal a month is seeded, for the clicks and the
// pointer travel a case makes before it means to reach the goal (pointer
// steps shorter than a third of the screen count).
constexpr Headroom kOnTheWay { 200, 10 };
constexpr Headroom kToTheSegment { 5, 0.5 };

// The monotonic clock the program's timing marks read, in microseconds.
int64_t monotonicMicroseconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// One line on the test's output as each phase starts, so that a run that
// stops somewhere says where.
void phase(const char* name)
{
    std::printf("[ phase    ] %s\n", name);
    std::fflush(stdout);
}

// --- The screen ---------------------------------------------------------------------------------

// How many pixels inside `area` stand out from the colour at its top-left
// corner (an unpainted area is one colour throughout).
int ink(ScreenWindows& screen, const QRect& area)
{
    const ScreenImage image = screen.grab(area);
    if (image.isEmpty())
        return 0;
    return image.countDiffering(QRect(QPoint(0, 0), image.area.size()), image.at(0, 0), 48);
}

// The screen, kept beside the test's output for a failure.
void keepScreen(ScreenWindows& screen, const char* name)
{
    const QRect all = screen.screen();
    const ScreenImage image = screen.grab(all);
    if (image.isEmpty())
        return;
    QImage picture(all.size(), QImage::Format_RGB32);
    for (int y = 0; y < all.height(); ++y)
        for (int x = 0; x < all.width(); ++x)
            picture.setPixel(x, y, image.at(x, y));
    picture.save(QDir::temp().filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
}

// A place on the screen no window of the program covers, above the panel.
QPoint freePoint(ScreenWindows& screen, const ProgramRun& run, const QRect& bar)
{
    const QRect all = screen.screen();
    QRect covered;
    for (const QRect& frame : screen.mappedWindowsOf(run.processId()))
        covered |= frame;
    const int bottom = bar.isEmpty() ? all.bottom() : bar.top() - 1;
    if (all.right() - covered.right() > 160)
        return QPoint((covered.right() + all.right()) / 2, bottom / 2);
    if (covered.left() > 160)
        return QPoint(covered.left() / 2, bottom / 2);
    return QPoint(all.center().x(), (covered.bottom() + bottom) / 2);
}

// Where wheel steps go: the panel away from the program's icon (over the
// desktop itself the window manager turns them into desktop switches).
QPoint wheelPoint(const QRect& bar)
{
    return QPoint(bar.left() + bar.width() / 3, bar.center().y());
}

// One step of the input the month's challenge counts: pointer travel of a
// few centimetres or a click at `at`, or a wheel step at `wheel`.
void step(XTestPointer& pointer, ChallengeMetric metric, const QPoint& at, const QPoint& wheel)
{
    switch (metric) {
    case ChallengeMetric::scroll:
        pointer.moveTo(wheel.x(), wheel.y());
        pointer.click(5);
        pace();
        return;
    case ChallengeMetric::clicks:
    case ChallengeMetric::keys:
        pointer.moveTo(at.x(), at.y());
        pointer.click(1);
        pace();
        return;
    case ChallengeMetric::pointer:
    case ChallengeMetric::activeDays:
    case ChallengeMetric::mixed:
        for (int offset : { -60, -20, 20, 60, 20, -20 }) {
            pointer.moveTo(at.x() + offset, at.y() + offset / 4);
            pace();
        }
        return;
    }
}

// --- Elements ---------------------------------------------------------------------------------

std::function<bool(const AccessibleElement&)> nameStarting(const QString& role, const QString& start)
{
    return [role, start](const AccessibleElement& e) { return e.role == role && e.name.startsWith(start); };
}

// The stored personal goal of `metric`, if any.
std::optional<double> storedGoal(const ProgramHome& home, ChallengeMetric metric)
{
    QSettings settings(settingsFile(home), QSettings::IniFormat);
    const QByteArray json = settings.value(QStringLiteral("challengePersonalGoal")).toString().toUtf8();
    const QJsonObject targets = QJsonDocument::fromJson(json).object().value(QStringLiteral("targets")).toObject();
    const QString key = QString::fromLatin1(rawText(metric).data());
    if (!targets.contains(key))
        return std::nullopt;
    return targets.value(key).toDouble();
}

// The element `levels` above the one at `index` in a depth-first list.
std::optional<AccessibleElement> ancestor(const std::vector<AccessibleElement>& elements, size_t index, int levels)
{
    int depth = elements[index].depth;
    for (size_t i = index; i-- > 0 && levels > 0;) {
        if (elements[i].depth == depth - 1) {
            depth = elements[i].depth;
            if (--levels == 0)
                return elements[i];
        }
    }
    return std::nullopt;
}

std::optional<size_t> indexOf(
    const std::vector<AccessibleElement>& elements, const std::function<bool(const AccessibleElement&)>& matches)
{
    for (size_t i = 0; i < elements.size(); ++i)
        if (matches(elements[i]))
            return i;
    return std::nullopt;
}

bool isDialog(const AccessibleElement& e)
{
    return e.depth == 0 && e.role == QLatin1String("dialog");
}

// Clicks the button named `name` until a dialog is up: the card under it
// is built again whenever its model changes, and a click that lands while
// it is rebuilt is lost (a user clicks again).
bool openDialogWith(AccessibleScreen& a11y, ProgramRun& run, XTestPointer& pointer,
    const std::function<bool(const QString&)>& nameMatches)
{
    return run.waitUntil([&] {
        if (a11y.find(run.processId(), isDialog))
            return true;
        const std::optional<AccessibleElement> button = a11y.find(run.processId(),
            [&](const AccessibleElement& e) { return e.role == QLatin1String("push button") && nameMatches(e.name); });
        if (!button)
            return false;
        clickAt(pointer, button->extents);
        return run.waitUntil([&] { return a11y.find(run.processId(), isDialog).has_value(); }, 3000);
    });
}

bool openDialogWith(AccessibleScreen& a11y, ProgramRun& run, XTestPointer& pointer, const QString& name)
{
    return openDialogWith(a11y, run, pointer, [&name](const QString& shown) { return shown == name; });
}

// The field's text for a goal in the sheet's unit, typed with a decimal comma
// (the month segment runs in Dutch: a comma locale the program offers no
// texts in, so they stay English and the names below are the ones the user
// reads), and the goal it stands for
// in stored units.
struct GoalEntry {
    QString typed;
    double stored = 0;
};

GoalEntry goalEntry(const MonthChallenge& challenge)
{
    const bool distance = challenge.metric == ChallengeMetric::pointer || challenge.metric == ChallengeMetric::scroll;
    // The sheet's field is in kilometres from 10 km up, else in metres or a
    // count.
    if (distance && challenge.target >= 10000)
        return { QStringLiteral("7,5"), 7500 };
    return { QStringLiteral("12,5"), 12.5 };
}

} // namespace

// The strip is on the popover the first time it opens after the launch; it
// follows the month's figure while open (a figure it shows turns over under
// real input); a click on it opens the Challenges page, and a click on the
// new-badge line above it opens that badge.
TEST(ProgramMonthTest, ThePopoverStripFollowsTheMonthAndOpensChallengesAndItsNewBadge)
{
    ProgramHome home;
    home.finishOnboarding();
    const QDate today = dayToRunOn();
    const MonthChallenge challenge = challengeOf(today);
    ASSERT_GT(challenge.target, 0);
    ASSERT_TRUE(seedStore(home, today, challenge, Mark::half));
    PanelDesktop desktop(home);
    ASSERT_TRUE(desktop.isUp()) << desktop.problem().toStdString();
    AccessibleScreen a11y;
    ASSERT_TRUE(a11y.isReady()) << "needs at-spi2-core (bash tools/deps.sh installs it)";
    ScreenWindows screen;
    XTestPointer pointer;

    phase("launch");
    ProgramRun run(accessibleEnvironment(home, QStringLiteral("de_DE.UTF-8")), {});
    ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
    QRect icon;
    ASSERT_TRUE(run.waitUntil([&] { return !(icon = desktop.findIcon(screen)).isEmpty(); })) << "no icon on the panel";

    // A first click earns the first badge: it waits unseen for the popover.
    const QPoint free = freePoint(screen, run, desktop.bar());
    // On a month's first day the seed is today's, so today already counts
    // the seeded clicks (a click month's): one more than the launch showed.
    static const QRegularExpression todayClicks(QStringLiteral("today: (\\d+) clicks"));
    qint64 seeded = 0;
    for (auto match = todayClicks.globalMatch(run.log()); match.hasNext();)
        seeded = match.next().captured(1).toLongLong();
    pointer.moveTo(free.x(), free.y());
    pointer.click(1);
    ASSERT_TRUE(run.waitForLog(QStringLiteral("today: %1 clicks").arg(seeded + 1))) << run.log().toStdString();

    clickAt(pointer, icon);
    ASSERT_TRUE(run.waitForLog(QStringLiteral("popover shown"))) << run.log().toStdString();
    // The popover grows upwards from the panel as the strip fills in.
    QRect popover;
    const auto popoverFrame = [&] {
        const std::vector<QRect> shown = popoverWindows(screen, run);
        popover = shown.empty() ? QRect() : shown.front();
        return !popover.isEmpty();
    };
    ASSERT_TRUE(run.waitUntil(popoverFrame));

    phase("strip");
    // The popover is a popup, which Qt leaves out of what a screen reader
    // walks: the strip is found by its pixels. The new-badge line is the
    // pill under the odometer's figures, the band right under it.
    std::optional<PopoverStrip> strip;
    ASSERT_TRUE(run.waitUntil([&] { return popoverFrame() && (strip = findStrip(screen, popover)).has_value(); }))
        << "no new-badge line on the popover";
    const int lineOffset = strip->line.top() - popover.top();
    EXPECT_GT(ink(screen, strip->line), 300) << "the new-badge line is not drawn";
    EXPECT_GT(ink(screen, strip->band), 300) << "the strip is not drawn";

    // Real input turns over a figure the band shows: its pixels follow while
    // the popover stays open.
    ScreenImage before;
    run.waitUntil([&] {
        const ScreenImage settled = screen.grab(strip->band);
        const bool same = settled.pixels == before.pixels;
        before = settled;
        return same;
    });
    // The clicks of a click month land on the popover's own header, so that
    // it stays open.
    const QPoint at = challenge.metric == ChallengeMetric::clicks ? QPoint(popover.left() + 60, popover.top() + 14) : free;
    const bool followed = run.waitUntil([&] {
        step(pointer, challenge.metric, at, wheelPoint(desktop.bar()));
        return screen.grab(strip->band).pixels != before.pixels;
    });
    EXPECT_TRUE(followed) << "the strip's pixels did not change with the month's figure";
    EXPECT_EQ(popoverWindows(screen, run).size(), 1u) << "the popover closed meanwhile";

    phase("badge line");
    // A click on the new-badge line opens that badge's sheet on the main
    // window, and the popover closes.
    clickAt(pointer, strip->line);
    EXPECT_TRUE(run.waitForLog(QStringLiteral("route openBadges("))) << run.log().toStdString();
    EXPECT_TRUE(run.waitUntil([&] { return popoverWindows(screen, run).empty(); }));
    const std::optional<AccessibleElement> sheet = waitFor(a11y, run, [](const AccessibleElement& e) {
        return e.depth == 0 && e.role == QLatin1String("dialog");
    });
    EXPECT_TRUE(sheet) << "no badge sheet\n" << AccessibleScreen::describe(a11y.elementsOf(run.processId())).toStdString();
    if (sheet) {
        EXPECT_GT(ink(screen, sheet->extents), 500) << "the badge sheet is not drawn";
        XTestKeyboard keyboard;
        keyboard.press("Escape");
        EXPECT_TRUE(run.waitUntil([&] { return !a11y.find(run.processId(), [](const AccessibleElement& e) {
            return e.depth == 0 && e.role == QLatin1String("dialog");
        }); })) << "Escape leaves the badge sheet open";
    }

    phase("band");
    // Seen, the badge leaves the strip: opened again, the popover shows the
    // band where the line was, and a click on it opens Challenges.
    clickAt(pointer, icon);
    QRect band;
    EXPECT_TRUE(run.waitUntil([&] {
        if (!popoverFrame())
            return false;
        band = QRect(strip->line.left(), popover.top() + lineOffset + 2, strip->line.width(), 46);
        return ink(screen, band) > 300 && !findStrip(screen, popover);
    })) << "the band is not where the line was";
    const QString opened = QStringLiteral("route openMainWindow(challenges)");
    const int openedBefore = run.countInLog(opened);
    clickAt(pointer, band);
    EXPECT_TRUE(run.waitUntil([&] { return run.countInLog(opened) > openedBefore; })) << run.log().toStdString();
    EXPECT_TRUE(run.waitUntil([&] { return screen.titles().contains(QStringLiteral("Challenges — Stridelog")); }))
        << screen.titles().join(u'|').toStdString();
    EXPECT_TRUE(run.waitUntil([&] { return popoverWindows(screen, run).empty(); })) << run.log().toStdString();
    if (HasFailure())
        keepScreen(screen, "ProgramMonthTest-strip");

    run.signal(SIGTERM);
    EXPECT_EQ(run.waitForExit(), 0);
    EXPECT_TRUE(home.alerts().isEmpty()) << home.alerts().join(u'\n').toStdString();
}

// The month segment shows the month card and the stamp row; the row unfolds
// the year's stamp sheet; the goal sheet sets a goal typed with the locale's
// decimal comma (and refuses a zero), and removes it again; reaching the
// month's goal with the segment shown brings the month-done sheet, and the
// stamp notification it posts opens that year's sheet.
TEST(ProgramMonthTest, TheMonthSegmentItsStampSheetGoalSheetAndMonthDoneSheet)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected()) << "needs a session bus";
    FakeNotificationService service(bus);
    ASSERT_TRUE(service.start());

    ProgramHome home;
    home.finishOnboarding();
    {
        QSettings settings(settingsFile(home), QSettings::IniFormat);
        settings.setValue(QStringLiteral("challengeNotifications"), true);
    }
    const QDate today = dayToRunOn();
    const MonthChallenge challenge = challengeOf(today);
    ASSERT_GT(challenge.target, 0);
    phase("seed");
    // The case's own clicks and pointer travel on its way to the month-done
    // sheet (the segment, the stamp row, the goal sheet, and each click a
    // rebuilt page lost) count, and must not reach the goal before then.
    const bool reachable = seedStore(home, today, challenge, Mark::goal, kOnTheWay);
    PanelDesktop desktop(home);
    ASSERT_TRUE(desktop.isUp()) << desktop.problem().toStdString();
    AccessibleScreen a11y;
    ASSERT_TRUE(a11y.isReady()) << "needs at-spi2-core (bash tools/deps.sh installs it)";
    ScreenWindows screen;
    XTestPointer pointer;
    XTestKeyboard keyboard;

    phase("launch");
    ProgramRun run(accessibleEnvironment(home, QStringLiteral("nl_NL.UTF-8")),
        { QStringLiteral("stridelog://open?tab=challenges") });
    ASSERT_TRUE(run.waitForLog(QStringLiteral("route openMainWindow(challenges)"))) << run.log().toStdString();
    const std::optional<AccessibleElement> sections
        = waitFor(a11y, run, [](const AccessibleElement& e) { return e.role == QLatin1String("page tab list"); });
    ASSERT_TRUE(sections) << AccessibleScreen::describe(a11y.elementsOf(run.processId())).toStdString();
    // The month segment is the second of two.
    pointer.moveTo(sections->extents.right() - sections->extents.width() / 4, sections->extents.center().y());
    pace();
    pointer.click(1);

    phase("card and row");
    // The card and the row under it, drawn inside the window.
    const auto isStampButton = [](const AccessibleElement& e) {
        return e.role == QLatin1String("push button") && e.name.startsWith(QLatin1String("Your "))
            && e.name.endsWith(QLatin1String(" stamp sheet"));
    };
    std::optional<AccessibleElement> stampButton = waitFor(a11y, run, isStampButton);
    ASSERT_TRUE(stampButton) << AccessibleScreen::describe(a11y.elementsOf(run.processId())).toStdString();
    const QString year = QString::number(today.year());
    EXPECT_TRUE(stampButton->name.contains(year)) << stampButton->name.toStdString();
    const QRect window = largestWindowOf(screen, run);
    {
        // The month card holds the odometer's figure "<name>: <amount> of
        // <target>"; the stamp row holds its button. Read in one walk (the
        // page is rebuilt as its model changes).
        const auto isFigure = [](const AccessibleElement& e) {
            return e.role == QLatin1String("label") && e.name.contains(QLatin1String(": ")) && e.extents.height() > 40;
        };
        std::vector<AccessibleElement> elements;
        std::optional<size_t> button;
        std::optional<size_t> figure;
        ASSERT_TRUE(run.waitUntil([&] {
            elements = a11y.elementsOf(run.processId());
            button = indexOf(elements, isStampButton);
            figure = indexOf(elements, isFigure);
            return button && figure;
        })) << AccessibleScreen::describe(elements).toStdString();
        const std::optional<AccessibleElement> row = ancestor(elements, *button, 1);
        ASSERT_TRUE(row);
        EXPECT_TRUE(window.contains(row->extents)) << "the stamp row is not in the window";
        EXPECT_GT(ink(screen, row->extents), 500) << "the stamp row is not drawn";
        const std::optional<AccessibleElement> card = ancestor(elements, *figure, 2);
        ASSERT_TRUE(card);
        EXPECT_TRUE(window.contains(card->extents)) << "the month card is not in the window";
        EXPECT_GT(ink(screen, card->extents), 3000) << "the month card is not drawn";
        EXPECT_LT(card->extents.bottom(), row->extents.top()) << "the stamp row is not under the card";
    }

    phase("stamp row");
    // The row unfolds the year's sheet (its count line shows), and folds it.
    // The sheet's count line ("3 of 12 stamps"); the row's button carries the
    // same count as its value, which the bus does not pass on as text.
    static const QRegularExpression countLine(QStringLiteral("^\\d+ of \\d+ stamps$"));
    const auto isSheetCount = [](const AccessibleElement& e) {
        return e.role != QLatin1String("push button") && countLine.match(e.name).hasMatch();
    };
    // Clicks the row's button until `open` holds; the row is built again as
    // the page's model changes, and a click that lands meanwhile is lost.
    const auto toggleUntil = [&](const std::function<bool()>& open) {
        return run.waitUntil([&] {
            if (open())
                return true;
            const std::optional<AccessibleElement> button = a11y.find(run.processId(), isStampButton);
            if (!button)
                return false;
            clickAt(pointer, button->extents);
            return run.waitUntil(open, 3000);
        });
    };
    std::optional<AccessibleElement> sheetCount;
    EXPECT_TRUE(toggleUntil([&] { return (sheetCount = a11y.find(run.processId(), isSheetCount)).has_value(); }))
        << "the stamp row did not unfold\n" << AccessibleScreen::describe(a11y.elementsOf(run.processId())).toStdString();
    if (sheetCount) {
        EXPECT_TRUE(window.contains(sheetCount->extents.center())) << "the year's sheet is out of sight";
        EXPECT_GT(ink(screen, sheetCount->extents), 20);
    }
    EXPECT_TRUE(toggleUntil([&] { return !a11y.find(run.processId(), isSheetCount); }))
        << "the sheet stays open\n" << AccessibleScreen::describe(a11y.elementsOf(run.processId())).toStdString();

    phase("goal sheet");
    // The personal goal: a zero is refused, a decimal comma is read, and the
    // goal is stored in the challenge's unit; then removed again.
    if (challenge.metric != ChallengeMetric::mixed) {
        const QString metricKey = QString::fromLatin1(rawText(challenge.metric).data());
        ASSERT_TRUE(openDialogWith(a11y, run, pointer, QStringLiteral("Set Goal…")))
            << AccessibleScreen::describe(a11y.elementsOf(run.processId())).toStdString();
        // A window named by its heading, as a reader says it when it opens.
        const std::optional<AccessibleElement> sheet = a11y.find(run.processId(), isDialog);
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->name, QStringLiteral("Personal goal")) << "the goal sheet's window";
        std::optional<AccessibleElement> field
            = waitFor(a11y, run, nameStarting(QStringLiteral("text"), QStringLiteral("Personal goal in ")));
        ASSERT_TRUE(field) << AccessibleScreen::describe(a11y.elementsOf(run.processId())).toStdString();
        clickAt(pointer, field->extents);
        pace();
        // Emptied, it says so; the placeholder it shows is not read as its value.
        keyboard.press("a", { QStringLiteral("Control_L") });
        keyboard.press("BackSpace");
        const auto isField = nameStarting(QStringLiteral("text"), QStringLiteral("Personal goal in "));
        EXPECT_TRUE(run.waitUntil([&] {
            field = a11y.find(run.processId(), isField);
            return field && field->description == QStringLiteral("Empty");
        })) << "the empty field reads " << (field ? field->description.toStdString() : std::string("nothing"));
        keyboard.type(QStringLiteral("0"));
        keyboard.press("Return");
        const GoalEntry entry = goalEntry(challenge);
        keyboard.press("a", { QStringLiteral("Control_L") });
        keyboard.press("BackSpace");
        keyboard.type(entry.typed);
        keyboard.press("Return");
        EXPECT_TRUE(run.waitUntil([&] { return storedGoal(home, challenge.metric).has_value(); }))
            << "no goal stored for " << metricKey.toStdString();
        EXPECT_NEAR(storedGoal(home, challenge.metric).value_or(0), entry.stored, 1e-9);
        EXPECT_TRUE(run.waitUntil([&] { return !a11y.find(run.processId(), isDialog); })) << "the goal sheet stays open";

        // A set goal's row is one element, its button, which reads the row.
        ASSERT_TRUE(openDialogWith(a11y, run, pointer, [](const QString& name) {
            return name.startsWith(QStringLiteral("Personal goal, ")) && name.endsWith(QStringLiteral(", Change…"));
        }))
            << AccessibleScreen::describe(a11y.elementsOf(run.processId())).toStdString();
        const std::optional<AccessibleElement> remove
            = waitFor(a11y, run, named(QStringLiteral("push button"), { QStringLiteral("Remove Goal") }));
        ASSERT_TRUE(remove) << AccessibleScreen::describe(a11y.elementsOf(run.processId())).toStdString();
        clickAt(pointer, remove->extents);
        EXPECT_TRUE(run.waitUntil([&] { return !storedGoal(home, challenge.metric).has_value(); }))
            << "the goal is still stored";
        EXPECT_TRUE(run.waitUntil([&] { return !a11y.find(run.processId(), isDialog); })) << "the goal sheet stays open";
        EXPECT_TRUE(waitFor(a11y, run, named(QStringLiteral("push button"), { QStringLiteral("Set Goal…") })));
    }

    phase("month done");
    // Reaching the goal with the month segment shown brings the month-done
    // sheet, drawn, closed with Escape; the stamp notification goes out.
    if (!reachable) {
        std::printf("this month's goal of %g days cannot be reached by day %d: no month-done check\n",
            challenge.target, today.day());
    } else {
        const QPoint free = freePoint(screen, run, desktop.bar());
        std::optional<AccessibleElement> done;
        // The case's headroom is still to go: input comes in bursts between
        // looks for the sheet.
        const int burst = challenge.metric == ChallengeMetric::scroll ? 1 : 25;
        // Challenge notifications go out from 8:00 to 21:59 only: the hour
        // is read on both sides of the crossing.
        const int hourBefore = QTime::currentTime().hour();
        const bool brought = run.waitUntil([&] {
            for (int i = 0; i < burst; ++i)
                step(pointer, challenge.metric, free, wheelPoint(desktop.bar()));
            return (done = a11y.find(run.processId(), isDialog)).has_value();
        }, 3 * kPatienceMs);
        const int hourAfter = QTime::currentTime().hour();
        EXPECT_TRUE(brought) << "no month-done sheet\n" << run.log().toStdString();
        if (done) {
            EXPECT_GT(ink(screen, done->extents), 2000) << "the month-done sheet is not drawn";
            EXPECT_FALSE(done->name.trimmed().isEmpty()) << "the month-done sheet's window has no name";
            // The sheet came up while the wheel or pointer was elsewhere: the
            // user clicks into it first.
            pointer.moveTo(done->extents.left() + 12, done->extents.top() + 12);
            pace();
            pointer.click(1);
            pace();
            keyboard.press("Escape");
            EXPECT_TRUE(run.waitUntil([&] { return !a11y.find(run.processId(), isDialog); }))
                << "Escape leaves the month-done sheet open";
        }
        const auto stampNotification = [&]() -> const FakeNotificationService::Notification* {
            for (const FakeNotificationService::Notification& n : service.shown)
                if (n.hints.value(QStringLiteral("x-stridelog-stamp")).toBool())
                    return &n;
            return nullptr;
        };
        const auto quiet = [](int hour) { return hour < 8 || hour > 21; };
        if (quiet(hourBefore) || quiet(hourAfter)) {
            std::printf("no challenge notifications at %d o'clock: no stamp notification check\n", hourAfter);
        } else {
            EXPECT_TRUE(run.waitUntil([&] { return stampNotification() != nullptr; })) << "no stamp notification";
        }

        phase("notification route");
        // Its answer opens that year's sheet on the month segment, in sight.
        if (const FakeNotificationService::Notification* posted = stampNotification()) {
            service.invoke(posted->id, QStringLiteral("default"));
            EXPECT_TRUE(run.waitForLog(QStringLiteral("route openStamps(") + year + u')')) << run.log().toStdString();
            sheetCount.reset();
            EXPECT_TRUE(run.waitUntil([&] {
                return (sheetCount = a11y.find(run.processId(), [&](const AccessibleElement& e) {
                    return e.role != QLatin1String("push button") && e.name.contains(QStringLiteral(" of 12 stamps"));
                })).has_value();
            })) << "the notification did not open the year's sheet\n" << AccessibleScreen::describe(a11y.elementsOf(run.processId())).toStdString();
            if (sheetCount) {
                EXPECT_TRUE(largestWindowOf(screen, run).contains(sheetCount->extents.center())) << "the year's sheet is out of sight";
                EXPECT_GT(ink(screen, sheetCount->extents), 20);
            }
        }
    }
    if (HasFailure())
        keepScreen(screen, "ProgramMonthTest-month");

    service.stop();
    run.signal(SIGTERM);
    EXPECT_EQ(run.waitForExit(), 0);
    EXPECT_TRUE(home.alerts().isEmpty()) << home.alerts().join(u'\n').toStdString();
}

// As a user meets it: Challenges › This Month, nothing else touched, then
// input past the goal. The month-done sheet comes by itself, mapped over the
// main window and drawn, right after the input that reached the goal (its
// first frame is timed from that input by the program's timing marks).
TEST(ProgramMonthTest, CrossingTheGoalBringsTheMonthDoneSheetOverTheWindow)
{
    ProgramHome home;
    home.finishOnboarding();
    const QDate today = dayToRunOn();
    const MonthChallenge challenge = challengeOf(today);
    ASSERT_GT(challenge.target, 0);
    // The clicks and the pointer travel that choose the month segment count.
    if (!seedStore(home, today, challenge, Mark::goal, kToTheSegment))
        GTEST_SKIP() << "this month's goal of " << challenge.target << " days cannot be reached by day " << today.day();
    PanelDesktop desktop(home);
    ASSERT_TRUE(desktop.isUp()) << desktop.problem().toStdString();
    AccessibleScreen a11y;
    ASSERT_TRUE(a11y.isReady()) << "needs at-spi2-core (bash tools/deps.sh installs it)";
    ScreenWindows screen;
    XTestPointer pointer;

    phase("launch");
    QProcessEnvironment environment = accessibleEnvironment(home, QStringLiteral("en_US.UTF-8"));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"),
        QStringLiteral("com.orvoworks.stridelog.app.debug=true;com.orvoworks.stridelog.timing.debug=true"));
    ProgramRun run(environment, { QStringLiteral("stridelog://open?tab=challenges") });
    ASSERT_TRUE(run.waitForLog(QStringLiteral("route openMainWindow(challenges)"))) << run.log().toStdString();
    const std::optional<AccessibleElement> sections
        = waitFor(a11y, run, [](const AccessibleElement& e) { return e.role == QLatin1String("page tab list"); });
    ASSERT_TRUE(sections) << AccessibleScreen::describe(a11y.elementsOf(run.processId())).toStdString();
    // This Month, the second of the two segments; its card shows once chosen.
    const auto isStampButton = [](const AccessibleElement& e) {
        return e.role == QLatin1String("push button") && e.name.endsWith(QLatin1String(" stamp sheet"));
    };
    ASSERT_TRUE(run.waitUntil([&] {
        if (a11y.find(run.processId(), isStampButton))
            return true;
        clickAt(pointer, QRect(sections->extents.right() - sections->extents.width() / 4 - 2,
                             sections->extents.center().y() - 2, 4, 4));
        return run.waitUntil([&] { return a11y.find(run.processId(), isStampButton).has_value(); }, 3000);
    })) << AccessibleScreen::describe(a11y.elementsOf(run.processId())).toStdString();
    const QRect window = largestWindowOf(screen, run);
    const size_t mappedBefore = screen.mappedWindowsOf(run.processId()).size();

    phase("cross the goal");
    const QPoint free = freePoint(screen, run, desktop.bar());
    const QString painted = QStringLiteral("mark painted:monthDoneDialog ");
    std::vector<int64_t> steps;
    // One step of input at a time, then a wait for the sheet: it comes with
    // no further input.
    const bool brought = run.waitUntil([&] {
        steps.push_back(monotonicMicroseconds());
        step(pointer, challenge.metric, free, wheelPoint(desktop.bar()));
        return run.waitUntil([&] { return run.countInLog(painted) > 0; }, 1500);
    }, kPatienceMs);
    EXPECT_TRUE(brought) << "no month-done sheet painted\n" << run.log().toStdString();

    phase("the sheet");
    // A window of its own, mapped over the main window, and drawn.
    QRect sheet;
    EXPECT_TRUE(run.waitUntil([&] {
        const std::vector<QRect> mapped = screen.mappedWindowsOf(run.processId());
        for (const QRect& frame : mapped)
            if (frame != window && window.contains(frame.center()) && frame.width() >= 400 && frame.width() < window.width())
                sheet = frame;
        return mapped.size() > mappedBefore && !sheet.isEmpty();
    })) << "no sheet mapped over the main window";
    EXPECT_TRUE(!sheet.isEmpty() && run.waitUntil([&] { return ink(screen, sheet) > 2000; }))
        << "the month-done sheet is not drawn";
    const std::optional<AccessibleElement> dialog = waitFor(a11y, run, isDialog, 10000);
    ASSERT_TRUE(dialog) << AccessibleScreen::describe(a11y.elementsOf(run.processId())).toStdString();
    EXPECT_TRUE(waitFor(a11y, run,
        [](const AccessibleElement& e) { return e.name.endsWith(QLatin1String(" challenge done")); }, 10000))
        << AccessibleScreen::describe(a11y.elementsOf(run.processId())).toStdString();

    // From the input that reached the goal (the last one before the sheet's
    // first frame) to each of the sheet's marks up to its first frame once
    // the X server shows it.
    const QStringList lines = run.log().split(QLatin1Char('\n'));
    int64_t input = 0;
    bool exposed = false;
    for (const QString& line : lines) {
        if (!line.contains(QLatin1String("mark ")) || !line.contains(QLatin1String(":monthDoneDialog ")))
            continue;
        const int64_t when = line.section(QLatin1Char(' '), -1).toLongLong();
        if (!input)
            for (const int64_t t : steps)
                if (t <= when)
                    input = t;
        const QString what = line.mid(line.indexOf(QLatin1String("mark ")) + 5).section(QLatin1Char(' '), 0, 0);
        std::printf("[ figure   ] goal input to %s: %.1f ms\n", qPrintable(what), double(when - input) / 1000);
        exposed = exposed || what.startsWith(QLatin1String("exposed:"));
        if (exposed && what.startsWith(QLatin1String("painted:")))
            break;
    }
    if (HasFailure())
        keepScreen(screen, "ProgramMonthTest-crossing");

    run.signal(SIGTERM);
    EXPECT_EQ(run.waitForExit(), 0);
    EXPECT_TRUE(home.alerts().isEmpty()) << home.alerts().join(u'\n').toStdString();
}

} // namespace stridelog::test::monthviews
