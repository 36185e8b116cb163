// A burst of input no hand makes: 2,000 pointer moves a second for five
// seconds, with clicks, wheel steps and key presses among them. The program
// runs as a user runs it (keyboard counting on, no window open), and every
// click, step and key press must be in its file after it ended.
#include "Program/ProgramRun.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cmath>
#include <csignal>
#include <ctime>

namespace stridelog::test {
namespace {

struct Made {
    int64_t clicks = 0;
    int64_t steps = 0;
    int64_t keys = 0;
};

// Moves every half millisecond on a circle for `seconds`; a left click every
// 100 moves, a wheel step (up and down in turn) every 50, a Shift press every
// 40. Flushed after every slot, synced at the end.
Made drive(double seconds)
{
    Made made;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return made;
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    const long slots = std::lround(seconds * 2000);
    timespec next {};
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (long i = 1; i <= slots; ++i) {
        const double angle = static_cast<double>(i) * 0.002;
        XTestFakeMotionEvent(display, -1, 600 + static_cast<int>(300 * std::cos(angle)),
            500 + static_cast<int>(300 * std::sin(angle)), CurrentTime);
        if (i % 100 == 0) {
            XTestFakeButtonEvent(display, 1, True, CurrentTime);
            XTestFakeButtonEvent(display, 1, False, CurrentTime);
            ++made.clicks;
        }
        if (i % 50 == 0) {
            const unsigned button = (i / 50) % 2 ? 4 : 5;
            XTestFakeButtonEvent(display, button, True, CurrentTime);
            XTestFakeButtonEvent(display, button, False, CurrentTime);
            ++made.steps;
        }
        if (i % 40 == 0 && shift != 0) {
            XTestFakeKeyEvent(display, shift, True, CurrentTime);
            XTestFakeKeyEvent(display, shift, False, CurrentTime);
            ++made.keys;
        }
        XFlush(display);
        next.tv_nsec += 500'000;
        if (next.tv_nsec >= 1'000'000'000) {
            next.tv_nsec -= 1'000'000'000;
            ++next.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
    XSync(display, False);
    XCloseDisplay(display);
    return made;
}

// Clicks, wheel steps (scroll metres back to steps of 40 points on their
// display) and key presses in the file.
Made stored(const QString& path)
{
    Made counts;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return counts;
    }
    const char* sql
        = "SELECT (SELECT coalesce(sum(clicks_left + clicks_right + clicks_other), 0) FROM hour_bucket),"
          " (SELECT CAST(round(coalesce(sum(h.scroll_m / (40 * d.reported_width_mm / 1000.0 / d.point_width)), 0))"
          " AS INTEGER) FROM hour_bucket h JOIN display d ON d.id = h.display_id),"
          " (SELECT coalesce(sum(key_presses), 0) FROM key_hour)";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW) {
        counts.clicks = sqlite3_column_int64(statement, 0);
        counts.steps = sqlite3_column_int64(statement, 1);
        counts.keys = sqlite3_column_int64(statement, 2);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return counts;
}

TEST(ProgramBurstTest, TwoThousandMovesASecondLoseNoClickStepOrKey)
{
    ProgramHome home;
    const QString config = home.root() + QStringLiteral("/home/.config/stridelog");
    ASSERT_TRUE(QDir().mkpath(config));
    QFile settings(config + QStringLiteral("/Stridelog.conf"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[General]\nkeyboardCountingEnabled=true\nhasLaunchedBefore=true\n");
    settings.close();

    ProgramRun run(home);
    ASSERT_TRUE(run.waitForLog(QStringLiteral("counting"))) << run.log().toStdString();
    const Made made = drive(5);
    ASSERT_EQ(made.clicks, 100);
    // The last snapshot shows every click before the program is told to end.
    ASSERT_TRUE(run.waitForLog(QStringLiteral("today: %1 clicks").arg(made.clicks))) << run.log().toStdString();
    run.signal(SIGTERM);
    ASSERT_EQ(run.waitForExit(), 0) << run.log().toStdString();

    const Made counted = stored(home.databasePath());
    EXPECT_EQ(counted.clicks, made.clicks);
    EXPECT_EQ(counted.steps, made.steps);
    EXPECT_EQ(counted.keys, made.keys);
}

} // namespace
} // namespace stridelog::test
