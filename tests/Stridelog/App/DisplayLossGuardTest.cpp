// Qt's X platform ends the process on a lost display with a warning and then
// exit(1), from the main thread's event dispatch or from the thread whose
// Xlib call met the loss. The guard's ending (the quit flush, the ordered
// shut-down) must run before exit() begins destroying what it uses, and the
// process ends with the ending's code. Each case runs in a child process.
#include "Stridelog/App/DisplayLossGuard.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace stridelog {
namespace {

// What the ending reads: made after the guard, as the launch makes its
// caches, so that exit() destroys it before any handler the guard registered.
const std::string& launchCache()
{
    static const std::string cache(4096, 'c');
    return cache;
}

int storeCounts()
{
    const bool intact = launchCache().size() == 4096 && launchCache().back() == 'c';
    std::fputs(intact ? "counts stored\n" : "the ending ran on destroyed objects\n", stderr);
    return intact ? 0 : 3;
}

enum class Ender { mainThread, otherThread };

struct PlatformEnd {
    const char* name;
    const char* words; // what Qt prints just before its exit(1)
    Ender ender;
    int exitCode;
    const char* stderrPattern;
};

class DisplayLossGuardDeathTest : public ::testing::TestWithParam<PlatformEnd> { };

[[noreturn]] void endAsQtDoes(const char* words)
{
    qWarning("%s", words);
    std::exit(1);
}

TEST_P(DisplayLossGuardDeathTest, QtsEndRunsTheEndingFirst)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const PlatformEnd& end = GetParam();
    EXPECT_EXIT(
        {
            DisplayLossGuard guard(&storeCounts);
            (void)launchCache();
            if (end.ender == Ender::mainThread)
                endAsQtDoes(end.words);
            std::thread xlibCaller([&end]() { endAsQtDoes(end.words); });
            xlibCaller.detach();
            QCoreApplication::exec();
            std::exit(4);
        },
        ::testing::ExitedWithCode(end.exitCode), end.stderrPattern);
}

INSTANTIATE_TEST_SUITE_P(Cases, DisplayLossGuardDeathTest,
    ::testing::Values(
        PlatformEnd { "EventDispatch", "The X11 connection broke (error 1). Did the X11 server die?", Ender::mainThread,
            0, "counts stored" },
        PlatformEnd { "XlibOnAnotherThread", "The X11 connection broke: I/O error (code 1)", Ender::otherThread, 0,
            "counts stored" },
        // Any other warning and exit are the program's own: no ending (the
        // ending would make it 0).
        PlatformEnd { "OtherWarning", "QXcbConnection: XCB error: 3 (BadWindow)", Ender::mainThread, 1,
            "BadWindow" }),
    [](const ::testing::TestParamInfo<PlatformEnd>& info) { return std::string(info.param.name); });

} // namespace
} // namespace stridelog
