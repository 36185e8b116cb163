// The stage text field and spinner: what the replica shows (the prompt
// only for an empty text), its heights, its value for assistive
// technologies, 45 % when disabled; typing and Return live; the spinner's
// spokes, its bounds, and its turn driven by the animation's clock (none
// with reduced motion, none in images).
#include "StridelogUI/PageKit/StageTextField.h"

#include "ControlTestSupport.h"

#include <QLineEdit>
#include <QPainter>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <cmath>

using namespace stridelog;
using namespace stridelog::uitest;

namespace {

// One case for FieldReplicaText: the field's text and prompt, then the string and ink level
// expected from them.
struct FieldShownRow {
    const char* name;
    QString text;
    QString prompt;
    QString shown;
    InkLevel ink;
};

class FieldReplicaText : public testing::TestWithParam<FieldShownRow> { };

TEST_P(FieldReplicaText, PromptOnlyForAnEmptyText)
{
    const FieldShownRow& row = GetParam();
    // The choice is a static function, so it is tested without a widget. Comparing the whole
    // result checks string and ink together.
    EXPECT_EQ(StageTextField::shown(row.text, row.prompt), (StageTextField::Shown { row.shown, row.ink }));
}

// Only a truly empty text gives way to the prompt. Three spaces are not trimmed and stay in the
// label ink, and an empty prompt still yields the fainter ink with nothing to show.
INSTANTIATE_TEST_SUITE_P(Texts, FieldReplicaText,
    testing::Values(FieldShownRow { "empty", QString(), QStringLiteral("Player name"), QStringLiteral("Player name"), InkLevel::label3 },
        FieldShownRow { "spacesAreText", QStringLiteral("   "), QStringLiteral("Player name"), QStringLiteral("   "), InkLevel::label },
        FieldShownRow { "emptyPromptEmptyText", QString(), QString(), QString(), InkLevel::label3 },
        FieldShownRow { "text", QStringLiteral("Ada"), QStringLiteral("Player name"), QStringLiteral("Ada"), InkLevel::label }),
    [](const testing::TestParamInfo<FieldShownRow>& info) { return info.param.name; });

TEST(StageTextField, ReplicaHeightValueAndDimming)
{
    // Index 0 is the enabled field and index 1 the disabled one; only the small size is kept for
    // the pixel checks.
    QImage images[2];
    for (const bool enabled : { true, false }) {
        for (const bool large : { false, true }) {
            // The bound text is empty, so the prompt is drawn. The accessible value must stay
            // empty all the same.
            auto* field = new StageTextField(QStringLiteral("Name"), QStringLiteral("Player name"),
                Binding<QString>::constant(QString()), large, false, {});
            field->setEnabled(enabled);
            auto hosted = host(field, 200);
            // The height depends on the size flag alone, not on whether the field is enabled.
            EXPECT_EQ(field->face()->height(), large ? 28 : 24);
            EXPECT_EQ(accessible(field->face())->text(QAccessible::Name), QStringLiteral("Name"));
            EXPECT_EQ(accessible(field->face())->text(QAccessible::Value), QString()) << "never the prompt";
            if (!large)
                images[enabled ? 0 : 1] = draw(*field->face());
        }
    }
    // The box's white at the far end, clear of the prompt.
    const QColor on = pixelAt(images[0], QPointF(195, 12));
    // (195, 12) is 5 points from the trailing end and halfway down the 24-point field.
    const QColor off = pixelAt(images[1], QPointF(195, 12));
    EXPECT_EQ(on, QColor(Qt::white));
    // The opaque white of the enabled box turns into white at 0.45. Alpha has 8 bits in the image,
    // so 0.45 is stored as about 115 of 255, hence the tolerance.
    EXPECT_NEAR(off.alphaF(), 0.45, 0.01);
}

TEST(StageTextField, ReplicaFillFollowsTheSchemeAndBorderTheContrast)
{
    // Pins the theme's content surface for both schemes; the fields drawn below use the light one.
    const QColor light = StridelogTheme(ColorScheme::light, ContrastLevel::normal).surface(ThemeSurface::content);
    const QColor dark = StridelogTheme(ColorScheme::dark, ContrastLevel::increased).surface(ThemeSurface::content);
    EXPECT_EQ(light, QColor(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(dark, QColor(0x1E, 0x1E, 0x1E));
    for (const ContrastLevel contrast : { ContrastLevel::normal, ContrastLevel::increased }) {
        auto* field = new StageTextField(QStringLiteral("Name"), QString(), Binding<QString>::constant(QStringLiteral("x")),
            false, false, {});
        auto hosted = host(field, 120, std::nullopt, ColorScheme::light, contrast);
        const QImage image = draw(*field->face());
        // Halfway along the top edge and a quarter point down, which is within the hairline.
        const QColor border = pixelAt(image, QPointF(60, 0.25));
        // Black at opacity a over white leaves 255 * (1 - a), so 255 less the red channel gives
        // the opacity back. At 0.2 the red would be 204 and the difference 51.
        const QColor expected = StridelogTheme(ColorScheme::light, contrast).control(ControlToken::controlStroke);
        // The hairline over white: darker with increased contrast.
        EXPECT_NEAR(255 - border.red(), expected.alphaF() * 255, 6) << border;
    }
}

TEST(StageTextField, TypingWritesTheBindingAndReturnSubmits)
{
    auto text = Binding<QString>::stored(QString());
    int submits = 0;
    auto* field = new StageTextField(QStringLiteral("Name"), QStringLiteral("Player name"), text, true, true,
        [&submits] { ++submits; });
    auto hosted = hostLive(field, 200);
    // A live field has a real line edit as its face. The cast gives null for any other kind of
    // face, so it is checked before use.
    auto* edit = qobject_cast<QLineEdit*>(field->face());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->placeholderText(), QStringLiteral("Player name"));
    EXPECT_EQ(accessible(edit)->text(QAccessible::Name), QStringLiteral("Name"));
    // The font must come from the same two flags that the field was built with.
    EXPECT_EQ(edit->font().pointSizeF(), StageTextField::font(true, true).pointSizeF());
    EXPECT_TRUE(edit->inputMethodHints().testFlag(Qt::ImhNoPredictiveText));
    // Sends the letters one by one as key events, so the binding is written by typing and not by
    // setting the text.
    QTest::keyClicks(edit, QStringLiteral("Ada"));
    EXPECT_EQ(text.get(), QStringLiteral("Ada"));
    // Return calls the submit action once and neither clears nor changes the text.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(submits, 1);
    EXPECT_EQ(text.get(), QStringLiteral("Ada"));
}

TEST(StageSpinner, SpokesRiseClockwiseAndStayInsideSixteenPoints)
{
    // Spokes are numbered 0 to 7, and their opacity rises from 0.25 at the first to 1 at the last.
    EXPECT_DOUBLE_EQ(StageSpinner::spokeOpacity(0), 0.25);
    EXPECT_DOUBLE_EQ(StageSpinner::spokeOpacity(7), 1.0);
    // 96 by 96 pixels at a ratio of 4 are 24 by 24 points. The spinner gets the middle 16, so 4
    // points around it stay free to reveal paint that spills over.
    QImage image(QSize(24, 24) * 4, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(4);
    image.fill(Qt::transparent);
    {
        // The block ends the painter before the image's pixels are read.
        QPainter painter(&image);
        StageSpinner::paint(painter, QRectF(4, 4, 16, 16), Qt::black);
    }
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) == 0)
                continue;
            // Dividing by 4 turns the pixel back into points. contains() counts the rectangle's
            // edges as inside.
            EXPECT_TRUE(QRectF(4, 4, 16, 16).contains(QPointF(x / 4.0, y / 4.0))) << x << "," << y;
        }
    }
    // Spoke 0 straight up is the faintest, spoke 7 just left of it the strongest.
    const int top = qAlpha(image.pixel(48, 4 * 6.2));
    // One spoke is an eighth of a turn, 45 degrees. Going 5.2 points up and left from the centre
    // at that angle gives about (8.32, 8.32), which is pixel (33, 33).
    const QPointF leftOfTop = QPointF(12, 12) + QPointF(-std::sin(M_PI / 4), -std::cos(M_PI / 4)) * 5.2;
    const int strongest = qAlpha(image.pixel(int(leftOfTop.x() * 4), int(leftOfTop.y() * 4)));
    EXPECT_LT(top, strongest);
}

TEST(StageSpinner, TurnsByTheAnimationClockOnlyLiveWithMotion)
{
    auto* still = new StageSpinner(QStringLiteral("Loading"));
    auto stillHost = host(still, 16, 16);
    // No animation exists at all in a still image, so the spinner's picture does not depend on
    // when it is drawn.
    EXPECT_EQ(still->animation(), nullptr);
    EXPECT_EQ(accessible(still)->text(QAccessible::Name), QStringLiteral("Loading"));

    auto* reduced = new StageSpinner(QStringLiteral("Loading"));
    // Live like the last spinner below, so reduced motion is the only reason for the missing
    // animation.
    auto reducedHost = hostLive(reduced, 16, 16, MotionLevel::reduced);
    EXPECT_EQ(reduced->animation(), nullptr);

    auto* live = new StageSpinner(QStringLiteral("Loading"));
    auto liveHost = hostLive(live, 16, 16);
    ASSERT_NE(live->animation(), nullptr);
    // Pausing first keeps the clock from moving between setting the time and reading the step.
    live->animation()->pause();
    // Three eighths of a turn is where step 3 begins. The extra 10 ms move the time off that
    // boundary, so the whole-number division cannot leave it in step 2.
    live->animation()->setCurrentTime(StageSpinner::periodMs * 3 / 8 + 10);
    EXPECT_EQ(live->step(), 3);
}

} // namespace
