// The real program's Tab stops as a keyboard and screen-reader user meets
// them on its mapped windows: every stop is one named element a reader can
// speak (no filler, no unnamed arrow), a focused control inside a scrolled
// settings pane is in view with its focus ring (not under the pane's
// header), and Tab walks each page in reading order. Read through AT-SPI
// (read-accessible.py) with the keys pressed by XTest.
#include "Program/ProgramUser.h"
#include "Program/ScreenReaderView.h"
#include "TestSupport/Sanitizer.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QThread>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <tuple>
#include <cstdio>

namespace stridelog::test::screenreaderstops {
namespace {

constexpr int kPatienceMs = 60000;
constexpr int kFocusMoveMs = 8000;
constexpr int kMostTabs = 80;
// The focus ring's reach outside its control.
constexpr int kRingMargin = 5;
// How long after a control comes on screen a focus is still the window's
// own, which shows no ring (KeyboardNavigationFocus::settleMs).
constexpr int KeyboardNavigationFocusSettleMs = 700;

void seedStore(const ProgramHome& home, int days)
{
    QDir().mkpath(home.dataFolder());
    QProcess seeding;
    seeding.setProcessEnvironment(home.environment());
    seeding.start(QStringLiteral(STRIDELOG_SEED_STORE), { home.dataFolder(), QString::number(days), QStringLiteral("--by-day") });
    ASSERT_TRUE(seeding.waitForFinished(kPatienceMs * 3)) << "seeding the store took too long";
    ASSERT_EQ(seeding.exitCode(), 0) << seeding.readAllStandardError().toStdString();
}

// The user's own diagonal for one display of the store (as Settings stores
// it): its diagonal row is enabled.
void correctDiagonal(const ProgramHome& home, const QString& display, double millimetres)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(home.databasePath().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    const QByteArray sql = QStringLiteral("UPDATE display SET manual_diagonal_mm = %1, scale_source = 'manual' WHERE name = '%2'")
                               .arg(millimetres)
                               .arg(display)
                               .toUtf8();
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error);
    const QString message = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    const int changed = sqlite3_changes(db);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message.toStdString();
    ASSERT_EQ(changed, 1) << "no display named " << display.toStdString();
}

// Challenges counted from the store's first day: the current month's
// challenge is a whole month whatever the day, so the popover shows its
// strip (a home first counted late in a month waits for the next one).
void countChallengesFromTheFirstDay(const ProgramHome& home)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(home.databasePath().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db,
        "INSERT OR REPLACE INTO meta (key, value) SELECT 'challenges_since', value FROM meta WHERE key = 'tracking_since'",
        nullptr, nullptr, &error);
    const QString message = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    const int changed = sqlite3_changes(db);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message.toStdString();
    ASSERT_EQ(changed, 1) << "the store has no first day";
}

// A user's second launch, without start at login: the popover offers
// "Open at Login" until it has been shown once.
void launchedBefore(const ProgramHome& home)
{
    QSettings settings(settingsFile(home), QSettings::IniFormat);
    settings.setValue(QStringLiteral("hasLaunchedBefore"), true);
    settings.sync();
    ASSERT_EQ(settings.status(), QSettings::NoError);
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

QRect box(const ReadElement& e)
{
    const QJsonArray b = e.raw.value(QStringLiteral("extents")).toArray();
    return b.size() == 4 ? QRect(b[0].toInt(), b[1].toInt(), b[2].toInt(), b[3].toInt()) : QRect();
}

QString where(const ReadElement& e)
{
    const QRect r = box(e);
    return e.line() + QStringLiteral(" at %1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// `inner` lies inside `outer` in the tree.
bool isInside(const ReadElement& inner, const ReadElement& outer)
{
    return inner.depth() > outer.depth() && inner.path().startsWith(outer.path().chopped(1) + QLatin1Char(','));
}

std::optional<ReadElement> largestWindow(const std::vector<ReadElement>& tree, const QString& besides = {})
{
    std::optional<ReadElement> found;
    int area = 0;
    for (const ReadElement& e : tree) {
        if (e.depth() != 0 || (!besides.isEmpty() && e.name() == besides))
            continue;
        if (box(e).width() * box(e).height() > area) {
            area = box(e).width() * box(e).height();
            found = e;
        }
    }
    return found;
}

// One element as announced (an announcement carries no place in the
// tree): its role, texts and extents.
QString key(const std::optional<ReadElement>& e)
{
    if (!e)
        return {};
    const QRect r = box(*e);
    return e->role() + e->name() + e->description() + QStringLiteral("@%1,%2").arg(r.x()).arg(r.y());
}

bool press(const ScreenReaderView& reader, const ReadElement& element)
{
    return reader.act(element, QStringLiteral("Press")) || reader.act(element, QStringLiteral("press"));
}

class ProgramScreenReaderStopsTest : public testing::Test {
protected:
    void start(const QStringList& arguments, QProcessEnvironment environment = {})
    {
        ASSERT_TRUE(user.problem().isEmpty()) << user.problem().toStdString();
        if (environment.isEmpty())
            environment = accessibleEnvironment(user.home);
        run = std::make_unique<ProgramRun>(environment, arguments);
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

    std::vector<ReadElement> waitForTree(const std::function<bool(const std::vector<ReadElement>&)>& matches)
    {
        std::vector<ReadElement> tree;
        run->waitUntil([&] { return matches(tree = reader->tree()); }, kPatienceMs);
        return tree;
    }
    std::vector<ReadElement> waitFor(const Match& is)
    {
        return waitForTree([&](const auto& t) { return first(t, is).has_value(); });
    }

    // The keys to the window, as a click on its title gives them.
    void giveKeyboard(const std::optional<ReadElement>& window)
    {
        if (!window)
            return;
        const auto isActive = [&] {
            return first(reader->windows(), [&](const ReadElement& e) {
                return e.depth() == 0 && e.path() == window->path() && e.has(QStringLiteral("active"));
            }).has_value();
        };
        const QRect r = box(*window);
        if (!r.isEmpty() && !isActive())
            clickAt(user.pointer, QRect(r.center().x(), r.top() - 10, 1, 1));
        run->waitUntil(isActive, kFocusMoveMs);
    }

    // Tab (Backtab with `backwards`), then the element it put the focus
    // on, as the program announced it (a reader follows the announcements:
    // the elements that say they are focused include a list's current row
    // whether or not the list has the keys); nothing when none was.
    std::optional<ReadElement> tab(bool backwards = false)
    {
        if (!watch_)
            watch_ = std::make_unique<FocusWatch>(run->processId());
        if (!watch_->isReady())
            return std::nullopt;
        const QStringList modifiers = backwards ? QStringList { QStringLiteral("Shift_L") } : QStringList {};
        std::vector<ReadElement> taken;
        user.keyboard.press("Tab", modifiers);
        // The program learns of the new listener a moment after it asks:
        // a first key may go unannounced.
        for (int tries = 0; !announced_ && tries < 5 && !run->waitUntil([&] { return !(taken = watch_->taken()).empty(); }, 2000);
             ++tries)
            user.keyboard.press("Tab", modifiers);
        if (taken.empty() && !run->waitUntil([&] { return !(taken = watch_->taken()).empty(); }, kFocusMoveMs))
            return std::nullopt;
        announced_ = true;
        // Tab onto a choice (a tab bar, a segmented control) is heard twice:
        // the choice, then a moment later its chosen part (a tab that says
        // the bar's name, a segment). The choice is the stop (its ring runs
        // round it); its part is waited for here, or the next Tab would hear
        // it in place of the control that Tab reached and look for that
        // control's ring one stop behind the keys.
        static const QStringList choices { QStringLiteral("page tab list"), QStringLiteral("panel") };
        static const QStringList parts { QStringLiteral("page tab"), QStringLiteral("radio button") };
        const auto bar = std::find_if(taken.rbegin(), taken.rend(), [](const ReadElement& e) { return choices.contains(e.role()); });
        if (bar == taken.rend())
            return taken.back();
        const ReadElement list = *bar;
        std::vector<ReadElement> after(bar.base(), taken.end());
        const auto itsTab = [&](const ReadElement& e) { return parts.contains(e.role()) && box(list).contains(box(e)); };
        run->waitUntil([&] {
            for (const ReadElement& e : watch_->taken())
                after.push_back(e);
            return std::any_of(after.begin(), after.end(), itsTab);
        }, kFocusMoveMs);
        return list;
    }

    // The stops of one round of Tab from where the focus is, in order.
    std::vector<ReadElement> tabRound()
    {
        std::vector<ReadElement> round;
        for (int i = 0; i < kMostTabs; ++i) {
            const std::optional<ReadElement> focus = tab();
            if (!focus)
                break;
            if (std::any_of(round.begin(), round.end(), [&](const ReadElement& e) { return key(e) == key(focus); }))
                break;
            round.push_back(*focus);
            std::printf("[ tab      ] %s\n", where(*focus).toStdString().c_str());
            std::fflush(stdout);
        }
        return round;
    }

    // Tab until the element `is` picks has the keys, as the tree reads the
    // focus (announcements may lag a key); false when Tab never gets there.
    bool tabTo(const Match& is)
    {
        std::optional<ReadElement> focus = reader->focused();
        for (int i = 0; i < kMostTabs && !(focus && is(*focus)); ++i) {
            const QString before = key(focus);
            user.keyboard.press("Tab");
            run->waitUntil([&] { return key(focus = reader->focused()) != before; }, kFocusMoveMs);
        }
        return focus && is(*focus);
    }

    // Settings opened from the sidebar, on pane `tab`.
    void openSettingsPane(const QString& tab)
    {
        std::vector<ReadElement> tree = waitFor(roleNamed(QStringLiteral("push button"), QStringLiteral("Settings")));
        const std::optional<ReadElement> open = first(tree, roleNamed(QStringLiteral("push button"), QStringLiteral("Settings")));
        ASSERT_TRUE(open) << ScreenReaderView::describe(tree).toStdString();
        ASSERT_TRUE(press(*reader, *open));
        tree = waitFor(roleNamed(QStringLiteral("page tab"), tab));
        const std::optional<ReadElement> pick = first(tree, roleNamed(QStringLiteral("page tab"), tab));
        ASSERT_TRUE(pick) << ScreenReaderView::describe(tree).toStdString();
        ASSERT_TRUE(press(*reader, *pick));
    }

    UserDesktop user;
    std::unique_ptr<ProgramRun> run;
    std::unique_ptr<ScreenReaderView> reader;
    std::unique_ptr<FocusWatch> watch_;
    bool announced_ = false;
};

// Nothing without a name takes the focus, and nothing that is no control:
// a filler, a scroll pane or a panel says nothing a user can act on.
void expectNamedControls(const char* what, const std::vector<ReadElement>& round)
{
    EXPECT_GT(round.size(), 1u) << what << ": Tab moved nothing";
    for (const ReadElement& e : round) {
        EXPECT_FALSE(e.name().trimmed().isEmpty()) << what << ": " << e.line().toStdString();
        // A segmented control is a group of radio buttons, which readers
        // read as a named panel: a control, unlike the share card's frame.
        const bool choiceGroup = e.role() == QStringLiteral("panel") && !e.name().trimmed().isEmpty()
            && e.name() != QStringLiteral("Share card");
        if (choiceGroup)
            continue;
        for (const char* role : { "filler", "scroll pane", "panel", "unknown" })
            EXPECT_NE(e.role(), QString::fromLatin1(role)) << what << ": " << e.line().toStdString();
    }
}

// --- The focused control in view

// The scroll view of the settings pane: the unnamed container, focusable
// (a click puts the keys on it for scrolling), holding the pane's switches.
std::optional<ReadElement> paneScrollView(const std::vector<ReadElement>& tree, const ReadElement& inside)
{
    std::optional<ReadElement> found;
    for (const ReadElement& e : tree)
        if (e.name().isEmpty() && e.has(QStringLiteral("focusable")) && isInside(inside, e) && (!found || e.depth() > found->depth()))
            found = e;
    return found;
}

// The screen in `area`, saved for a look when STRIDELOG_TEST_SHOTS names a
// folder.
void saveShot(ScreenWindows& screen, const QRect& area, const QString& name)
{
    const QString folder = qEnvironmentVariable("STRIDELOG_TEST_SHOTS");
    if (folder.isEmpty())
        return;
    const ScreenImage image = screen.grab(area);
    QImage picture(image.area.size(), QImage::Format_RGB32);
    for (int y = 0; y < image.area.height(); ++y)
        for (int x = 0; x < image.area.width(); ++x)
            picture.setPixel(x, y, image.at(x, y));
    picture.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// The pixels of the screen in `area` are the same in `a` and `b`.
int differing(const ScreenImage& a, const ScreenImage& b)
{
    if (a.area != b.area || a.pixels.size() != b.pixels.size())
        return -1;
    int count = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        count += a.pixels[i] != b.pixels[i];
    return count;
}

// Displays has a section per display, taller together than the window:
// Tab round the window twice and Backtab round it once; each control of
// the pane that takes the focus, coming from inside the pane or from the
// sidebar and the header, is in the pane's view with its ring, and the
// header above the view is drawn as it was (no ring over it).
TEST_F(ProgramScreenReaderStopsTest, TheFocusedSettingsControlIsInView)
{
    // Counts of four displays: a section for each.
    ASSERT_NO_FATAL_FAILURE(seedStore(user.home, 60));
    ASSERT_NO_FATAL_FAILURE(start({ QStringLiteral("stridelog://open?tab=today") }));
    ASSERT_NO_FATAL_FAILURE(openSettingsPane(QStringLiteral("Displays")));
    const auto detected = [](const ReadElement& e) {
        return e.role() == QStringLiteral("check box") && e.name().startsWith(QStringLiteral("Use detected size"));
    };
    std::vector<ReadElement> tree = waitForTree([&](const auto& t) { return std::count_if(t.begin(), t.end(), detected) >= 4; });
    const std::optional<ReadElement> aSwitch = first(tree, detected);
    ASSERT_TRUE(aSwitch) << ScreenReaderView::describe(tree).toStdString();
    const std::optional<ReadElement> view = paneScrollView(tree, *aSwitch);
    ASSERT_TRUE(view) << ScreenReaderView::describe(tree).toStdString();
    const QRect viewport = box(*view);
    std::printf("%s[ viewport ] %s\n", ScreenReaderView::describe(tree).toStdString().c_str(), where(*view).toStdString().c_str());
    // Taller than its view (the case this is about): the note under the
    // displays is out of sight.
    const std::optional<ReadElement> note
        = first(tree, [](const ReadElement& e) { return e.name().startsWith(QStringLiteral("Enter the diagonal")); });
    ASSERT_TRUE(!note || box(*note).bottom() > viewport.bottom()) << "the pane fits its view: " << where(*note).toStdString();

    // The pane's header above the view: its heading and tab bar.
    const std::optional<ReadElement> heading = first(tree, [](const ReadElement& e) { return e.role() == QStringLiteral("heading"); });
    ASSERT_TRUE(heading);
    const QRect header(viewport.left(), box(*heading).top(), viewport.width(), viewport.top() - box(*heading).top());
    ASSERT_GT(header.height(), 0) << where(*heading).toStdString();
    giveKeyboard(largestWindow(tree));
    const ScreenImage headerBefore = user.screen.grab(header);

    // A control of the pane that took the focus: in the view with its
    // ring once the view has scrolled (read again until then: the switch
    // the focus event named, found again in the tree by its name and
    // display; the states read in a walk may lag the focus events).
    const auto check = [&](const char* how, const ReadElement& focus) {
        std::optional<ReadElement> now;
        const auto inView = [&] {
            return now && detected(*now)
                && viewport.contains(box(*now).adjusted(-kRingMargin, -kRingMargin, kRingMargin, kRingMargin));
        };
        const auto reread = [&] {
            return first(reader->tree(), [&](const ReadElement& e) {
                return detected(e) && e.name() == focus.name() && e.description() == focus.description();
            });
        };
        run->waitUntil([&] { return (now = reread()) && inView(); }, kFocusMoveMs);
        EXPECT_TRUE(inView()) << how << ": " << focus.line().toStdString() << " is out of the pane's view " << viewport.y()
                              << "–" << viewport.bottom() << ": "
                              << (now ? where(*now) : QStringLiteral("not showing")).toStdString();
        // The header as drawn while the switch has the keys (an announcement
        // can come a key late, when the keys are already on the tab bar in
        // the header, whose ring then shows there as it should).
        std::optional<ReadElement> holder;
        if (!run->waitUntil([&] {
                holder = reader->focused();
                return holder && detected(*holder) && holder->description() == focus.description();
            }, kFocusMoveMs)) {
            std::printf("[ moved on ] %s: the keys are on %s\n", how, (holder ? holder->line() : QStringLiteral("nothing")).toStdString().c_str());
            return;
        }
        const int drawnOver = differing(headerBefore, user.screen.grab(header));
        EXPECT_EQ(drawnOver, 0) << how << ": the header is drawn over with " << focus.line().toStdString() << " focused";
        if (drawnOver != 0)
            saveShot(user.screen, header.adjusted(0, -10, 0, 40), QStringLiteral("header-drawn-over"));
    };
    int inPane = 0;
    for (int i = 0; i < 2 * kMostTabs && inPane < 12; ++i) {
        const std::optional<ReadElement> focus = tab();
        ASSERT_TRUE(focus) << "Tab moved nothing";
        std::printf("[ tab      ] %s\n", where(*focus).toStdString().c_str());
        if (detected(*focus)) {
            ++inPane;
            check("Tab", *focus);
        }
    }
    EXPECT_GE(inPane, 12) << "Tab did not go round the pane's controls";
    int back = 0;
    for (int i = 0; i < 2 * kMostTabs && back < 8; ++i) {
        const std::optional<ReadElement> focus = tab(true);
        ASSERT_TRUE(focus) << "Backtab moved nothing";
        std::printf("[ backtab  ] %s\n", where(*focus).toStdString().c_str());
        if (detected(*focus)) {
            ++back;
            check("Backtab", *focus);
        }
    }
    EXPECT_GE(back, 8) << "Backtab did not go round the pane's controls";
}

// --- No nameless stops

// A desktop whose xdg-open writes down what it was asked to open.
QProcessEnvironment withOpener(const ProgramHome& home, const QString& written)
{
    const QString bin = QDir(home.root()).filePath(QStringLiteral("opener-bin"));
    QDir().mkpath(bin);
    QFile opener(QDir(bin).filePath(QStringLiteral("xdg-open")));
    if (opener.open(QIODevice::WriteOnly)) {
        opener.write(QStringLiteral("#!/bin/sh\necho \"$1\" >> '%1'\nexit 0\n").arg(written).toUtf8());
        opener.close();
        opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QProcessEnvironment environment = accessibleEnvironment(home);
    environment.insert(QStringLiteral("PATH"), bin + u':' + environment.value(QStringLiteral("PATH")));
    return environment;
}

QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Feedback's two links are buttons a reader names, and Return on one opens
// its page as a click does.
TEST_F(ProgramScreenReaderStopsTest, FeedbackLinksAreNamedButtons)
{
    const QString opened = QDir(user.home.root()).filePath(QStringLiteral("opened.txt"));
    ASSERT_NO_FATAL_FAILURE(start({ QStringLiteral("stridelog://open?tab=today") }, withOpener(user.home, opened)));
    std::vector<ReadElement> tree = waitFor(roleNamed(QStringLiteral("push button"), QStringLiteral("Feedback")));
    const std::optional<ReadElement> entry = first(tree, roleNamed(QStringLiteral("push button"), QStringLiteral("Feedback")));
    ASSERT_TRUE(entry) << ScreenReaderView::describe(tree).toStdString();
    ASSERT_TRUE(press(*reader, *entry));
    const QString support = QStringLiteral("Visit the Support Page");
    const QString guide = QStringLiteral("Read the User Guide");
    tree = waitFor([&](const ReadElement& e) { return e.name() == guide; });
    std::printf("%s", ScreenReaderView::describe(tree).toStdString().c_str());
    for (const QString& link : { support, guide }) {
        const std::optional<ReadElement> e = first(tree, [&](const ReadElement& x) { return x.name() == link; });
        ASSERT_TRUE(e) << link.toStdString();
        EXPECT_TRUE(e->role() == QStringLiteral("push button") || e->role() == QStringLiteral("link")) << e->line().toStdString();
    }
    giveKeyboard(largestWindow(tree));
    const std::vector<ReadElement> round = tabRound();
    expectNamedControls("Feedback", round);
    const auto isSupport = [&](const std::optional<ReadElement>& e) { return e && e->name() == support; };
    EXPECT_TRUE(std::any_of(round.begin(), round.end(), [&](const ReadElement& e) { return isSupport(e); }))
        << "the support link is no stop";
    // Return on the focused link.
    std::optional<ReadElement> focus;
    for (int i = 0; i < kMostTabs && !isSupport(focus); ++i)
        focus = tab();
    ASSERT_TRUE(isSupport(focus)) << "could not put the focus on the support link";
    user.keyboard.press("Return");
    EXPECT_TRUE(run->waitUntil([&] { return !readAll(opened).trimmed().isEmpty(); }, kFocusMoveMs))
        << "Return on the support link opened nothing";
    std::printf("[ opened   ] %s\n", readAll(opened).toStdString().c_str());
}

// A display's diagonal row, enabled: its stepper is one stop, a spin button
// with the row's name and its value; no arrow button without a name.
TEST_F(ProgramScreenReaderStopsTest, TheDiagonalStepperIsOneNamedSpinButton)
{
    ASSERT_NO_FATAL_FAILURE(seedStore(user.home, 60));
    ASSERT_NO_FATAL_FAILURE(correctDiagonal(user.home, QStringLiteral("DELL U2723QE"), 27.5 * 25.4));
    ASSERT_NO_FATAL_FAILURE(start({ QStringLiteral("stridelog://open?tab=today") }));
    ASSERT_NO_FATAL_FAILURE(openSettingsPane(QStringLiteral("Displays")));
    const auto detected = [](const ReadElement& e) {
        return e.role() == QStringLiteral("check box") && e.name().startsWith(QStringLiteral("Use detected size"));
    };
    std::vector<ReadElement> tree = waitFor(detected);
    const std::optional<ReadElement> aSwitch = first(tree, detected);
    ASSERT_TRUE(aSwitch) << ScreenReaderView::describe(tree).toStdString();
    tree = waitFor([](const ReadElement& e) { return e.role() == QStringLiteral("check box") && !e.has(QStringLiteral("checked")); });
    std::printf("%s", ScreenReaderView::describe(tree).toStdString().c_str());
    for (const ReadElement& e : tree) {
        if (e.role() == QStringLiteral("push button") || (e.has(QStringLiteral("focusable")) && e.role() != QStringLiteral("filler"))) {
            EXPECT_FALSE(e.name().trimmed().isEmpty()) << "no name: " << e.line().toStdString();
        }
    }
    giveKeyboard(largestWindow(tree));
    const std::vector<ReadElement> round = tabRound();
    expectNamedControls("Displays", round);
    const auto stepper = std::find_if(round.begin(), round.end(), [](const ReadElement& e) {
        return e.role() == QStringLiteral("spin button") && e.name().startsWith(QStringLiteral("Diagonal of "));
    });
    ASSERT_NE(stepper, round.end()) << "no spin button among the stops";
    EXPECT_FALSE(stepper->value().isEmpty()) << stepper->line().toStdString();
    // One element: nothing read beneath it.
    const std::vector<ReadElement> now = reader->tree();
    for (const ReadElement& e : now) {
        if (e.role() != QStringLiteral("spin button") || e.path() != stepper->path())
            continue;
        for (const ReadElement& inner : now) {
            EXPECT_FALSE(isInside(inner, e)) << e.line().toStdString() << "\n  reads beneath it: " << inner.line().toStdString();
        }
    }
}

// The diagonal's stepper says the value as the field beside it shows it, in
// the user's language: a whole 27 inches as "27.0" (or "27,0"), not "27".
struct DiagonalCase {
    const char* label;
    const char* locale;
    const char* settings;
    const char* displays;
    const char* stepperName;
    const char* shown;
};

class ProgramScreenReaderDiagonalTest : public ProgramScreenReaderStopsTest, public testing::WithParamInterface<DiagonalCase> { };

TEST_P(ProgramScreenReaderDiagonalTest, TheStepperReadsTheDiagonalAsItsFieldShowsIt)
{
    const DiagonalCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(seedStore(user.home, 60));
    ASSERT_NO_FATAL_FAILURE(correctDiagonal(user.home, QStringLiteral("DELL U2723QE"), 27 * 25.4));
    ASSERT_NO_FATAL_FAILURE(start({ QStringLiteral("stridelog://open?tab=today") },
        accessibleEnvironment(user.home, QString::fromLatin1(c.locale))));
    const auto settings = roleNamed(QStringLiteral("push button"), QString::fromUtf8(c.settings));
    std::vector<ReadElement> tree = waitFor(settings);
    ASSERT_TRUE(press(*reader, *first(tree, settings)));
    const auto displays = roleNamed(QStringLiteral("page tab"), QString::fromUtf8(c.displays));
    tree = waitFor(displays);
    ASSERT_TRUE(press(*reader, *first(tree, displays)));
    const QString name = QString::fromUtf8(c.stepperName);
    // The stepper is the focusable spin button (the row's own one holds the
    // field and the unit).
    const auto stepper = [&](const ReadElement& e) {
        return e.role() == QStringLiteral("spin button") && e.name() == name && e.has(QStringLiteral("focusable"));
    };
    const auto field = roleNamed(QStringLiteral("text"), name);
    tree = waitForTree([&](const auto& t) { return first(t, stepper).has_value() && first(t, field).has_value(); });
    const std::optional<ReadElement> arrows = first(tree, stepper);
    const std::optional<ReadElement> box = first(tree, field);
    ASSERT_TRUE(arrows && box) << ScreenReaderView::describe(tree).toStdString();
    std::printf("[ diagonal ] %s\n[ diagonal ] %s text '%s'\n", arrows->line().toStdString().c_str(), box->line().toStdString().c_str(),
        box->raw.value(QStringLiteral("text")).toString().toStdString().c_str());
    EXPECT_EQ(box->raw.value(QStringLiteral("text")).toString(), QString::fromUtf8(c.shown)) << box->line().toStdString();
    EXPECT_EQ(arrows->value(), QString::fromUtf8(c.shown)) << arrows->line().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, ProgramScreenReaderDiagonalTest,
    testing::Values(
        DiagonalCase { "english", "en_US.UTF-8", "Settings", "Displays", "Diagonal of DELL U2723QE", "27.0" },
        DiagonalCase { "german", "de_DE.UTF-8", "Einstellungen", "Bildschirme", "Diagonale von DELL U2723QE", "27,0" }),
    [](const testing::TestParamInfo<DiagonalCase>& info) { return std::string(info.param.label); });

// The share sheet's stops are its controls: the card's container and the
// preview are read, not stopped at.
TEST_F(ProgramScreenReaderStopsTest, TheShareSheetStopsOnlyAtControls)
{
    ASSERT_NO_FATAL_FAILURE(start({ QStringLiteral("stridelog://open?tab=today") }));
    std::vector<ReadElement> tree = waitFor(roleNamed(QStringLiteral("push button"), QStringLiteral("Share")));
    const std::optional<ReadElement> share = first(tree, roleNamed(QStringLiteral("push button"), QStringLiteral("Share")));
    ASSERT_TRUE(share);
    ASSERT_TRUE(press(*reader, *share));
    tree = waitForTree([](const auto& t) {
        return first(t, roleNamed(QStringLiteral("image"), QStringLiteral("Preview of your card"))).has_value();
    });
    std::printf("%s", ScreenReaderView::describe(tree).toStdString().c_str());
    giveKeyboard(largestWindow(tree, QStringLiteral("Today — Stridelog")));
    const std::vector<ReadElement> round = tabRound();
    expectNamedControls("share sheet", round);
    for (const ReadElement& e : round) {
        EXPECT_NE(e.name(), QStringLiteral("Share card")) << e.line().toStdString();
        EXPECT_NE(e.role(), QStringLiteral("image")) << e.line().toStdString();
    }
}

// --- Reading order

// `b` comes after `a` in reading order: on a lower line, or on the same
// line further along it (lines: the two overlap in height).
bool readsAfter(const QRect& a, const QRect& b)
{
    const bool sameLine = b.top() < a.bottom() && a.top() < b.bottom();
    return sameLine ? b.left() >= a.left() : b.top() >= a.top();
}

class ProgramScreenReaderOrderTest : public ProgramScreenReaderStopsTest, public testing::WithParamInterface<const char*> { };

// Each page over two months of counts: Tab from the sidebar reaches the
// page's controls top to bottom, leading to trailing.
TEST_P(ProgramScreenReaderOrderTest, TabFollowsReadingOrder)
{
    ASSERT_NO_FATAL_FAILURE(seedStore(user.home, 60));
    const QString tab = QString::fromLatin1(GetParam());
    ASSERT_NO_FATAL_FAILURE(start({ QStringLiteral("stridelog://open?tab=") + tab }));
    std::vector<ReadElement> tree = waitForTree([](const auto& t) {
        return first(t, [](const ReadElement& e) { return e.role() == QStringLiteral("heading"); }).has_value()
            && first(t, [](const ReadElement& e) { return e.role() == QStringLiteral("list item"); }).has_value();
    });
    // Once the page has its figures (the badges on Challenges).
    if (tab == QStringLiteral("challenges"))
        tree = waitFor([](const ReadElement& e) { return e.description() == QStringLiteral("Opens the badge."); });
    const std::optional<ReadElement> list = first(tree, [](const ReadElement& e) {
        return e.role() == QStringLiteral("list") && e.has(QStringLiteral("focusable"));
    });
    ASSERT_TRUE(list) << ScreenReaderView::describe(tree).toStdString();
    const int pageLeft = box(*list).right();
    giveKeyboard(largestWindow(tree));
    // Where each element stands before Tab scrolls the page: the places a
    // stop is announced at move as the page scrolls to it.
    const std::vector<ReadElement> standing = reader->tree();
    const auto placeOf = [&](const ReadElement& e) {
        // An announced element comes without its place in the tree: the
        // element read with its role, texts and column (the page scrolls
        // only up and down; a badge may show twice, in the grid and in a
        // row above it).
        const std::optional<ReadElement> there = first(standing, [&](const ReadElement& s) {
            return s.role() == e.role() && s.name() == e.name() && s.description() == e.description()
                && box(s).left() == box(e).left() && box(s).width() == box(e).width();
        });
        return there ? box(*there) : box(e);
    };
    const std::vector<ReadElement> round = tabRound();
    // The ring from the sidebar's last entry: the page's stops follow it.
    const auto settings = std::find_if(round.begin(), round.end(), roleNamed(QStringLiteral("push button"), QStringLiteral("Settings")));
    ASSERT_NE(settings, round.end()) << "no Settings entry among the stops";
    std::vector<ReadElement> ring(settings + 1, round.end());
    ring.insert(ring.end(), round.begin(), settings);
    std::vector<ReadElement> page;
    for (const ReadElement& e : ring)
        if (placeOf(e).left() > pageLeft)
            page.push_back(e);
    ASSERT_FALSE(page.empty()) << tab.toStdString() << ": no stop on the page";
    for (size_t i = 1; i < page.size(); ++i) {
        EXPECT_TRUE(readsAfter(placeOf(page[i - 1]), placeOf(page[i])))
            << tab.toStdString() << ": " << where(page[i]).toStdString() << "\n  is reached after " << where(page[i - 1]).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, ProgramScreenReaderOrderTest,
    testing::Values("today", "history", "heatmap", "keyboard", "scroll", "lifetime", "challenges"),
    [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// --- Rings that show

// How many pixels of `control`'s place on screen, grown by the ring's
// reach, are of the ring's colour (the accent, a teal, over the ground).
int ringColoured(const ScreenImage& image)
{
    int count = 0;
    for (int y = 0; !image.isEmpty() && y < image.area.height(); ++y)
        for (int x = 0; x < image.area.width(); ++x) {
            const uint32_t pixel = image.at(x, y);
            const int r = int((pixel >> 16) & 0xff), g = int((pixel >> 8) & 0xff), b = int(pixel & 0xff);
            count += g > r + 24 && b > r + 24;
        }
    return count;
}

int ringPixels(ScreenWindows& screen, const QRect& control)
{
    return ringColoured(screen.grab(control.adjusted(-kRingMargin, -kRingMargin, kRingMargin, kRingMargin)));
}

// The ring-coloured pixels round `control` and not on it: a ring outside a
// control that draws an accent edge of its own.
int ringPixelsOutside(ScreenWindows& screen, const QRect& control)
{
    return ringPixels(screen, control) - ringColoured(screen.grab(control));
}

// The place of `control` grown by the ring's reach, saved for a look when
// STRIDELOG_TEST_SHOTS names a folder.
// With `whole`, that place instead (a popover with the stop in it).
void ringShot(ScreenWindows& screen, const QRect& control, const QString& name, const QRect& whole = {})
{
    const QString folder = qEnvironmentVariable("STRIDELOG_TEST_SHOTS");
    if (folder.isEmpty())
        return;
    const ScreenImage image = screen.grab(
        whole.isEmpty() ? control.adjusted(-3 * kRingMargin, -3 * kRingMargin, 3 * kRingMargin, 3 * kRingMargin) : whole);
    QImage picture(image.area.size(), QImage::Format_RGB32);
    for (int y = 0; y < image.area.height(); ++y)
        for (int x = 0; x < image.area.width(); ++x)
            picture.setPixel(x, y, image.at(x, y));
    QString file = name;
    file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
    picture.save(QDir(folder).filePath(file + QStringLiteral(".png")));
}

struct RingCase {
    const char* label;
    const char* tab;
    // The sidebar entry or settings pane pressed first, or empty.
    const char* open;
    // An element whose name starts with this shows the page is built.
    const char* ready;
};

class ProgramScreenReaderRingRounds : public ProgramScreenReaderStopsTest {
protected:
    // One round of Tab from where the keys are: each stop in `area` right
    // of `pageLeft`, with how many more ring-coloured pixels are around it
    // while it has the keys than once Tab has moved on. The shots saved
    // show `shotArea` when it is given, else each stop's surroundings.
    std::vector<std::pair<ReadElement, int>> ringsOfARound(const QRect& area, int pageLeft, const QString& label, const QRect& shotArea = {})
    {
        std::vector<std::pair<ReadElement, int>> stops;
        std::optional<ReadElement> previous;
        int previousRing = 0;
        for (int i = 0; i < kMostTabs; ++i) {
            std::optional<ReadElement> focus = tab();
            // Where it is once the view has scrolled to it (the announcement
            // may come before): as the tree reads it.
            std::optional<ReadElement> there;
            if (focus && run->waitUntil([&] { return (there = reader->focused()) && key(there) == key(focus); }, 300))
                focus = there;
            else if (focus) {
                run->waitUntil([&] {
                    there = first(reader->tree(), [&](const ReadElement& e) {
                        return e.role() == focus->role() && e.name() == focus->name() && e.has(QStringLiteral("focused"));
                    });
                    return there.has_value();
                }, 1500);
                if (there)
                    focus = there;
            }
            // A choice control's chosen child announced after the control: the
            // same stop.
            if (focus && previous && box(*previous).contains(box(*focus)))
                continue;
            if (previous) {
                // Tab moved on: the ring around the stop before goes. Looked
                // for where the stop is now: the view may have scrolled to
                // the next one, which would bring its ring into the place
                // the stop left.
                const std::optional<ReadElement> moved = first(reader->tree(), [&](const ReadElement& e) {
                    return e.role() == previous->role() && e.name() == previous->name() && e.description() == previous->description();
                });
                const QRect left = moved && !box(*moved).isEmpty() ? box(*moved) : box(*previous);
                int after = previousRing;
                run->waitUntil([&] { return (after = ringPixels(user.screen, left)) < previousRing; }, kFocusMoveMs);
                stops.emplace_back(*previous, previousRing - after);
                previous.reset();
            }
            if (!focus || std::any_of(stops.begin(), stops.end(), [&](const auto& s) { return key(s.first) == key(focus); }))
                break;
            if (box(*focus).left() < pageLeft || !area.contains(box(*focus).center()))
                continue;
            // The ring comes with the repaint after the focus moved.
            const int threshold = (box(*focus).width() + box(*focus).height()) / 3;
            int ring = 0;
            run->waitUntil([&] { return (ring = ringPixels(user.screen, box(*focus))) >= threshold; }, kFocusMoveMs);
            ringShot(user.screen, box(*focus), label + QLatin1Char('-') + QString::number(stops.size()) + QLatin1Char('-') + focus->name().left(24), shotArea);
            previous = focus;
            previousRing = ring;
        }
        return stops;
    }
};

class ProgramScreenReaderRingTest : public ProgramScreenReaderRingRounds, public testing::WithParamInterface<RingCase> { };

// Each stop Tab reaches on the page shows the ring while it has the keys:
// ring-coloured pixels around it that go when Tab moves on.
TEST_P(ProgramScreenReaderRingTest, EachStopShowsItsRing)
{
    const RingCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(seedStore(user.home, 60));
    ASSERT_NO_FATAL_FAILURE(start({ QStringLiteral("stridelog://open?tab=") + QString::fromLatin1(c.tab) }));
    const QString label = QString::fromLatin1(c.label);
    const bool settings = label.startsWith(QStringLiteral("settings"));
    if (settings)
        ASSERT_NO_FATAL_FAILURE(openSettingsPane(QString::fromUtf8(c.open)));
    else if (*c.open) {
        const auto entry = roleNamed(QStringLiteral("push button"), QString::fromUtf8(c.open));
        const std::vector<ReadElement> tree = waitFor(entry);
        const std::optional<ReadElement> found = first(tree, entry);
        ASSERT_TRUE(found) << ScreenReaderView::describe(tree).toStdString();
        ASSERT_TRUE(press(*reader, *found));
    }
    const QString ready = QString::fromUtf8(c.ready);
    std::vector<ReadElement> tree = waitFor([&](const ReadElement& e) { return e.name().startsWith(ready); });
    ASSERT_TRUE(first(tree, [&](const ReadElement& e) { return e.name().startsWith(ready); })) << ScreenReaderView::describe(tree).toStdString();
    // The window the stops are in: Settings, or the main window.
    std::optional<ReadElement> window;
    for (const ReadElement& e : tree)
        if (e.depth() == 0 && e.name().startsWith(settings ? QStringLiteral("Settings") : QString()) && (!window || box(e).width() * box(e).height() > box(*window).width() * box(*window).height()))
            window = e;
    ASSERT_TRUE(window) << ScreenReaderView::describe(tree).toStdString();
    giveKeyboard(window);
    // The sidebar's list: the main window's page is right of it.
    const std::optional<ReadElement> list = first(tree, [](const ReadElement& e) {
        return e.role() == QStringLiteral("list") && e.has(QStringLiteral("focusable")) && e.name() == QStringLiteral("Sections");
    });
    const int pageLeft = list ? box(*list).right() : box(*window).left();

    const std::vector<std::pair<ReadElement, int>> stops = ringsOfARound(box(*window), pageLeft, label);
    ASSERT_FALSE(stops.empty()) << label.toStdString() << ": no stop";
    for (const auto& [stop, ring] : stops) {
        const int threshold = (box(stop).width() + box(stop).height()) / 3;
        std::printf("[ ring     ] %5d of %4d  %s\n", ring, threshold, where(stop).toStdString().c_str());
        EXPECT_GE(ring, threshold) << label.toStdString() << ": no ring around " << where(stop).toStdString();
    }
}

// The popover's stops ring too: its buttons, the month's challenge band,
// the keys row's link and the fix row under it (with no start at login,
// "Open at Login").
TEST_F(ProgramScreenReaderRingRounds, ThePopoversStopsShowTheirRings)
{
    ASSERT_NO_FATAL_FAILURE(seedStore(user.home, 60));
    ASSERT_NO_FATAL_FAILURE(countChallengesFromTheFirstDay(user.home));
    ASSERT_NO_FATAL_FAILURE(launchedBefore(user.home));
    ASSERT_NO_FATAL_FAILURE(start({}));
    ASSERT_TRUE(run->waitUntil([&] { return !user.tray.itemService().isEmpty(); }, kPatienceMs));
    QDBusMessage activate = QDBusMessage::createMethodCall(user.tray.itemService(), QStringLiteral("/StatusNotifierItem"),
        QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Activate"));
    activate << 960 << 10;
    QDBusConnection::sessionBus().asyncCall(activate);
    ASSERT_TRUE(run->waitForLog(QStringLiteral("popover shown"), kPatienceMs)) << run->log().toStdString();
    const auto keys = [](const ReadElement& e) { return e.role() == QStringLiteral("push button") && e.name().startsWith(QStringLiteral("Keys")); };
    const auto band = [](const ReadElement& e) {
        return e.role() == QStringLiteral("push button") && e.description() == QStringLiteral("Opens Challenges.");
    };
    const auto loginHint = [](const ReadElement& e) {
        return e.role() == QStringLiteral("push button") && e.name().endsWith(QStringLiteral(", Open at Login"));
    };
    // The month's challenge comes once its month is read from the store.
    const std::vector<ReadElement> tree = waitForTree([&](const std::vector<ReadElement>& t) {
        return first(t, keys) && first(t, band) && first(t, loginHint);
    });
    std::printf("%s", ScreenReaderView::describe(tree).toStdString().c_str());
    ASSERT_TRUE(first(tree, keys)) << "no keys row";
    ASSERT_TRUE(first(tree, band)) << "no challenge of the month";
    ASSERT_TRUE(first(tree, loginHint)) << "no Open at Login row";
    std::optional<ReadElement> popover;
    for (const ReadElement& e : tree)
        if (e.depth() == 0 && isInside(*first(tree, keys), e))
            popover = e;
    ASSERT_TRUE(popover);
    // A focus that comes in a control's first moments on screen is the
    // window placing it, which shows no ring (KeyboardNavigationFocus): the
    // user's first Tab comes after that.
    run->waitUntil([] { return false; }, 2 * KeyboardNavigationFocusSettleMs);
    // The popover grows downwards as its sections fill (the badges are read
    // after the month): its stops are looked for below where it ended.
    const QRect area = box(*popover).adjusted(0, 0, 0, box(*popover).height());
    const std::vector<std::pair<ReadElement, int>> stops = ringsOfARound(area, area.left(), QStringLiteral("popover"), area);
    ASSERT_FALSE(stops.empty()) << "no stop in the popover";
    for (const auto& [stop, ring] : stops) {
        const int threshold = (box(stop).width() + box(stop).height()) / 3;
        std::printf("[ ring     ] %5d of %4d  %s\n", ring, threshold, where(stop).toStdString().c_str());
        EXPECT_GE(ring, threshold) << "popover: no ring around " << where(stop).toStdString();
    }
    EXPECT_TRUE(std::any_of(stops.begin(), stops.end(), [&](const auto& s) { return keys(s.first); })) << "Tab does not reach the keys row";
    EXPECT_TRUE(std::any_of(stops.begin(), stops.end(), [&](const auto& s) { return band(s.first); }))
        << "Tab does not reach the month's challenge";
    EXPECT_TRUE(std::any_of(stops.begin(), stops.end(), [&](const auto& s) { return loginHint(s.first); }))
        << "Tab does not reach the Open at Login row";
    EXPECT_TRUE(std::any_of(stops.begin(), stops.end(), [&](const auto& s) { return s.first.name() == QStringLiteral("Open Stridelog"); }))
        << "Tab does not reach the footer";
    // From the first control down, as the popover reads.
    for (size_t i = 1; i < stops.size(); ++i)
        EXPECT_TRUE(readsAfter(box(stops[i - 1].first), box(stops[i].first)))
            << where(stops[i].first).toStdString() << "\n  is reached after " << where(stops[i - 1].first).toStdString();
}

// The crash reporter at the start after a crash: its stops ring as the
// program's own do, the logs switch (before and after Space) and Don't Send
// among them.
TEST_F(ProgramScreenReaderRingRounds, TheCrashReportersStopsShowTheirRings)
{
    ASSERT_TRUE(user.problem().isEmpty()) << user.problem().toStdString();
    QSettings(settingsFile(user.home), QSettings::IniFormat).setValue(QStringLiteral("menuBarHintShown"), true);
    QProcessEnvironment environment = accessibleEnvironment(user.home);
    environment.insert(QStringLiteral("STRIDELOG_INGEST_KEY"), QStringLiteral("orv_pk_") + QString(32, u'a'));
    // Nothing is sent in this test: no service listens there.
    environment.insert(QStringLiteral("STRIDELOG_SUPPORT_URL"), QStringLiteral("http://127.0.0.1:9"));
    environment.insert(QStringLiteral("STRIDELOG_ALLOW_LOOPBACK_HTTP"), QStringLiteral("1"));
    {
        QProcessEnvironment crashing = environment;
        leaveCrashSignalsToTheProgram(crashing);
        ProgramRun first(crashing, {});
        // The running kit keeps the program's standard error in its own log.
        first.readCapturedStandardError(user.home.dataFolder() + QStringLiteral("/ORVCoreKit/Logs/app.log"));
        ASSERT_TRUE(first.waitForLog(QStringLiteral("launched"), kPatienceMs)) << first.log().toStdString();
        first.signal(SIGSEGV);
        ASSERT_TRUE(first.waitForExit().has_value());
    }
    run = std::make_unique<ProgramRun>(environment, QStringList {});
    run->readCapturedStandardError(user.home.dataFolder() + QStringLiteral("/ORVCoreKit/Logs/app.log"));
    ASSERT_TRUE(run->waitForLog(QStringLiteral("launched"), kPatienceMs)) << run->log().toStdString();
    reader = std::make_unique<ScreenReaderView>(run->processId());
    const Match isReporter = [](const ReadElement& e) { return e.depth() == 0 && e.name().startsWith(QStringLiteral("Stridelog Crash Reporter")); };
    const Match logs = [](const ReadElement& e) { return e.name().startsWith(QStringLiteral("Stridelog logs")) && e.has(QStringLiteral("focusable")); };
    const std::vector<ReadElement> tree = waitForTree([&](const std::vector<ReadElement>& t) { return first(t, isReporter) && first(t, logs); });
    const std::optional<ReadElement> reporter = first(tree, isReporter);
    ASSERT_TRUE(reporter && first(tree, logs)) << ScreenReaderView::describe(tree).toStdString();
    giveKeyboard(reporter);
    run->waitUntil([] { return false; }, 2 * KeyboardNavigationFocusSettleMs);
    const QRect area = box(*reporter);
    std::vector<std::pair<ReadElement, int>> stops = ringsOfARound(area, area.left(), QStringLiteral("reporter"), area);
    ASSERT_FALSE(stops.empty()) << "no stop in the reporter";
    const auto named = [](const char* name) {
        return Match([name](const ReadElement& e) { return e.name().startsWith(QString::fromUtf8(name)); });
    };
    const Match dontSend = [](const ReadElement& e) { return e.name() == QStringLiteral("Don't Send"); };
    // The switch's ring runs round the switch alone, within its row: a third
    // of the row's sides, as for every stop. Round Don't Send the whole
    // ring: the style's faint dotted frame alone already has a third. The
    // checkbox with its label, the policy link and the row that opens what
    // is sent: a third, each by its name.
    const std::pair<Match, int> rung[] = { { logs, 3 }, { dontSend, 1 },
        { named("Send crash reports automatically"), 3 }, { named("Privacy Policy"), 3 },
        { named("See exactly what"), 3 } };
    for (const auto& [stopNamed, part] : rung) {
        const auto stop = std::find_if(stops.begin(), stops.end(), [&](const auto& s) { return stopNamed(s.first); });
        ASSERT_NE(stop, stops.end()) << "Tab does not reach it";
        const int threshold = (box(stop->first).width() + box(stop->first).height()) / part;
        std::printf("[ ring     ] %5d of %4d  %s\n", stop->second, threshold, where(stop->first).toStdString().c_str());
        EXPECT_GE(stop->second, threshold) << "reporter: no ring around " << where(stop->first).toStdString();
    }
    // The email field: the reader's box is its editor, the field's frame
    // lies 11 and 7 points round it and draws its own accent edge when
    // focused; the ring runs outside that frame, a third of its sides.
    const Match email = named("Email, if you");
    ASSERT_TRUE(tabTo(email)) << "Tab does not reach the email field";
    {
        const std::optional<ReadElement> onEmail = reader->focused();
        ASSERT_TRUE(onEmail);
        const QRect frame = box(*onEmail).adjusted(-11, -7, 11, 7);
        const int threshold = (frame.width() + frame.height()) / 3;
        int ring = 0;
        run->waitUntil([&] { return (ring = ringPixelsOutside(user.screen, frame)) >= threshold; }, kFocusMoveMs);
        ringShot(user.screen, frame, QStringLiteral("reporter-email-frame"));
        std::printf("[ ring     ] %5d of %4d  outside the frame of %s\n", ring, threshold, where(*onEmail).toStdString().c_str());
        EXPECT_GE(ring, threshold) << "reporter: no ring around the email field's frame";
    }
    // Space on the switch: its ring stays.
    ASSERT_TRUE(tabTo(logs)) << "Tab does not come back to the logs switch";
    const std::optional<ReadElement> onLogs = reader->focused();
    ASSERT_TRUE(onLogs);
    user.keyboard.press("space");
    const int threshold = (box(*onLogs).width() + box(*onLogs).height()) / 3;
    int ring = 0;
    EXPECT_TRUE(run->waitUntil([&] {
        const std::optional<ReadElement> now = first(reader->tree(), logs);
        return now && (ring = ringPixels(user.screen, box(*now))) >= threshold;
    }, kFocusMoveMs)) << "after Space the logs switch shows no ring: " << ring << " of " << threshold;
}

// Space on a settings switch builds the pane again: the switch built anew
// keeps the keys and the ring the old one showed.
TEST_F(ProgramScreenReaderStopsTest, ASwitchKeepsItsRingWhenUsed)
{
    ASSERT_NO_FATAL_FAILURE(start({ QStringLiteral("stridelog://open?tab=today") }));
    ASSERT_NO_FATAL_FAILURE(openSettingsPane(QStringLiteral("General")));
    const auto shortNumbers = roleNamed(QStringLiteral("check box"), QStringLiteral("Short numbers"));
    std::vector<ReadElement> tree = waitFor(shortNumbers);
    const std::optional<ReadElement> window = first(tree, [](const ReadElement& e) {
        return e.depth() == 0 && e.name().startsWith(QStringLiteral("Settings"));
    });
    ASSERT_TRUE(window) << ScreenReaderView::describe(tree).toStdString();
    giveKeyboard(window);
    ASSERT_TRUE(tabTo(shortNumbers)) << "could not put the focus on Short numbers";
    std::optional<ReadElement> focus = reader->focused();
    ASSERT_TRUE(focus);
    const std::optional<ReadElement> was = first(reader->tree(), shortNumbers);
    ASSERT_TRUE(was);
    const bool wasChecked = was->has(QStringLiteral("checked"));
    const int threshold = (box(*focus).width() + box(*focus).height()) / 3;
    ASSERT_TRUE(run->waitUntil([&] { return ringPixels(user.screen, box(*focus)) >= threshold; }, kFocusMoveMs))
        << "no ring after Tab: " << ringPixels(user.screen, box(*focus));
    ASSERT_TRUE(run->waitUntil([&] { return (focus = reader->focused()) && shortNumbers(*focus); }, kFocusMoveMs))
        << "the keys are not on the switch: " << (focus ? focus->line() : QString()).toStdString();
    user.keyboard.press("space");
    std::optional<ReadElement> now;
    ASSERT_TRUE(run->waitUntil([&] {
        now = first(reader->tree(), shortNumbers);
        return now && now->has(QStringLiteral("checked")) != wasChecked;
    }, kFocusMoveMs)) << "Space did not flip the switch: " << (now ? now->line() : QString()).toStdString();
    ASSERT_TRUE(run->waitUntil([&] { return (now = reader->focused()) && shortNumbers(*now); }, kFocusMoveMs))
        << "the switch lost the keys: " << (now ? now->line() : QString()).toStdString();
    int ring = 0;
    run->waitUntil([&] { return (ring = ringPixels(user.screen, box(*now))) >= threshold; }, 3000);
    ringShot(user.screen, box(*now), QStringLiteral("settings-short-numbers-after-space"));
    EXPECT_GE(ring, threshold) << "the ring went with the rebuild: " << where(*now).toStdString();
}

// A reader speaks a page tab without the list it is in: Tab into the
// Settings tab bar lands on the selected tab, which says the bar's name as
// its description; an arrow within the bar says the next tab alone.
TEST_F(ProgramScreenReaderStopsTest, ATabListSaysItsNameOnEntry)
{
    ASSERT_NO_FATAL_FAILURE(start({ QStringLiteral("stridelog://open?tab=today") }));
    ASSERT_NO_FATAL_FAILURE(openSettingsPane(QStringLiteral("General")));
    std::vector<ReadElement> tree = waitFor(roleNamed(QStringLiteral("check box"), QStringLiteral("Short numbers")));
    const std::optional<ReadElement> window = first(tree, [](const ReadElement& e) {
        return e.depth() == 0 && e.name().startsWith(QStringLiteral("Settings"));
    });
    ASSERT_TRUE(window) << ScreenReaderView::describe(tree).toStdString();
    FocusWatch watch(run->processId());
    ASSERT_TRUE(watch.isReady());
    giveKeyboard(window);
    const auto isTab = [](const ReadElement& e) { return e.role() == QStringLiteral("page tab"); };
    std::vector<ReadElement> heard;
    const auto listen = [&] {
        for (const ReadElement& e : watch.taken())
            heard.push_back(e);
    };
    // Each Tab until a tab is heard; the bar itself is heard first, its tab
    // a moment after.
    for (int i = 0; i < kMostTabs && std::none_of(heard.begin(), heard.end(), isTab); ++i) {
        const size_t was = heard.size();
        user.keyboard.press("Tab");
        run->waitUntil([&] {
            listen();
            return heard.size() > was && heard.back().role() != QStringLiteral("page tab list");
        }, kFocusMoveMs);
    }
    const auto entry = std::find_if(heard.begin(), heard.end(), isTab);
    ASSERT_NE(entry, heard.end()) << "Tab never reached a tab";
    std::printf("[ entry    ] %s\n", entry->line().toStdString().c_str());
    tree = reader->tree();
    const std::optional<ReadElement> bar = first(tree, [](const ReadElement& e) {
        return e.role() == QStringLiteral("page tab list") && e.has(QStringLiteral("focused"));
    });
    ASSERT_TRUE(bar) << ScreenReaderView::describe(tree).toStdString();
    EXPECT_FALSE(bar->name().isEmpty()) << bar->line().toStdString();
    EXPECT_EQ(entry->name(), QStringLiteral("General"));
    EXPECT_TRUE(entry->has(QStringLiteral("selected"))) << entry->line().toStdString();
    EXPECT_EQ(entry->description(), bar->name()) << "entering the bar, its tab says nothing of it: " << entry->line().toStdString();
    // Within the bar its name is not said again.
    const size_t was = heard.size();
    user.keyboard.press("Right");
    ASSERT_TRUE(run->waitUntil([&] {
        listen();
        return heard.size() > was && isTab(heard.back()) && heard.back().name() != entry->name();
    }, kFocusMoveMs)) << "Right moved to no other tab";
    std::printf("[ arrow    ] %s\n", heard.back().line().toStdString().c_str());
    EXPECT_TRUE(heard.back().description().isEmpty()) << heard.back().line().toStdString();
    const std::optional<ReadElement> left = first(reader->tree(), roleNamed(QStringLiteral("page tab"), entry->name()));
    ASSERT_TRUE(left);
    EXPECT_TRUE(left->description().isEmpty()) << "the tab the keys left still names the bar: " << left->line().toStdString();
}

// The Widgets page holds no control: its step cards are stops of Tab, and
// the keys bring the last of them into the window.
TEST_F(ProgramScreenReaderStopsTest, TheWidgetsStepsTakeTheKeys)
{
    ASSERT_NO_FATAL_FAILURE(start({ QStringLiteral("stridelog://open?tab=today") }));
    const auto entry = roleNamed(QStringLiteral("push button"), QStringLiteral("Widgets"));
    std::vector<ReadElement> tree = waitFor(entry);
    ASSERT_TRUE(press(*reader, *first(tree, entry)));
    tree = waitFor([](const ReadElement& e) { return e.name().startsWith(QStringLiteral("Widgets refresh")); });
    giveKeyboard(largestWindow(tree));
    const std::optional<ReadElement> window = largestWindow(reader->tree());
    ASSERT_TRUE(window);
    const std::vector<ReadElement> round = tabRound();
    const auto card = std::find_if(round.begin(), round.end(), [](const ReadElement& e) { return e.name() == QStringLiteral("In your panel"); });
    ASSERT_NE(card, round.end()) << "no stop on the steps";
    EXPECT_TRUE(std::any_of(round.begin(), round.end(), [](const ReadElement& e) { return e.name() == QStringLiteral("On the desktop"); }));
    // Focused again: in the window, whole.
    std::optional<ReadElement> focus;
    for (int i = 0; i < kMostTabs && !(focus && focus->name() == card->name()); ++i)
        focus = tab();
    ASSERT_TRUE(focus);
    std::optional<ReadElement> now;
    EXPECT_TRUE(run->waitUntil([&] {
        now = first(reader->tree(), [&](const ReadElement& e) { return e.name() == card->name() && e.has(QStringLiteral("focused")); });
        return now && box(*window).contains(box(*now));
    }, kFocusMoveMs)) << (now ? where(*now) : QStringLiteral("not showing")).toStdString() << " is not in the window " << where(*window).toStdString();
    if (now) {
        const int threshold = (box(*now).width() + box(*now).height()) / 3;
        int ring = 0;
        run->waitUntil([&] { return (ring = ringPixels(user.screen, box(*now))) >= threshold; }, 3000);
        ringShot(user.screen, box(*now), QStringLiteral("widgets-steps-card"));
        EXPECT_GE(ring, threshold) << "no ring around " << where(*now).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, ProgramScreenReaderRingTest,
    testing::Values(RingCase { "today", "today", "", "Counting started" },
        RingCase { "history", "history", "", "Previous" },
        RingCase { "settings", "today", "General", "Short numbers" }),
    [](const testing::TestParamInfo<RingCase>& info) { return std::string(info.param.label); });

// --- What the bridge complains of

class ProgramScreenReaderWalkTest : public ProgramScreenReaderStopsTest, public testing::WithParamInterface<const char*> { };

// A reader walking every page's tree makes the program warn of nothing:
// each element a list or table holds is one its parent can place.
TEST_P(ProgramScreenReaderWalkTest, AWalkOfThePageWarnsOfNothing)
{
    ASSERT_NO_FATAL_FAILURE(seedStore(user.home, 60));
    const QString tab = QString::fromLatin1(GetParam());
    ASSERT_NO_FATAL_FAILURE(start({ QStringLiteral("stridelog://open?tab=") + tab }));
    const std::vector<ReadElement> tree = waitFor([](const ReadElement& e) { return e.role() == QStringLiteral("heading"); });
    ASSERT_FALSE(tree.empty());
    for (int i = 0; i < 2; ++i)
        reader->tree();
    const QStringList lines = run->log().split(QLatin1Char('\n'));
    int warnings = 0;
    for (const QString& line : lines)
        if (line.contains(QStringLiteral("QAccessibleTable")) && ++warnings <= 5)
            ADD_FAILURE() << tab.toStdString() << ": " << line.toStdString();
    EXPECT_EQ(warnings, 0) << tab.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Pages, ProgramScreenReaderWalkTest,
    testing::Values("today", "history", "heatmap", "keyboard", "scroll", "lifetime", "challenges"),
    [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// --- Windows and what they are named

// Choose Day… on the heat map's period menu, as a keyboard user opens it:
// the keys on the pill, Down opens its menu, Down to the second entry
// (Today, Choose Day…, Last 7 Days, Last 30 Days), Return; the tree once
// the dialog is up.
std::vector<ReadElement> openChooseDay(UserDesktop& user, const std::function<std::vector<ReadElement>(const Match&)>& waitFor)
{
    const auto table = [](const ReadElement& e) { return e.role() == QStringLiteral("table"); };
    user.keyboard.press("Down");
    for (const char* key : { "Down", "Down", "Return" }) {
        QThread::msleep(300);
        user.keyboard.press(key);
    }
    return waitFor(table);
}

// The Choose Day… dialog is a window named by what it is for, and its days
// read as dates (not bare numbers); walking it warns of nothing.
TEST_F(ProgramScreenReaderStopsTest, ChooseDayIsANamedWindowOfDates)
{
    ASSERT_NO_FATAL_FAILURE(seedStore(user.home, 60));
    ASSERT_NO_FATAL_FAILURE(start({ QStringLiteral("stridelog://open?tab=heatmap") }));
    const auto period = [](const ReadElement& e) { return e.name() == QStringLiteral("Period") && e.has(QStringLiteral("focusable")); };
    giveKeyboard(largestWindow(waitFor(period)));
    ASSERT_TRUE(tabTo(period)) << "Tab does not reach the Period picker";
    FocusWatch opening(run->processId());
    ASSERT_TRUE(opening.isReady());
    const std::vector<ReadElement> tree = openChooseDay(user, [&](const Match& m) { return waitFor(m); });
    std::printf("%s", ScreenReaderView::describe(tree).toStdString().c_str());
    // Opened, it tells the day the keys are on, as a date.
    static const QRegularExpression aDate(QStringLiteral("\\d{4}"));
    std::vector<ReadElement> told;
    run->waitUntil([&] {
        for (const ReadElement& e : opening.taken())
            told.push_back(e);
        return !told.empty() && told.back().role() == QStringLiteral("table cell");
    }, kFocusMoveMs);
    QString said;
    for (const ReadElement& e : told)
        said += QStringLiteral("\n  ") + e.line();
    std::printf("[ opening  ] %s\n", said.toStdString().c_str());
    ASSERT_FALSE(told.empty()) << "the opening is told nothing";
    EXPECT_EQ(told.back().role(), QStringLiteral("table cell")) << "the day is not told on opening:" << said.toStdString();
    EXPECT_TRUE(aDate.match(told.back().name()).hasMatch()) << told.back().line().toStdString();
    const std::optional<ReadElement> table = first(tree, [](const ReadElement& e) { return e.role() == QStringLiteral("table"); });
    ASSERT_TRUE(table) << ScreenReaderView::describe(tree).toStdString();
    // The dialog: the window holding the table.
    std::optional<ReadElement> window;
    for (const ReadElement& e : tree)
        if (e.depth() == 0 && isInside(*table, e))
            window = e;
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->name().trimmed().isEmpty()) << "a nameless window: " << window->line().toStdString();
    int cells = 0;
    static const QRegularExpression bare(QStringLiteral("^\\d+$"));
    for (const ReadElement& e : tree) {
        if (e.role() != QStringLiteral("table cell") || !isInside(e, *table) || e.name().isEmpty())
            continue;
        ++cells;
        EXPECT_FALSE(bare.match(e.name()).hasMatch()) << "a day read as a bare number: " << e.line().toStdString();
    }
    EXPECT_GT(cells, 27);
    // An arrow key moves to another day: the one a reader hears is a date.
    FocusWatch watch(run->processId());
    ASSERT_TRUE(watch.isReady());
    std::vector<ReadElement> heard;
    for (int tries = 0; tries < 5 && heard.empty(); ++tries) {
        user.keyboard.press(tries % 2 ? "Right" : "Left");
        run->waitUntil([&] { return !(heard = watch.taken()).empty(); }, 2000);
    }
    ASSERT_FALSE(heard.empty()) << "an arrow key moved no day a reader hears";
    std::printf("[ heard    ] %s\n", heard.back().line().toStdString().c_str());
    EXPECT_EQ(heard.back().role(), QStringLiteral("table cell")) << heard.back().line().toStdString();
    EXPECT_FALSE(bare.match(heard.back().name()).hasMatch()) << heard.back().line().toStdString();
    const QStringList lines = run->log().split(QLatin1Char('\n'));
    int warnings = 0;
    for (const QString& line : lines)
        if (line.contains(QStringLiteral("QAccessibleTable")) && ++warnings <= 5)
            ADD_FAILURE() << line.toStdString();
    EXPECT_EQ(warnings, 0);
}

// --- The sidebar as a reader hears it

// With the keys on the sidebar's list, Ctrl+2 and Down each tell the page
// they open, once, as the list's row: not the list again ("Sections. List
// with 7 items.") nor the row twice.
TEST_F(ProgramScreenReaderStopsTest, TheSidebarTellsThePageItOpensOnce)
{
    ASSERT_NO_FATAL_FAILURE(seedStore(user.home, 60));
    ASSERT_NO_FATAL_FAILURE(start({ QStringLiteral("stridelog://open?tab=today") }));
    const auto list = [](const ReadElement& e) { return e.role() == QStringLiteral("list") && e.name() == QStringLiteral("Sections"); };
    const auto row = [](const QString& page) {
        return [page](const ReadElement& e) { return e.role() == QStringLiteral("list item") && e.name().startsWith(page); };
    };
    std::vector<ReadElement> tree = waitFor(row(QStringLiteral("Today")));
    giveKeyboard(largestWindow(tree));
    ASSERT_TRUE(tabTo([&](const ReadElement& e) { return list(e) || row(QStringLiteral("Today"))(e); })) << "Tab does not reach the sidebar";
    FocusWatch watch(run->processId());
    ASSERT_TRUE(watch.isReady());
    const auto hear = [&](const char* key, const QStringList& modifiers, const QString& page) {
        std::vector<ReadElement> heard;
        user.keyboard.press(key, modifiers);
        run->waitUntil([&] {
            for (const ReadElement& e : watch.taken())
                heard.push_back(e);
            return std::any_of(heard.begin(), heard.end(), row(page));
        }, kFocusMoveMs);
        // What else comes with it, once the page is built.
        run->waitUntil([&] { return first(reader->tree(), [](const ReadElement& e) { return e.role() == QStringLiteral("heading"); }).has_value(); }, kPatienceMs);
        run->waitUntil([&] {
            const std::vector<ReadElement> more = watch.taken();
            heard.insert(heard.end(), more.begin(), more.end());
            return false;
        }, 1500);
        return heard;
    };
    // The program learns of the new listener a moment after it asks: a
    // first move may go unheard; Down and Up until one is.
    bool ready = false;
    for (int tries = 0; tries < 5 && !ready; ++tries) {
        user.keyboard.press("Down");
        ready = run->waitUntil([&] { return !watch.taken().empty(); }, 2000);
        user.keyboard.press("Up");
        run->waitUntil([&] { return false; }, 500);
        watch.taken();
    }
    ASSERT_TRUE(ready) << "no move of the list is heard";
    for (const auto& [key, modifiers, page] : { std::tuple { "2", QStringList { QStringLiteral("Control_L") }, QStringLiteral("History") },
             std::tuple { "Down", QStringList {}, QStringLiteral("Heat Map") }, std::tuple { "Up", QStringList {}, QStringLiteral("History") } }) {
        const std::vector<ReadElement> heard = hear(key, modifiers, page);
        QString said;
        for (const ReadElement& e : heard)
            said += QStringLiteral("\n  ") + e.line();
        std::printf("[ heard    ] %s:%s\n", key, said.toStdString().c_str());
        EXPECT_EQ(std::count_if(heard.begin(), heard.end(), row(page)), 1) << key << ": the page is not told once:" << said.toStdString();
        EXPECT_FALSE(std::any_of(heard.begin(), heard.end(), list)) << key << ": the list is told again:" << said.toStdString();
    }
}

// A page chosen by its keys with the focus elsewhere than on the sidebar's
// list (a pinned entry, a page's tab bar, a page's button) is told too: the
// keys go to the sidebar's entry of that page, which a reader says, and not
// to the list alone.
struct PageKeyCase {
    const char* label;
    const char* tab;
    // The control the keys are on when the page's keys are pressed.
    const char* role;
    const char* name;
    const char* key;
    // The page's entry as a reader names it (its start).
    const char* page;
};

class ProgramScreenReaderPageKeysTest : public ProgramScreenReaderStopsTest, public testing::WithParamInterface<PageKeyCase> { };

TEST_P(ProgramScreenReaderPageKeysTest, ThePageChosenIsToldWhereverTheFocusIs)
{
    const PageKeyCase& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(seedStore(user.home, 60));
    ASSERT_NO_FATAL_FAILURE(countChallengesFromTheFirstDay(user.home));
    ASSERT_NO_FATAL_FAILURE(start({ QStringLiteral("stridelog://open?tab=") + QLatin1String(row.tab) }));
    const auto on = [&](const ReadElement& e) {
        return e.role() == QLatin1String(row.role) && e.name().startsWith(QLatin1String(row.name));
    };
    std::vector<ReadElement> tree = waitFor(on);
    giveKeyboard(largestWindow(tree));
    ASSERT_TRUE(tabTo(on)) << "Tab does not reach " << row.name;
    FocusWatch watch(run->processId());
    ASSERT_TRUE(watch.isReady());
    // The program learns of the new listener a moment after it asks: a
    // Tab there and back until one is heard.
    bool ready = false;
    for (int tries = 0; tries < 5 && !ready; ++tries) {
        user.keyboard.press("Tab");
        ready = run->waitUntil([&] { return !watch.taken().empty(); }, 2000);
        user.keyboard.press("Tab", { QStringLiteral("Shift_L") });
        run->waitUntil([&] { return on(*reader->focused()); }, 2000);
        watch.taken();
    }
    ASSERT_TRUE(ready) << "no Tab is heard";
    ASSERT_TRUE(reader->focused() && on(*reader->focused())) << "the keys are not back on " << row.name;
    const auto page = [&](const ReadElement& e) {
        return (e.role() == QStringLiteral("list item") || e.role() == QStringLiteral("push button"))
            && e.name().startsWith(QLatin1String(row.page));
    };
    std::vector<ReadElement> heard;
    user.keyboard.press(row.key, { QStringLiteral("Control_L") });
    run->waitUntil([&] {
        for (const ReadElement& e : watch.taken())
            heard.push_back(e);
        return std::any_of(heard.begin(), heard.end(), page);
    }, kFocusMoveMs);
    QString said;
    for (const ReadElement& e : heard)
        said += QStringLiteral("\n  ") + e.line();
    std::printf("[ heard    ] Ctrl+%s from %s:%s\n", row.key, row.name, said.toStdString().c_str());
    if (const std::optional<ReadElement> now = reader->focused())
        std::printf("[ focus    ] %s in %s\n", now->line().toStdString().c_str(), user.screen.titles().join(u'|').toStdString().c_str());
    EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), page)) << "the page chosen is not told:" << said.toStdString();
    EXPECT_TRUE(heard.empty() || page(heard.back())) << "the page is not the last thing told:" << said.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Program, ProgramScreenReaderPageKeysTest,
    testing::Values(PageKeyCase { "fromWidgets", "today", "push button", "Widgets", "2", "History" },
        PageKeyCase { "fromChallengesTabs", "challenges", "page tab", "", "3", "Heat Map" },
        PageKeyCase { "fromAPageButton", "today", "push button", "Previous day", "comma", "Settings" }),
    [](const auto& info) { return std::string(info.param.label); });

// --- Buttons named by what they act on

struct NamedCase {
    const char* label;
    // The settings pane opened first, or empty for Today.
    const char* pane;
    // The buttons as a reader names them.
    std::vector<const char*> names;
};

class ProgramScreenReaderNamedTest : public ProgramScreenReaderStopsTest, public testing::WithParamInterface<NamedCase> { };

// A button whose title is a bare verb ("Open", "Show…") is read with what
// it acts on; none is read by the verb alone.
TEST_P(ProgramScreenReaderNamedTest, ButtonsSayWhatTheyActOn)
{
    const NamedCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(start({ QStringLiteral("stridelog://open?tab=today") }));
    if (*c.pane) {
        ASSERT_NO_FATAL_FAILURE(openSettingsPane(QString::fromLatin1(c.pane)));
    }
    const QString wanted = QString::fromUtf8(c.names.front());
    const std::vector<ReadElement> tree = waitFor(roleNamed(QStringLiteral("push button"), wanted));
    std::printf("%s", ScreenReaderView::describe(tree).toStdString().c_str());
    for (const char* name : c.names)
        EXPECT_TRUE(first(tree, roleNamed(QStringLiteral("push button"), QString::fromUtf8(name)))) << c.label << ": no button " << name;
    for (const ReadElement& e : tree)
        for (const char* bare : { "Open", "Show Again", "Show…", "Turn On…" })
            EXPECT_NE(e.name(), QString::fromUtf8(bare)) << c.label << ": " << e.line().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Panes, ProgramScreenReaderNamedTest,
    testing::Values(NamedCase { "today", "", { "Turn On Keyboard Counting…" } },
        NamedCase { "about", "About", { "Acknowledgments, Open", "Welcome screens, Show Again" } },
        NamedCase { "updates", "Updates", { "What’s New, Show…" } }),
    [](const testing::TestParamInfo<NamedCase>& info) { return std::string(info.param.label); });

// --- Texts read as texts

struct TextCase {
    const char* label;
    const char* tab;
    // The sidebar entry or the section pressed first, or empty.
    const char* open;
    // An element whose name starts with this shows the page is built.
    const char* ready;
};

class ProgramScreenReaderTextTest : public ProgramScreenReaderStopsTest, public testing::WithParamInterface<TextCase> { };

// A text the page shows is read as a label (static text), not as an
// unnamed part of something: nothing on the page is a filler with a name.
TEST_P(ProgramScreenReaderTextTest, ShownTextsAreLabels)
{
    const TextCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(seedStore(user.home, 60));
    ASSERT_NO_FATAL_FAILURE(start({ QStringLiteral("stridelog://open?tab=") + QString::fromLatin1(c.tab) }));
    if (*c.open) {
        const QString open = QString::fromUtf8(c.open);
        const auto entry = [&](const ReadElement& e) {
            return (e.role() == QStringLiteral("push button") || e.role() == QStringLiteral("page tab")) && e.name() == open;
        };
        const std::vector<ReadElement> tree = waitFor(entry);
        const std::optional<ReadElement> found = first(tree, entry);
        ASSERT_TRUE(found) << ScreenReaderView::describe(tree).toStdString();
        ASSERT_TRUE(press(*reader, *found));
    }
    const QString ready = QString::fromUtf8(c.ready);
    const std::vector<ReadElement> tree = waitFor([&](const ReadElement& e) { return e.name().contains(ready); });
    std::printf("%s", ScreenReaderView::describe(tree).toStdString().c_str());
    ASSERT_TRUE(first(tree, [&](const ReadElement& e) { return e.name().contains(ready); })) << c.label;
    // And what it reads says its units in words ("0 feet", not "0 ft"),
    // as the other figures a reader speaks do.
    static const QRegularExpression abbreviated(QStringLiteral("\\d (ft|mi|m|km)\\b"));
    for (const ReadElement& e : tree) {
        if (e.depth() > 0 && e.role() == QStringLiteral("filler")) {
            EXPECT_TRUE(e.name().isEmpty()) << c.label << ": a text read as a filler: " << e.line().toStdString();
        }
        if (e.depth() > 0 && e.role() != QStringLiteral("heading") && e.role() != QStringLiteral("filler")) {
            EXPECT_FALSE(abbreviated.match(e.name()).hasMatch()) << c.label << ": " << e.line().toStdString();
        }
    }
    // The Widgets page: each preview says what the size list beside it
    // says of that size (the medium one: "clicks and keys" where the
    // keyboard can be counted).
    if (QString::fromLatin1(c.label) == QStringLiteral("widgets")) {
        const std::optional<ReadElement> list = first(tree, [](const ReadElement& e) {
            return e.role() == QStringLiteral("list") && e.name().startsWith(QStringLiteral("Small: "));
        });
        ASSERT_TRUE(list) << ScreenReaderView::describe(tree).toStdString();
        int previews = 0;
        for (const ReadElement& e : tree) {
            const qsizetype colon = e.name().indexOf(QStringLiteral(" widget: "));
            if (e.role() != QStringLiteral("image") || colon < 0)
                continue;
            ++previews;
            const QString size = e.name().left(colon);
            const QString detail = e.name().mid(colon + 9);
            EXPECT_TRUE(list->name().contains(size + QStringLiteral(": ") + detail)) << e.line().toStdString() << "\n  beside " << list->line().toStdString();
        }
        EXPECT_EQ(previews, 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, ProgramScreenReaderTextTest,
    testing::Values(TextCase { "today", "today", "", "Counting started" },
        TextCase { "widgets", "today", "Widgets", "Widgets refresh" },
        TextCase { "heatmap", "heatmap", "", "Only where the pointer was" },
        TextCase { "badges", "challenges", "", "January: " },
        TextCase { "month", "challenges", "This Month", " challenge: " }),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.label); });

// --- Return presses

// The headings the page shows (its day among them).
QStringList headings(const std::vector<ReadElement>& tree)
{
    QStringList names;
    for (const ReadElement& e : tree)
        if (e.role() == QStringLiteral("heading"))
            names << e.name();
    return names;
}

// Return on a focused button presses it, as Space does and as the
// desktop's dialogs do: Previous day opens the day before.
TEST_F(ProgramScreenReaderStopsTest, ReturnPressesTheFocusedButton)
{
    ASSERT_NO_FATAL_FAILURE(seedStore(user.home, 60));
    ASSERT_NO_FATAL_FAILURE(start({ QStringLiteral("stridelog://open?tab=today") }));
    const auto previous = roleNamed(QStringLiteral("push button"), QStringLiteral("Previous day"));
    std::vector<ReadElement> tree = waitFor(previous);
    giveKeyboard(largestWindow(tree));
    std::optional<ReadElement> focus;
    for (int i = 0; i < kMostTabs && !(focus && previous(*focus)); ++i)
        focus = tab();
    ASSERT_TRUE(focus && previous(*focus)) << "could not put the focus on Previous day";
    const QStringList before = headings(reader->tree());
    user.keyboard.press("Return");
    QStringList after;
    EXPECT_TRUE(run->waitUntil([&] { return !(after = headings(reader->tree())).isEmpty() && after != before; }, kFocusMoveMs))
        << "Return pressed nothing: " << before.join(QStringLiteral(" | ")).toStdString();
    std::printf("[ return   ] %s -> %s\n", before.join(QStringLiteral(" | ")).toStdString().c_str(),
        after.join(QStringLiteral(" | ")).toStdString().c_str());
}

// Return on the popover's "Open at Login" answers the hint: the row goes,
// and the keys go on to the stop after it, which a reader then says.
TEST_F(ProgramScreenReaderStopsTest, TheAnsweredLoginHintLeavesThePopoverWithTheKeysOnTheNextStop)
{
    ASSERT_NO_FATAL_FAILURE(launchedBefore(user.home));
    ASSERT_NO_FATAL_FAILURE(start({}));
    ASSERT_TRUE(run->waitUntil([&] { return !user.tray.itemService().isEmpty(); }, kPatienceMs));
    QDBusMessage activate = QDBusMessage::createMethodCall(user.tray.itemService(), QStringLiteral("/StatusNotifierItem"),
        QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Activate"));
    activate << 960 << 10;
    QDBusConnection::sessionBus().asyncCall(activate);
    ASSERT_TRUE(run->waitForLog(QStringLiteral("popover shown"), kPatienceMs)) << run->log().toStdString();
    const auto loginHint = [](const ReadElement& e) {
        return e.role() == QStringLiteral("push button") && e.name().endsWith(QStringLiteral(", Open at Login"));
    };
    const std::vector<ReadElement> tree = waitFor(loginHint);
    ASSERT_TRUE(first(tree, loginHint)) << ScreenReaderView::describe(tree).toStdString();
    std::optional<ReadElement> focus;
    for (int i = 0; i < kMostTabs && !(focus && loginHint(*focus)); ++i)
        focus = tab();
    ASSERT_TRUE(focus && loginHint(*focus)) << "Tab does not reach Open at Login";
    user.keyboard.press("Return");
    EXPECT_TRUE(run->waitUntil([&] { return !first(reader->tree(), loginHint); }, kFocusMoveMs))
        << "the answered hint is still shown";
    std::vector<ReadElement> heard;
    EXPECT_TRUE(run->waitUntil([&] {
        for (const ReadElement& e : watch_->taken())
            heard.push_back(e);
        return !heard.empty();
    }, kFocusMoveMs)) << "the keys went nowhere a reader hears";
    if (!heard.empty()) {
        std::printf("[ heard    ] %s\n", heard.back().line().toStdString().c_str());
        EXPECT_FALSE(loginHint(heard.back()));
        EXPECT_FALSE(heard.back().name().isEmpty()) << heard.back().line().toStdString();
    }
    const std::optional<ReadElement> now = reader->focused();
    ASSERT_TRUE(now) << "nothing has the keys";
    EXPECT_EQ(now->role(), QStringLiteral("push button")) << now->line().toStdString();
}

// The popover's keys row, keyboard counting off, is one element: a button
// named by the row, with nothing of the same name beneath it or around it.
TEST_F(ProgramScreenReaderStopsTest, ThePopoverKeysRowIsOneButton)
{
    ASSERT_NO_FATAL_FAILURE(start({}));
    ASSERT_TRUE(run->waitUntil([&] { return !user.tray.itemService().isEmpty(); }, kPatienceMs));
    QDBusMessage activate = QDBusMessage::createMethodCall(user.tray.itemService(), QStringLiteral("/StatusNotifierItem"),
        QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Activate"));
    activate << 960 << 10;
    QDBusConnection::sessionBus().asyncCall(activate);
    ASSERT_TRUE(run->waitForLog(QStringLiteral("popover shown"), kPatienceMs)) << run->log().toStdString();
    const auto keys = [](const ReadElement& e) {
        return e.role() == QStringLiteral("push button") && e.name().startsWith(QStringLiteral("Keys"));
    };
    const std::vector<ReadElement> tree = waitFor(keys);
    std::printf("%s", ScreenReaderView::describe(tree).toStdString().c_str());
    const std::optional<ReadElement> row = first(tree, keys);
    ASSERT_TRUE(row) << ScreenReaderView::describe(tree).toStdString();
    for (const ReadElement& e : tree) {
        if (isInside(e, *row)) {
            ADD_FAILURE() << row->line().toStdString() << "\n  reads again beneath it: " << e.line().toStdString();
        } else if (e.path() != row->path()) {
            EXPECT_NE(e.name(), row->name()) << "a second element of the row's name: " << e.line().toStdString();
        }
    }
}

} // namespace
} // namespace stridelog::test::screenreaderstops
