// The dock edge of an attached display, from the screen that starts where the
// display starts: the panel's strip of that screen, not of another.
#include "StridelogUI/Foundation/ScreenDockEdges.h"

#include "ActivityModel/Displays/OdometerDisplay.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

OdometerDisplay display(const char* key, QRectF bounds)
{
    OdometerDisplay d;
    d.key = DisplayKey(QString::fromLatin1(key));
    d.bounds = bounds;
    return d;
}

// A laptop panel left of a wide monitor whose bottom panel is 48 pixels high,
// the laptop's dock on its left; a third monitor without a panel.
const std::vector<OdometerDisplay> attached {
    display("uuid:WIDE", QRectF(0, 0, 2560, 1440)),
    display("uuid:LAPTOP", QRectF(-1512, 458, 1512, 982)),
    display("uuid:SIDE", QRectF(2560, 0, 1920, 1080)),
};
const std::vector<ScreenFrames> screens {
    { QRectF(-1512, 458, 1512, 982), QRectF(-1448, 458, 1448, 982) },
    // At a scale factor of 2 the screen keeps its corner and halves its size.
    { QRectF(0, 0, 1280, 720), QRectF(0, 0, 1280, 696) },
    { QRectF(2560, 0, 1920, 1080), QRectF(2560, 32, 1920, 1048) },
};

TEST(ScreenDockEdges, EachDisplayGetsItsOwnScreensPanel)
{
    EXPECT_EQ(ScreenDockEdges::of(DisplayKey(QStringLiteral("uuid:WIDE")), attached, screens), DockEdge::bottom);
    EXPECT_EQ(ScreenDockEdges::of(DisplayKey(QStringLiteral("uuid:LAPTOP")), attached, screens), DockEdge::left);
    // A top panel only: no dock strip.
    EXPECT_EQ(ScreenDockEdges::of(DisplayKey(QStringLiteral("uuid:SIDE")), attached, screens), DockEdge::hidden);
}

TEST(ScreenDockEdges, UnknownDisplaysHaveNoStrip)
{
    // Not attached now (a display seen last week).
    EXPECT_EQ(ScreenDockEdges::of(DisplayKey(QStringLiteral("uuid:GONE")), attached, screens), DockEdge::hidden);
    // Attached, but no screen starts where it does.
    const std::vector<OdometerDisplay> moved { display("uuid:WIDE", QRectF(100, 0, 2560, 1440)) };
    EXPECT_EQ(ScreenDockEdges::of(DisplayKey(QStringLiteral("uuid:WIDE")), moved, screens), DockEdge::hidden);
    EXPECT_EQ(ScreenDockEdges::of(DisplayKey(QStringLiteral("uuid:WIDE")), attached, {}), DockEdge::hidden);
}

TEST(ScreenDockEdges, ReadsTheApplicationsScreens)
{
    const std::vector<ScreenFrames> frames = ScreenDockEdges::current();
    ASSERT_EQ(frames.size(), size_t(QGuiApplication::screens().size()));
    ASSERT_FALSE(frames.empty());
    const QScreen* primary = QGuiApplication::primaryScreen();
    const std::vector<OdometerDisplay> here { display("uuid:HERE", QRectF(primary->geometry())) };
    EXPECT_EQ(ScreenDockEdges::current(DisplayKey(QStringLiteral("uuid:HERE")), here),
        dockEdgeOf(QRectF(primary->geometry()), QRectF(primary->availableGeometry())));
}

} // namespace
