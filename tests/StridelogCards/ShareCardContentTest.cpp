// A share card's finished content from its model: looked-up texts, the hero
// split at the decimal separator, the ruler's ends and distance to go, the
// chart's visible bars with their labels and marks, and the stat rows.
#include "StridelogCards/ShareCardContent.h"

#include "ActivityModel/Formatting/DistanceFormat.h"
#include "ActivityModel/Catalogs/Landmarks.h"
#include "StridelogFeatures/Share/ShareCardModel.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TimeFixtures.h"
#include "TestSupport/SpecialValues.h"
#include "TestSupport/Locales.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace stridelog;
using namespace stridelog::test;

namespace {

using stridelog::test::shared::enUS;
using stridelog::test::shared::deDE;
using stridelog::test::kNaN;
using stridelog::test::kInf;

// Looks a text up as its English default, as a build without tables would.
QString english(const CopyText& text)
{
    // The arguments are already filled in here, which is why the tests below can expect finished
    // sentences such as "Today: 4.2 kilometers, C".
    return text.defaultValue;
}

// Shows which key was looked up with which arguments.
QString keyed(const CopyText& text)
{
    // Gives "[common.since|March 31, 2026]" for one argument. An argument that was itself looked
    // up shows as nested brackets, and a text without brackets was never looked up.
    return QLatin1Char('[') + text.key + QLatin1Char('|') + text.arguments.join(QLatin1Char(';'))
        + QLatin1Char(']');
}

// The first weekday is counted from Sunday as 1, so the default of 2 starts the week on Monday.
ShareCardContext context(const Locale& locale = enUS, Units units = Units::metric, int firstWeekday = 2,
    std::function<QString(const CopyText&)> localize = english)
{
    return ShareCardContext(
        calendarIn("Europe/Bucharest").withFirstWeekday(firstWeekday), locale, units, std::move(localize));
}

ShareCardData data()
{
    ShareCardData d;
    d.today = *DayKey::fromString(u"2026-10-15");
    d.todayTotals = Totals(4200, { 100, 20, 3 }, 12.5, 4, 900);
    // All hours are without activity, so a today model that is not changed charts the quiet window
    // of 6 to 21.
    for (int64_t hour = 0; hour < 24; ++hour)
        d.todayHours.push_back(HourBar { hour, Totals::zero() });
    d.lifetime = LifetimeTotals { Totals(412816, {}, 7400, 0), *DayKey::fromString(u"2026-03-31"), 199 };
    return d;
}

// Tests overwrite fields of the returned model, which separates the content's own rules from how
// the model computes its figures. The model stays metric and in US English whatever the context
// says, so a difference between the two shows which one the content follows.
ShareCardModel model(const ShareCardType& type, ShareCardFormat format = ShareCardFormat::square)
{
    return ShareCardModel(type, format, { true, true, true }, data(), KeyboardPermissionState::on(false),
        Units::metric, calendarIn("Europe/Bucharest"), enUS);
}

std::vector<QString> labels(const ShareCardContent::Chart& chart)
{
    std::vector<QString> result;
    for (const auto& bar : chart.bars)
        result.push_back(bar.label);
    return result;
}

std::vector<double> values(const ShareCardContent::Chart& chart)
{
    std::vector<double> result;
    for (const auto& bar : chart.bars)
        result.push_back(bar.value);
    return result;
}

// ---- Texts ----

TEST(ShareCardContent, LooksUpEveryText)
{
    ShareCardModel today = model(ShareCardType::today());
    today.comparison = QStringLiteral("C");
    const ShareCardContent content(today, context(enUS, Units::metric, 2, keyed));
    EXPECT_EQ(content.title, QStringLiteral("[share.card.title.today|]"));
    EXPECT_EQ(content.dateLine, today.dateLine.text()) << "a finished date line is not looked up";
    EXPECT_EQ(content.footer, QStringLiteral("[share.card.footer|]"));
    // The application's name carries no brackets: it is the same in every language and does not
    // pass through the lookup. The comparison below is likewise taken over as the model finished
    // it.
    EXPECT_EQ(content.appName, QStringLiteral("Stridelog"));
    EXPECT_EQ(content.comparison, QStringLiteral("C"));
    // The title is looked up first and its result becomes an argument of the label, so the lookup
    // runs twice, from the inside out.
    EXPECT_EQ(content.accessibilityLabel,
        QStringLiteral("[share.card.a11y|[share.card.title.today|];4,200.00 meters;C]"));

    const ShareCardContent lifetime(model(ShareCardType::lifetime()), context(enUS, Units::metric, 2, keyed));
    EXPECT_EQ(lifetime.dateLine, QStringLiteral("[common.since|March 31, 2026]"));
    EXPECT_EQ(lifetime.type, ShareCardType::lifetime());
    EXPECT_EQ(lifetime.format, ShareCardFormat::square);
}

TEST(ShareCardContent, WithoutALookupShowsEnglish)
{
    // nullptr makes an empty std::function, and calling that would throw. The content has to
    // notice it and use the default texts.
    const ShareCardContent content(model(ShareCardType::week()), context(enUS, Units::metric, 2, nullptr));
    EXPECT_EQ(content.title, QStringLiteral("This week"));
    EXPECT_EQ(content.footer, QStringLiteral("for Linux"));
}

TEST(ShareCardContent, AccessibilityLabelDefault)
{
    ShareCardModel today = model(ShareCardType::today());
    today.distance = { QStringLiteral("4.2"), QStringLiteral("km") };
    today.comparison = QStringLiteral("C");
    // The distance is spoken with its unit in words and the digits shown.
    EXPECT_EQ(ShareCardContent(today, context()).accessibilityLabel, QStringLiteral("Today: 4.2 kilometers, C"));
    today.comparison.clear();
    // An empty comparison does not remove its separator, so the label ends in a comma and a blank.
    EXPECT_EQ(ShareCardContent(today, context()).accessibilityLabel, QStringLiteral("Today: 4.2 kilometers, "));
    // A figure the spoken form cannot read stays as shown.
    today.distance = { QStringLiteral("12K"), QStringLiteral("km") };
    EXPECT_EQ(ShareCardContent(today, context()).accessibilityLabel, QStringLiteral("Today: 12K km, "));
}

struct HeroCase {
    const char* name;
    const char* locale;
    const char16_t* number;
    const char16_t* whole;
    // Starts with the separator itself, so whole and fraction joined give the number back; empty
    // when there is no separator.
    const char16_t* fraction;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it a failing case is printed as raw bytes, pointers included.
void PrintTo(const HeroCase& c, std::ostream* os)
{
    *os << c.name;
}

class ShareCardHero : public ::testing::TestWithParam<HeroCase> { };

TEST_P(ShareCardHero, SplitsAtTheLastDecimalSeparator)
{
    const HeroCase& c = GetParam();
    ShareCardModel today = model(ShareCardType::today());
    today.distance = { QString::fromUtf16(c.number), QStringLiteral("km") };
    // Only the context's locale varies between the cases, and it alone decides which character is
    // the separator; the text is not checked for being a well-formed number.
    const ShareCardContent content(today, context(Locale(QString::fromLatin1(c.locale))));
    EXPECT_EQ(content.heroWhole, QString::fromUtf16(c.whole));
    EXPECT_EQ(content.heroFraction, QString::fromUtf16(c.fraction));
    EXPECT_EQ(content.heroUnit, QStringLiteral("km"));
}

// With the German comma, "1,204,7" splits at its last one into "1,204" and ",7", while "12.4"
// holds no comma and stays whole. In "2,310.48" the grouping comma is left alone because the point
// is the separator there.
INSTANTIATE_TEST_SUITE_P(Numbers, ShareCardHero,
    ::testing::Values(HeroCase { "Point", "en_US", u"12.4", u"12", u".4" },
        HeroCase { "GroupedPoint", "en_US", u"2,310.48", u"2,310", u".48" },
        HeroCase { "Whole", "en_US", u"12", u"12", u"" },
        HeroCase { "CommaLocale", "de_DE", u"1.204,7", u"1.204", u",7" },
        HeroCase { "OnlyTheLastCommaSplits", "de_DE", u"1,204,7", u"1,204", u",7" },
        HeroCase { "PointIsNoSeparatorThere", "de_DE", u"12.4", u"12.4", u"" }),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Ruler ----

TEST(ShareCardContent, NoRulerOnASquareCard)
{
    const ShareCardContent content(model(ShareCardType::today()), context());
    EXPECT_EQ(content.ruler, std::nullopt);
    // The quiet day charts hours 6 to 21, of which only 6, 12 and 18 have a label. Empty bar
    // labels are left out of the list, whereas a stat adds its three texts even when the unit is
    // empty, giving 19.
    EXPECT_EQ(content.allTexts().size(), qsizetype(7 + 3 + 3 * 3)) << "7 fixed texts, 3 hour labels, 3 stats";
}

TEST(ShareCardContent, RulerFromLandmarksWithTheMoon)
{
    const std::vector<Landmark> landmarks = Landmarks::all(enUS);
    ShareCardModel today = model(ShareCardType::today(), ShareCardFormat::story);
    // Stops here if the story card has no ruler, as the steps below replace it and read the
    // content's ruler through the optional.
    ASSERT_TRUE(today.ruler);

    // The second landmark ahead: the first one is the left end.
    today.ruler = LandmarkProgress { landmarks[1], 0.25, 300 };
    // Without a finished text from the model the content formats the remaining 300 metres itself,
    // in the context's units and locale.
    today.rulerRemaining = std::nullopt;
    ShareCardContent content(today, context(enUS, Units::metric, 2, keyed));
    ASSERT_TRUE(content.ruler);
    // The left end is the entry before the target in the list, found by looking the target up:
    // index 1 gives index 0.
    EXPECT_EQ(content.ruler->from, landmarks[0].name);
    EXPECT_EQ(content.ruler->to, landmarks[1].name);
    EXPECT_EQ(content.ruler->toGo,
        QStringLiteral("[common.progress.toGo|") + DistanceFormat::remaining(300, Units::metric, enUS)
            + QLatin1Char(']'));
    EXPECT_EQ(content.ruler->fraction, 0.25);

    // Past the last landmark the Moon is next; the model's text is used as is.
    today.ruler = LandmarkProgress { Landmarks::moon(enUS), 0.5, 1e8 };
    today.rulerRemaining = QStringLiteral("100,000 km");
    content = ShareCardContent(today, context());
    // The Moon is not an entry of the list, yet it does not fall back to zero distance like other
    // unlisted targets; it follows the last entry.
    EXPECT_EQ(content.ruler->from, landmarks.back().name);
    EXPECT_EQ(content.ruler->toGo, QStringLiteral("100,000 km to go"));

    // The first landmark, or one not in the list, starts from zero distance.
    today.ruler = LandmarkProgress { landmarks[0], 0.5, 10 };
    // Index 0 has no entry before it, so the left end is the formatted zero distance instead of a
    // name.
    EXPECT_EQ(ShareCardContent(today, context()).ruler->from, DistanceFormat::total(0, Units::metric, enUS));
    today.ruler = LandmarkProgress { Landmark { QStringLiteral("nowhere"), {}, 5, QStringLiteral("Nowhere") },
        0.5, 1 };
    today.rulerRemaining = std::nullopt;
    // The model was built with metric units; the imperial zero shows that the context's units are
    // the ones used.
    EXPECT_EQ(ShareCardContent(today, context(enUS, Units::imperial)).ruler->from,
        DistanceFormat::total(0, Units::imperial, enUS));
    EXPECT_EQ(ShareCardContent(today, context()).ruler->to, QStringLiteral("Nowhere"));

    // Ruler texts follow the fixed texts in allTexts.
    const QStringList texts = ShareCardContent(today, context()).allTexts();
    // Skips the seven fixed texts and takes the ruler's three in the order from, to, distance to
    // go. The remaining distance is 1 because the model's own text was cleared above.
    EXPECT_EQ(texts.mid(7, 3),
        (QStringList { DistanceFormat::total(0, Units::metric, enUS), QStringLiteral("Nowhere"),
            DistanceFormat::remaining(1, Units::metric, enUS) + QLatin1String(" to go") }));
}

TEST(ShareCardContent, LifetimeRulerFromTrips)
{
    const std::vector<Landmark> trips = Trips::all(enUS);
    ShareCardModel lifetime = model(ShareCardType::lifetime(), ShareCardFormat::story);
    lifetime.ruler = LandmarkProgress { trips[2], 0.4, 5000 };
    lifetime.rulerRemaining = QStringLiteral("5 km");
    const ShareCardContent content(lifetime, context(enUS, Units::metric, 2, keyed));
    EXPECT_EQ(content.ruler->from, trips[1].name);
    EXPECT_EQ(content.ruler->to, trips[2].name);
    // A trip has its own key for the distance to go, unlike the landmarks of a today card, so the
    // two can be worded differently.
    EXPECT_EQ(content.ruler->toGo, QStringLiteral("[lifetime.trip.toGo|5 km]"));

    // A landmark id on a lifetime card is looked for among the trips only.
    lifetime.ruler = LandmarkProgress { Landmarks::all(enUS)[3], 0.4, 5000 };
    // Index 3 of the landmarks would give landmark 2 as the left end if that list were searched as
    // well; the zero distance proves that it is not.
    EXPECT_EQ(
        ShareCardContent(lifetime, context()).ruler->from, DistanceFormat::total(0, Units::metric, enUS));
}

TEST(ShareCardContent, RulerFractionIsClamped)
{
    ShareCardModel today = model(ShareCardType::today(), ShareCardFormat::story);
    // The content is computed when it is built, so each value needs a new one. The model is
    // captured by reference and keeps the last fraction set.
    const auto fraction = [&](double value) {
        today.ruler->fraction = value;
        return ShareCardContent(today, context()).ruler->fraction;
    };
    EXPECT_EQ(fraction(1.7), 1.0);
    EXPECT_EQ(fraction(-0.2), 0.0);
    // NaN needs a rule of its own: it compares false with both limits, so a plain clamp would let
    // it through to the drawing.
    EXPECT_EQ(fraction(kNaN), 0.0);
    EXPECT_EQ(fraction(0.3), 0.3);
}

// ---- Chart ----

TEST(ShareCardContent, EmptyChartKeepsItsWidth)
{
    // The ratio depends on the type even when there are no bars: week and lifetime use 0.56, today
    // and badge 0.62. A chart without bars can therefore still be laid out.
    for (const auto& [type, ratio] : { std::pair { ShareCardType::week(), 0.56 },
             std::pair { ShareCardType::lifetime(), 0.56 }, std::pair { ShareCardType::today(), 0.62 },
             std::pair { ShareCardType::badge(QStringLiteral("b")), 0.62 } }) {
        ShareCardModel m = model(type);
        m.chart.clear();
        m.highlightedBar = std::nullopt;
        const ShareCardContent content(m, context());
        EXPECT_TRUE(content.chart.bars.empty()) << type.id().toStdString();
        EXPECT_EQ(content.chart.widthRatio, ratio) << type.id().toStdString();
    }
}

struct HourCase {
    const char* name;
    std::vector<std::pair<size_t, double>> active; // hour, metres
    // The first and last hour shown, both included; 6 and 21 therefore mean 16 bars.
    size_t first;
    size_t last;
};

void PrintTo(const HourCase& c, std::ostream* os)
{
    *os << c.name;
}

class ShareCardHourChart : public ::testing::TestWithParam<HourCase> { };

TEST_P(ShareCardHourChart, ShowsTheWorkingDayWidenedToActiveHours)
{
    const HourCase& c = GetParam();
    ShareCardModel today = model(ShareCardType::today());
    // The index is the hour, so the list needs all 24 entries before single hours are set.
    today.chart.assign(24, 0.0);
    for (const auto& [hour, metres] : c.active)
        today.chart[hour] = metres;
    today.highlightedBar = 14; // ignored by an hour chart
    const ShareCardContent content(today, context());
    ASSERT_EQ(content.chart.bars.size(), c.last - c.first + 1);
    EXPECT_EQ(content.chart.widthRatio, 0.62);
    for (size_t i = 0; i < content.chart.bars.size(); ++i) {
        const size_t hour = c.first + i;
        const auto& bar = content.chart.bars[i];
        // Only every sixth hour is labelled, with two digits: 06, 12, 18, and also 00 when the
        // window reaches back to midnight.
        const QString label
            = hour % 6 == 0 ? QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0')) : QString();
        EXPECT_EQ(bar.label, label) << hour;
        EXPECT_FALSE(bar.isHighlighted);
        EXPECT_FALSE(bar.isFuture);
        // A value counts only if it is positive and finite; anything else becomes 0, so the
        // chart's maximum stays usable.
        EXPECT_EQ(
            bar.value, today.chart[hour] > 0 && std::isfinite(today.chart[hour]) ? today.chart[hour] : 0.0);
    }
}

// The window starts as 6 to 21 and only ever widens. Activity at 2 and 23 makes it 2 to 23, 22
// bars, while midnight moves just the start. In the last row the infinite value at hour 22 does
// not push the end to 22, because bad values are no activity.
INSTANTIATE_TEST_SUITE_P(Hours, ShareCardHourChart,
    ::testing::Values(HourCase { "Quiet", {}, 6, 21 },
        HourCase { "WorkingHours", { { 9, 500 }, { 17, 20 } }, 6, 21 },
        HourCase { "EarlyAndLate", { { 2, 10 }, { 23, 30 } }, 2, 23 },
        HourCase { "Midnight", { { 0, 1 } }, 0, 21 },
        HourCase { "BadValuesAreNoActivity", { { 1, -5 }, { 3, kNaN }, { 22, kInf } }, 6, 21 }),
    [](const auto& info) { return std::string(info.param.name); });

// The usual window of 6 to 21 lies wholly outside a list of three. The active hour 1 moves the
// start there and the end stops at the last index, 2, which leaves the values 5 and 0. Neither
// hour divides by six, so both labels are empty.
TEST(ShareCardContent, ShortHourListStaysInRange)
{
    ShareCardModel today = model(ShareCardType::today());
    today.chart = { 0, 5, 0 };
    const ShareCardContent content(today, context());
    EXPECT_EQ(values(content.chart), (std::vector<double> { 5, 0 }));
    EXPECT_EQ(labels(content.chart), (std::vector<QString> { QString(), QString() }));
}

TEST(ShareCardContent, WeekBarsByWeekday)
{
    ShareCardModel week = model(ShareCardType::week());
    // One entry per day, beginning with the week's first day; the negative, NaN and infinite
    // entries must come out as 0 but keep their places.
    week.chart = { 10, -5, kNaN, 40, kInf, 0, 0 };
    week.highlightedBar = 3;
    const ShareCardContent content(week, context());
    EXPECT_EQ(content.chart.widthRatio, 0.56);
    EXPECT_EQ(values(content.chart), (std::vector<double> { 10, 0, 0, 40, 0, 0, 0 }));
    EXPECT_EQ(labels(content.chart),
        (std::vector<QString> { QStringLiteral("M"), QStringLiteral("T"), QStringLiteral("W"),
            QStringLiteral("T"), QStringLiteral("F"), QStringLiteral("S"), QStringLiteral("S") }));
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(content.chart.bars[i].isHighlighted, i == 3) << i;
        // Everything after the highlighted bar is future, by position and not by value.
        EXPECT_EQ(content.chart.bars[i].isFuture, i > 3) << i;
    }

    // Sunday first in German: "S", then Monday's "M".
    const ShareCardContent sunday(week, context(deDE, Units::metric, 1));
    EXPECT_EQ(sunday.chart.bars[0].label, QStringLiteral("S"));
    EXPECT_EQ(sunday.chart.bars[1].label, QStringLiteral("M"));

    // No current day: nothing highlighted, nothing in the future.
    week.highlightedBar = std::nullopt;
    // The loop binds to a data member of the temporary content, which keeps the whole object alive
    // until the loop ends. Going through a function that returns a reference would not.
    for (const auto& bar : ShareCardContent(week, context()).chart.bars)
        EXPECT_FALSE(bar.isHighlighted || bar.isFuture);
}

struct MonthCase {
    const char* name;
    std::vector<double> values;
    // The current month counted from 0, so 9 is October; without one the chart runs to December.
    std::optional<size_t> highlighted;
    // The first and last month shown, counted from 0 and both included.
    size_t first;
    size_t last;
};

void PrintTo(const MonthCase& c, std::ostream* os)
{
    *os << c.name;
}

class ShareCardMonthChart : public ::testing::TestWithParam<MonthCase> { };

TEST_P(ShareCardMonthChart, ShowsSixMonthsOrBackToTheFirstActive)
{
    const MonthCase& c = GetParam();
    ShareCardModel lifetime = model(ShareCardType::lifetime());
    lifetime.chart = c.values;
    lifetime.highlightedBar = c.highlighted;
    const ShareCardContent content(lifetime, context());
    EXPECT_EQ(content.chart.widthRatio, 0.56);
    ASSERT_EQ(content.chart.bars.size(), c.last - c.first + 1);
    const QStringList months { "J", "F", "M", "A", "M", "J", "J", "A", "S", "O", "N", "D" };
    for (size_t i = 0; i < content.chart.bars.size(); ++i) {
        const size_t month = c.first + i;
        EXPECT_EQ(content.chart.bars[i].label, months[qsizetype(month)]) << month;
        // Comparing an empty optional with a number gives false, so without a current month no bar
        // is expected to be highlighted.
        EXPECT_EQ(content.chart.bars[i].isHighlighted, c.highlighted == month) << month;
        // Unlike a week, this chart ends at the current month instead of showing later ones as
        // stubs.
        EXPECT_FALSE(content.chart.bars[i].isFuture);
    }
}

std::vector<double> activeFrom(size_t first)
{
    std::vector<double> v(12, 0.0);
    // Stops before index 10, so November and December stay at zero as for a year that has reached
    // October.
    for (size_t i = first; i < 10; ++i)
        v[i] = 1000.0 * double(i + 1);
    return v;
}

// Six months back from October is May to October, 4 to 9, and activity from August does not
// shorten that. Activity from February stretches it to 1 to 9. With March current the start cannot
// go before January, so three bars remain, and the values after March are dropped. Without a
// current month the last six are 6 to 11.
INSTANTIATE_TEST_SUITE_P(Months, ShareCardMonthChart,
    ::testing::Values(MonthCase { "ActiveFromAugust", activeFrom(7), 9, 4, 9 },
        MonthCase { "ActiveFromFebruary", activeFrom(1), 9, 1, 9 },
        MonthCase { "NoActivity", std::vector<double>(12, 0.0), 9, 4, 9 },
        MonthCase { "EarlyInTheYear", activeFrom(0), 2, 0, 2 },
        MonthCase { "NoCurrentMonth", activeFrom(7), std::nullopt, 6, 11 }),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Stats ----

TEST(ShareCardContent, StatRows)
{
    ShareCardModel today = model(ShareCardType::today());
    today.stats = { ShareCardStat::clicks(QStringLiteral("1,234")),
        ShareCardStat::scroll(QStringLiteral("12.5 m")), ShareCardStat::keys(QStringLiteral("900")) };
    const ShareCardContent content(today, context());
    using Stat = ShareCardContent::Stat;
    using K = ShareCardContent::StatKind;
    // Only the scroll text is split into value and unit; the rows keep the model's order and are
    // not sorted by kind.
    EXPECT_EQ(content.stats,
        (std::vector<Stat> { Stat { K::clicks, QStringLiteral("Clicks"), QStringLiteral("1,234"), QString() },
            Stat { K::scroll, QStringLiteral("Scroll"), QStringLiteral("12.5"), QStringLiteral("m") },
            Stat { K::keys, QStringLiteral("Keys"), QStringLiteral("900"), QString() } }));
    // Every stat contributes label, value and unit, the empty unit included.
    EXPECT_EQ(content.allTexts().mid(content.allTexts().size() - 9),
        (QStringList { "Clicks", "1,234", "", "Scroll", "12.5", "m", "Keys", "900", "" }));

    const auto scroll = [&](const QString& text) {
        today.stats = { ShareCardStat::scroll(text) };
        // Copies the row, because the content it comes from is gone at the end of this statement.
        const Stat row = ShareCardContent(today, context(enUS, Units::metric, 2, keyed)).stats.at(0);
        EXPECT_EQ(row.label, QStringLiteral("[common.input.scroll|]"));
        return std::pair { row.value, row.unit };
    };
    // A no-break space separates the unit just as an ordinary one does.
    EXPECT_EQ(scroll(QString::fromUtf8("1,204\u00A0pages")),
        std::pair(QStringLiteral("1,204"), QStringLiteral("pages")));
    // The split is at the last space, so a space used for grouping digits stays inside the value.
    // Without any space, as in "42", the whole text is the value.
    EXPECT_EQ(scroll(QStringLiteral("1 204 km")), std::pair(QStringLiteral("1 204"), QStringLiteral("km")));
    EXPECT_EQ(scroll(QStringLiteral("42")), std::pair(QStringLiteral("42"), QString()));
}

TEST(ShareCardContent, StatKinds)
{
    using K = ShareCardContent::StatKind;
    // Pins the order of the kinds as well as their number.
    EXPECT_EQ(allCases<K>(), (std::array { K::clicks, K::scroll, K::keys }));
    EXPECT_EQ(rawValue(K::scroll), QStringLiteral("scroll"));
    EXPECT_EQ(fromRawValue<K>(u"keys"), K::keys);
    EXPECT_EQ(fromRawValue<K>(u"Keys"), std::nullopt);
    EXPECT_EQ(ShareCardContent::symbolName(K::clicks), QStringLiteral("cursorarrow.click"));
    EXPECT_EQ(ShareCardContent::symbolName(K::scroll), QStringLiteral("arrow.up.and.down"));
    EXPECT_EQ(ShareCardContent::symbolName(K::keys), QStringLiteral("keyboard"));
}

TEST(ShareCardContent, AllTextsInOrder)
{
    // A story card, since the square one has no ruler and the expected list reads all three of its
    // texts.
    ShareCardModel week = model(ShareCardType::week(), ShareCardFormat::story);
    week.chart = { 1, 2, 3, 0, 0, 0, 0 };
    week.highlightedBar = 2;
    week.stats = { ShareCardStat::clicks(QStringLiteral("7")) };
    const ShareCardContent content(week, context());
    // The two hero parts are joined into one entry, so the list holds the number as it is read.
    // The first seven entries are the fixed texts that other tests skip by index.
    QStringList expected { content.title, content.dateLine, content.heroWhole + content.heroFraction,
        content.heroUnit, content.comparison, QStringLiteral("Stridelog"), content.footer,
        content.ruler->from, content.ruler->to, content.ruler->toGo };
    // All seven weekday letters are listed, those of future days included. The bars add their
    // labels only; their values do not appear as texts.
    expected << "M"
             << "T"
             << "W"
             << "T"
             << "F"
             << "S"
             << "S"
             << "Clicks"
             << "7"
             << "";
    EXPECT_EQ(content.allTexts(), expected);
}

} // namespace
