// The trip ruler: clamped positions, labels held 60 from either end, the
// passed marker only with a passed fraction, colours from the theme only
// where they should be.
#include "StridelogUI/WindowParts/TripRuler.h"

#include "ControlTestSupport.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::uitest;

namespace {

// Checks the trip ruler in three ways: label positions as plain numbers, the pixels
// TripRuler::paint leaves on a transparent image, and the accessibility children of a hosted
// widget. drawn() paints at a width of 400, so fractions become easily worked places: 0.25 is x =
// 100 and 0.5 is x = 200. The passed marker hangs on its fraction and not on its text, which the
// drawing and screen reader tests show by handing in "Lyon" without a fraction.
TripRulerLabels labels(std::optional<QString> passed = std::nullopt)
{
    return { QStringLiteral("Paris"), QStringLiteral("Rome"), QStringLiteral("You"), std::move(passed) };
}

TEST(TripRuler, FractionsAreClamped)
{
    EXPECT_EQ(TripRuler(-0.2, 1.5, labels(), QString()).fraction(), 0);
    EXPECT_EQ(TripRuler(1.5, -3, labels(), QString()).fraction(), 1);
    EXPECT_EQ(TripRuler(0.3, -3, labels(), QString()).passedFraction(), 0.0);
    // An absent passed fraction stays absent. Turned into 0.0 it could not be told from the
    // clamped -3 above.
    EXPECT_EQ(TripRuler(0.3, std::nullopt, labels(), QString()).passedFraction(), std::nullopt);
}

struct LabelRow {
    const char* name;
    double fraction;
    double width;
    double you;
    double passed;
};

class TripRulerLabelsPlace : public testing::TestWithParam<LabelRow> { };

TEST_P(TripRulerLabelsPlace, HeldSixtyFromEitherEnd)
{
    const LabelRow& row = GetParam();
    EXPECT_DOUBLE_EQ(TripRuler::youLabelX(row.fraction, row.width), row.you);
    EXPECT_DOUBLE_EQ(TripRuler::passedLabelX(row.fraction, row.width), row.passed);
}

// In the middle 0.5 × 400 = 200, and the labels stand at 200 + 12 and 200 - 6. At the left end 12
// and -6 are raised to 60; at the right end 412 and 394 are lowered to 400 - 60 = 340. Where the
// two limits cross, the right one wins: width 100 gives 40 and width 40 gives -20.
INSTANTIATE_TEST_SUITE_P(Positions, TripRulerLabelsPlace,
    testing::Values(LabelRow { "middle", 0.5, 400, 212, 194 }, LabelRow { "leftEnd", 0, 400, 60, 60 },
        LabelRow { "rightEnd", 1, 400, 340, 340 }, LabelRow { "narrowRightWins", 0.5, 100, 40, 40 },
        LabelRow { "tinyLeftOfTheEdge", 0.5, 40, -20, -20 }),
    [](const testing::TestParamInfo<LabelRow>& info) { return info.param.name; });

QImage drawn(double fraction, std::optional<double> passed, const StridelogTheme& theme)
{
    QImage image(QSize(400, 74) * 2, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter opens, so that painting is in points on a 400 by 74 surface while the
    // image holds twice as many pixels each way.
    image.setDevicePixelRatio(2);
    // With a clear ground, alpha 0 later means that nothing was painted at that point.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    TripRuler::paint(painter, 400, fraction, passed, labels(QStringLiteral("Lyon")), theme);
    return image;
}

TEST(TripRuler, TravelledPartMarkerAndPassedLine)
{
    const StridelogTheme dark(ColorScheme::dark, ContrastLevel::increased);
    const QImage image = drawn(0.5, 0.25, dark);
    EXPECT_TRUE(near(pixelAt(image, QPointF(60, 34)), dark.pointer(), 2)) << "travelled part";
    EXPECT_TRUE(near(pixelAt(image, QPointF(200, 34)), Qt::white, 2)) << "marker filled white";
    EXPECT_TRUE(near(pixelAt(image, QPointF(206.5, 34)), dark.pointer(), 30)) << "ring";
    EXPECT_TRUE(near(pixelAt(image, QPointF(300, 34)), withAlpha(HexColor(0x8E8E93).color(), 0.2), 2)) << "track grey";
    // The dashed line above the track: on from 18 to 20, off to 22.
    EXPECT_GT(pixelAt(image, QPointF(100, 19)).alpha(), 200);
    EXPECT_EQ(pixelAt(image, QPointF(100, 21.2)).alpha(), 0);

    const QImage none = drawn(0.5, std::nullopt, dark);
    EXPECT_EQ(pixelAt(none, QPointF(100, 19)).alpha(), 0) << "no passed marker";
}

TEST(TripRuler, LongTicksAtQuartersOnly)
{
    // Ticks are 20 apart at this width: x = 100 is i = 5 and x = 80 is i = 4. The short one still
    // has ink at y = 45 but has ended by 48. Fraction 0 keeps the position marker away from both.
    const QImage image = drawn(0, std::nullopt, StridelogTheme(ColorScheme::light, ContrastLevel::normal));
    EXPECT_GT(pixelAt(image, QPointF(100, 48)).alpha(), 0) << "i = 5";
    EXPECT_EQ(pixelAt(image, QPointF(80, 48)).alpha(), 0) << "i = 4 is short";
    EXPECT_GT(pixelAt(image, QPointF(80, 45)).alpha(), 0);
}

// A screen reader finds the drawing as one graphic, then each text on its
// own, in reading order, over the place it is drawn.
TEST(TripRuler, DrawingThenEachTextForScreenReaders)
{
    struct Case {
        const char* name;
        std::optional<double> passed;
        std::vector<QString> texts;
    };
    const std::vector<Case> cases {
        { "withPassed", 0.25, { "Paris", "Rome", "You", "Lyon" } },
        { "noPassedFraction", std::nullopt, { "Paris", "Rome", "You" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* ruler = new TripRuler(0.5, c.passed, labels(QStringLiteral("Lyon")), QStringLiteral("Half way to Rome"));
        auto hosted = host(ruler, 480);
        QAccessibleInterface* face = accessible(ruler);
        ASSERT_NE(face, nullptr);
        // The drawing takes child 0, so text i is child i + 1, and the position label is child 3.
        ASSERT_EQ(face->childCount(), int(c.texts.size()) + 1);
        QAccessibleInterface* drawing = face->child(0);
        EXPECT_EQ(drawing->role(), QAccessible::Graphic);
        EXPECT_EQ(drawing->text(QAccessible::Name), QStringLiteral("Half way to Rome"));
        EXPECT_EQ(drawing->childCount(), 0);
        for (size_t i = 0; i < c.texts.size(); ++i) {
            QAccessibleInterface* text = face->child(int(i) + 1);
            EXPECT_EQ(text->role(), QAccessible::StaticText);
            EXPECT_EQ(text->text(QAccessible::Name), c.texts[i]);
        }
        // The position label sits over its place: 12 right of the marker
        // at the middle of a 400-point ruler, on the line at 14.
        const QRect you = static_cast<QWidget*>(face->child(3)->object())->geometry();
        // A widget's geometry is relative to its parent and in whole numbers, hence the added
        // overhang and the tolerance.
        EXPECT_NEAR(you.center().x(), TripRuler::overhang + 212, 1.5);
        EXPECT_NEAR(you.center().y(), 14, 1.5);
    }
}

} // namespace
