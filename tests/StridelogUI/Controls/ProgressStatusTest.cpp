// Linear progress and the status label: clamping, the fill's length and
// colour, easing only with full motion, the dot and the text's place.
#include "StridelogUI/Controls/LinearProgress.h"
#include "StridelogUI/Controls/StatusLabel.h"

#include "Platform/NumberFormat.h"
#include "StridelogFeatures/Texts/NumberText.h"
#include "StridelogUI/Foundation/Typography.h"

#include "ControlTestSupport.h"

#include <QFontMetricsF>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>

using namespace stridelog;
using namespace stridelog::uitest;

namespace {

// Checks the drawn progress bar and the status label against fixed numbers, colours and spoken
// strings. The clamp, fill width, fill colour and locale formats are called directly as functions,
// most of them with rows of a table. The remaining tests put a widget in a host, change its value
// or environment, then read back its pixels, its accessible interface or the value it currently
// shows. Where a locale or theme matters, it reaches the widget through its ViewEnvironment, so
// the environment has to be in place before the result is read.
struct ClampRow {
    const char* name;
    double value;
    double expected;
};

class LinearProgressClamp : public testing::TestWithParam<ClampRow> { };

// Exact equality is fine here: an inside value comes back unchanged, and the others become exactly
// 0 or 1.
TEST_P(LinearProgressClamp, KeepsTheValueWithinZeroAndOne)
{
    EXPECT_EQ(LinearProgress::clamp(GetParam().value), GetParam().expected);
}

// Infinity goes to 0 and not to 1, so limiting with min and max alone would fail that row. Values
// that are not finite count as no progress, while a finite 1.5 is cut to 1.
INSTANTIATE_TEST_SUITE_P(Values, LinearProgressClamp,
    testing::Values(ClampRow { "inside", 0.43, 0.43 }, ClampRow { "above", 1.5, 1 }, ClampRow { "negative", -0.2, 0 },
        ClampRow { "nan", std::numeric_limits<double>::quiet_NaN(), 0 },
        ClampRow { "infinity", std::numeric_limits<double>::infinity(), 0 },
        ClampRow { "negativeInfinity", -std::numeric_limits<double>::infinity(), 0 }),
    [](const testing::TestParamInfo<ClampRow>& info) { return info.param.name; });

struct WidthRow {
    const char* name;
    double fraction;
    double track;
    double expected;
};

class LinearProgressFill : public testing::TestWithParam<WidthRow> { };

// The dot's minimum applies to a fraction above zero, and the track's width limits the result
// last.
TEST_P(LinearProgressFill, AtLeastADotNeverBeyondTheTrack)
{
    EXPECT_DOUBLE_EQ(LinearProgress::fillWidth(GetParam().fraction, GetParam().track), GetParam().expected);
}

// 0.001 of 320 is 0.32, which is raised to 6. On a track of 4 the same dot is cut to 4. A fraction
// of 0 draws nothing, not even the dot, and a track of 0 leaves no room for half a fill.
INSTANTIATE_TEST_SUITE_P(Widths, LinearProgressFill,
    testing::Values(WidthRow { "zero", 0, 320, 0 }, WidthRow { "tinyIsADot", 0.001, 320, 6 },
        WidthRow { "dotOnNarrowTrack", 0.001, 4, 4 }, WidthRow { "half", 0.5, 320, 160 }, WidthRow { "full", 1, 320, 320 },
        WidthRow { "noTrack", 0.5, 0, 0 }),
    [](const testing::TestParamInfo<WidthRow>& info) { return info.param.name; });

// A screen reader hears the bar's fraction as the locale writes a percent,
// and reads the fraction of 1 as its value; a change of language or value
// changes both.
struct SpokenRow {
    const char* locale;
    double value;
    // Read with fromUtf8, so the no-break space in the rows has to be compiled as UTF-8.
    const char* spoken;
};

class LinearProgressSpoken : public testing::TestWithParam<SpokenRow> { };

TEST_P(LinearProgressSpoken, IsTheLocalesPercentAndTheFraction)
{
    const SpokenRow& row = GetParam();
    // 0.25 occurs in no row, so setValue changes the value in all of them and a stale "25%" cannot
    // pass.
    auto* bar = new LinearProgress(0.25, ThemeToken::pointer, 6, QStringLiteral("Waiting"));
    auto hosted = host(bar, 200);
    // The locale changes after the bar is hosted, so the spoken text has to follow the environment
    // and not what was in force at construction.
    ViewEnvironment::modify(hosted.get(), [&](ViewEnvironment& env) { env.locale = Locale(QString::fromLatin1(row.locale)); });
    bar->setValue(row.value);
    QAccessibleInterface* element = accessible(bar);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->role(), QAccessible::ProgressBar);
    EXPECT_EQ(element->text(QAccessible::Name), QStringLiteral("Waiting"));
    EXPECT_EQ(element->text(QAccessible::Value), QString::fromUtf8(row.spoken));
    QAccessibleValueInterface* value = element->valueInterface();
    ASSERT_NE(value, nullptr);
    // The row with 1.5 must read as 1 here, in step with its spoken "100%".
    EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), LinearProgress::clamp(row.value));
    EXPECT_DOUBLE_EQ(value->minimumValue().toDouble(), 0);
    EXPECT_DOUBLE_EQ(value->maximumValue().toDouble(), 1);
}

// The locale doubles as the test's name, and GoogleTest wants those unique, so a second row for a
// locale needs another naming scheme.
INSTANTIATE_TEST_SUITE_P(Locales, LinearProgressSpoken,
    testing::Values(SpokenRow { "en_US", 0.5, "50%" }, SpokenRow { "de_DE", 0.5, "50\u00A0%" },
        SpokenRow { "fr_FR", 0.5, "50\u00A0%" }, SpokenRow { "ro_RO", 0.5, "50\u00A0%" },
        SpokenRow { "it_IT", 0.37, "37%" }, SpokenRow { "ja_JP", 1.5, "100%" }, SpokenRow { "tr_TR", 0.5, "%50" },
        SpokenRow { "en_GB", 0, "0%" }),
    [](const testing::TestParamInfo<SpokenRow>& info) { return std::string(info.param.locale); });

TEST(LinearProgress, FillColourFromTokenOrInk)
{
    const StridelogTheme light(ColorScheme::light, ContrastLevel::normal);
    const StridelogTheme dark(ColorScheme::dark, ContrastLevel::normal);
    EXPECT_EQ(LinearProgress::fillColor(ThemeToken::paused, light), light.paused());
    const QColor lightInk = LinearProgress::fillColor(InkLevel::label3, light);
    const QColor darkInk = LinearProgress::fillColor(InkLevel::label3, dark);
    // rgb() carries an opaque alpha in its top byte; the mask leaves red, green and blue, and the
    // ink's real opacity is compared separately below.
    EXPECT_EQ(lightInk.rgb() & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(darkInk.rgb() & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_NEAR(lightInk.alphaF(), inkOpacity(InkLevel::label3, ColorScheme::light, ContrastLevel::normal), 0.01);
}

TEST(LinearProgress, DrawsTrackAndFillAndSpeaksAPercentage)
{
    auto* bar = new LinearProgress(0.5, ThemeToken::pointer, 6, QStringLiteral("Next: Paris"));
    auto hosted = host(bar, 200);
    EXPECT_EQ(bar->size(), QSize(200, 6));
    const QImage image = draw(*bar);
    const StridelogTheme theme = ViewEnvironment::of(bar).theme();
    // Half of 200 is 100, so x = 50 lies well inside the fill and x = 150 on the bare track.
    // Height 3 is the middle of 6, away from the edges.
    EXPECT_TRUE(near(pixelAt(image, QPointF(50, 3)), theme.pointer(), 2));
    EXPECT_TRUE(near(pixelAt(image, QPointF(150, 3)), theme.control(ControlToken::track), 2));
    EXPECT_EQ(accessible(bar)->role(), QAccessible::ProgressBar);
    EXPECT_EQ(accessible(bar)->text(QAccessible::Name), QStringLiteral("Next: Paris"));
    EXPECT_EQ(accessible(bar)->text(QAccessible::Value), QStringLiteral("50%"));
}

// Every language the program offers writes a percentage and a count its
// own way: the progress bar's spoken value, the percent and the grouped
// count the screens show, for 0.5 and 1,842. (Spanish leaves a four-digit
// number ungrouped; French groups with a narrow no-break space.)
struct LocaleFormRow {
    const char* name;
    const char* locale;
    // fromUtf16 gets no length, so these strings must end in a zero.
    const char16_t* percent;
    const char16_t* count;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the row's namespace.
// Without it a failing row is printed as raw bytes.
void PrintTo(const LocaleFormRow& row, std::ostream* os) { *os << row.name; }

class LocaleForms : public testing::TestWithParam<LocaleFormRow> { };

TEST_P(LocaleForms, PercentagesAndCountsTakeTheLocalesForm)
{
    const LocaleFormRow& row = GetParam();
    const Locale locale(QString::fromLatin1(row.locale));
    const QString percent = QString::fromUtf16(row.percent);
    const QString count = QString::fromUtf16(row.count);
    EXPECT_EQ(formatPercent(0.5, locale), percent);
    EXPECT_EQ(LinearProgress::spokenValue(0.5, locale), percent);
    EXPECT_EQ(NumberText::count(1842, locale), count);
    // 1842 is still small enough for the compact form to write it out in full.
    EXPECT_EQ(NumberText::compactCount(1842, locale), count);

    // A bar that joins a window in this language is read in it.
    QWidget window;
    ViewEnvironment environment;
    environment.locale = locale;
    // The window has its locale before the bar is created as its child; nothing is set on the bar
    // itself.
    ViewEnvironment::set(&window, environment);
    auto* bar = new LinearProgress(0.5, ThemeToken::pointer, 6, QStringLiteral("Next"), &window);
    EXPECT_EQ(accessible(bar)->text(QAccessible::Value), percent);
}

INSTANTIATE_TEST_SUITE_P(Languages, LocaleForms,
    testing::Values(LocaleFormRow { "en", "en_US", u"50%", u"1,842" },
        LocaleFormRow { "enGB", "en_GB", u"50%", u"1,842" },
        LocaleFormRow { "de", "de_DE", u"50\u00A0%", u"1.842" },
        LocaleFormRow { "fr", "fr_FR", u"50\u00A0%", u"1\u202F842" },
        LocaleFormRow { "es", "es_ES", u"50\u00A0%", u"1842" },
        LocaleFormRow { "it", "it_IT", u"50%", u"1.842" },
        LocaleFormRow { "ja", "ja_JP", u"50%", u"1,842" },
        LocaleFormRow { "ro", "ro_RO", u"50\u00A0%", u"1.842" }),
    [](const testing::TestParamInfo<LocaleFormRow>& info) { return std::string(info.param.name); });

TEST(LinearProgress, EasesWithFullMotionJumpsWithReduced)
{
    auto* reduced = new LinearProgress(0.2, ThemeToken::pointer, 6, QString());
    auto still = hostLive(reduced, 200, std::nullopt, MotionLevel::reduced);
    reduced->setValue(0.8);
    // Read straight after setValue with no event loop in between, so the jump has to happen inside
    // the call.
    EXPECT_DOUBLE_EQ(reduced->shownValue(), 0.8);

    auto* full = new LinearProgress(0.2, ThemeToken::pointer, 6, QString());
    auto moving = hostLive(full, 200, std::nullopt, MotionLevel::full);
    full->setValue(0.8);
    // value() is the target and changes at once; shownValue() trails behind it while the bar
    // eases.
    EXPECT_DOUBLE_EQ(full->value(), 0.8);
    EXPECT_LT(full->shownValue(), 0.8) << "starts from the value shown";
    // The last step must land on 0.8 exactly. Ten seconds is the limit for a slow machine; the
    // wait ends as soon as the values match.
    EXPECT_TRUE(QTest::qWaitFor([full] { return full->shownValue() == 0.8; }, 10000));
}

TEST(StatusLabel, DotOnlyWithATone)
{
    // Measured with the label's own font, so the expected widths follow whatever font the machine
    // supplies.
    const double text = QFontMetricsF(StridelogTypography::callout()).horizontalAdvance(QStringLiteral("Off"));
    StatusLabel neutral(QStringLiteral("Off"), StatusLabel::Tone::neutral);
    StatusLabel warning(QStringLiteral("Off"), StatusLabel::Tone::warning);
    StatusLabel empty(QString(), StatusLabel::Tone::positive);
    EXPECT_EQ(neutral.textX(), 0);
    EXPECT_EQ(neutral.sizeHint().width(), int(std::ceil(text)));
    EXPECT_EQ(warning.textX(), 14);
    // A tone moves the text 14 to the right and widens the label by as much: a text of 19.3 gives
    // 20 without a tone and 34 with one.
    EXPECT_EQ(warning.sizeHint().width(), int(std::ceil(14 + text)));
    EXPECT_EQ(empty.sizeHint().width(), 14) << "an empty text keeps its dot";
    EXPECT_EQ(accessible(&warning)->text(QAccessible::Name), QStringLiteral("Off"));
}

TEST(StatusLabel, IncreasedContrastOutlinesTheDot)
{
    for (const ContrastLevel contrast : { ContrastLevel::normal, ContrastLevel::increased }) {
        auto* label = new StatusLabel(QStringLiteral("On"), StatusLabel::Tone::positive);
        auto hosted = host(label, 100, std::nullopt, ColorScheme::light, contrast);
        // Enlarged four times so that a thin outline covers whole pixels; pixelAt gets the same
        // factor to keep its points in the label's units.
        const QImage image = rasterize(*label, 4);
        const StridelogTheme theme(ColorScheme::light, contrast);
        const double mid = label->height() / 2.0;
        EXPECT_TRUE(near(pixelAt(image, QPointF(4, mid), 4), theme.positive(), 2));
        // Straight up from the dot's centre to just inside its rim, where an outline would cover
        // the fill.
        const QColor edge = pixelAt(image, QPointF(4, mid - 3.85), 4);
        const bool outlined = !near(edge, theme.positive(), 6);
        // A looser tolerance than at the centre, so slight blending at the rim does not count as
        // an outline.
        EXPECT_EQ(outlined, contrast == ContrastLevel::increased) << edge;
    }
}

} // namespace
