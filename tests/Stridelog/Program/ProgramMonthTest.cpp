// The month's challenge in the real `stridelog`, clicked through as a user
// does on a desktop with openbox and lxqt-panel: real pointer, wheel and key
// input through XTest, the elements found by what the program tells a screen
// reader, the results read from the screen's pixels, the mapped windows and
// the files the program writes.
//
// The store is seeded before the launch with this month's hours, just short
// of a figure (half the month's goal, or the goal itself), from the month's
// own challenge: a pointer, scroll, click, day or mixed month each takes the
// input its measure counts.
#include "Challenges/FakeNotificationService.h"
#include "Program/AccessibleScreen.h"
#include "Program/PanelDesktop.h"
#include "Program/ProgramRun.h"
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
#include <QSettings>
#include <QThread>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cmath>
#include <map>

namespace stridelog::test::monthviews {
namespace {

constexpr int kPatienceMs = 60000;

// Waits, answering the test's own bus services meanwhile, until `condition`
// holds.
[[maybe_unused]] bool until(const std::function<bool()>& condition, int timeoutMs = kPatienceMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

// A short pause between two input events, so that the engine's sampling
// sees each of them; never a wait for a result.
void pace()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(12);
}

// --- The month's challenge and the seeded store ------------------------------------------

struct MonthChallenge {
    ChallengeMetric metric = ChallengeMetric::pointer;
    double target = 0;
    std::vector<ChallengePart> parts;
};

// The challenge of `today`'s month as the program picks it: the bundled
// table's definition of that calendar month (its own, or an encore of the
// table's latest year), the keyboard-free alternate while keys are not
// counted (they are not in a new home).
MonthChallenge challengeOf(const QDate& today)
{
    const std::vector<ChallengeDefinition>& table = ChallengeCatalog::bundled();
    std::optional<ChallengeDefinition> found;
    for (const ChallengeDefinition& d : ChallengeCatalog::primaries(table))
        if (d.month == today.month() && (!found || d.year == today.year() || (found->year != today.year() && d.year > found->year)))
            found = d;
    if (found && found->metric == ChallengeMetric::keys && found->alternateID)
        found = ChallengeCatalog::definition(*found->alternateID, table);
    MonthChallenge challenge;
    if (!found)
        return challenge;
    challenge.metric = found->metric;
    challenge.target = found->base.value;
    challenge.parts = found->base.parts.value_or(std::vector<ChallengePart> {});
    return challenge;
}

Calendar localCalendar()
{
    return Calendar::gregorian(TimeZone::current());
}

Instant instantAt(const QDate& day, int hour)
{
    return Instant::fromUnix(double(QDateTime(day, QTime(hour, 10)).toSecsSinceEpoch()));
}

// What the store is seeded with: how far the month is, in the challenge's
// measure, and what one more step of input adds.
enum class Mark {
    // Just short of half the goal (a figure the program shows turns over).
    half,
    // Just short of the goal.
    goal,
};

// The store of a user counting since the first of the month, with this
// month's hours just short of `mark`. Returns false when the month's days
// cannot hold it (a day goal larger than the days gone by).
bool seedStore(const ProgramHome& home, const MonthChallenge& challenge, Mark mark)
{
    const QDate today = QDate::currentDate();
    const QDate first(today.year(), today.month(), 1);
    const Calendar calendar = localCalendar();
    QDir().mkpath(home.dataFolder());
    OdometerStore::Configuration configuration;
    configuration.directory = home.dataFolder();
    configuration.naming = StoreNaming::release();
    configuration.fileSystem = std::make_shared<DefaultFileSystem>();
    // Counting since the first: the month's goal is not scaled down.
    configuration.time = std::make_shared<FakeTime>(instantAt(first, 0), Duration::seconds(100));
    configuration.calendar = calendar;
    configuration.appVersion = QStringLiteral("1.0 (1)");
    std::unique_ptr<OdometerStore> store = OdometerStore::create(std::move(configuration));
    QCoro::waitFor(store->markChallengesSince(DayKey(instantAt(first, 0), calendar)));

    // Hours of an earlier day of the month when there is one, else of today.
    const QDate day = today.day() > 1 ? first : today;
    const auto hourOf = [&](const QDate& date, int hour) { return LocalHour::containing(instantAt(date, hour), calendar); };
    const double share = mark == Mark::goal ? 1.0 : 0.5;
    StoreDelta delta;
    switch (challenge.metric) {
    case ChallengeMetric::pointer: {
        // Past 10 km the program shows tenths of a kilometre: a boundary of
        // 100 m; below, whole metres.
        const double step = challenge.target >= 10000 ? 100 : 1;
        const double boundary = std::round(challenge.target * share / step) * step;
        delta.buckets.push_back(storedBucket(hourOf(day, 0), kA, boundary - 0.2));
        break;
    }
    case ChallengeMetric::scroll: {
        const double step = challenge.target >= 10000 ? 100 : 1;
        const double boundary = std::round(challenge.target * share / step) * step;
        delta.buckets.push_back(storedBucket(hourOf(day, 0), kA, 0, 0, 0, 0, boundary - 0.05, 1));
        break;
    }
    case ChallengeMetric::clicks:
    case ChallengeMetric::keys: {
        const auto boundary = int64_t(std::llround(challenge.target * share));
        delta.buckets.push_back(storedBucket(hourOf(day, 0), kA, 0, boundary - 2));
        break;
    }
    case ChallengeMetric::activeDays: {
        // Days that count (500 m of pointer travel each) before today, and
        // today just short of one.
        const int earlier = mark == Mark::goal ? int(challenge.target) - 1 : 0;
        if (earlier > today.day() - 1)
            return false;
        for (int index = 0; index < earlier; ++index)
            delta.buckets.push_back(storedBucket(hourOf(first.addDays(index), 12), kA, 600));
        delta.buckets.push_back(storedBucket(hourOf(today, 0), kA, ChallengeCatalog::activeDayMinimumM - 0.2));
        break;
    }
    case ChallengeMetric::mixed: {
        // Every part but the pointer's reached; the pointer's just short.
        double pointer = 0;
        double scroll = 0;
        int64_t clicks = 0;
        for (const ChallengePart& part : challenge.parts) {
            if (part.metric == ChallengeMetric::pointer)
                pointer = part.value * share - 0.2;
            else if (part.metric == ChallengeMetric::scroll)
                scroll = part.value;
            else if (part.metric == ChallengeMetric::clicks)
                clicks = int64_t(part.value);
        }
        delta.buckets.push_back(storedBucket(hourOf(day, 0), kA, pointer, clicks, 0, 0, scroll, 1));
        break;
    }
    }
    QCoro::waitFor(store->apply(delta, ApplyReason::periodic));
    QCoro::waitFor(store->close());
    return true;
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

// One step of the input the month's challenge counts, at `at`: pointer
// travel of a few centimetres, a wheel step, or a click.
void step(XTestPointer& pointer, ChallengeMetric metric, const QPoint& at)
{
    switch (metric) {
    case ChallengeMetric::scroll:
        pointer.moveTo(at.x(), at.y());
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

[[maybe_unused]] std::function<bool(const AccessibleElement&)> named(const QString& role, const QStringList& names)
{
    return [role, names](const AccessibleElement& e) { return e.role == role && names.contains(e.name); };
}

[[maybe_unused]] std::function<bool(const AccessibleElement&)> nameStarting(const QString& role, const QString& start)
{
    return [role, start](const AccessibleElement& e) { return e.role == role && e.name.startsWith(start); };
}

// The element found, waited for.
std::optional<AccessibleElement> waitFor(AccessibleScreen& a11y, ProgramRun& run,
    const std::function<bool(const AccessibleElement&)>& matches, int timeoutMs = kPatienceMs)
{
    std::optional<AccessibleElement> found;
    run.waitUntil([&] { return (found = a11y.find(run.processId(), matches)).has_value(); }, timeoutMs);
    return found;
}

void clickAt(XTestPointer& pointer, const QRect& area)
{
    pointer.moveTo(area.center().x(), area.center().y());
    pace();
    pointer.click(1);
}

std::vector<QRect> popoverWindows(ScreenWindows& screen, const ProgramRun& run)
{
    std::vector<QRect> found;
    for (const QRect& frame : screen.mappedWindowsOf(run.processId()))
        if (frame.width() == 340)
            found.push_back(frame);
    return found;
}

QProcessEnvironment accessibleEnvironment(const ProgramHome& home, const QString& locale)
{
    QProcessEnvironment environment = home.environment();
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    environment.insert(QStringLiteral("LC_ALL"), locale);
    environment.insert(QStringLiteral("LANG"), locale);
    return environment;
}

QString settingsPath(const ProgramHome& home)
{
    return home.root() + QStringLiteral("/home/.config/stridelog/Stridelog.conf");
}

// The stored personal goal of `metric`, if any.
[[maybe_unused]] std::optional<double> storedGoal(const ProgramHome& home, ChallengeMetric metric)
{
    QSettings settings(settingsPath(home), QSettings::IniFormat);
    const QByteArray json = settings.value(QStringLiteral("challengePersonalGoal")).toString().toUtf8();
    const QJsonObject targets = QJsonDocument::fromJson(json).object().value(QStringLiteral("targets")).toObject();
    const QString key = QString::fromLatin1(rawText(metric).data());
    if (!targets.contains(key))
        return std::nullopt;
    return targets.value(key).toDouble();
}

// Where the popover shows the new-badge line and the challenge band under it.
struct PopoverStrip {
    QRect line;
    QRect band;
};

// The line is a pill of one colour across the popover's width, as high as
// the line is (48 points), unlike anything else the popover draws.
std::optional<PopoverStrip> findStrip(ScreenWindows& screen, const QRect& popover)
{
    const ScreenImage image = screen.grab(popover);
    if (image.isEmpty())
        return std::nullopt;
    const int width = image.area.width();
    const uint32_t background = image.at(4, 4);
    int runStart = -1;
    uint32_t runColour = 0;
    for (int y = 0; y <= image.area.height(); ++y) {
        std::map<uint32_t, int> counts;
        if (y < image.area.height())
            for (int x = 20; x < width - 20; ++x)
                ++counts[image.at(x, y)];
        uint32_t colour = background;
        int most = 0;
        for (const auto& [pixel, count] : counts)
            if (count > most) {
                colour = pixel;
                most = count;
            }
        const bool pill = most > (width - 40) / 2 && colour != background;
        if (pill && runStart >= 0 && colour == runColour)
            continue;
        if (runStart >= 0) {
            const int height = y - runStart;
            if (height >= 40 && height <= 56) {
                // The band sits ten points under the line, 44 points high.
                const QRect line(popover.left() + 12, popover.top() + runStart - 2, width - 24, height + 4);
                const QRect band(popover.left() + 12, line.bottom() + 10, width - 24, 46);
                return PopoverStrip { line, band };
            }
        }
        runStart = pill ? y : -1;
        runColour = colour;
    }
    return std::nullopt;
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
    const MonthChallenge challenge = challengeOf(QDate::currentDate());
    ASSERT_GT(challenge.target, 0);
    ASSERT_TRUE(seedStore(home, challenge, Mark::half));
    PanelDesktop desktop(home);
    ASSERT_TRUE(desktop.isUp()) << desktop.problem().toStdString();
    AccessibleScreen a11y;
    ASSERT_TRUE(a11y.isReady()) << "needs at-spi2-core (bash tools/deps.sh installs it)";
    ScreenWindows screen;
    XTestPointer pointer;

    ProgramRun run(accessibleEnvironment(home, QStringLiteral("de_DE.UTF-8")), {});
    ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"))) << run.log().toStdString();
    QRect icon;
    ASSERT_TRUE(run.waitUntil([&] { return !(icon = desktop.findIcon(screen)).isEmpty(); })) << "no icon on the panel";

    // A first click earns the first badge: it waits unseen for the popover.
    const QPoint free = freePoint(screen, run, desktop.bar());
    pointer.moveTo(free.x(), free.y());
    pointer.click(1);
    ASSERT_TRUE(run.waitForLog(QStringLiteral("today: 1 clicks"))) << run.log().toStdString();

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
        step(pointer, challenge.metric, at);
        return screen.grab(strip->band).pixels != before.pixels;
    });
    EXPECT_TRUE(followed) << "the strip's pixels did not change with the month's figure";
    EXPECT_EQ(popoverWindows(screen, run).size(), 1u) << "the popover closed meanwhile";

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

} // namespace stridelog::test::monthviews
