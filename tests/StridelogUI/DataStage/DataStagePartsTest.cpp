// The data pages' building blocks: the odometer's cut of a formatted number,
// the pairs and lead-word texts, and the landmark ruler's geometry rules.
#include "StridelogUI/DataStage/DataStageParts.h"
#include "StridelogUI/DataStage/LandmarkRuler.h"
#include "StridelogUI/WindowParts/WindowParts.h"

#include "UITestSupport.h"

#include <QAccessible>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace stridelog;

namespace {

// Tests the data pages' parts from two sides. Text cutting, label splitting, fractions and ruler
// geometry are pure functions, mostly fed from tables of named rows. Widgets are built with known
// figures, and those whose pixels or environment matter are hosted first, then rasterized or
// switched between render modes. Pixel checks map the ruler's own coordinates into the host before
// sampling, because the image is of the host. Expected widths are measured with the same
// typography helpers and font sizes as the parts, so they hold whichever system font is present.
struct FigureRow {
    const char* name;
    const char* locale;
    QString text;
    QString unit;
    OdometerPlacement placement;
    QString integer;
    std::optional<QString> fraction;
};
// GoogleTest finds this overload through the row's namespace and prints the name when a row fails.
// Without it the struct would be dumped as raw bytes.
void PrintTo(const FigureRow& row, std::ostream* os) { *os << row.name; }

class OdometerFigure : public testing::TestWithParam<FigureRow> { };

TEST_P(OdometerFigure, CutsDecimalsByPlacementAndUnitWithoutRounding)
{
    const FigureRow& row = GetParam();
    const StageOdometer::Figure figure
        = StageOdometer::figure(row.text, row.unit, row.placement, Locale(QString::fromLatin1(row.locale)));
    EXPECT_EQ(figure.integer, row.integer);
    EXPECT_EQ(figure.fraction, row.fraction);
    EXPECT_EQ(figure.unit, row.unit);
}

// Digits past the limit are dropped, not rounded: "2.999999" mi keeps four and stays 2 and 9999,
// where rounding would give 3.0000, and "256.519" mi keeps 51 rather than 52. The limit comes from
// placement and unit together: metres keep two decimals today and none in the lifetime figure. The
// decimal separator is the locale's, so in German the dot in "1.234,5678" stays in the integer and
// the cut is made at the comma. A separator with nothing after it gives no fraction, not an empty
// one.
INSTANTIATE_TEST_SUITE_P(Texts, OdometerFigure,
    testing::Values(FigureRow { "todayKmKeepsThree", "en_US", "3.14159", "km", OdometerPlacement::today, "3", "141" },
        FigureRow { "todayMiKeepsFour", "en_US", "2.999999", "mi", OdometerPlacement::today, "2", "9999" },
        FigureRow { "todayMetresKeepTwo", "en_US", "12.389", "m", OdometerPlacement::today, "12", "38" },
        FigureRow { "keysShowNoFraction", "en_US", "3.14159", "km", OdometerPlacement::keys, "3", std::nullopt },
        FigureRow { "lifetimeMetresNone", "en_US", "9,999.7", "m", OdometerPlacement::lifetime, "9,999", std::nullopt },
        FigureRow { "lifetimeMiKeepsTwo", "en_US", "256.519", "mi", OdometerPlacement::lifetime, "256", "51" },
        FigureRow { "trailingSeparatorIsWhole", "en_US", "12.", "m", OdometerPlacement::today, "12", std::nullopt },
        FigureRow { "noSeparatorIsAllInteger", "en_US", "1,234", "ft", OdometerPlacement::scroll, "1,234",
            std::nullopt },
        FigureRow { "germanCommaAfterGroupingDots", "de_DE", "1.234,5678", "km", OdometerPlacement::scroll, "1.234",
            "567" }),
    [](const testing::TestParamInfo<FigureRow>& info) { return info.param.name; });

TEST(StageOdometer, DrawsNoSeparatorOrUnitSpaceWhenAbsent)
{
    // Only the digits' advance: a missing fraction and an empty unit add
    // nothing to the width.
    StageOdometer bare({ QStringLiteral("12"), std::nullopt, QStringLiteral("."), QString() }, 92, ThemeToken::pointer,
        QString(), true);
    // All three figures carry the separator ".", so the bare one can match the width of two digits
    // only if the separator is left out together with the fraction.
    StageOdometer withFraction({ QStringLiteral("12"), QStringLiteral("3"), QStringLiteral("."), QString() }, 92,
        ThemeToken::pointer, QString(), true);
    StageOdometer withUnit({ QStringLiteral("12"), std::nullopt, QStringLiteral("."), QStringLiteral("m") }, 92,
        ThemeToken::pointer, QString(), true);
    const double digits = StridelogTypography::figureWidth(QStringLiteral("12"),
        StridelogTypography::system(92, QFont::Medium), -0.02 * 92);
    EXPECT_NEAR(bare.sizeHint().width(), std::ceil(digits), 1);
    EXPECT_GT(withFraction.sizeHint().width(), bare.sizeHint().width());
    // The unit brings a space of 0.08 × 92 = 7.36 points besides its own letter; the 1 taken off
    // allows for widths rounded to whole points.
    EXPECT_GT(withUnit.sizeHint().width(), bare.sizeHint().width() + 0.08 * 92 - 1);
}

TEST(StageOdometer, RollsOnlyLiveWithMotionAndShown)
{
    auto* odometer = new StageOdometer({ QStringLiteral("1"), QStringLiteral("20"), QStringLiteral("."),
                                           QStringLiteral("km") },
        92, ThemeToken::pointer, QStringLiteral("Today"), true);
    const auto hosted = uitest::host(odometer, 600);
    // Offscreen: the new figure stands at once.
    odometer->setFigure({ QStringLiteral("1"), QStringLiteral("25"), QStringLiteral("."), QStringLiteral("km") });
    EXPECT_FALSE(odometer->rollProgress().has_value());
    EXPECT_EQ(odometer->shownFigure().fraction, QStringLiteral("25"));
    // Live and shown: it rolls; with reduced motion it does not.
    ViewEnvironment::modify(hosted.get(), [](ViewEnvironment& env) { env.renderMode = RenderMode::live; });
    // The next figure is set only after the host is both live and visible, the state in which a
    // change from 25 to 30 must start a roll.
    hosted->show();
    odometer->setFigure({ QStringLiteral("1"), QStringLiteral("30"), QStringLiteral("."), QStringLiteral("km") });
    EXPECT_TRUE(odometer->rollProgress().has_value());
    ViewEnvironment::modify(hosted.get(),
        [](ViewEnvironment& env) { env.displayPreferences.motion = MotionLevel::reduced; });
    // The roll to 30 may still be under way here, as no events are processed in between. Setting a
    // figure with reduced motion must therefore leave no roll behind, neither a new one nor the
    // earlier one.
    odometer->setFigure({ QStringLiteral("1"), QStringLiteral("35"), QStringLiteral("."), QStringLiteral("km") });
    EXPECT_FALSE(odometer->rollProgress().has_value());
}

TEST(StageOdometer, SpringSettlesOnItsTarget)
{
    EXPECT_EQ(StageOdometer::spring(0), 0);
    EXPECT_NEAR(StageOdometer::spring(1.0), 1, 1e-3);
    // Grouping commas are skipped when the text is read as a number, and text without digits, such
    // as the dash, counts as 0, so a roll has a value to work with in either case.
    EXPECT_EQ(StageOdometer::transitionValue(QStringLiteral("12,345")), 12345);
    EXPECT_EQ(StageOdometer::transitionValue(QStringLiteral("—")), 0);
}

// --- pairsText

TEST(PairsText, SetsOnlyTheValuesApartAndJoinsPairsWithEmSpaces)
{
    EXPECT_EQ(pairsText({}), StyledText());
    const StyledText one = pairsText({ { QStringLiteral("Left"), QStringLiteral("4") } });
    // The no-break space holds a label and its value on one line; the em space between pairs is
    // where a line may break.
    EXPECT_EQ(one.text, QStringLiteral("Left\u00A04"));
    ASSERT_EQ(one.runs.size(), 1u);
    // "Left" takes places 0 to 3 and the no-break space place 4, so the value begins at 5.
    EXPECT_EQ(one.runs[0].start, 5);
    EXPECT_EQ(one.runs[0].length, 1);
    EXPECT_TRUE(one.runs[0].primary);
    EXPECT_EQ(one.runs[0].weight, QFont::DemiBold);

    const StyledText three = pairsText({ { QStringLiteral("Left"), QStringLiteral("4,812") },
        { QStringLiteral("Right"), QStringLiteral("61") }, { QStringLiteral("Other"), QStringLiteral("14") } });
    EXPECT_EQ(three.text, QStringLiteral("Left\u00A04,812\u2003Right\u00A061\u2003Other\u00A014"));
    ASSERT_EQ(three.runs.size(), 3u);
    // A run that begins one place early would take in the no-break space. In the second pair, for
    // example, the label starts at 11, the space is at 16 and "61" at 17.
    for (const StyledText::Run& run : three.runs)
        EXPECT_FALSE(three.text.mid(run.start, run.length).contains(QChar(0x00A0)));
    EXPECT_EQ(three.text.mid(three.runs[1].start, three.runs[1].length), QStringLiteral("61"));
}

// --- tidyLabel

struct TidyRow {
    const char* name;
    const char* locale;
    QString sentence;
    QString lead;
    QString rest;
};
void PrintTo(const TidyRow& row, std::ostream* os) { *os << row.name; }

class TidyLabel : public testing::TestWithParam<TidyRow> { };

TEST_P(TidyLabel, SplitsTheMarkedLeadFromTheRest)
{
    const TidyRow& row = GetParam();
    const auto [lead, rest] = tidyLabel(row.sentence, Locale(QString::fromLatin1(row.locale)));
    EXPECT_EQ(lead, row.lead);
    EXPECT_EQ(rest, row.rest);
}

// A lead needs a pair of markers: with none, or with one alone, the sentence comes back untouched,
// without even a capital. With a pair, the text before it is dropped, the closing colon and a
// space before that colon are cut from the lead, and the rest gets a capital by the locale's
// rules, so "ilk" becomes "İlk" in Turkish while "it" becomes "It" in English. Markers further on
// are removed and their words kept.
INSTANTIATE_TEST_SUITE_P(Sentences, TidyLabel,
    testing::Values(
        TidyRow { "countedLine", "en_US", "**Counted:** how many keys you press, per hour.", "Counted",
            "How many keys you press, per hour." },
        TidyRow { "noMarkers", "en_US", "how many keys", "", "how many keys" },
        TidyRow { "loneMarker", "en_US", "**Counted: how many", "", "**Counted: how many" },
        TidyRow { "onlyTheLead", "en_US", "**Counted**", "Counted", "" },
        TidyRow { "textBeforeIsDropped", "en_US", "x **Lead\u00A0:** rest", "Lead", "Rest" },
        TidyRow { "laterMarkersVanish", "en_US", "**A** one **two** three", "A", "One two three" },
        TidyRow { "fullWidthColon", "ja_JP", "**記録\uFF1A** キー", "記録", "キー" },
        TidyRow { "turkishDottedCapital", "tr_TR", "**Sayılır:** ilk harf", "Sayılır", "İlk harf" },
        TidyRow { "englishCapitalI", "en_US", "**Counted:** it", "Counted", "It" }),
    [](const testing::TestParamInfo<TidyRow>& info) { return info.param.name; });

// --- LandmarkRuler

struct FractionRow {
    const char* name;
    double fraction;
    double clamped;
};
void PrintTo(const FractionRow& row, std::ostream* os) { *os << row.name; }

class RulerFraction : public testing::TestWithParam<FractionRow> { };

TEST_P(RulerFraction, TakesAnyValueAndKeepsItOnTheTrack)
{
    const FractionRow& row = GetParam();
    EXPECT_EQ(LandmarkRuler::clampFraction(row.fraction), row.clamped);
    // The constructor is given the raw value too, so the ruler must store the clamped one and not
    // rely on its caller.
    LandmarkRuler ruler({ QStringLiteral("Golden Gate"), QStringLiteral("0.3 mi"), QStringLiteral("Start"),
        row.fraction, ThemeToken::pointer, QStringLiteral("50 percent") });
    EXPECT_EQ(ruler.values().fraction, row.clamped);
    // fillWidth gets the unclamped fraction: 1.7 must not give 680 on a 400-point track. A NaN
    // result would fail as well, since comparisons with NaN are false.
    EXPECT_LE(LandmarkRuler::fillWidth(row.fraction, 400), 400);
}

// Infinity goes to 0 and not to 1, so values that are not finite have to be sorted out before the
// ordinary clamp to the range.
INSTANTIATE_TEST_SUITE_P(Fractions, RulerFraction,
    testing::Values(FractionRow { "notANumber", std::numeric_limits<double>::quiet_NaN(), 0 },
        FractionRow { "infinite", std::numeric_limits<double>::infinity(), 0 },
        FractionRow { "belowZero", -0.2, 0 }, FractionRow { "aboveOne", 1.7, 1 },
        FractionRow { "inside", 0.25, 0.25 }),
    [](const testing::TestParamInfo<FractionRow>& info) { return info.param.name; });

TEST(LandmarkRuler, ShowsATinyFractionAndKeepsEveryTickInside)
{
    // 0.0001 × 800 is 0.08 points, too little to see, so a fraction above zero is raised to 6.
    // Exactly zero stays empty.
    EXPECT_EQ(LandmarkRuler::fillWidth(0.0001, 800), 6);
    EXPECT_EQ(LandmarkRuler::fillWidth(0, 800), 0);
    for (const double width : { 800.0, 401.0, 37.0 }) {
        for (int i = 0; i < LandmarkRuler::tickCount; ++i) {
            EXPECT_GE(LandmarkRuler::tickX(i, width), 0);
            // A tick is one point wide, so its left edge must stop at least one point before the
            // end. That is why tick 40 sits at width - 1, while tick 20 of 800 sits at 20 / 40 ×
            // 800 = 400.
            EXPECT_LE(LandmarkRuler::tickX(i, width) + 1, width) << i << " on " << width;
        }
        EXPECT_EQ(LandmarkRuler::tickX(40, width), width - 1);
    }
    EXPECT_EQ(LandmarkRuler::tickX(20, 800), 400);
    // Three heights are sampled: 7 at the multiples of ten (0 and 30), 5 at 15, which is a
    // multiple of five only, and 3 at 3.
    EXPECT_EQ(LandmarkRuler::tickHeight(0), 7);
    EXPECT_EQ(LandmarkRuler::tickHeight(30), 7);
    EXPECT_EQ(LandmarkRuler::tickHeight(15), 5);
    EXPECT_EQ(LandmarkRuler::tickHeight(3), 3);
}

TEST(LandmarkRuler, FullFractionFillsToTheTrailingEnd)
{
    auto* ruler = new LandmarkRuler({ QStringLiteral("Golden Gate"), QStringLiteral("0.3 mi"),
        QStringLiteral("Brooklyn Bridge"), 1.7, ThemeToken::pointer, QStringLiteral("100 percent") });
    const auto hosted = uitest::host(ruler, 400);
    const QImage image = rasterize(*hosted, 2);
    const StridelogTheme theme(ColorScheme::light, ContrastLevel::normal);
    // The track lies under a row of 12.5-point text, so its middle is that row's height, plus the
    // gap above the track, plus half the track.
    const double trackMiddle = ruler->mapTo(hosted.get(), QPointF(0, 0)).y()
        + QFontMetricsF(StridelogTypography::system(12.5)).height() + LandmarkRuler::trackTop
        + LandmarkRuler::trackHeight / 2;
    const double left = ruler->mapTo(hosted.get(), QPointF(0, 0)).x();
    // Filled near both ends, left of the knob that sits on the trailing end.
    EXPECT_TRUE(uitest::near(uitest::pixelAt(image, QPointF(left + 4, trackMiddle)), theme.pointer(), 24));
    EXPECT_TRUE(uitest::near(uitest::pixelAt(image, QPointF(left + 385, trackMiddle)), theme.pointer(), 24));
}

// At 0 and at 1 the knob sits centred on the track's end: its dot (6 across)
// shows on both sides of the end, outside the ruler as well as inside, also
// where the ruler's own column is no wider than the ruler (as on the pages).
TEST(LandmarkRuler, TheKnobBleedsPastTheEndsOfTheTrack)
{
    const StridelogTheme theme(ColorScheme::light, ContrastLevel::normal);
    for (const double fraction : { 0.0, 1.0 }) {
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(30, 10, 30, 10);
        auto* inner = new QWidget;
        auto* tight = new QVBoxLayout(inner);
        // With no margins the inner column ends exactly where the ruler does, so a knob clipped to
        // the ruler or to this column would lose its outer half.
        tight->setContentsMargins(0, 0, 0, 0);
        column->addWidget(inner);
        auto* ruler = new LandmarkRuler({ QStringLiteral("Golden Gate"), QStringLiteral("0.3 mi"),
            QStringLiteral("Start"), fraction, ThemeToken::pointer, QStringLiteral("percent") });
        tight->addWidget(ruler);
        const auto hosted = uitest::host(page, 400);
        ASSERT_TRUE(ruler->knobLayer());
        EXPECT_TRUE(ruler->knobLayer()->isVisible());
        const QImage image = rasterize(*hosted, 2);
        const QPointF centre = ruler->mapTo(hosted.get(), ruler->knobCentre());
        // Both points are within the dot's radius of 3. At fraction 0 the left one lies outside
        // the ruler, at fraction 1 the right one.
        for (const double dx : { -2.0, 2.0 })
            EXPECT_TRUE(uitest::near(uitest::pixelAt(image, centre + QPointF(dx, 0)), theme.pointer(), 40))
                << "fraction " << fraction << ", " << dx << " from the end: "
                << uitest::pixelAt(image, centre + QPointF(dx, 0));
    }
}

TEST(LandmarkRuler, ToGoSentenceKeepsItsWidthAsItsDigitsChange)
{
    const auto width = [](const char* remaining) {
        const QString distance = QString::fromLatin1(remaining);
        return LandmarkRuler::toGoTextWidth(emphasisText(distance, distance + QStringLiteral(" to go")));
    };
    // The two texts have the same length but very different digits. Their widths agree only if
    // each digit takes the same advance, which keeps the sentence still while the distance counts
    // down.
    EXPECT_DOUBLE_EQ(width("1,111 m"), width("8,808 m"));
    EXPECT_DOUBLE_EQ(width("0.11 mi"), width("0.47 mi"));
    // The distance is set in bold, the rest of the sentence is not.
    const QString sentence = QStringLiteral("1,111 m to go");
    EXPECT_GT(LandmarkRuler::toGoTextWidth(emphasisText(QStringLiteral("1,111 m"), sentence)),
        LandmarkRuler::toGoTextWidth(emphasisText(QString(), sentence)));
}

TEST(LandmarkRuler, ToGoSentenceEndsAtTheTrailingEdge)
{
    auto* ruler = new LandmarkRuler({ QStringLiteral("Golden Gate"), QStringLiteral("1,111 m"),
        QStringLiteral("Start"), 0.2, ThemeToken::pointer, QStringLiteral("20 percent") });
    const auto hosted = uitest::host(ruler, 400);
    const QImage image = rasterize(*hosted, 1);
    const QPoint origin = ruler->mapTo(hosted.get(), QPoint(0, 0));
    const int rowHeight = int(QFontMetricsF(StridelogTypography::system(12.5)).height());
    // Taken from the top of the text row, halfway across, as the colour that counts as empty in
    // the scan below.
    const QColor background = image.pixelColor(origin.x() + 200, origin.y() + 1);
    int rightmost = -1;
    for (int y = origin.y(); y < origin.y() + rowHeight; ++y) {
        // Starting 200 points in keeps whatever is drawn in the left half of the row out of the
        // search.
        for (int x = origin.x() + 200; x < origin.x() + ruler->width(); ++x) {
            if (!uitest::near(image.pixelColor(x, y), background, 40))
                rightmost = std::max(rightmost, x - origin.x());
        }
    }
    // -1 means the scan met no ink, which must not pass for a position. The scan stops at width -
    // 1, so a result of at least width - 3 leaves no more than two blank columns.
    ASSERT_GE(rightmost, 0);
    // Measured as drawn: the sentence runs right up to the edge, neither
    // short of it nor cut by it.
    EXPECT_GE(rightmost, ruler->width() - 3);
}

TEST(DataCardHeader, ASqueezedAsideLosesItsBeginningAndStaysClearOfTheTitle)
{
    const QString aside = QStringLiteral("Busiest hour: 10:00 AM, 0.26 mi");
    DataCardHeader header(QStringLiteral("Distance by hour"), aside);
    const double titleWidth
        = QFontMetricsF(StridelogTypography::system(13, QFont::DemiBold)).horizontalAdvance(QStringLiteral("Distance by hour"));
    EXPECT_EQ(header.shownAside(800), aside);
    // The widths shrink step by step, and at each one the cut must come off the front, because the
    // distance at the end is the part worth keeping.
    for (const double width : { 300.0, 270.0, 240.0, 215.0 }) {
        const QString shown = header.shownAside(width);
        SCOPED_TRACE(width);
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_TRUE(shown.startsWith(QChar(0x2026)));
        EXPECT_TRUE(shown.endsWith(QStringLiteral("0.26 mi")));
        // As drawn, digits on one advance: the 12 + 8 + 12 points to the title
        // (the row's spacing on both sides of its 8-point space) stay free.
        EXPECT_LE(StridelogTypography::figureWidth(shown, StridelogTypography::system(12)), width - titleWidth - 32);
    }
    // No aside gives an empty string, not a lone ellipsis.
    EXPECT_EQ(DataCardHeader(QStringLiteral("Displays"), QString()).shownAside(400), QString());
}

TEST(DataCardHeader, AScreenReaderHearsTheAsideWithTheHeading)
{
    DataCardHeader header(QStringLiteral("Displays"), QStringLiteral("2 connected"));
    QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(&header);
    ASSERT_NE(a11y, nullptr);
    EXPECT_EQ(a11y->role(), QAccessible::Heading);
    EXPECT_EQ(a11y->text(QAccessible::Name), QStringLiteral("Displays"));
    EXPECT_EQ(a11y->text(QAccessible::Description), QStringLiteral("2 connected"));
    // The interface fetched earlier is asked again after the change, so it must read the header's
    // present texts. Removing the aside has to clear the description, or a stale "2 connected"
    // would still be read out.
    header.setTexts(QStringLiteral("Distance by hour"), std::nullopt);
    EXPECT_EQ(a11y->text(QAccessible::Description), QString());
}

TEST(PreviousLandmark, IsTheLastShorterEntryOrNone)
{
    const Locale locale(QStringLiteral("en_US"));
    const std::vector<Landmark> all = Landmarks::all(locale);
    ASSERT_GE(all.size(), 3u);
    EXPECT_FALSE(previousLandmark(all.front(), locale).has_value());
    // The comparison is strict: an entry does not count as its own predecessor.
    EXPECT_EQ(previousLandmark(all[2], locale), all[1]);
    Landmark beyond = all.back();
    // Ten times the last length is in no list, so the search has to go by metres. A search by
    // place in the list could not give the last entry itself here.
    beyond.metres *= 10;
    EXPECT_EQ(previousLandmark(beyond, locale), all.back());
    Landmark tiny = all.front();
    tiny.metres = 0.1;
    EXPECT_FALSE(previousLandmark(tiny, locale).has_value());
}

} // namespace
