// Displays as the enumerator builds them from the facts RandR reports:
// orientation, keys, mirroring, names and, above all, the scale each display
// gets from the physical size it claims, trustworthy or not.
#include "OdometerPlatform/X11DisplayEnumerator.h"

#include "TestSupport/Eventually.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>

using namespace stridelog;

namespace {

DisplayDescriptor descriptor(uint32_t id, QRectF bounds, QSizeF mm, std::optional<QSizeF> mode = std::nullopt)
{
    DisplayDescriptor d;
    d.id = id;
    d.bounds = bounds;
    d.screenSizeMM = mm;
    d.modePixelSize = mode;
    return d;
}

} // namespace

// Each physical size a display may claim, through the enumerator.
struct ScaleCase {
    const char* name;
    QSizeF boundsPoints;
    QSizeF screenSizeMM;
    ScaleSource expected;
};

class ReportedSizeScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(ReportedSizeScale, FallsBackOnSizesThatCannotBeTrue)
{
    const ScaleCase& c = GetParam();
    auto names = std::make_shared<DisplayNameCache>(nullptr);
    X11DisplayEnumerator enumerator(names, false, [&] {
        return std::vector { descriptor(7, QRectF(QPointF(0, 0), c.boundsPoints), c.screenSizeMM) };
    });
    const DisplayMap map = enumerator.displayMap();
    ASSERT_EQ(map.displays().size(), 1u);
    const OdometerDisplay& display = map.displays().front();
    EXPECT_EQ(display.scale.source, c.expected);
    EXPECT_EQ(display.scale, Odometry::scale(c.boundsPoints, c.screenSizeMM, c.boundsPoints));
    EXPECT_EQ(display.reportedSizeMM, c.screenSizeMM);
    if (c.expected == ScaleSource::fallback) {
        EXPECT_EQ(display.scale, DisplayScale::fallback());
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ReportedSizeScale,
    testing::Values(
        // Xvfb at 96 dpi: a believable monitor.
        ScaleCase { "xvfb96dpi", QSizeF(1920, 1080), QSizeF(508, 286), ScaleSource::reported },
        // Virtual machines and Xvfb without a dpi report nothing.
        ScaleCase { "zeroByZero", QSizeF(1920, 1080), QSizeF(0, 0), ScaleSource::fallback },
        // Some drivers report 1 x 1 mm: thousands of points per inch.
        ScaleCase { "oneByOne", QSizeF(1920, 1080), QSizeF(1, 1), ScaleSource::fallback },
        // Aspect-ratio-only EDIDs read back as 16 x 9 mm.
        ScaleCase { "aspectRatioOnly", QSizeF(1920, 1080), QSizeF(16, 9), ScaleSource::fallback },
        // A television's 1600 x 900 mm at 1024 x 576 is under 20 points per inch.
        ScaleCase { "televisionLowMode", QSizeF(1024, 576), QSizeF(1600, 900), ScaleSource::clamped },
        // The same television at 1920 x 1080 is believable (about 30 ppi).
        ScaleCase { "television", QSizeF(1920, 1080), QSizeF(1600, 900), ScaleSource::reported },
        // The 72-dpi estimate some servers make up from the pixels.
        ScaleCase { "seventyTwoDpiEstimate", QSizeF(1920, 1080), QSizeF(677.2, 381), ScaleSource::fallback },
        // Only one side reported still gives a scale from that side.
        ScaleCase { "widthOnly", QSizeF(1920, 1080), QSizeF(508, 0), ScaleSource::reported }),
    [](const testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

TEST(DisplayDescriptor, QuarterTurnsWithinOneDegree)
{
    const std::pair<double, bool> cases[] = { { 90, true }, { 270, true }, { -90, true }, { 89.5, true },
        { 90.9, true }, { 88.9, false }, { 180, false }, { 0, false }, { qQNaN(), false }, { qInf(), false } };
    for (const auto& [degrees, expected] : cases) {
        DisplayDescriptor d;
        d.rotationDegrees = degrees;
        EXPECT_EQ(d.isQuarterTurned(), expected) << degrees;
    }
}

TEST(DisplayDescriptor, RotatedDisplaySwapsModeAndSizeButKeepsItsKey)
{
    DisplayDescriptor d = descriptor(3, QRectF(0, 0, 1440, 2560), QSizeF(600, 340), QSizeF(2560, 1440));
    d.rotationDegrees = 90;
    EXPECT_EQ(d.pixelSize(), QSizeF(1440, 2560));
    EXPECT_EQ(d.physicalSizeMM(), QSizeF(340, 600));
    EXPECT_EQ(d.key(), DisplayKey::geo(QSizeF(2560, 1440)));

    // Square sizes or square bounds are never swapped.
    DisplayDescriptor square = descriptor(4, QRectF(0, 0, 1000, 1000), QSizeF(600, 340), QSizeF(2560, 1440));
    square.rotationDegrees = 90;
    EXPECT_EQ(square.physicalSizeMM(), QSizeF(600, 340));
    EXPECT_EQ(d.oriented(QSizeF(500, 500)), QSizeF(500, 500));
}

TEST(DisplayDescriptor, KeysFallFromUuidToNumbersToGeometry)
{
    DisplayDescriptor d = descriptor(1, QRectF(0, 0, 1920, 1080), QSizeF(0, 0), QSizeF(3840, 2160));
    EXPECT_EQ(d.key().string, QStringLiteral("geo:3840x2160"));
    d.modePixelSize.reset(); // a mode of 0 pixels is read as no mode
    EXPECT_EQ(d.key().string, QStringLiteral("geo:1920x1080"));
    EXPECT_EQ(d.pixelSize(), QSizeF(1920, 1080));
    d.vendor = 0x10AC;
    d.model = 0xA0C3;
    d.serial = 0;
    EXPECT_EQ(d.key().kind(), DisplayKey::Kind::vms);
    d.uuid = QStringLiteral("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");
    EXPECT_EQ(d.key().kind(), DisplayKey::Kind::uuid);
}

TEST(DisplayEnumerator, MirrorKeepsItsNameAndIsMarkedButNeverAsksForOne)
{
    auto names = std::make_shared<DisplayNameCache>(nullptr);
    names->replace({ { 2, QStringLiteral("Projector") } });
    DisplayDescriptor main = descriptor(1, QRectF(0, 0, 1920, 1080), QSizeF(508, 286));
    DisplayDescriptor mirror = descriptor(2, QRectF(0, 0, 1920, 1080), QSizeF(0, 0));
    mirror.mirrorsDisplay = 1;
    DisplayDescriptor unnamedMirror = descriptor(5, QRectF(0, 0, 1920, 1080), QSizeF(0, 0));
    unnamedMirror.mirrorsDisplay = 1;
    const DisplayMap map = X11DisplayEnumerator::map({ main, mirror, unnamedMirror },
        [&](uint32_t id) { return names->name(id); });
    // The map keeps only the primary; the mirrors are marked secondaries.
    ASSERT_EQ(map.displays().size(), 1u);
    EXPECT_EQ(mirror.display(QStringLiteral("Projector")).isMirroredSecondary, true);

    X11DisplayEnumerator enumerator(names, true, [&] { return std::vector { mirror, unnamedMirror }; });
    enumerator.displayMap();
    EXPECT_TRUE(names->askedIDs().empty());
}

TEST(DisplayEnumerator, AsksForANewDisplaysNameOnceUntilAFullRefresh)
{
    std::atomic<int> reads { 0 };
    std::map<uint32_t, QString> known;
    auto names = std::make_shared<DisplayNameCache>([&] {
        ++reads;
        return known;
    });
    known[9] = QStringLiteral("  DELL U2720Q \n");
    X11DisplayEnumerator enumerator(
        names, true, [] { return std::vector { descriptor(9, QRectF(0, 0, 2560, 1440), QSizeF(597, 336)) }; });

    DisplayMap first = enumerator.displayMap();
    EXPECT_EQ(first.displays().front().name, QStringLiteral("Display"));
    // The refresh runs on the main thread, after the map was answered.
    ASSERT_TRUE(test::eventually([&] { return reads.load() == 1; }));
    EXPECT_EQ(enumerator.displayMap().displays().front().name, QStringLiteral("DELL U2720Q"));

    // A display the name reader does not know is asked for once only.
    known.clear();
    names->refresh(true);
    const int before = reads.load();
    enumerator.displayMap();
    enumerator.displayMap();
    QCoreApplication::processEvents();
    EXPECT_EQ(reads.load(), before + 1);
    EXPECT_EQ(names->askedIDs(), std::set<uint32_t> { 9 });
    names->refresh(true);
    EXPECT_TRUE(names->askedIDs().empty());
}

TEST(DisplayNameCache, BlankNamesAreDroppedAndMarkingCountsOnce)
{
    DisplayNameCache cache(nullptr);
    cache.replace({ { 1, QStringLiteral("   ") }, { 2, QStringLiteral("\tLG TV\n") } });
    EXPECT_EQ(cache.name(1), std::nullopt);
    EXPECT_EQ(cache.name(2), QStringLiteral("LG TV"));
    EXPECT_FALSE(cache.markAsked({ 2 }));
    EXPECT_TRUE(cache.markAsked({ 1, 1, 3 }));
    EXPECT_EQ(cache.askedIDs(), (std::set<uint32_t> { 1, 3 }));
    EXPECT_FALSE(cache.markAsked({ 3 }));
}

TEST(DisplayEnumerator, NoDisplaysGiveAnEmptyMap)
{
    X11DisplayEnumerator enumerator(std::make_shared<DisplayNameCache>(nullptr), true, [] {
        return std::vector<DisplayDescriptor> {};
    });
    EXPECT_TRUE(enumerator.displayMap().isEmpty());
}

// Which name each output goes by, and a laptop panel's in the interface
// language that the application hands over.
struct OutputNameCase {
    const char* name;
    OutputNaming output;
    const char* builtInName;
    const char* expected;
};

class OutputNames : public testing::TestWithParam<OutputNameCase> {};

TEST_P(OutputNames, FollowTheMonitorThenThePanelThenRandR)
{
    const OutputNameCase& c = GetParam();
    EXPECT_EQ(outputName(c.output, QString::fromUtf8(c.builtInName)), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Outputs, OutputNames,
    testing::Values(
        OutputNameCase { "monitorNameWins", { QStringLiteral("DELL U2720Q"), false, QStringLiteral("eDP-1"),
                                                QStringLiteral("eDP-1") },
            "Integrierter Bildschirm", "DELL U2720Q" },
        OutputNameCase { "panelInTheInterfaceLanguage", { QString(), false, QStringLiteral("eDP-1"),
                                                            QStringLiteral("eDP-1") },
            "Integrierter Bildschirm", "Integrierter Bildschirm" },
        OutputNameCase { "lvdsPanelToo", { QString(), false, QStringLiteral("LVDS1"), QStringLiteral("LVDS1") },
            "内蔵ディスプレイ", "内蔵ディスプレイ" },
        OutputNameCase { "blankPanelNameIsEnglish", { QString(), false, QStringLiteral("DSI-1"),
                                                        QStringLiteral("DSI-1") },
            "  ", "Built-in Display" },
        OutputNameCase { "externalWithoutEdidNameGoesByRandR", { QString(), false, QStringLiteral("HDMI-1"),
                                                                   QStringLiteral("Left") },
            "Integrierter Bildschirm", "Left" },
        OutputNameCase { "partOfAPanelGoesByItsRandRName", { QStringLiteral("Panel"), true, QStringLiteral("eDP-1"),
                                                               QStringLiteral("half") },
            "Integrierter Bildschirm", "half" },
        OutputNameCase { "connectorLast", { QString(), false, QStringLiteral("DP-2"), QStringLiteral(" ") },
            "Integrierter Bildschirm", "DP-2" }),
    [](const testing::TestParamInfo<OutputNameCase>& info) { return std::string(info.param.name); });
