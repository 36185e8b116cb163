// The real program as a blind user meets it: on a desktop of its own with
// the accessibility bus, over a seeded store, its windows read through
// AT-SPI by pyatspi and walked with the Tab key, the focused element read
// after each key. What the in-process tests of the views cannot see lies on
// this path: the bridge between Qt and AT-SPI (roles, states, which windows
// the application lists).
#include "Program/ProgramUser.h"
#include "Program/ScreenReaderView.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <utility>

namespace stridelog::test::screenreader {
namespace {

constexpr int kPatienceMs = 60000;
// A Tab that moves nothing: the focus is read again until this passes.
constexpr int kFocusMoveMs = 8000;
constexpr int kMostTabs = 60;

const QStringList kPages { QStringLiteral("Today"), QStringLiteral("History"), QStringLiteral("Heat Map"),
    QStringLiteral("Keyboard"), QStringLiteral("Scroll"), QStringLiteral("Lifetime"), QStringLiteral("Challenges") };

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

// The program's windows (depth 0) read until `matches` holds for the tree.
std::vector<ReadElement> waitForTree(ProgramRun& run, const ScreenReaderView& reader,
    const std::function<bool(const std::vector<ReadElement>&)>& matches, int timeoutMs = kPatienceMs)
{
    std::vector<ReadElement> tree;
    run.waitUntil([&] { return matches(tree = reader.tree()); }, timeoutMs);
    return tree;
}

std::optional<ReadElement> first(const std::vector<ReadElement>& tree, const std::function<bool(const ReadElement&)>& is)
{
    for (const ReadElement& e : tree)
        if (is(e))
            return e;
    return std::nullopt;
}

std::function<bool(const ReadElement&)> roleNamed(const QString& role, const QString& name)
{
    return [=](const ReadElement& e) { return e.role() == role && e.name() == name; };
}

bool windowNamed(const std::vector<ReadElement>& tree, const QString& role, const QString& name)
{
    return first(tree, [&](const ReadElement& e) { return e.depth() == 0 && e.role() == role && e.name() == name; })
        .has_value();
}

// The largest of the windows, or the largest but `besides`.
std::optional<ReadElement> largestWindow(const std::vector<ReadElement>& tree, const QString& besides = {})
{
    std::optional<ReadElement> found;
    int area = 0;
    for (const ReadElement& e : tree) {
        const QJsonArray box = e.raw.value(QStringLiteral("extents")).toArray();
        if (e.depth() != 0 || box.size() != 4 || (!besides.isEmpty() && e.name() == besides))
            continue;
        if (box[2].toInt() * box[3].toInt() > area) {
            area = box[2].toInt() * box[3].toInt();
            found = e;
        }
    }
    return found;
}

// One element: its role, name and place (an announced element comes
// without its path).
QString key(const std::optional<ReadElement>& e)
{
    if (!e)
        return {};
    const QJsonArray box = e->raw.value(QStringLiteral("extents")).toArray();
    return e->role() + e->name() + QString::fromUtf8(QJsonDocument(box).toJson(QJsonDocument::Compact));
}

// The keys go to the window the test reads: the window manager is asked to
// give it the keyboard, as a click on its title would.
void giveKeyboard(ProgramRun& run, const ScreenReaderView& reader, UserDesktop& user, const std::optional<ReadElement>& window)
{
    if (!window)
        return;
    const QJsonArray box = window->raw.value(QStringLiteral("extents")).toArray();
    const auto isActive = [&] {
        return first(reader.windows(), [&](const ReadElement& e) {
            return e.depth() == 0 && e.path() == window->path() && e.has(QStringLiteral("active"));
        }).has_value();
    };
    // A click on its title bar (just above what the window itself holds),
    // when the window manager did not give it the keyboard.
    if (box.size() == 4 && !isActive())
        clickAt(user.pointer, QRect(box[0].toInt() + box[2].toInt() / 2, box[1].toInt() - 10, 1, 1));
    run.waitUntil(isActive, kFocusMoveMs);
}

// The focus after the window opens, then after each Tab until it comes
// back to where it was or stops moving.
std::vector<ReadElement> tabCycle(
    ProgramRun& run, const ScreenReaderView& reader, UserDesktop& user, const std::optional<ReadElement>& window)
{
    std::vector<ReadElement> cycle;
    std::optional<ReadElement> focus;
    giveKeyboard(run, reader, user, window);
    // Where the window puts the focus (a popup may put it nowhere).
    run.waitUntil([&] { return (focus = reader.focused()).has_value(); }, kFocusMoveMs);
    if (!run.isRunning()) {
        ADD_FAILURE() << "the program has ended; its log:\n" << run.log().right(3000).toStdString();
        return cycle;
    }
    if (focus)
        cycle.push_back(*focus);
    else
        cycle.push_back(ReadElement { QJsonObject { { QStringLiteral("role"), QStringLiteral("(nothing focused)") },
            { QStringLiteral("name"), QStringLiteral("(the window)") } } });
    FocusWatch watch(run.processId());
    if (!watch.isReady()) {
        ADD_FAILURE() << "the focus cannot be followed";
        return cycle;
    }
    for (int i = 0; i < kMostTabs; ++i) {
        user.keyboard.press("Tab");
        std::vector<ReadElement> taken;
        // The program learns of the new listener a moment after it asks: a
        // first key may go unannounced. The cycle is a ring, so pressing
        // again loses nothing of it.
        for (int tries = 0; i == 0 && tries < 5 && !run.waitUntil([&] { return !(taken = watch.taken()).empty(); }, 2000);
             ++tries)
            user.keyboard.press("Tab");
        if (taken.empty() && !run.waitUntil([&] { return !(taken = watch.taken()).empty(); }, kFocusMoveMs))
            break;
        // The last element announced holds the focus now, once the
        // announcements have caught up with the program: one Tab may be
        // announced in two steps (the period's tab bar, then its current
        // tab), and under load the second one comes after the first has
        // been read; taken then, it would be read as the next Tab's stop and
        // the next stop would be lost. So the program is asked where its
        // focus is until it agrees with the last announcement, or until a
        // reading of it brings no further announcement (a list says it is
        // focused, and so does its current row inside it).
        focus = taken.back();
        for (std::optional<ReadElement> now = reader.focused(); now && key(now) != key(focus); now = reader.focused()) {
            const std::vector<ReadElement> more = watch.taken();
            if (more.empty())
                break;
            focus = more.back();
        }
        // Round once: a stop met again ends the cycle (the first one, where
        // the window put the focus, may be no stop of it).
        bool again = false;
        for (size_t at = 1; at < cycle.size(); ++at)
            again = again || key(cycle[at]) == key(focus);
        if (again) {
            std::printf("[ tab      ] round: %s\n", focus->line().toStdString().c_str());
            break;
        }
        cycle.push_back(*focus);
        std::printf("[ tab      ] %s\n", focus->line().toStdString().c_str());
        std::fflush(stdout);
    }
    return cycle;
}

void printCycle(const char* what, const std::vector<ReadElement>& cycle)
{
    std::printf("[ tab order] %s:\n", what);
    for (size_t i = 0; i < cycle.size(); ++i)
        std::printf("    %2zu %s\n", i, cycle[i].line().toStdString().c_str());
    std::fflush(stdout);
}

// Nothing without a name takes the focus, and no two stops of a cycle are
// one element read twice.
void expectNamedStops(const char* what, const std::vector<ReadElement>& cycle)
{
    EXPECT_GT(cycle.size(), 1u) << what << ": Tab moved nothing";
    // From the first Tab on: stop 0 is where the window put the focus.
    for (size_t i = 1; i < cycle.size(); ++i) {
        EXPECT_FALSE(cycle[i].name().trimmed().isEmpty()) << what << ": stop " << i << " " << cycle[i].line().toStdString();
        EXPECT_NE(cycle[i].role(), QStringLiteral("scroll pane")) << what << ": stop " << i << " " << cycle[i].line().toStdString();
    }
}

// No text with the emphasis marks still in it.
void expectNoMarks(const std::vector<ReadElement>& tree)
{
    for (const ReadElement& e : tree) {
        EXPECT_FALSE(e.name().contains(QLatin1Char('*'))) << e.line().toStdString();
        EXPECT_FALSE(e.description().contains(QLatin1Char('*'))) << e.line().toStdString();
    }
}

// A name that gives a measurement with its unit abbreviated ("0 ft",
// "425 ft", "0.6 mi"): a reader spells the units out.
void expectSpokenUnits(const std::vector<ReadElement>& tree)
{
    static const QRegularExpression abbreviated(QStringLiteral("\\d (ft|mi|m|km)\\b"));
    for (const ReadElement& e : tree) {
        if (e.role() == QStringLiteral("heading") || e.depth() == 0)
            continue;
        EXPECT_FALSE(abbreviated.match(e.name()).hasMatch()) << e.line().toStdString();
    }
}

// The same for what is read as the name's sequel: the description of a
// picture (the share preview's card), of a chart and of a card's heading
// (its aside: "Average 0.2 miles").
void expectSpokenUnitsInDescriptions(const std::vector<ReadElement>& tree)
{
    static const QRegularExpression abbreviated(QStringLiteral("\\d (ft|mi|m|km)\\b"));
    for (const ReadElement& e : tree) {
        if (e.role() != QStringLiteral("image") && e.role() != QStringLiteral("chart")
            && e.role() != QStringLiteral("heading"))
            continue;
        EXPECT_FALSE(abbreviated.match(e.description()).hasMatch()) << e.line().toStdString();
    }
}

// The element that contains `needle` among its texts; its index in `cycle`,
// or -1.
int indexIn(const std::vector<ReadElement>& cycle, const std::function<bool(const ReadElement&)>& is)
{
    for (size_t i = 0; i < cycle.size(); ++i)
        if (is(cycle[i]))
            return int(i);
    return -1;
}

// The element `e` of `tree` sits in: the one whose path is its own less the
// last step.
std::optional<ReadElement> parentIn(const std::vector<ReadElement>& tree, const ReadElement& e)
{
    const QString path = e.path();
    const qsizetype cut = path.lastIndexOf(QLatin1Char(','));
    if (cut < 0)
        return std::nullopt;
    const QString parent = path.left(cut) + QLatin1Char(']');
    return first(tree, [&](const ReadElement& o) { return o.path() == parent; });
}

// The elements read beneath `element` in `tree` (its showing descendants).
std::vector<ReadElement> beneath(const std::vector<ReadElement>& tree, const ReadElement& element)
{
    std::vector<ReadElement> found;
    const QString prefix = element.path().chopped(1) + QLatin1Char(',');
    for (const ReadElement& e : tree)
        if (e.depth() > element.depth() && e.path().startsWith(prefix))
            found.push_back(e);
    return found;
}

// An element that already reads the texts it joins reads none of them
// again: nothing showing beneath it.
void expectReadOnce(const std::vector<ReadElement>& tree, const ReadElement& element)
{
    for (const ReadElement& e : beneath(tree, element))
        ADD_FAILURE() << element.line().toStdString() << "\n  reads again beneath it: " << e.line().toStdString();
}

// The stops of a Tab cycle as the ring they are, from the first one `is`
// picks (the first Tab may go unannounced, so where the read ring starts
// varies).
std::vector<ReadElement> ringFrom(const std::vector<ReadElement>& cycle, const std::function<bool(const ReadElement&)>& is)
{
    std::vector<ReadElement> stops(cycle.size() > 1 ? cycle.begin() + 1 : cycle.end(), cycle.end());
    const auto at = std::find_if(stops.begin(), stops.end(), is);
    std::rotate(stops.begin(), at, stops.end());
    return stops;
}

// The stop of `cycle` that `is` picks comes before the one `then` picks.
void expectBefore(const char* what, const std::vector<ReadElement>& cycle,
    const std::function<bool(const ReadElement&)>& is, const std::function<bool(const ReadElement&)>& then,
    const char* first, const char* second)
{
    const int a = indexIn(cycle, is);
    const int b = indexIn(cycle, then);
    EXPECT_GE(a, 0) << what << ": no stop " << first;
    EXPECT_GE(b, 0) << what << ": no stop " << second;
    EXPECT_LT(a, b) << what << ": " << first << " comes after " << second;
}

class ProgramScreenReaderTest : public testing::Test {
protected:
    void start(const QStringList& arguments)
    {
        ASSERT_TRUE(user.problem().isEmpty()) << user.problem().toStdString();
        run = std::make_unique<ProgramRun>(accessibleEnvironment(user.home), arguments);
        ASSERT_TRUE(run->waitForLog(QStringLiteral("launched"), kPatienceMs)) << run->log().toStdString();
        reader = std::make_unique<ScreenReaderView>(run->processId());
    }
    void TearDown() override
    {
        if (!run)
            return;
        ASSERT_TRUE(run->isRunning()) << "the program ended before the test did:\n" << run->log().right(3000).toStdString();
        run->signal(SIGTERM);
        EXPECT_EQ(run->waitForExit(), 0) << run->log().right(3000).toStdString();
    }

    UserDesktop user;
    std::unique_ptr<ProgramRun> run;
    std::unique_ptr<ScreenReaderView> reader;
};

TEST_F(ProgramScreenReaderTest, TheMainWindowReadsAsTheScreenShowsIt)
{
    ASSERT_NO_FATAL_FAILURE(seedStore(user.home, 60));
    ASSERT_NO_FATAL_FAILURE(start({ QStringLiteral("stridelog://open?tab=today") }));
    const std::vector<ReadElement> tree = waitForTree(*run, *reader, [](const auto& t) {
        return first(t, [](const ReadElement& e) { return e.role() == QStringLiteral("list item"); }).has_value()
            && first(t, roleNamed(QStringLiteral("heading"), QStringLiteral("Distance by hour"))).has_value();
    });
    std::printf("%s", ScreenReaderView::describe(tree).toStdString().c_str());

    // The window is a frame named as its title bar shows it.
    EXPECT_TRUE(windowNamed(tree, QStringLiteral("frame"), QStringLiteral("Today — Stridelog")))
        << ScreenReaderView::describe(tree).toStdString();

    // The sidebar's pages by name: the title, or the title and its figure.
    std::vector<ReadElement> rows;
    for (const ReadElement& e : tree)
        if (e.role() == QStringLiteral("list item"))
            rows.push_back(e);
    ASSERT_EQ(rows.size(), size_t(kPages.size())) << ScreenReaderView::describe(tree).toStdString();
    for (size_t i = 0; i < rows.size(); ++i) {
        const QString page = kPages[qsizetype(i)];
        EXPECT_TRUE(rows[i].name() == page || rows[i].name().startsWith(page + QStringLiteral(", ")))
            << page.toStdString() << ": " << rows[i].line().toStdString();
    }

    // Today's figure says what the screen shows: nothing moved yet today.
    EXPECT_TRUE(first(tree, roleNamed(QStringLiteral("label"), QStringLiteral("Today, not moved yet"))))
        << ScreenReaderView::describe(tree).toStdString();
    // The tiles' titles are headings.
    for (const char* title : { "Clicks", "Scroll", "Keys" })
        EXPECT_TRUE(first(tree, roleNamed(QStringLiteral("heading"), QString::fromLatin1(title)))) << title;
    // A chart's summary is its name, not read again as its description.
    for (const ReadElement& e : tree) {
        if (e.role() == QStringLiteral("chart")) {
            EXPECT_NE(e.description(), e.name()) << e.line().toStdString();
        }
    }
    expectNoMarks(tree);
    expectSpokenUnits(tree);

    const std::vector<ReadElement> cycle = tabCycle(*run, *reader, user, largestWindow(tree));
    printCycle("main window, Today", cycle);
    expectNamedStops("main window", cycle);
    // The window opens with its first control in reading order focused: the
    // page list (or its current page), not an element without a name.
    ASSERT_FALSE(cycle.empty());
    EXPECT_TRUE(cycle[0].role() == QStringLiteral("list") || cycle[0].role() == QStringLiteral("list item"))
        << "first focus: " << cycle[0].line().toStdString();
    // Reading order: the sidebar (the page list, then the entries pinned
    // under it), then the page beside it.
    const auto list = [](const ReadElement& e) {
        return e.role() == QStringLiteral("list") || e.role() == QStringLiteral("list item");
    };
    const auto settings = roleNamed(QStringLiteral("push button"), QStringLiteral("Settings"));
    const std::vector<ReadElement> ring = ringFrom(cycle, settings);
    expectBefore("main window", ring, settings, roleNamed(QStringLiteral("push button"), QStringLiteral("Previous day")),
        "Settings", "Previous day");
    // Round the ring from the page list: the pinned entries under it come
    // next, before the page.
    const std::vector<ReadElement> fromList = ringFrom(cycle, list);
    expectBefore("main window", fromList, list, settings, "the page list", "Settings");
}

TEST_F(ProgramScreenReaderTest, HistoryTakesTheFocusInReadingOrder)
{
    ASSERT_NO_FATAL_FAILURE(seedStore(user.home, 60));
    ASSERT_NO_FATAL_FAILURE(start({ QStringLiteral("stridelog://open?tab=history") }));
    const std::vector<ReadElement> tree = waitForTree(*run, *reader, [](const auto& t) {
        return first(t, roleNamed(QStringLiteral("push button"), QStringLiteral("Share"))).has_value()
            && first(t, roleNamed(QStringLiteral("page tab list"), QStringLiteral("Period"))).has_value();
    });
    std::printf("%s", ScreenReaderView::describe(tree).toStdString().c_str());
    const std::vector<ReadElement> cycle = tabCycle(*run, *reader, user, largestWindow(tree));
    printCycle("main window, History", cycle);
    expectNamedStops("History", cycle);
    // The header row, leading to trailing: Period, Metric, the week's
    // navigation, then Share at the row's end.
    // Period's stop is its selected tab (the header holds no other tabs).
    const auto period = [](const ReadElement& e) {
        return e.role() == QStringLiteral("page tab") || (e.role() == QStringLiteral("page tab list") && e.name() == QStringLiteral("Period"));
    };
    const auto metric = [](const ReadElement& e) { return e.name() == QStringLiteral("Metric"); };
    const auto previous = [](const ReadElement& e) { return e.name().startsWith(QStringLiteral("Previous")); };
    const auto thisWeek = roleNamed(QStringLiteral("push button"), QStringLiteral("This Week"));
    const auto share = roleNamed(QStringLiteral("push button"), QStringLiteral("Share"));
    // Round the ring from the sidebar's last entry: the page comes next.
    const std::vector<ReadElement> ring = ringFrom(cycle, roleNamed(QStringLiteral("push button"), QStringLiteral("Settings")));
    expectBefore("History", ring, roleNamed(QStringLiteral("push button"), QStringLiteral("Settings")), period, "Settings", "Period");
    expectBefore("History", ring, period, metric, "Period", "Metric");
    expectBefore("History", ring, metric, previous, "Metric", "Previous");
    expectBefore("History", ring, previous, thisWeek, "Previous", "This Week");
    expectBefore("History", ring, thisWeek, share, "This Week", "Share");
}

TEST_F(ProgramScreenReaderTest, SettingsReadTheirSwitchesAndPickersByTheirRows)
{
    ASSERT_NO_FATAL_FAILURE(start({ QStringLiteral("stridelog://open?tab=today") }));
    std::vector<ReadElement> tree = waitForTree(*run, *reader, [](const auto& t) {
        return first(t, roleNamed(QStringLiteral("push button"), QStringLiteral("Settings"))).has_value();
    });
    const std::optional<ReadElement> open = first(tree, roleNamed(QStringLiteral("push button"), QStringLiteral("Settings")));
    ASSERT_TRUE(open) << ScreenReaderView::describe(tree).toStdString();
    ASSERT_TRUE(reader->act(*open, QStringLiteral("Press")) || reader->act(*open, QStringLiteral("press")));
    tree = waitForTree(*run, *reader, [](const auto& t) {
        return first(t, [](const ReadElement& e) { return e.role() == QStringLiteral("combo box"); }).has_value();
    });
    std::printf("%s", ScreenReaderView::describe(tree).toStdString().c_str());

    // Every switch is read as a check box (checked or not checked) under
    // its row's title; this one is on in a new home, that one off.
    int switches = 0;
    for (const ReadElement& e : tree) {
        if (e.role() != QStringLiteral("check box"))
            continue;
        ++switches;
        EXPECT_FALSE(e.name().isEmpty()) << e.line().toStdString();
    }
    EXPECT_GE(switches, 4) << ScreenReaderView::describe(tree).toStdString();
    const std::optional<ReadElement> shortNumbers = first(tree, roleNamed(QStringLiteral("check box"), QStringLiteral("Short numbers")));
    ASSERT_TRUE(shortNumbers) << ScreenReaderView::describe(tree).toStdString();
    EXPECT_TRUE(shortNumbers->has(QStringLiteral("checked")));
    const std::optional<ReadElement> login = first(tree, roleNamed(QStringLiteral("check box"), QStringLiteral("Open at login")));
    ASSERT_TRUE(login) << ScreenReaderView::describe(tree).toStdString();
    EXPECT_FALSE(login->has(QStringLiteral("checked")));
    // No push button stands in for a switch (one that turns checked).
    for (const ReadElement& e : tree) {
        if (e.role() == QStringLiteral("push button")) {
            EXPECT_FALSE(e.has(QStringLiteral("checked"))) << e.line().toStdString();
        }
    }
    // The pickers are named by their rows and read their choice as value.
    for (const char* label : { "App language", "Panel text", "Week starts on" }) {
        const std::optional<ReadElement> picker = first(tree, roleNamed(QStringLiteral("combo box"), QString::fromLatin1(label)));
        ASSERT_TRUE(picker) << label << "\n" << ScreenReaderView::describe(tree).toStdString();
        EXPECT_FALSE(picker->value().isEmpty()) << picker->line().toStdString();
        EXPECT_TRUE(picker->canDo(QStringLiteral("Press"))) << picker->line().toStdString();
    }
    expectNoMarks(tree);
    EXPECT_FALSE(first(tree, roleNamed(QStringLiteral("push button"), QStringLiteral("Quit"))))
        << "a button named without its context";

    const std::vector<ReadElement> cycle = tabCycle(*run, *reader, user, largestWindow(tree));
    printCycle("Settings", cycle);
    expectNamedStops("Settings", cycle);
}

bool press(const ScreenReaderView& reader, const ReadElement& element)
{
    return reader.act(element, QStringLiteral("Press")) || reader.act(element, QStringLiteral("press"));
}

// Badge cells, the keyboard's counted and never-counted items, a display's
// header and About's app rows are each one element whose label joins its
// texts: none of those texts is read again beneath it.
TEST_F(ProgramScreenReaderTest, ElementsReadAsOneReadNothingAgain)
{
    ASSERT_NO_FATAL_FAILURE(seedStore(user.home, 60));
    ASSERT_NO_FATAL_FAILURE(start({ QStringLiteral("stridelog://open?tab=challenges") }));
    const QString cellHint = QStringLiteral("Opens the badge.");
    std::vector<ReadElement> tree = waitForTree(*run, *reader, [&](const auto& t) {
        return first(t, [&](const ReadElement& e) { return e.description() == cellHint; }).has_value();
    });
    int cells = 0;
    for (const ReadElement& e : tree) {
        if (e.description() == cellHint) {
            ++cells;
            expectReadOnce(tree, e);
        }
    }
    EXPECT_GT(cells, 0) << ScreenReaderView::describe(tree).toStdString();

    const std::optional<ReadElement> open = first(tree, roleNamed(QStringLiteral("push button"), QStringLiteral("Settings")));
    ASSERT_TRUE(open) << ScreenReaderView::describe(tree).toStdString();
    ASSERT_TRUE(press(*reader, *open));
    struct Pane {
        const char* tab;
        std::function<bool(const ReadElement&)> element;
    };
    const Pane panes[] = {
        // The header reads the detail lines (the display's size among them).
        { "Displays", [](const ReadElement& e) { return e.name().contains(QStringLiteral("pixels per inch")); } },
        { "Keyboard",
            [](const ReadElement& e) {
                return e.name().startsWith(QStringLiteral("Counted: ")) || e.name().startsWith(QStringLiteral("Never counted"));
            } },
        // An app row: its name, a comma, its line.
        { "About", [](const ReadElement& e) { return e.name().startsWith(QStringLiteral("Tallybook, ")); } },
    };
    for (const Pane& pane : panes) {
        const QString tab = QString::fromLatin1(pane.tab);
        tree = waitForTree(*run, *reader, [&](const auto& t) { return first(t, roleNamed(QStringLiteral("page tab"), tab)).has_value(); });
        const std::optional<ReadElement> pick = first(tree, roleNamed(QStringLiteral("page tab"), tab));
        ASSERT_TRUE(pick) << pane.tab << "\n" << ScreenReaderView::describe(tree).toStdString();
        ASSERT_TRUE(press(*reader, *pick)) << pane.tab;
        tree = waitForTree(*run, *reader, [&](const auto& t) { return first(t, pane.element).has_value(); });
        std::printf("%s", ScreenReaderView::describe(tree).toStdString().c_str());
        QStringList names;
        for (const ReadElement& e : tree) {
            if (pane.element(e)) {
                names << e.name();
                expectReadOnce(tree, e);
                // A text, read as one element.
                EXPECT_EQ(e.role(), QStringLiteral("label")) << e.line().toStdString();
            }
        }
        EXPECT_FALSE(names.isEmpty()) << pane.tab << "\n" << ScreenReaderView::describe(tree).toStdString();
        // Each read once: no wrapper and its text both named with it.
        for (const QString& name : names)
            EXPECT_EQ(names.count(name), 1) << pane.tab << ": read " << names.count(name) << " times: " << name.toStdString();
    }
}

TEST_F(ProgramScreenReaderTest, ThePopoverIsAWindowOfTheApplication)
{
    ASSERT_NO_FATAL_FAILURE(start({}));
    ASSERT_TRUE(run->waitUntil([&] { return !user.tray.itemService().isEmpty(); }, kPatienceMs));
    QDBusMessage activate = QDBusMessage::createMethodCall(user.tray.itemService(), QStringLiteral("/StatusNotifierItem"),
        QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Activate"));
    activate << 960 << 10;
    QDBusConnection::sessionBus().asyncCall(activate);
    ASSERT_TRUE(run->waitForLog(QStringLiteral("popover shown"), kPatienceMs)) << run->log().toStdString();
    const std::vector<ReadElement> tree = waitForTree(*run, *reader, [](const auto& t) {
        return first(t, [](const ReadElement& e) { return e.depth() == 0 && e.role() == QStringLiteral("frame")
                                                          && e.name() == QStringLiteral("Stridelog"); }).has_value();
    });
    std::printf("%s", ScreenReaderView::describe(tree).toStdString().c_str());
    EXPECT_TRUE(windowNamed(tree, QStringLiteral("frame"), QStringLiteral("Stridelog")))
        << ScreenReaderView::describe(tree).toStdString();
    EXPECT_TRUE(first(tree, [](const ReadElement& e) { return e.name() == QStringLiteral("Today, not moved yet"); }))
        << ScreenReaderView::describe(tree).toStdString();
    expectNoMarks(tree);
    expectSpokenUnits(tree);
    expectSpokenUnitsInDescriptions(tree);

    const std::vector<ReadElement> cycle = tabCycle(*run, *reader, user, first(tree, [](const ReadElement& e) { return e.depth() == 0 && e.name() == QStringLiteral("Stridelog"); }));
    printCycle("popover", cycle);
    expectNamedStops("popover", cycle);
    // Top to bottom: the keys row among the tiles, then the footer's
    // buttons leading to trailing.
    const auto keys = [](const ReadElement& e) {
        return e.role() == QStringLiteral("push button") && e.name().startsWith(QStringLiteral("Keys"));
    };
    const auto open = roleNamed(QStringLiteral("push button"), QStringLiteral("Open Stridelog"));
    const auto pause = roleNamed(QStringLiteral("push button"), QStringLiteral("Pause"));
    const std::vector<ReadElement> ring = ringFrom(cycle, keys);
    expectBefore("popover", ring, keys, open, "Keys", "Open Stridelog");
    expectBefore("popover", ring, open, pause, "Open Stridelog", "Pause");
    expectBefore("popover", ring, pause, roleNamed(QStringLiteral("push button"), QStringLiteral("More")), "Pause", "More");
}

// Where the focus goes first, heard from before the window opens (a cycle
// read afterwards is a ring: it cannot tell where it starts). The popover
// opens with nothing focused and its first Tab goes to the first control
// on screen: the month's challenge row when the month has one, else the
// keys row among the tiles; the main window opens with its
// page list focused, not an element without a name.
TEST_F(ProgramScreenReaderTest, TheFirstFocusIsTheFirstControlOnScreen)
{
    ASSERT_NO_FATAL_FAILURE(start({}));
    ASSERT_TRUE(run->waitUntil([&] { return !user.tray.itemService().isEmpty(); }, kPatienceMs));
    FocusWatch watch(run->processId());
    ASSERT_TRUE(watch.isReady());
    QDBusMessage activate = QDBusMessage::createMethodCall(user.tray.itemService(), QStringLiteral("/StatusNotifierItem"),
        QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Activate"));
    activate << 960 << 10;
    QDBusConnection::sessionBus().asyncCall(activate);
    ASSERT_TRUE(run->waitForLog(QStringLiteral("popover shown"), kPatienceMs)) << run->log().toStdString();
    std::vector<ReadElement> tree = waitForTree(*run, *reader, [](const auto& t) {
        return first(t, roleNamed(QStringLiteral("push button"), QStringLiteral("Open Stridelog"))).has_value()
            && first(t, [](const ReadElement& e) { return e.depth() == 0 && e.name() == QStringLiteral("Stridelog")
                                                      && e.has(QStringLiteral("active")); }).has_value();
    });
    for (const ReadElement& e : watch.taken())
        std::printf("[ opened   ] %s\n", e.line().toStdString().c_str());
    // The popover's first control on screen, topmost then leading. The
    // month's challenge row comes once the month's challenge has been worked
    // out, which on a busy machine can be just after the Tab: the Tab goes to
    // the first control as the popover stood at that moment, which is the
    // one read just before the Tab or the one read once it was heard.
    const auto at = [](const ReadElement& e) {
        const QJsonArray box = e.raw.value(QStringLiteral("extents")).toArray();
        return std::pair(box.size() == 4 ? box[1].toInt() : 0, box.size() == 4 ? box[0].toInt() : 0);
    };
    const auto firstControlOf = [&](const std::vector<ReadElement>& now) -> std::optional<ReadElement> {
        const std::optional<ReadElement> popover = first(now, [](const ReadElement& e) {
            return e.depth() == 0 && e.name() == QStringLiteral("Stridelog");
        });
        if (!popover)
            return std::nullopt;
        std::optional<ReadElement> firstControl;
        for (const ReadElement& e : windowElements(now, *popover)) {
            if (e.role() == QStringLiteral("push button") && e.has(QStringLiteral("focusable"))
                && (!firstControl || at(e) < at(*firstControl)))
                firstControl = e;
        }
        return firstControl;
    };
    const std::vector<ReadElement> before = reader->tree();
    user.keyboard.press("Tab");
    std::vector<ReadElement> taken;
    ASSERT_TRUE(run->waitUntil([&] { return !(taken = watch.taken()).empty(); }, kFocusMoveMs)) << "the first Tab was not heard";
    std::printf("[ first tab] %s\n", taken.front().line().toStdString().c_str());
    EXPECT_EQ(taken.front().role(), QStringLiteral("push button")) << taken.front().line().toStdString();
    const std::vector<ReadElement> now = reader->tree();
    const std::optional<ReadElement> firstBefore = firstControlOf(before);
    const std::optional<ReadElement> firstControl = firstControlOf(now);
    ASSERT_TRUE(firstControl) << ScreenReaderView::describe(now).toStdString();
    const bool wasFirst = taken.front().name() == firstControl->name()
        || (firstBefore && taken.front().name() == firstBefore->name());
    EXPECT_TRUE(wasFirst) << taken.front().line().toStdString() << "\nfirst control now: "
                          << firstControl->line().toStdString() << "\nbefore the Tab: "
                          << (firstBefore ? firstBefore->line().toStdString() : std::string("(none)"));
    if (!taken.front().description().startsWith(QStringLiteral("Opens Challenges"))) {
        EXPECT_TRUE(taken.front().name().startsWith(QStringLiteral("Keys"))) << taken.front().line().toStdString();
    }

    const std::optional<ReadElement> open = first(tree, roleNamed(QStringLiteral("push button"), QStringLiteral("Open Stridelog")));
    ASSERT_TRUE(open);
    ASSERT_TRUE(press(*reader, *open));
    ASSERT_TRUE(run->waitUntil([&] {
        for (const ReadElement& e : watch.taken())
            taken.push_back(e);
        return std::any_of(taken.begin(), taken.end(), [](const ReadElement& e) {
            return e.role() == QStringLiteral("list") || e.role() == QStringLiteral("list item") || e.name().isEmpty();
        });
    }, kPatienceMs)) << "the main window's first focus was not heard; focused now:\n"
                     << ScreenReaderView::describe(reader->focusedAnywhere()).toStdString() << run->log().right(2000).toStdString();
    // Everything that took the focus as the window opened has a name; the
    // page list is among it.
    for (const ReadElement& e : taken) {
        std::printf("[ window   ] %s\n", e.line().toStdString().c_str());
        EXPECT_FALSE(e.name().trimmed().isEmpty()) << "took the focus without a name: " << e.line().toStdString();
    }
    EXPECT_TRUE(std::any_of(taken.begin(), taken.end(), [](const ReadElement& e) {
        return e.role() == QStringLiteral("list") || e.role() == QStringLiteral("list item");
    })) << "the page list did not take the focus";
}

TEST_F(ProgramScreenReaderTest, TheShareSheetTakesTheFocusInReadingOrder)
{
    ASSERT_NO_FATAL_FAILURE(start({ QStringLiteral("stridelog://open?tab=today") }));
    std::vector<ReadElement> tree = waitForTree(*run, *reader, [](const auto& t) {
        return first(t, roleNamed(QStringLiteral("push button"), QStringLiteral("Share"))).has_value();
    });
    const std::optional<ReadElement> share = first(tree, roleNamed(QStringLiteral("push button"), QStringLiteral("Share")));
    ASSERT_TRUE(share) << ScreenReaderView::describe(tree).toStdString();
    ASSERT_TRUE(reader->act(*share, QStringLiteral("Press")) || reader->act(*share, QStringLiteral("press")));
    tree = waitForTree(*run, *reader, [](const auto& t) {
        return std::count_if(t.begin(), t.end(), [](const ReadElement& e) { return e.depth() == 0; }) >= 2;
    });
    std::printf("%s", ScreenReaderView::describe(tree).toStdString().c_str());
    expectNoMarks(tree);
    expectSpokenUnits(tree);
    expectSpokenUnitsInDescriptions(tree);
    const std::optional<ReadElement> preview = first(tree, roleNamed(QStringLiteral("image"), QStringLiteral("Preview of your card")));
    ASSERT_TRUE(preview) << ScreenReaderView::describe(tree).toStdString();
    EXPECT_TRUE(preview->description().startsWith(QStringLiteral("Today: 0 feet"))) << preview->line().toStdString();
    const std::vector<ReadElement> cycle = tabCycle(*run, *reader, user, largestWindow(tree, QStringLiteral("Today — Stridelog")));
    printCycle("share sheet", cycle);
    expectNamedStops("share sheet", cycle);
}

TEST_F(ProgramScreenReaderTest, TheWelcomeWindowReadsItsSwitchAndSteps)
{
    {
        QSettings settings(settingsFile(user.home), QSettings::IniFormat);
        settings.setValue(QStringLiteral("onboardingCompleted"), false);
    }
    ASSERT_NO_FATAL_FAILURE(start({}));
    const std::vector<ReadElement> tree = waitForTree(*run, *reader, [](const auto& t) {
        return first(t, [](const ReadElement& e) { return e.depth() == 0 && e.role() == QStringLiteral("frame"); })
            .has_value()
            && first(t, [](const ReadElement& e) { return e.name().startsWith(QStringLiteral("Sound")); }).has_value();
    });
    std::printf("%s", ScreenReaderView::describe(tree).toStdString().c_str());
    const std::optional<ReadElement> sound
        = first(tree, [](const ReadElement& e) { return e.name().startsWith(QStringLiteral("Sound")); });
    ASSERT_TRUE(sound) << ScreenReaderView::describe(tree).toStdString();
    EXPECT_EQ(sound->role(), QStringLiteral("check box")) << sound->line().toStdString();
    expectNoMarks(tree);
    // The example figure says its unit in words.
    expectSpokenUnits(tree);
    EXPECT_TRUE(first(tree, [](const ReadElement& e) { return e.name().startsWith(QStringLiteral("Example odometer: ")); }))
        << ScreenReaderView::describe(tree).toStdString();

    const std::vector<ReadElement> cycle = tabCycle(*run, *reader, user, largestWindow(tree));
    printCycle("welcome window", cycle);
    expectNamedStops("welcome window", cycle);
}

// A control used from the keyboard keeps the focus: what it changes is
// built again around it, and the user (and a reader) stays on it, not on
// the sidebar's list. Each case: where it is, the control, the key, and
// what shows the change took place.
struct KeepCase {
    const char* label;
    const char* tab;
    // The sidebar entry pressed first (a settings pane), or empty.
    const char* open;
    const char* role;
    const char* name;
    const char* key;
    // The change the key made is read, given the tree before it.
    std::function<bool(const std::vector<ReadElement>& before, const std::vector<ReadElement>& after)> changed;
    // For the child of a control (a tab, a radio button): the control's
    // name; the child of `role` itself holds the focus.
    const char* within = "";
};

bool checkedFlipped(const std::vector<ReadElement>& before, const std::vector<ReadElement>& after, const QString& name)
{
    const std::optional<ReadElement> was = first(before, roleNamed(QStringLiteral("check box"), name));
    const std::optional<ReadElement> now = first(after, roleNamed(QStringLiteral("check box"), name));
    return was && now && was->has(QStringLiteral("checked")) != now->has(QStringLiteral("checked"));
}

// The page's headings (the day or week it shows) are others.
bool headingsChanged(const std::vector<ReadElement>& before, const std::vector<ReadElement>& after)
{
    const auto headings = [](const std::vector<ReadElement>& tree) {
        QStringList names;
        for (const ReadElement& e : tree)
            if (e.role() == QStringLiteral("heading"))
                names << e.name();
        return names;
    };
    return !headings(after).isEmpty() && headings(after) != headings(before);
}

// Another element of `role` is selected.
std::function<bool(const std::vector<ReadElement>&, const std::vector<ReadElement>&)> selectionMoved(QString role)
{
    return [role](const std::vector<ReadElement>& before, const std::vector<ReadElement>& after) {
        const auto selected = [&](const std::vector<ReadElement>& tree) {
            QStringList names;
            for (const ReadElement& e : tree)
                if (e.role() == role && (e.has(QStringLiteral("selected")) || e.has(QStringLiteral("checked"))))
                    names << e.name();
            return names;
        };
        return !selected(after).isEmpty() && selected(after) != selected(before);
    };
}

// The picker's choice is another.
std::function<bool(const std::vector<ReadElement>&, const std::vector<ReadElement>&)> valueChanged(QString role, QString name)
{
    return [role, name](const std::vector<ReadElement>& before, const std::vector<ReadElement>& after) {
        const std::optional<ReadElement> was = first(before, roleNamed(role, name));
        const std::optional<ReadElement> now = first(after, roleNamed(role, name));
        return was && now && was->value() != now->value();
    };
}

// Puts the keyboard on the element `is` picks: as a reader's "focus this"
// asks, or, for an element that has no such action, by Tab.
bool focusOnto(ProgramRun& run, const ScreenReaderView& reader, UserDesktop& user, const ReadElement& element,
    const std::function<bool(const ReadElement&)>& is)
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

class ProgramScreenReaderKeepFocusTest : public ProgramScreenReaderTest, public testing::WithParamInterface<KeepCase> { };

TEST_P(ProgramScreenReaderKeepFocusTest, KeepsTheFocusOnTheControlUsed)
{
    const KeepCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(seedStore(user.home, 60));
    ASSERT_NO_FATAL_FAILURE(start({ QStringLiteral("stridelog://open?tab=") + QString::fromLatin1(c.tab) }));
    const auto control = [&](const ReadElement& e) {
        if (e.role() != QString::fromLatin1(c.role) || !e.name().startsWith(QString::fromUtf8(c.name)))
            return false;
        if (!*c.within)
            return true;
        const std::optional<ReadElement> parent = parentIn(reader->tree(), e);
        return parent && parent->name() == QString::fromUtf8(c.within);
    };
    std::vector<ReadElement> tree;
    if (*c.open) {
        tree = waitForTree(*run, *reader, [&](const auto& t) { return first(t, roleNamed(QStringLiteral("push button"), QString::fromLatin1(c.open))).has_value(); });
        const std::optional<ReadElement> entry = first(tree, roleNamed(QStringLiteral("push button"), QString::fromLatin1(c.open)));
        ASSERT_TRUE(entry) << ScreenReaderView::describe(tree).toStdString();
        ASSERT_TRUE(press(*reader, *entry));
    }
    tree = waitForTree(*run, *reader, [&](const auto& t) { return first(t, control).has_value(); });
    const std::optional<ReadElement> target = first(tree, control);
    ASSERT_TRUE(target) << c.label << "\n" << ScreenReaderView::describe(tree).toStdString();
    std::printf("%s", ScreenReaderView::describe(tree).toStdString().c_str());
    giveKeyboard(*run, *reader, user, largestWindow(tree));
    std::optional<ReadElement> focus;
    // A child takes the focus with its control: the control is asked for it.
    const std::optional<ReadElement> asked = *c.within ? parentIn(tree, *target) : target;
    ASSERT_TRUE(asked);
    ASSERT_TRUE(focusOnto(*run, *reader, user, *asked, control))
        << "could not focus " << target->line().toStdString() << "; focused: " << (focus ? focus->line().toStdString() : "nothing");
    const std::vector<ReadElement> before = reader->tree();
    user.keyboard.press(c.key);
    std::vector<ReadElement> after;
    ASSERT_TRUE(run->waitUntil([&] { return c.changed(before, after = reader->tree()); }, kPatienceMs))
        << c.label << ": " << c.key << " changed nothing\n" << ScreenReaderView::describe(after).toStdString();
    // Read once the program has handled what the change queued.
    run->waitUntil([&] { return (focus = reader->focused()) && control(*focus); }, kFocusMoveMs);
    ASSERT_TRUE(focus) << c.label << ": nothing focused after " << c.key << "\n"
                       << ScreenReaderView::describe(reader->focusedAnywhere()).toStdString();
    std::printf("[ kept     ] %s: %s\n", c.label, focus->line().toStdString().c_str());
    EXPECT_TRUE(control(*focus)) << c.label << ": after " << c.key << " the focus is on " << focus->line().toStdString();
}

// The sidebar's list keeps the keyboard while it changes the page: Down
// opens the next page and a further Down the one after; Ctrl+2 from a
// control of the page that goes puts the focus on the list.
TEST_F(ProgramScreenReaderTest, TheSidebarKeepsTheFocusAsThePageChanges)
{
    ASSERT_NO_FATAL_FAILURE(seedStore(user.home, 60));
    ASSERT_NO_FATAL_FAILURE(start({ QStringLiteral("stridelog://open?tab=today") }));
    // The list has the keyboard (its current row says it is focused
    // whether or not it has).
    const auto listFocused = [this] {
        return first(reader->tree(), [](const ReadElement& e) {
            return e.role() == QStringLiteral("list") && e.has(QStringLiteral("focused"));
        }).has_value();
    };
    const auto titled = [&](const QString& title) {
        return [this, title] {
            const std::optional<ReadElement> window = largestWindow(reader->windows());
            return window && window->name().startsWith(title);
        };
    };
    std::vector<ReadElement> tree = waitForTree(*run, *reader, [](const auto& t) {
        return first(t, roleNamed(QStringLiteral("push button"), QStringLiteral("Previous day"))).has_value()
            && first(t, [](const ReadElement& e) { return e.role() == QStringLiteral("list item"); }).has_value();
    });
    giveKeyboard(*run, *reader, user, largestWindow(tree));
    const std::optional<ReadElement> today = first(tree, [](const ReadElement& e) {
        return e.role() == QStringLiteral("list item") && e.name().startsWith(QStringLiteral("Today"));
    });
    ASSERT_TRUE(today) << ScreenReaderView::describe(tree).toStdString();
    std::optional<ReadElement> focus;
    for (int i = 0; i < kMostTabs && !listFocused(); ++i) {
        const QString was = key(focus = reader->focused());
        user.keyboard.press("Tab");
        run->waitUntil([&] { return key(focus = reader->focused()) != was; }, kFocusMoveMs);
    }
    ASSERT_TRUE(listFocused()) << "the list did not take the focus";
    for (const char* page : { "History", "Heat Map" }) {
        user.keyboard.press("Down");
        ASSERT_TRUE(run->waitUntil(titled(QString::fromLatin1(page)), kPatienceMs))
            << "Down did not open " << page << "; focused: " << (focus ? focus->line().toStdString() : "nothing");
        // Once the page is built.
        run->waitUntil([&] { return first(reader->tree(), [&](const ReadElement& e) { return e.role() == QStringLiteral("heading"); }).has_value(); }, kPatienceMs);
        run->waitUntil(listFocused, kFocusMoveMs);
        focus = reader->focused();
        std::printf("[ sidebar  ] %s: %s\n", page, focus ? focus->line().toStdString().c_str() : "nothing focused");
        EXPECT_TRUE(listFocused()) << "after Down to " << page << " the focus is on "
                                   << (focus ? focus->line().toStdString() : "nothing");
    }
    // From a control of the page: Ctrl+2 opens History, the focus goes to
    // the list.
    user.keyboard.press("1", { QStringLiteral("Control_L") });
    ASSERT_TRUE(run->waitUntil(titled(QStringLiteral("Today")), kPatienceMs));
    tree = waitForTree(*run, *reader, [](const auto& t) {
        return first(t, roleNamed(QStringLiteral("push button"), QStringLiteral("Previous day"))).has_value();
    });
    const std::optional<ReadElement> previous = first(tree, roleNamed(QStringLiteral("push button"), QStringLiteral("Previous day")));
    ASSERT_TRUE(previous);
    ASSERT_TRUE(focusOnto(*run, *reader, user, *previous, roleNamed(QStringLiteral("push button"), QStringLiteral("Previous day"))));
    user.keyboard.press("2", { QStringLiteral("Control_L") });
    ASSERT_TRUE(run->waitUntil(titled(QStringLiteral("History")), kPatienceMs));
    run->waitUntil([&] { return first(reader->tree(), roleNamed(QStringLiteral("page tab list"), QStringLiteral("Period"))).has_value(); }, kPatienceMs);
    run->waitUntil(listFocused, kFocusMoveMs);
    focus = reader->focused();
    std::printf("[ sidebar  ] Ctrl+2: %s\n", focus ? focus->line().toStdString().c_str() : "nothing focused");
    EXPECT_TRUE(listFocused()) << "after Ctrl+2 the focus is on " << (focus ? focus->line().toStdString() : "nothing");
}

// Only the element that has the keys says it is focused: with a control of
// the page focused, no row of the sidebar still reads as focused; back on
// the list, its current row does again. Coming back is one announcement, as
// every other stop of Tab is: a row heard before its list would leave a
// reader that follows the announcements one stop behind the keys.
TEST_F(ProgramScreenReaderTest, TheSidebarRowIsFocusedOnlyWhileTheListHasTheKeys)
{
    ASSERT_NO_FATAL_FAILURE(seedStore(user.home, 60));
    ASSERT_NO_FATAL_FAILURE(start({ QStringLiteral("stridelog://open?tab=today") }));
    const auto previousDay = roleNamed(QStringLiteral("push button"), QStringLiteral("Previous day"));
    const auto focusedRow = [](const ReadElement& e) {
        return e.role() == QStringLiteral("list item") && e.has(QStringLiteral("focused"));
    };
    const auto ofTheList = [](const ReadElement& e) {
        return e.role() == QStringLiteral("list") || e.role() == QStringLiteral("list item");
    };
    std::vector<ReadElement> tree = waitForTree(*run, *reader, [&](const auto& t) {
        return first(t, previousDay).has_value()
            && first(t, [](const ReadElement& e) { return e.role() == QStringLiteral("list item"); }).has_value();
    });
    FocusWatch watch(run->processId());
    ASSERT_TRUE(watch.isReady());
    giveKeyboard(*run, *reader, user, largestWindow(tree));
    ASSERT_TRUE(focusOnto(*run, *reader, user, *first(tree, previousDay), previousDay));
    // What the way there announced is not this test's.
    run->waitUntil([&] {
        const std::vector<ReadElement> taken = watch.taken();
        return std::any_of(taken.begin(), taken.end(), previousDay);
    }, kFocusMoveMs);
    tree = reader->tree();
    const std::optional<ReadElement> stale = first(tree, focusedRow);
    EXPECT_FALSE(stale) << "with Previous day focused, " << stale->line().toStdString() << " also reads as focused";
    // Shift-Tab back to the sidebar's list, then once more beyond it: once
    // that stop is heard, all the list's own Shift-Tab announced has come.
    std::vector<ReadElement> heard;
    const auto listen = [&] {
        for (const ReadElement& e : watch.taken())
            heard.push_back(e);
    };
    for (int i = 0; i < kMostTabs && std::none_of(heard.begin(), heard.end(), ofTheList); ++i) {
        const size_t was = heard.size();
        user.keyboard.press("Tab", { QStringLiteral("Shift_L") });
        run->waitUntil([&] { return listen(), heard.size() > was; }, kFocusMoveMs);
    }
    ASSERT_TRUE(std::any_of(heard.begin(), heard.end(), ofTheList)) << "Shift-Tab never reached the list";
    ASSERT_TRUE(run->waitUntil([&] { return first(reader->tree(), focusedRow).has_value(); }, kFocusMoveMs))
        << "back on the list, no row reads as focused";
    const std::optional<ReadElement> row = first(reader->tree(), focusedRow);
    std::printf("[ sidebar  ] back on the list: %s\n", row->line().toStdString().c_str());
    EXPECT_TRUE(row->name().startsWith(QStringLiteral("Today"))) << row->line().toStdString();
    user.keyboard.press("Tab", { QStringLiteral("Shift_L") });
    ASSERT_TRUE(run->waitUntil([&] { return listen(), !heard.empty() && !ofTheList(heard.back()); }, kFocusMoveMs))
        << "Shift-Tab did not leave the list";
    const auto onList = std::find_if(heard.begin(), heard.end(), ofTheList);
    const auto offList = std::find_if_not(onList, heard.end(), ofTheList);
    QString said;
    for (auto e = onList; e != offList; ++e)
        said += QStringLiteral("\n  ") + e->line();
    EXPECT_EQ(offList - onList, 1) << "one Shift-Tab onto the list was heard as:" << said.toStdString();
}

// The badge sheet is a window named by its badge.
TEST_F(ProgramScreenReaderTest, TheBadgeSheetIsNamedByItsBadge)
{
    ASSERT_NO_FATAL_FAILURE(seedStore(user.home, 60));
    ASSERT_NO_FATAL_FAILURE(start({ QStringLiteral("stridelog://open?tab=challenges") }));
    const auto badge = [](const ReadElement& e) {
        return e.role() == QStringLiteral("push button") && e.description() == QStringLiteral("Opens the badge.");
    };
    std::vector<ReadElement> tree = waitForTree(*run, *reader, [&](const auto& t) { return first(t, badge).has_value(); });
    const std::optional<ReadElement> cell = first(tree, badge);
    ASSERT_TRUE(cell) << ScreenReaderView::describe(tree).toStdString();
    ASSERT_TRUE(press(*reader, *cell));
    tree = waitForTree(*run, *reader, [](const auto& t) {
        return first(t, [](const ReadElement& e) { return e.depth() == 0 && e.role() == QStringLiteral("dialog"); }).has_value();
    });
    const std::optional<ReadElement> sheet = first(tree, [](const ReadElement& e) { return e.depth() == 0 && e.role() == QStringLiteral("dialog"); });
    ASSERT_TRUE(sheet) << ScreenReaderView::describe(tree).toStdString();
    std::printf("[ sheet    ] %s\n", sheet->line().toStdString().c_str());
    EXPECT_FALSE(sheet->name().isEmpty()) << sheet->line().toStdString();
    EXPECT_TRUE(cell->name().startsWith(sheet->name() + QStringLiteral(", "))) << sheet->line().toStdString() << " for " << cell->line().toStdString();
}

// The child of the control `list` names that is focused: what a screen
// reader is on after the control takes the keyboard.
std::function<bool(const ReadElement&)> focusedChildOf(const ScreenReaderView& reader, QString role, QString list, QString childRole)
{
    return [&reader, role, list, childRole](const ReadElement& e) {
        if (e.role() != childRole)
            return false;
        const std::optional<ReadElement> parent = parentIn(reader.tree(), e);
        return parent && parent->role() == role && parent->name() == list;
    };
}

// The events heard until one `is` picks comes, or the patience runs out.
std::vector<HeardEvent> hearUntil(ProgramRun& run, EventWatch& watch, const std::function<bool(const HeardEvent&)>& is,
    int timeoutMs = kFocusMoveMs)
{
    std::vector<HeardEvent> heard;
    run.waitUntil([&] {
        for (HeardEvent& e : watch.heard())
            heard.push_back(std::move(e));
        return std::any_of(heard.begin(), heard.end(), is);
    }, timeoutMs);
    return heard;
}

QString listed(const std::vector<HeardEvent>& heard)
{
    QString text;
    for (const HeardEvent& e : heard)
        text += e.kind + QStringLiteral(" ") + QString::number(e.detail1) + QStringLiteral(" ") + e.element.line() + QLatin1Char('\n');
    return text;
}

constexpr const char* kNoValueWarning = "ValueChanged event and no ValueInterface or ComboBox";

// A picker's choice is what a screen reader speaks with it, and a new
// choice is told in a way the reader speaks for the focused picker: a combo
// box replaces its text with the choice, a menu button carries the choice
// as its description and says when that changes. Nothing sends a value
// change the desktop's bridge has to drop with a warning.
TEST_F(ProgramScreenReaderTest, PickersTellTheirChoice)
{
    ASSERT_NO_FATAL_FAILURE(seedStore(user.home, 60));
    ASSERT_NO_FATAL_FAILURE(start({ QStringLiteral("stridelog://open?tab=history") }));
    EventWatch watch(run->processId(),
        { QStringLiteral("object:text-changed"), QStringLiteral("object:property-change"), QStringLiteral("object:value-changed"),
            QStringLiteral("object:state-changed:focused") });
    ASSERT_TRUE(watch.isReady());
    const auto metric = roleNamed(QStringLiteral("push button"), QStringLiteral("Metric"));
    std::vector<ReadElement> tree = waitForTree(*run, *reader, [&](const auto& t) { return first(t, metric).has_value(); });
    std::optional<ReadElement> menu = first(tree, metric);
    ASSERT_TRUE(menu) << ScreenReaderView::describe(tree).toStdString();
    std::printf("[ picker   ] %s\n", menu->line().toStdString().c_str());
    // The menu button says its choice after its name.
    EXPECT_EQ(menu->description(), QStringLiteral("Distance")) << menu->line().toStdString();
    giveKeyboard(*run, *reader, user, largestWindow(tree));
    ASSERT_TRUE(focusOnto(*run, *reader, user, *menu, metric));
    watch.heard();
    // Open it, take the next choice.
    user.keyboard.press("space");
    ASSERT_TRUE(run->waitUntil([&] { return first(reader->tree(), [](const ReadElement& e) { return e.role() == QStringLiteral("menu item"); }).has_value(); }, kPatienceMs));
    user.keyboard.press("Down");
    user.keyboard.press("Down");
    user.keyboard.press("Return");
    const auto described = [](const HeardEvent& e) {
        return e.kind == QStringLiteral("object:property-change:accessible-description") && e.element.name() == QStringLiteral("Metric");
    };
    std::vector<HeardEvent> heard = hearUntil(*run, watch, described);
    tree = waitForTree(*run, *reader, [&](const auto& t) {
        const std::optional<ReadElement> m = first(t, metric);
        return m && !m->description().isEmpty() && m->description() != QStringLiteral("Distance");
    });
    menu = first(tree, metric);
    ASSERT_TRUE(menu);
    std::printf("[ picker   ] chosen: %s\n", menu->line().toStdString().c_str());
    EXPECT_NE(menu->description(), QStringLiteral("Distance")) << menu->line().toStdString();
    EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), described)) << "no description change heard:\n" << listed(heard).toStdString();

    // Settings' Week starts on: Down takes the next day, and the box's text
    // is replaced by it.
    const std::optional<ReadElement> open = first(tree, roleNamed(QStringLiteral("push button"), QStringLiteral("Settings")));
    ASSERT_TRUE(open);
    ASSERT_TRUE(press(*reader, *open));
    const auto week = roleNamed(QStringLiteral("combo box"), QStringLiteral("Week starts on"));
    tree = waitForTree(*run, *reader, [&](const auto& t) { return first(t, week).has_value(); });
    const std::optional<ReadElement> box = first(tree, week);
    ASSERT_TRUE(box) << ScreenReaderView::describe(tree).toStdString();
    giveKeyboard(*run, *reader, user, largestWindow(tree));
    ASSERT_TRUE(focusOnto(*run, *reader, user, *box, week));
    watch.heard();
    user.keyboard.press("Down");
    std::optional<ReadElement> now;
    ASSERT_TRUE(run->waitUntil([&] { return (now = first(reader->tree(), week)) && now->value() != box->value(); }, kPatienceMs));
    std::printf("[ picker   ] %s -> %s\n", box->line().toStdString().c_str(), now->line().toStdString().c_str());
    const auto inserted = [&](const HeardEvent& e) {
        return e.kind == QStringLiteral("object:text-changed:insert") && e.element.role() == QStringLiteral("combo box")
            && e.data.toString() == now->value();
    };
    heard = hearUntil(*run, watch, inserted);
    EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), inserted)) << "the new choice was not heard:\n" << listed(heard).toStdString();
    // The choice reads as the box's selected text (what a reader speaks of
    // a text replaced while it is on it).
    EXPECT_FALSE(run->log().contains(QString::fromLatin1(kNoValueWarning))) << run->log().right(3000).toStdString();
}

// Segmented controls read as groups of radio buttons, tab bars as lists of
// page tabs, never one control of the one kind and its children of the
// other; the chosen child takes the focus with the control and moves with
// the arrows, so a reader speaks the choice, not the list.
TEST_F(ProgramScreenReaderTest, ChoiceControlsFocusTheirChosenChild)
{
    ASSERT_NO_FATAL_FAILURE(start({ QStringLiteral("stridelog://open?tab=history") }));
    const auto period = roleNamed(QStringLiteral("page tab list"), QStringLiteral("Period"));
    std::vector<ReadElement> tree = waitForTree(*run, *reader, [&](const auto& t) { return first(t, period).has_value(); });
    FocusWatch watch(run->processId());
    ASSERT_TRUE(watch.isReady());
    struct Control {
        const char* open;
        const char* role;
        const char* name;
        const char* child;
        const char* key;
    };
    for (const Control& c : { Control { "", "page tab list", "Period", "page tab", "Right" },
             Control { "Settings", "panel", "Units", "radio button", "Left" } }) {
        SCOPED_TRACE(c.name);
        if (*c.open) {
            const std::optional<ReadElement> entry = first(tree, roleNamed(QStringLiteral("push button"), QString::fromLatin1(c.open)));
            ASSERT_TRUE(entry);
            ASSERT_TRUE(press(*reader, *entry));
        }
        const auto control = roleNamed(QString::fromLatin1(c.role), QString::fromLatin1(c.name));
        tree = waitForTree(*run, *reader, [&](const auto& t) { return first(t, control).has_value(); });
        const std::optional<ReadElement> list = first(tree, control);
        ASSERT_TRUE(list) << ScreenReaderView::describe(tree).toStdString();
        std::printf("%s", ScreenReaderView::describe(std::vector<ReadElement> { *list }).toStdString().c_str());
        // Its children are all of the one kind, one of them chosen.
        const std::vector<ReadElement> children = beneath(tree, *list);
        ASSERT_FALSE(children.empty());
        int chosen = 0;
        for (const ReadElement& e : children) {
            std::printf("    %s\n", e.line().toStdString().c_str());
            EXPECT_EQ(e.role(), QString::fromLatin1(c.child)) << e.line().toStdString();
            chosen += e.has(QStringLiteral("selected")) || e.has(QStringLiteral("checked"));
        }
        EXPECT_EQ(chosen, 1);
        const auto child = focusedChildOf(*reader, QString::fromLatin1(c.role), QString::fromLatin1(c.name), QString::fromLatin1(c.child));
        giveKeyboard(*run, *reader, user, largestWindow(tree));
        ASSERT_TRUE(focusOnto(*run, *reader, user, *list, child)) << "the chosen child did not take the focus; focused: "
                                                                    << ScreenReaderView::describe(reader->focusedAnywhere()).toStdString();
        const std::optional<ReadElement> was = reader->focused();
        ASSERT_TRUE(was);
        EXPECT_TRUE(was->has(QStringLiteral("selected")) || was->has(QStringLiteral("checked"))) << was->line().toStdString();
        watch.taken();
        user.keyboard.press(c.key);
        // The focus is heard moving to the new choice.
        std::vector<ReadElement> taken;
        const auto onNew = [&](const ReadElement& e) { return e.role() == QString::fromLatin1(c.child) && e.name() != was->name(); };
        run->waitUntil([&] {
            for (const ReadElement& e : watch.taken())
                taken.push_back(e);
            return std::any_of(taken.begin(), taken.end(), onNew);
        }, kPatienceMs);
        for (const ReadElement& e : taken)
            std::printf("[ arrow    ] %s\n", e.line().toStdString().c_str());
        ASSERT_TRUE(std::any_of(taken.begin(), taken.end(), onNew)) << c.key << " was not heard on a new " << c.child;
        std::optional<ReadElement> now;
        ASSERT_TRUE(run->waitUntil([&] { return (now = reader->focused()) && onNew(*now) && child(*now); }, kFocusMoveMs))
            << "focused: " << (now ? now->line().toStdString() : "nothing");
        EXPECT_TRUE(now->has(QStringLiteral("selected")) || now->has(QStringLiteral("checked"))) << now->line().toStdString();
        tree = reader->tree();
    }
    // No radio button in a page tab list, no page tab out of one, anywhere
    // the window shows now (Settings: its panes' tab list and Units).
    for (const ReadElement& e : tree) {
        const std::optional<ReadElement> parent = parentIn(tree, e);
        if (e.role() == QStringLiteral("page tab")) {
            EXPECT_TRUE(parent && parent->role() == QStringLiteral("page tab list")) << e.line().toStdString();
        }
        if (e.role() == QStringLiteral("radio button")) {
            EXPECT_TRUE(parent && parent->role() == QStringLiteral("panel")) << e.line().toStdString();
        }
    }
}

// The sidebar is one list named Sections (not a list in a list of the same
// name), and the pinned entry whose page shows reads as selected.
TEST_F(ProgramScreenReaderTest, TheSidebarReadsItsPinnedPageSelected)
{
    ASSERT_NO_FATAL_FAILURE(start({ QStringLiteral("stridelog://open?tab=today") }));
    const auto settings = roleNamed(QStringLiteral("push button"), QStringLiteral("Settings"));
    std::vector<ReadElement> tree = waitForTree(*run, *reader, [&](const auto& t) { return first(t, settings).has_value(); });
    std::vector<ReadElement> lists;
    for (const ReadElement& e : tree)
        if (e.role() == QStringLiteral("list") && e.name() == QStringLiteral("Sections"))
            lists.push_back(e);
    for (const ReadElement& e : lists)
        std::printf("[ sidebar  ] %s at %s\n", e.line().toStdString().c_str(), e.path().toStdString().c_str());
    EXPECT_EQ(lists.size(), 1u) << ScreenReaderView::describe(lists).toStdString();
    EXPECT_FALSE(first(tree, settings)->has(QStringLiteral("selected")));
    ASSERT_TRUE(press(*reader, *first(tree, settings)));
    tree = waitForTree(*run, *reader, [&](const auto& t) {
        const std::optional<ReadElement> entry = first(t, settings);
        return entry && entry->has(QStringLiteral("selected"));
    });
    for (const char* name : { "Widgets", "Feedback", "Settings" }) {
        const std::optional<ReadElement> entry = first(tree, roleNamed(QStringLiteral("push button"), QString::fromLatin1(name)));
        ASSERT_TRUE(entry) << name;
        std::printf("[ sidebar  ] %s\n", entry->line().toStdString().c_str());
        EXPECT_TRUE(entry->has(QStringLiteral("selectable"))) << entry->line().toStdString();
        EXPECT_EQ(entry->has(QStringLiteral("selected")), QLatin1String(name) == QLatin1String("Settings")) << entry->line().toStdString();
    }
}

// A release's row in Updates reads as a disclosure, expanded or collapsed,
// and a reader hears it change both ways: as the change of its expanded
// state, the one event a screen reader (Orca) presents for the focused
// element without a new name it could not read (this Qt's bridge sends a
// name or description change without its text).
TEST_F(ProgramScreenReaderTest, TheReleaseNotesRowReadsOpenOrClosed)
{
    ASSERT_NO_FATAL_FAILURE(start({ QStringLiteral("stridelog://open?tab=today") }));
    std::vector<ReadElement> tree = waitForTree(*run, *reader, [](const auto& t) {
        return first(t, roleNamed(QStringLiteral("push button"), QStringLiteral("Settings"))).has_value();
    });
    ASSERT_TRUE(press(*reader, *first(tree, roleNamed(QStringLiteral("push button"), QStringLiteral("Settings")))));
    const auto updates = roleNamed(QStringLiteral("page tab"), QStringLiteral("Updates"));
    tree = waitForTree(*run, *reader, [&](const auto& t) { return first(t, updates).has_value(); });
    ASSERT_TRUE(press(*reader, *first(tree, updates)));
    const auto row = [](const ReadElement& e) {
        return e.role() == QStringLiteral("push button") && e.name().startsWith(QStringLiteral("Version "));
    };
    tree = waitForTree(*run, *reader, [&](const auto& t) { return first(t, row).has_value(); });
    std::optional<ReadElement> header = first(tree, row);
    ASSERT_TRUE(header) << ScreenReaderView::describe(tree).toStdString();
    std::printf("[ release  ] %s states %s\n", header->line().toStdString().c_str(),
        QJsonDocument(header->raw.value(QStringLiteral("states")).toArray()).toJson(QJsonDocument::Compact).constData());
    ASSERT_TRUE(header->has(QStringLiteral("expandable"))) << header->line().toStdString();
    // Closed, then open again (or the other way round).
    for (int turn = 0; turn < 2; ++turn) {
        const bool open = header->has(QStringLiteral("expanded"));
        EventWatch watch(run->processId(), { QStringLiteral("object:state-changed"), QStringLiteral("object:property-change") });
        ASSERT_TRUE(watch.isReady());
        ASSERT_TRUE(press(*reader, *header));
        const auto told = [&](const HeardEvent& e) {
            return row(e.element) && e.kind.startsWith(QStringLiteral("object:state-changed:expanded"))
                && (e.detail1 != 0) == !open;
        };
        const std::vector<HeardEvent> heard = hearUntil(*run, watch, told);
        tree = waitForTree(*run, *reader, [&](const auto& t) {
            const std::optional<ReadElement> now = first(t, row);
            return now && now->has(QStringLiteral("expanded")) != open;
        });
        header = first(tree, row);
        ASSERT_TRUE(header);
        std::printf("[ release  ] pressed: %s states %s\n%s", header->line().toStdString().c_str(),
            QJsonDocument(header->raw.value(QStringLiteral("states")).toArray()).toJson(QJsonDocument::Compact).constData(),
            listed(heard).toStdString().c_str());
        EXPECT_NE(header->has(QStringLiteral("expanded")), open);
        EXPECT_NE(header->has(QStringLiteral("collapsed")), !open);
        EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), told))
            << (open ? "closing" : "opening") << " was not heard as the expanded state's change:\n" << listed(heard).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Controls, ProgramScreenReaderKeepFocusTest,
    testing::Values(
        KeepCase { "switch", "today", "Settings", "check box", "Short numbers", "space",
            [](const auto& b, const auto& a) { return checkedFlipped(b, a, QStringLiteral("Short numbers")); } },
        KeepCase { "units", "today", "Settings", "radio button", "", "Left", selectionMoved(QStringLiteral("radio button")), "Units" },
        KeepCase { "weekStart", "today", "Settings", "combo box", "Week starts on", "Down",
            valueChanged(QStringLiteral("combo box"), QStringLiteral("Week starts on")) },
        KeepCase { "challengesSection", "challenges", "", "page tab", "", "Right", selectionMoved(QStringLiteral("page tab")), "Challenges sections" },
        KeepCase { "period", "history", "", "page tab", "", "Right", selectionMoved(QStringLiteral("page tab")), "Period" },
        KeepCase { "layer", "heatmap", "", "page tab", "", "Right", selectionMoved(QStringLiteral("page tab")), "Layer" },
        KeepCase { "previousDay", "today", "", "push button", "Previous day", "space", headingsChanged },
        KeepCase { "previousWeek", "history", "", "push button", "Previous", "space", headingsChanged }),
    [](const testing::TestParamInfo<KeepCase>& info) { return std::string(info.param.label); });

// Each data page over two months of counts, opened as its link opens it:
// what a page reads as a figure says its unit in words, as the screen
// shows the figure (the heading's own texts aside).
struct PageCase {
    const char* tab;
    // An element whose name starts with this shows the page has its
    // figures from the store.
    const char* ready;
};

class ProgramScreenReaderPageTest : public ProgramScreenReaderTest, public testing::WithParamInterface<PageCase> { };

TEST_P(ProgramScreenReaderPageTest, ReadsEveryDistanceWithItsUnitInWords)
{
    ASSERT_NO_FATAL_FAILURE(seedStore(user.home, 60));
    ASSERT_NO_FATAL_FAILURE(start({ QStringLiteral("stridelog://open?tab=") + QString::fromLatin1(GetParam().tab) }));
    const QString ready = QString::fromUtf8(GetParam().ready);
    const std::vector<ReadElement> tree = waitForTree(*run, *reader, [&](const auto& t) {
        return first(t, [&](const ReadElement& e) { return e.name().startsWith(ready); }).has_value();
    });
    std::printf("%s", ScreenReaderView::describe(tree).toStdString().c_str());
    // Only what a reader speaks as one element: a badge cell's own texts
    // beneath it are another matter.
    std::vector<ReadElement> spoken;
    for (const ReadElement& e : tree)
        if (e.role() != QStringLiteral("filler"))
            spoken.push_back(e);
    expectSpokenUnits(spoken);
    expectSpokenUnitsInDescriptions(spoken);
    const auto named = [&](const char* start) {
        return first(tree, [&](const ReadElement& e) {
            return e.role() != QStringLiteral("list item") && e.name().startsWith(QString::fromUtf8(start));
        });
    };
    const QString tab = QString::fromLatin1(GetParam().tab);
    if (tab == QStringLiteral("history")) {
        // The week's statistics, the week before among them.
        for (const char* stat : { "Daily average, ", "Longest day, ", "Week before, " })
            EXPECT_TRUE(named(stat)) << stat << "\n" << ScreenReaderView::describe(tree).toStdString();
    } else if (tab == QStringLiteral("lifetime")) {
        // The fact tiles in the order they stand, left to right.
        std::vector<ReadElement> facts;
        for (const char* fact : { "Clicks, ", "Scroll, ", "Keys, ", "Days tracked, " })
            if (const std::optional<ReadElement> e = named(fact))
                facts.push_back(*e);
        ASSERT_EQ(facts.size(), 4u) << ScreenReaderView::describe(tree).toStdString();
        const auto left = [](const ReadElement& e) { return e.raw.value(QStringLiteral("extents")).toArray()[0].toInt(); };
        for (size_t i = 1; i < facts.size(); ++i)
            EXPECT_GT(left(facts[i]), left(facts[i - 1])) << facts[i].line().toStdString();
        // And in that order in the tree.
        const auto at = [&](const ReadElement& e) {
            return indexIn(tree, [&](const ReadElement& o) { return o.path() == e.path(); });
        };
        for (size_t i = 1; i < facts.size(); ++i)
            EXPECT_GT(at(facts[i]), at(facts[i - 1])) << facts[i].line().toStdString();
        EXPECT_TRUE(named("Scroll, ")->name().contains(QRegularExpression(QStringLiteral("\\d (feet|miles)$"))))
            << named("Scroll, ")->line().toStdString();
    } else if (tab == QStringLiteral("scroll")) {
        // No session today: no card for the longest, not a label without
        // a value.
        for (const ReadElement& e : tree)
            EXPECT_FALSE(e.name().startsWith(QStringLiteral("Longest session"))) << e.line().toStdString();
    } else if (tab == QStringLiteral("challenges")) {
        const std::optional<ReadElement> badge = named("Stone in a day, ");
        ASSERT_TRUE(badge) << ScreenReaderView::describe(tree).toStdString();
        EXPECT_TRUE(badge->name().contains(QStringLiteral("3,280 feet"))) << badge->line().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, ProgramScreenReaderPageTest,
    testing::Values(PageCase { "history", "Week before, " }, PageCase { "scroll", "Scroll, last 7 days. Total" },
        PageCase { "lifetime", "Distance by month" }, PageCase { "challenges", "Stone in a day, " }),
    [](const testing::TestParamInfo<PageCase>& info) { return std::string(info.param.tab); });

} // namespace
} // namespace stridelog::test::screenreader
