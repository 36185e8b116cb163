// The real `stridelog` on two monitors of different sizes, laid out on the
// test's X server before the start as `xrandr --setmonitor` lays them out
// (one showing part of the screen's output, whose mode is wider, the other
// without an output), driven with XTest motion at 125 events a second and
// still at each turn: each display's metres, its heat-map cells and its
// name come out its own, nothing is added or lost where the pointer
// crosses from one to the other, and a change of the layout while the
// program runs is followed.
#include "Program/ProgramUser.h"

#include "ActivityModel/HeatGrid/HeatGrid.h"

#include "Support/RandRMonitors.h"

#include <QThread>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <map>
#include <optional>
#include <vector>

namespace stridelog::test::displays {
namespace {

using Output = RandRMonitors::Output;

constexpr int kPatienceMs = 90000;

struct Monitor {
    const char* name;
    QRect bounds;
    QSize sizeMM;
    Output output;

    double metresPerPixel() const
    {
        return (sizeMM.width() / 1000.0 / bounds.width() + sizeMM.height() / 1000.0 / bounds.height()) / 2;
    }
    bool contains(QPoint p) const { return bounds.contains(p); }
};

// The server's screen is 1920 x 1080: A shows 1200 x 1080 of it, B stands
// beside A, smaller and with a denser scale.
const Monitor kA { "A", QRect(0, 0, 1200, 1080), QSize(300, 270), Output::screens };
const Monitor kB { "B", QRect(1200, 0, 720, 540), QSize(190, 140), Output::none };

bool layOut(RandRMonitors& monitors, std::initializer_list<Monitor> layout)
{
    for (const Monitor& m : layout)
        if (!monitors.set(QString::fromLatin1(m.name), m.bounds, m.sizeMM, m.output))
            return false;
    return true;
}

// What the store holds of one display.
struct StoredDisplay {
    QString key;
    QSize points;
    double metres = 0;
    std::optional<HeatGrid> movement;
};

// By name; `rows` takes the number of rows.
std::map<QString, StoredDisplay> storedDisplays(const ProgramHome& home, int* rows = nullptr)
{
    std::map<QString, StoredDisplay> out;
    if (rows)
        *rows = 0;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(home.databasePath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return out;
    }
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* statement = nullptr;
    const char* sql = "SELECT d.name, d.key, d.point_width, d.point_height, "
                      "(SELECT coalesce(sum(h.distance_m), 0) FROM hour_bucket h WHERE h.display_id = d.id), "
                      "(SELECT cells FROM heat_day g WHERE g.display_id = d.id AND g.layer = 0 "
                      "ORDER BY g.local_day DESC LIMIT 1) FROM display d";
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            StoredDisplay d;
            const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
            d.key = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
            d.points = QSize(sqlite3_column_int(statement, 2), sqlite3_column_int(statement, 3));
            d.metres = sqlite3_column_double(statement, 4);
            if (sqlite3_column_type(statement, 5) == SQLITE_BLOB) {
                const QByteArray blob(static_cast<const char*>(sqlite3_column_blob(statement, 5)),
                    sqlite3_column_bytes(statement, 5));
                try {
                    d.movement = HeatGridCodec::decode(blob);
                } catch (const HeatGridCodecError&) {
                }
            }
            out[name] = d;
            if (rows)
                ++*rows;
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return out;
}

// Straight legs at 125 motion events a second, a few pixels each, the
// pointer still for a moment at each turn; the pixels each monitor saw.
class Walk {
public:
    Walk(XTestPointer& pointer, QPoint start)
        : m_pointer(pointer)
        , m_at(start)
    {
        m_pointer.moveTo(start.x(), start.y());
        still();
    }

    void to(QPoint target, const std::vector<Monitor>& monitors, int pixelsPerEvent = 3)
    {
        const QPoint from = m_at;
        const double length = std::hypot(target.x() - from.x(), target.y() - from.y());
        const int steps = std::max(1, int(std::ceil(length / pixelsPerEvent)));
        for (int i = 1; i <= steps; ++i) {
            const QPoint next = from + (target - from) * i / steps;
            count(m_at, next, monitors);
            m_pointer.moveTo(next.x(), next.y());
            m_at = next;
            QThread::msleep(8);
        }
        still();
    }
    // A jump the engine does not count (onto a display from far away).
    void jumpTo(QPoint target)
    {
        m_pointer.moveTo(target.x(), target.y());
        m_at = target;
        // Still until the program has sampled the jump alone: a sample that
        // came late under load would take the jump and the walk's first
        // steps as one step, left out whole as a jump, and the walk would
        // come up some pixels short.
        rest();
    }
    // The hand at rest long enough for the program to sample at its resting
    // cadence (two seconds without input).
    void rest() { QThread::msleep(3000); }
    double pixelsOn(const char* name) const
    {
        const auto found = m_pixels.find(QLatin1String(name));
        return found == m_pixels.end() ? 0 : found->second;
    }

private:
    // Axis-aligned legs only: each step's pixels go to the monitor it runs on,
    // split at the border.
    void count(QPoint from, QPoint to, const std::vector<Monitor>& monitors)
    {
        const int samples = 64;
        const double length = std::hypot(to.x() - from.x(), to.y() - from.y());
        for (int s = 0; s < samples; ++s) {
            const double t = (s + 0.5) / samples;
            const QPointF p = QPointF(from) + (QPointF(to) - QPointF(from)) * t;
            for (const Monitor& m : monitors)
                if (QRectF(m.bounds).contains(p))
                    m_pixels[QLatin1String(m.name)] += length / samples;
        }
    }
    void still() { QThread::msleep(300); }

    XTestPointer& m_pointer;
    QPoint m_at;
    std::map<QString, double> m_pixels;
};

// The cell of a point on a monitor's grid, as rows and columns.
QPoint cellOf(const Monitor& m, QPoint p)
{
    const int column = std::min(HeatGrid::columns - 1, (p.x() - m.bounds.x()) * HeatGrid::columns / m.bounds.width());
    const int row = std::min(HeatGrid::rows - 1, (p.y() - m.bounds.y()) * HeatGrid::rows / m.bounds.height());
    return QPoint(column, row);
}

// Every counted cell lies on one of the legs (each leg a run of cells in
// one row or one column), and the cells of the turns are counted.
void expectHeatOnTheLegs(const HeatGrid& grid, const Monitor& m, const std::vector<std::pair<QPoint, QPoint>>& legs,
    const std::vector<QPoint>& turns)
{
    std::vector<QRect> runs;
    for (const auto& [from, to] : legs) {
        const QPoint a = cellOf(m, from);
        const QPoint b = cellOf(m, to);
        runs.push_back(QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
            QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y()))));
    }
    for (const QPoint& turn : turns) {
        const QPoint cell = cellOf(m, turn);
        EXPECT_GT(grid.at(cell.x(), cell.y()), 0) << m.name << " turn " << cell.x() << "," << cell.y();
    }
    for (int row = 0; row < HeatGrid::rows; ++row)
        for (int column = 0; column < HeatGrid::columns; ++column) {
            if (grid.at(column, row) == 0)
                continue;
            const bool onALeg = std::any_of(runs.begin(), runs.end(), [&](const QRect& r) {
                return column >= r.left() && column <= r.right() && row >= r.top() && row <= r.bottom();
            });
            EXPECT_TRUE(onALeg) << m.name << " counts cell " << column << "," << row << " off every leg";
        }
}

TEST(ProgramDisplaysTest, EachDisplaysMetresHeatAndNameAreItsOwnAndCrossingLosesNothing)
{
    RandRMonitors monitors;
    ASSERT_TRUE(monitors.isOpen());
    ASSERT_TRUE(layOut(monitors, { kA, kB }));
    UserDesktop user;
    ASSERT_TRUE(user.problem().isEmpty()) << user.problem().toStdString();
    ProgramHome& home = user.home;
    // Where the walk starts, before the start: the program's first reading.
    user.pointer.moveTo(200, 200);
    ASSERT_TRUE(user.a11y.listenForShown());

    ProgramRun run(accessibleEnvironment(home), { QStringLiteral("stridelog://open?tab=heatmap") });
    ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"), kPatienceMs)) << run.log().toStdString();
    QRect main;
    ASSERT_TRUE(run.waitUntil([&] { return (main = largestWindowOf(user.screen, run)).width() >= 800; }, kPatienceMs))
        << run.log().toStdString();

    // Around a rectangle on A, then (after a jump the engine leaves out)
    // around one on B, then over the border and back.
    const std::vector<Monitor> both { kA, kB };
    const std::vector<std::pair<QPoint, QPoint>> onA { { { 200, 200 }, { 1000, 200 } }, { { 1000, 200 }, { 1000, 800 } },
        { { 1000, 800 }, { 200, 800 } }, { { 200, 800 }, { 200, 200 } } };
    const std::vector<std::pair<QPoint, QPoint>> onB { { { 1300, 100 }, { 1800, 100 } }, { { 1800, 100 }, { 1800, 450 } },
        { { 1800, 450 }, { 1300, 450 } }, { { 1300, 450 }, { 1300, 300 } } };
    const std::vector<QPoint> across { { 1000, 300 }, { 1400, 300 }, { 1000, 300 }, { 1400, 300 } };
    Walk walk(user.pointer, onA.front().first);
    for (const auto& leg : onA)
        walk.to(leg.second, both);
    walk.jumpTo(onB.front().first);
    for (const auto& leg : onB)
        walk.to(leg.second, both);
    for (const QPoint& p : across)
        walk.to(p, both);

    // What the user reads of them: the Heat Map's display picker, opened
    // with a click, lists each display once by the name the store keeps
    // (a monitor showing part of the screen, or one without an output, goes
    // by its RandR name). The pointer gets to the pill in one jump from B,
    // longer than any step the engine counts on A or B, so that the
    // figures stay the walk's.
    const ElementMatch isPicker = named(QStringLiteral("button menu"), { QStringLiteral("Display") });
    const std::optional<AccessibleElement> pill = waitFor(
        user.a11y, run, [&](const AccessibleElement& e) { return isPicker(e) && main.contains(e.extents); },
        kPatienceMs);
    ASSERT_TRUE(pill) << AccessibleScreen::describe(user.a11y.elementsOf(run.processId())).toStdString();
    const QPoint onPill = pill->extents.center();
    ASSERT_GT(std::hypot(onPill.x() - across.back().x(), onPill.y() - across.back().y()),
        std::max({ kA.bounds.width(), kA.bounds.height(), kB.bounds.width(), kB.bounds.height() }) / 3.0)
        << "the pill is too near the walk's end for a jump";
    walk.jumpTo(onPill);
    user.a11y.forgetShown();
    std::vector<AccessibleElement> menu;
    // A click that only brings the window forward opens nothing: the user
    // clicks again, unless the menu is on the screen.
    for (int click = 0; click < 3 && menu.empty(); ++click) {
        const std::vector<QRect> before = user.screen.mappedWindowsOf(run.processId());
        if (std::none_of(before.begin(), before.end(), [&](const QRect& w) { return w != main; }))
            user.pointer.click(1);
        run.waitUntil(
            [&] {
                menu = user.a11y.popupMenusOf(run.processId());
                return std::any_of(menu.begin(), menu.end(), [](const AccessibleElement& e) { return e.depth == 1; });
            },
            20000);
    }
    QStringList entries;
    for (const AccessibleElement& e : menu)
        if (e.depth == 1 && e.role.endsWith(QLatin1String("menu item")))
            entries << e.name;
    const std::string shown = AccessibleScreen::describe(menu).toStdString();
    ASSERT_FALSE(entries.isEmpty()) << "the display picker showed no menu\n" << shown;
    EXPECT_EQ(entries.size(), qsizetype(both.size())) << shown;
    for (const Monitor& m : both)
        EXPECT_EQ(entries.count(QLatin1String(m.name)), 1) << m.name << " in the picker\n" << shown;

    run.signal(SIGTERM);
    ASSERT_EQ(run.waitForExit(), 0) << run.log().toStdString();

    int rows = 0;
    const std::map<QString, StoredDisplay> stored = storedDisplays(home, &rows);
    ASSERT_EQ(rows, 2);
    for (const Monitor& m : both) {
        SCOPED_TRACE(m.name);
        const auto found = stored.find(QLatin1String(m.name));
        ASSERT_NE(found, stored.end()) << "no display stored under its monitor's name";
        const StoredDisplay& d = found->second;
        EXPECT_EQ(d.points, m.bounds.size());
        const double expected = walk.pixelsOn(m.name) * m.metresPerPixel();
        EXPECT_NEAR(d.metres, expected, expected * 0.01) << m.name << ": " << d.metres << " m, expected " << expected;
        ASSERT_TRUE(d.movement) << "no movement grid";
    }
    std::vector<std::pair<QPoint, QPoint>> legsA = onA;
    legsA.push_back({ { 1000, 300 }, { 1199, 300 } });
    std::vector<std::pair<QPoint, QPoint>> legsB = onB;
    legsB.push_back({ { 1200, 300 }, { 1400, 300 } });
    std::vector<QPoint> turnsA { { 1000, 300 } };
    for (const auto& leg : onA)
        turnsA.push_back(leg.second);
    std::vector<QPoint> turnsB { { 1400, 300 } };
    for (const auto& leg : onB)
        turnsB.push_back(leg.second);
    expectHeatOnTheLegs(*stored.at(QStringLiteral("A")).movement, kA, legsA, turnsA);
    expectHeatOnTheLegs(*stored.at(QStringLiteral("B")).movement, kB, legsB, turnsB);
}

// The layout changes under the running program: B goes, C comes where B
// was (smaller, another scale), A is made narrower and the output switches
// to a smaller mode, which the server announces. The program follows while
// it runs: C is a display of its own with its own metres, B keeps what it
// counted and A keeps its key.
TEST(ProgramDisplaysTest, AChangeOfTheLayoutWhileRunningIsFollowed)
{
    RandRMonitors monitors;
    ASSERT_TRUE(monitors.isOpen());
    ASSERT_TRUE(layOut(monitors, { kA, kB }));
    ProgramHome home;
    home.finishOnboarding();
    XTestPointer pointer;
    pointer.moveTo(300, 300);
    ProgramRun run(home);
    ASSERT_TRUE(run.waitForLog(QStringLiteral("launched"), kPatienceMs)) << run.log().toStdString();

    const std::vector<Monitor> before { kA, kB };
    Walk walk(pointer, QPoint(300, 300));
    walk.to(QPoint(900, 300), before);
    walk.jumpTo(QPoint(1300, 200));
    walk.to(QPoint(1700, 200), before);
    // Where the walk on C starts, in a jump the engine leaves out.
    walk.jumpTo(QPoint(1250, 100));
    const double bPixels = walk.pixelsOn("B");

    const Monitor narrowA { "A", QRect(0, 0, 1100, 900), QSize(275, 225), Output::screens };
    const Monitor c { "C", QRect(1200, 0, 400, 500), QSize(100, 130), Output::none };
    ASSERT_TRUE(monitors.remove(QStringLiteral("B")));
    ASSERT_TRUE(layOut(monitors, { narrowA, c }));
    ASSERT_TRUE(monitors.switchMode(QSize(1600, 900)));
    // The next write of the store shows the new layout.
    ASSERT_TRUE(run.waitUntil(
        [&] {
            const std::map<QString, StoredDisplay> now = storedDisplays(home);
            const auto a = now.find(QStringLiteral("A"));
            return now.count(QStringLiteral("C")) && a != now.end() && a->second.points == narrowA.bounds.size();
        },
        kPatienceMs))
        << run.log().toStdString();

    // Each leg on C sets off from rest, briskly: the program, sampling at
    // its resting cadence, wakes at the first motion, so no leg's first
    // stretch is one jump to it (C, 400 x 500, lets a step go no further
    // than 166 pixels; a resting tick may come half a second late).
    const std::vector<Monitor> after { narrowA, c };
    Walk onC(pointer, QPoint(1250, 100));
    for (const QPoint& turn : { QPoint(1550, 100), QPoint(1550, 400), QPoint(1250, 400) }) {
        onC.rest();
        onC.to(turn, after, 6);
    }
    onC.jumpTo(QPoint(300, 500));
    onC.to(QPoint(1000, 500), after);

    run.signal(SIGTERM);
    ASSERT_EQ(run.waitForExit(), 0) << run.log().toStdString();
    int rows = 0;
    const std::map<QString, StoredDisplay> stored = storedDisplays(home, &rows);
    // A narrower A is still A: one row each.
    ASSERT_EQ(rows, 3);
    ASSERT_EQ(stored.size(), 3u);
    const double cExpected = onC.pixelsOn("C") * c.metresPerPixel();
    EXPECT_NEAR(stored.at(QStringLiteral("C")).metres, cExpected, cExpected * 0.01);
    const double bExpected = bPixels * kB.metresPerPixel();
    EXPECT_NEAR(stored.at(QStringLiteral("B")).metres, bExpected, bExpected * 0.01);
    const double aExpected = walk.pixelsOn("A") * kA.metresPerPixel() + onC.pixelsOn("A") * narrowA.metresPerPixel();
    EXPECT_NEAR(stored.at(QStringLiteral("A")).metres, aExpected, aExpected * 0.01);
    EXPECT_NE(stored.at(QStringLiteral("B")).key, stored.at(QStringLiteral("C")).key);
}

} // namespace
} // namespace stridelog::test::displays
