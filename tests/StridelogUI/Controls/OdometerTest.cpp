// The odometer read-out: the split at the decimal separator (cut, never
// rounded), the decimals each placement shows, and what it draws and speaks.
#include "StridelogUI/Controls/Odometer.h"

#include "ControlTestSupport.h"

#include <QVariantAnimation>

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::uitest;

namespace {

struct SplitRow {
    const char* name;
    const char* text;
    const char* separator;
    // No value means no cut: the whole fraction is kept.
    std::optional<int> max;
    const char* integer;
    // No value means that there is no fraction at all, which is not the same as an empty one.
    std::optional<const char*> fraction;
};

class OdometerSplit : public testing::TestWithParam<SplitRow> { };

TEST_P(OdometerSplit, AtTheLastSeparatorCutNotRounded)
{
    const SplitRow& row = GetParam();
    const Odometer::Split split = Odometer::Split::of(QString::fromUtf8(row.text), QString::fromUtf8(row.separator), row.max);
    EXPECT_EQ(split.integer, QString::fromUtf8(row.integer));
    // The table holds plain C strings, so the optional is rebuilt with a QString inside to compare
    // like with like, keeping the absent case absent.
    const std::optional<QString> fraction = row.fraction ? std::optional<QString>(QString::fromUtf8(*row.fraction)) : std::nullopt;
    EXPECT_EQ(split.fraction, fraction);
}

// "1,234.56" with a maximum of 1 gives "1,234" and "5": the group separator stays in the integer
// part. "3.99" gives "3" and "9", where rounding would have made it 4.0. A maximum of 0 or less,
// or nothing after the separator, leaves no fraction. The cut counts characters as a reader sees
// them, so an e with its combining accent counts as one and is not torn apart.
INSTANTIATE_TEST_SUITE_P(Texts, OdometerSplit,
    testing::Values(SplitRow { "groupedCutToOne", "1,234.56", ".", 1, "1,234", "5" },
        SplitRow { "germanComma", "12.345,6", ",", std::nullopt, "12.345", "6" },
        SplitRow { "lastOccurrenceWins", "1.2.3", ".", std::nullopt, "1.2", "3" },
        SplitRow { "noSeparator", "1234", ".", 2, "1234", std::nullopt },
        SplitRow { "emptySeparator", "3.99", "", 2, "3.99", std::nullopt },
        SplitRow { "maxZeroDropsTheSeparator", "3.99", ".", 0, "3", std::nullopt },
        SplitRow { "negativeMaxIsZero", "3.99", ".", -2, "3", std::nullopt },
        SplitRow { "neverRoundedUp", "3.99", ".", 1, "3", "9" },
        SplitRow { "minusSignStays", "−12.5", ".", 2, "−12", "5" },
        SplitRow { "trailingSeparator", "12.", ".", std::nullopt, "12", std::nullopt },
        SplitRow { "userCharactersNotBytes", "1.e\u0301e\u0301", ".", 1, "1", "e\u0301" },
        SplitRow { "arabicSeparator", "١٢٫٣٤", "٫", 1, "١٢", "٣" }),
    [](const testing::TestParamInfo<SplitRow>& info) { return info.param.name; });

struct DigitsRow {
    const char* name;
    OdometerPlacement placement;
    // Expected for a unit that is neither km nor mi.
    int other;
    int km;
    int mi;
};

class OdometerFractionDigits : public testing::TestWithParam<DigitsRow> { };

TEST_P(OdometerFractionDigits, ByPlacementAndUnit)
{
    const DigitsRow& row = GetParam();
    EXPECT_EQ(Odometer::maxFractionDigits(row.placement, QStringLiteral("m")), row.other);
    EXPECT_EQ(Odometer::maxFractionDigits(row.placement, QStringLiteral("ft")), row.other);
    EXPECT_EQ(Odometer::maxFractionDigits(row.placement, QStringLiteral("km")), row.km);
    EXPECT_EQ(Odometer::maxFractionDigits(row.placement, QStringLiteral("mi")), row.mi);
    // A unit in other letter case is treated like any other unit, so callers have to pass "km" and
    // "mi" as written here.
    EXPECT_EQ(Odometer::maxFractionDigits(row.placement, QStringLiteral("KM")), row.other) << "compared exactly";
}

// Where a placement shows decimals, km gets one more than the short units and mi one more than km:
// popover has 1, 2 and 3. The keys and widgetSmall placements show none for any unit.
INSTANTIATE_TEST_SUITE_P(Placements, OdometerFractionDigits,
    testing::Values(DigitsRow { "lifetime", OdometerPlacement::lifetime, 0, 1, 2 },
        DigitsRow { "today", OdometerPlacement::today, 2, 3, 4 }, DigitsRow { "scroll", OdometerPlacement::scroll, 2, 3, 4 },
        DigitsRow { "keys", OdometerPlacement::keys, 0, 0, 0 },
        DigitsRow { "onboarding", OdometerPlacement::onboarding, 2, 3, 4 },
        DigitsRow { "popover", OdometerPlacement::popover, 1, 2, 3 },
        DigitsRow { "widgetSmall", OdometerPlacement::widgetSmall, 0, 0, 0 },
        DigitsRow { "widgetMedium", OdometerPlacement::widgetMedium, 1, 2, 3 },
        DigitsRow { "widgetLarge", OdometerPlacement::widgetLarge, 2, 3, 4 }),
    [](const testing::TestParamInfo<DigitsRow>& info) { return info.param.name; });

// The padding is returned with its fraction: a result already rounded to 7 would fail against
// 7.392.
TEST(Odometer, UnitPaddingBeforeRounding)
{
    EXPECT_NEAR(Odometer::unitPadding(OdometerPlacement::lifetime), 7.392, 1e-9);
    EXPECT_NEAR(Odometer::unitPadding(OdometerPlacement::widgetMedium), 2.992, 1e-9);
}

TEST(Odometer, PartsSplitInTheRenderLocaleWithThePlacementsCut)
{
    // The text is ambiguous on purpose. Split at a point it would give "1" and "234,5678"; only
    // the comma of de_DE gives "1.234" and "5678".
    auto* today = new Odometer(DistanceFormat::Parts { QStringLiteral("1.234,5678"), QStringLiteral("km") },
        OdometerPlacement::today, QStringLiteral("1.2 kilometres"));
    auto hosted = host(today, 400);
    ViewEnvironment::modify(hosted.get(), [](ViewEnvironment& e) { e.locale = Locale(QStringLiteral("de_DE")); });
    // The today placement allows three decimals for km, so "5678" is cut to "567"; rounding would
    // have given "568".
    EXPECT_EQ(today->shown(), (Odometer::Split { QStringLiteral("1.234"), QStringLiteral("567") }));
    EXPECT_EQ(accessible(today)->text(QAccessible::Name), QStringLiteral("1.2 kilometres")) << "the label, not the digits";

    // This constructor takes a number that is already split. A placement without decimals still
    // drops the fraction it is given.
    auto* keys = new Odometer(QStringLiteral("12,345"), QStringLiteral("6"), QStringLiteral("keys"),
        OdometerPlacement::keys, QString());
    auto keysHost = host(keys, 400);
    EXPECT_EQ(keys->shown().fraction, std::nullopt) << "no decimals on the keys placement";
    // For km the popover placement would allow two decimals, yet all four stay, because that limit
    // applies to text the odometer splits itself.
    auto* popover = new Odometer(QStringLiteral("12"), QStringLiteral("3456"), QStringLiteral("km"),
        OdometerPlacement::popover, QString());
    auto popoverHost = host(popover, 400);
    EXPECT_EQ(popover->shown().fraction, QStringLiteral("3456")) << "a caller's split is not cut";
}

TEST(Odometer, DecimalsInThePlacementsTint)
{
    for (const OdometerPlacement placement : { OdometerPlacement::today, OdometerPlacement::scroll }) {
        // Both placements get the same digits and unit, so the tint is the only thing expected to
        // differ.
        auto* odometer = new Odometer(QStringLiteral("1"), QStringLiteral("88"), QStringLiteral("m"), placement, QString());
        auto hosted = host(odometer, 400);
        const QImage image = rasterize(*odometer, 2);
        const StridelogTheme theme = ViewEnvironment::of(odometer).theme();
        const QColor tint = placement == OdometerPlacement::scroll ? theme.scroll() : theme.pointer();
        // Some pixel right of the integer part carries the decimals' colour.
        bool found = false;
        // The scan starts a quarter of the way in to pass over the integer part, and both loops
        // end at the first match.
        for (int x = image.width() / 4; x < image.width() && !found; ++x) {
            // One close match is enough. Pixels at the edge of a glyph are blended with the
            // background, so most of them would not match the tint.
            for (int y = 0; y < image.height() && !found; ++y)
                found = near(image.pixelColor(x, y), tint, 3);
        }
        EXPECT_TRUE(found);
    }
}

} // namespace

namespace {

struct TransitionRow {
    const char* name;
    // UTF-16 text, so that digits outside ASCII can be written as escapes.
    const char16_t* text;
    double value;
};

class OdometerTransitionValues : public testing::TestWithParam<TransitionRow> { };

TEST_P(OdometerTransitionValues, AreTheNumberTheDigitsSpell)
{
    EXPECT_DOUBLE_EQ(Odometer::transitionValue(QString::fromUtf16(GetParam().text)), GetParam().value);
}

// Only the digits count. Separators are skipped whatever the locale, so "12.345" is 12345 and not
// a decimal number, and the minus sign is skipped too, so "-12" is 12. Digits of other scripts
// count by their value, and text without digits gives 0.
INSTANTIATE_TEST_SUITE_P(Texts, OdometerTransitionValues,
    testing::Values(TransitionRow { "grouped", u"1,234", 1234 }, TransitionRow { "negative", u"-12", 12 },
        TransitionRow { "leadingZero", u"05", 5 }, TransitionRow { "germanGrouping", u"12.345", 12345 },
        TransitionRow { "arabicIndicDigits", u"\u0664\u0662", 42 }, TransitionRow { "empty", u"", 0 },
        TransitionRow { "noDigits", u"abc", 0 }),
    [](const testing::TestParamInfo<TransitionRow>& info) { return info.param.name; });

// The test moves the animation's clock by hand, so the result does not depend on how fast the
// machine runs.
TEST(OdometerRoll, ChangedDigitsRollByTheAnimationClock)
{
    auto* odometer = new Odometer(QStringLiteral("12"), QStringLiteral("3"), QStringLiteral("km"), OdometerPlacement::today,
        QStringLiteral("12.3 kilometres"));
    auto hosted = hostLive(odometer, 400);
    // Drawn before the change, as the old state that the later images are compared with.
    const QImage before = draw(*odometer);
    odometer->setSplit(QStringLiteral("13"), QStringLiteral("3"), true);
    ASSERT_NE(odometer->animation(), nullptr);
    // Paused first, so that real time cannot carry the roll on between setting the clock and
    // drawing.
    odometer->animation()->pause();
    odometer->animation()->setCurrentTime(EasedAnimation::durationMs / 2);
    // Progress has a value only during a roll, and it is dereferenced below, so the test stops
    // here if there is none.
    ASSERT_TRUE(odometer->rollProgress().has_value());
    EXPECT_GT(*odometer->rollProgress(), 0);
    EXPECT_LT(*odometer->rollProgress(), 1);
    const QImage halfway = draw(*odometer);
    odometer->animation()->setCurrentTime(EasedAnimation::durationMs);
    // At the full duration the progress is gone rather than 1, which marks the roll as finished.
    EXPECT_FALSE(odometer->rollProgress().has_value());
    const QImage after = draw(*odometer);
    // All three images have to differ in pairs: halfway is neither the old nor the new number, and
    // the end is not the start.
    EXPECT_NE(halfway, after);
    EXPECT_NE(halfway, before);
    EXPECT_NE(before, after);
}

// A roll needs a live view, full motion and a caller who asks for it. Each case takes away one of
// the three and leaves the other two.
TEST(OdometerRoll, NoRollWithReducedMotionInImagesOrUnasked)
{
    struct Case {
        bool live;
        MotionLevel motion;
        bool animated;
    };
    for (const Case c : { Case { true, MotionLevel::reduced, true }, Case { false, MotionLevel::full, true },
             Case { true, MotionLevel::full, false } }) {
        auto* odometer = new Odometer(QStringLiteral("12"), std::nullopt, QStringLiteral("km"), OdometerPlacement::today,
            QStringLiteral("12 kilometres"));
        // Only the live host is given a motion level; the other case is ruled out by being an
        // image.
        auto hosted = c.live ? hostLive(odometer, 400, std::nullopt, c.motion) : host(odometer, 400);
        odometer->setSplit(QStringLiteral("13"), std::nullopt, c.animated);
        EXPECT_EQ(odometer->animation(), nullptr);
        // Without a roll the new number still has to be in place at once.
        EXPECT_EQ(odometer->shown(), (Odometer::Split { QStringLiteral("13"), std::nullopt }));
    }
}

} // namespace
