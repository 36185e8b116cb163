// What each face chooses to show and what it speaks.
#include "WidgetFixtures.h"

#include "StridelogFeatures/Challenges/ChallengeEngine.h"
#include "StridelogFeatures/Widgets/WidgetSnapshotBuilder.h"
#include "StridelogWidgetUI/Faces/WidgetFaces.h"

#include <gtest/gtest.h>

#include <limits>

namespace stridelog {
namespace {

using namespace WidgetFixtures;

// Checks what the faces choose to show, the sentence they speak and the link they open, without
// drawing anything. Most tests build an entry from the fixtures, alter one property, wrap it as an
// activity or challenge face and compare the summary text for a given environment. The environment
// carries the locale and the localizer separately, so tests in another language set both. One test
// follows a challenge from the engine through the snapshot and its JSON to the spoken words. The
// remaining tests cover the sample challenge, the time of day and the glyph names.
class FamilySummaryTest : public testing::TestWithParam<WidgetFamilyKind> { };

TEST_P(FamilySummaryTest, SampleReadsLikeDataAndPrefixesComeInOrder)
{
    const WidgetEnvironment env = environment();
    const WidgetFamilyKind family = GetParam();
    // The local name hides the fixture function data, which is why the calls in this test spell
    // out WidgetFixtures.
    const QString data = WidgetFacePainter::summary(activity(WidgetFixtures::data(family)), env);
    // The sample must speak exactly like real data, so the whole sentence is compared and not just
    // its beginning.
    EXPECT_EQ(WidgetFacePainter::summary(activity(sample(family)), env), data);
    EXPECT_TRUE(data.startsWith(QStringLiteral("Today "))) << data.toStdString();

    // With both states set, paused is spoken before the age of the data, and the usual summary
    // follows unchanged.
    WidgetEntry both = paused(WidgetFixtures::data(family));
    both.staleness = Staleness::minutes(20);
    EXPECT_EQ(WidgetFacePainter::summary(activity(both), env),
        QStringLiteral("Paused. Updated 20 minutes ago. ") + data);
    // An entry without data has its own short sentence, the same for every family.
    EXPECT_EQ(WidgetFacePainter::summary(activity(empty(family)), env), QStringLiteral("Today, not moved yet"));
}

// The test name comes from the family's raw value, so these values must stay distinct and valid in
// a gtest name.
INSTANTIATE_TEST_SUITE_P(Faces, FamilySummaryTest,
    testing::Values(WidgetFamilyKind::small, WidgetFamilyKind::medium, WidgetFamilyKind::large),
    [](const auto& info) { return rawValue(info.param).toStdString(); });

// Under half a metre of travel the summary leaves the comparison out with
// the separator before it; with no travel it says "Not moved yet" as the
// comparison line does.
TEST(FaceSummaryTest, TravelTooShortForALandmarkHasNoComparisonClause)
{
    WidgetEnvironment japanese = environment();
    japanese.locale = Locale(QStringLiteral("ja_JP"));
    // The catalog is chosen by the locale, so the locale has to be set first; otherwise the texts
    // would come from the previous language.
    japanese.localizer = WidgetLocalizer::catalog(WidgetLocalization::bundle(), japanese.locale);
    // The moved text runs on into the clause that follows the distance, where there is one, which
    // proves that nothing was left between them. The small face rounds 0.3 m to 0 m, while the
    // large one shows two decimals, 0.30 m.
    const struct {
        WidgetFamilyKind family;
        const WidgetEnvironment env;
        const char* moved;
        const char* still; // before the comparison, "Not moved yet" in the language
    } rows[] = {
        { WidgetFamilyKind::small, environment(), "Today 0 m, 50 m to ", "Today 0 m, " },
        { WidgetFamilyKind::large, environment(), "Today 0.30 m. Pointer heat map of ", "Today 0.00 m, " },
        { WidgetFamilyKind::small, japanese, "今日 0 m、", "今日 0 m、" },
        { WidgetFamilyKind::large, japanese, "今日 0.30 m。", "今日 0.00 m、" },
    };
    for (const auto& row : rows) {
        // Taken from the comparison line itself for zero travel, so the summary and that line
        // cannot drift apart in wording.
        const QString notMoved = WidgetComparisonText::line(0, row.env.locale);
        const QString moved = WidgetFacePainter::summary(activity(movedToday(row.family, 0.3)), row.env);
        EXPECT_TRUE(moved.startsWith(QString::fromUtf8(row.moved))) << moved.toStdString();
        EXPECT_FALSE(moved.contains(notMoved)) << moved.toStdString();
        // Dropping the clause must take its separator along, or two commas would meet, in Latin or
        // Japanese form. U+E000 is a private-use character and must not reach spoken text.
        EXPECT_FALSE(moved.contains(QChar(0xE000)) || moved.contains(QStringLiteral(", ,"))
            || moved.contains(QStringLiteral("、、")))
            << moved.toStdString();
        // At exactly zero the clause stays and its separator comes back, unlike at 0.3 m, although
        // the small face shows 0 m for both.
        const QString still = WidgetFacePainter::summary(activity(movedToday(row.family, 0)), row.env);
        EXPECT_TRUE(still.startsWith(QString::fromUtf8(row.still) + notMoved)) << still.toStdString();
    }
}

// The scroll figure is named; the key count stands alone.
TEST(FaceSummaryTest, MediumSecondFigureScrollNamedKeysBare)
{
    const Locale en(QStringLiteral("en_US"));
    const WidgetLocalizer english = WidgetLocalizer::defaults();
    EXPECT_EQ(WidgetFaces::spokenSecondary(WidgetSecondaryFigure::keys(1234), Units::metric, en, english),
        QStringLiteral("1,234"));
    EXPECT_EQ(WidgetFaces::spokenSecondary(WidgetSecondaryFigure::scroll(1500, 9), Units::metric, en, english),
        QStringLiteral("Scroll 1.5 km"));
    // The sum stops at the largest int64_t: adding 5 and 5 to the maximum leaves the maximum. A
    // plain signed addition would overflow, which is undefined behaviour in C++.
    EXPECT_EQ(WidgetFaces::clickSum({ std::numeric_limits<int64_t>::max(), 5, 5 }), std::numeric_limits<int64_t>::max());
}

TEST(FaceSummaryTest, HeatPreviewIsALinkOnlyWhereTheHostOpensLinks)
{
    WidgetEnvironment env = environment();
    const WidgetFaceModel large = activity(data(WidgetFamilyKind::large));
    // The fixture environment does not open links, so the heat map offers no area of its own and a
    // click on the face leads to the today tab.
    EXPECT_FALSE(WidgetFacePainter::heatLinkRect(large, env));
    EXPECT_EQ(WidgetFacePainter::linkAt(large, env, QPointF(40, 150)), DeepLink::open(DeepLink::Tab::today).url());
    // Only this flag changes; the model stays the same, so the new link comes from the environment
    // alone.
    env.opensLinks = true;
    const std::optional<QRectF> heat = WidgetFacePainter::heatLinkRect(large, env);
    // An assertion that stops the test, because the rectangle is dereferenced next.
    ASSERT_TRUE(heat);
    // The centre is taken from the returned rectangle, so the check still holds if the layout
    // moves the heat map. A point outside it, near the corner, keeps the today link.
    EXPECT_EQ(WidgetFacePainter::linkAt(large, env, heat->center()), DeepLink::open(DeepLink::Tab::heatmap).url());
    EXPECT_EQ(WidgetFacePainter::linkAt(large, env, QPointF(20, 20)), DeepLink::open(DeepLink::Tab::today).url());
    // A challenge widget always opens the challenges tab.
    EXPECT_EQ(WidgetFacePainter::linkAt(challenge(challengeData(WidgetFamilyKind::small)), env, QPointF(20, 20)),
        DeepLink::open(DeepLink::Tab::challenges).url());
}

TEST(ChallengeFaceTest, FaceChoice)
{
    const ChallengeWidgetCopy& copy = ChallengeWidgetCopy::standard();
    EXPECT_EQ(ChallengeFaces::choose(challengeData(WidgetFamilyKind::small), copy).face, ChallengeFaces::Face::content);
    // The sample goes through ChallengeSample::entry first and then counts as content, just as
    // real data does.
    EXPECT_EQ(ChallengeFaces::choose(ChallengeSample::entry(sample(WidgetFamilyKind::small)), copy).face, ChallengeFaces::Face::content);
    EXPECT_EQ(ChallengeFaces::choose(empty(WidgetFamilyKind::small), copy).face, ChallengeFaces::Face::placeholder);
    WidgetEntry without = challengeData(WidgetFamilyKind::small);
    // With no challenge in the entry there is no message to explain why, unlike the challenge that
    // is switched off below.
    without.challenge.reset();
    EXPECT_EQ(ChallengeFaces::choose(without, copy).message, std::nullopt);
    WidgetEntry off = challengeData(WidgetFamilyKind::small);
    off.challenge->isOff = true;
    EXPECT_EQ(ChallengeFaces::choose(off, copy).message, copy.off);
    // The chosen message is also what is spoken, after the widget's title.
    EXPECT_EQ(WidgetFacePainter::summary(challenge(off), environment()),
        QStringLiteral("Monthly Challenge, Monthly challenges are off."));
}

// Counting that starts on 28 December (four days left) waits for January's
// challenge. The program runs and counts, so the widget says when the first
// challenge starts, in the words and date of the Challenges page, rather than
// asking the user to open Stridelog.
struct FirstStartsRow {
    const char* name;
    const char* locale;
    // Whether to load the catalog for the locale; when false, the fixture's own localizer is kept.
    bool german;
    const char* summary;
};

class ChallengeFirstStartsTest : public testing::TestWithParam<FirstStartsRow> { };

// Runs the path from counting to speech: the engine evaluates the month, the builder turns the
// progress into the widget's block, the block goes through JSON, and the face choice and the
// summary read the result. A first start date lost at any of these steps makes a check here fail.
TEST_P(ChallengeFirstStartsTest, ThePlaceholderSaysWhenTheFirstChallengeStarts)
{
    const FirstStartsRow& row = GetParam();
    const Calendar utc = calendar();
    const Instant now = *Instant::fromIso8601(u"2026-12-28T15:00:00Z");
    const DayKey since = *DayKey::fromString(u"2026-12-28");
    ChallengeInputs inputs;
    inputs.month = MonthKey(since);
    inputs.now = now;
    // The calendar decides which day the instant falls on, so it must agree with the day used for
    // the start of tracking.
    inputs.calendar = utc;
    inputs.trackingSince = since;
    inputs.challengesSince = since;
    // Today exists with zero totals: counting has begun, but nothing has been moved yet.
    inputs.today = DayTotal { since, Totals {} };
    const ChallengeProgress progress = ChallengeEngine::evaluate(inputs);
    // Stops here if the engine gives no first start, since the later steps would then be testing
    // another state.
    ASSERT_TRUE(progress.firstChallengeStarts);
    const std::optional<WidgetChallenge> block
        = WidgetSnapshotBuilder::challenge(progress, {}, since, std::nullopt, true, now, utc);
    ASSERT_TRUE(block);

    // As the widget host reads it from the file.
    WidgetEntry entry = challengeData(WidgetFamilyKind::medium);
    // A round trip through JSON, so a field that is written but not read back, or the reverse,
    // changes the choice below.
    entry.challenge = WidgetChallenge::fromJson(block->toJson());
    const ChallengeWidgetCopy& copy = ChallengeWidgetCopy::standard();
    const ChallengeFaces::Choice choice = ChallengeFaces::choose(entry, copy);
    EXPECT_EQ(choice.face, ChallengeFaces::Face::placeholder);
    // The choice carries the message without its date; the date is filled in when the summary is
    // made, in the form the locale asks for.
    EXPECT_EQ(choice.message, copy.firstStarts);

    WidgetEnvironment env = environment();
    env.locale = Locale(QString::fromLatin1(row.locale));
    if (row.german)
        env.localizer = WidgetLocalizer::catalog(WidgetLocalization::bundle(), env.locale);
    for (const WidgetFamilyKind family : { WidgetFamilyKind::small, WidgetFamilyKind::medium }) {
        // Only the family changes between rounds, so both sizes must speak the same sentence.
        entry.family = family;
        EXPECT_EQ(WidgetFacePainter::summary(challenge(entry), env), QString::fromUtf8(row.summary));
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ChallengeFirstStartsTest,
    testing::Values(FirstStartsRow { "english", "en_US", false, "Monthly Challenge, Your first challenge starts on January 1." },
        FirstStartsRow { "german", "de_DE", true, "Monats-Challenge, Deine erste Challenge beginnt am 1. Januar." }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChallengeFaceTest, TextsAndSummary)
{
    const Locale en(QStringLiteral("en_US"));
    const WidgetLocalizer english = WidgetLocalizer::defaults();
    const ChallengeWidgetCopy& copy = ChallengeWidgetCopy::standard();
    const WidgetEntry entry = challengeData(WidgetFamilyKind::medium);
    // A working copy that is changed step by step below. Changes add up, so a later check also
    // sees what an earlier one set, and the order of the blocks matters. The content stays a
    // reference into the entry, which therefore has to outlive it.
    WidgetChallenge c = *entry.challenge;
    const WidgetContent& content = *entry.content();
    ChallengeFaces::Texts t = ChallengeFaces::texts(c, content, std::nullopt, WidgetFamilyKind::small, copy, en, english);
    EXPECT_EQ(t.title, QStringLiteral("October challenge"));
    EXPECT_EQ(t.statusText, QStringLiteral("4 days left"));
    // The hero figure is taken from the result itself, so this checks the order and the joining of
    // the parts, not the figure.
    EXPECT_EQ(t.summary, QStringLiteral("October challenge, lakeAnnecy: ") + t.hero.string()
            + QStringLiteral(" of 15 km, 4 days left"));
    // The flag and the count disagree on purpose: with three days left the status still says it is
    // the last day, so the flag decides.
    c.isLastDay = true;
    c.daysLeft = 3;
    EXPECT_EQ(ChallengeFaces::texts(c, content, std::nullopt, WidgetFamilyKind::small, copy, en, english).statusText,
        QStringLiteral("Last day"));
    // The last-day flag is still set from above, so this also shows that a reached level takes
    // precedence over it. The status names a date even though the list of days is now empty.
    c.level = ChallengeLevel::base;
    c.days.clear();
    t = ChallengeFaces::texts(c, content, Staleness::hours(1), WidgetFamilyKind::medium, copy, en, english);
    EXPECT_EQ(t.statusText, QStringLiteral("Done Oct 1"));
    EXPECT_TRUE(t.summary.startsWith(QStringLiteral("Updated 1 hour ago. October challenge")));
    EXPECT_TRUE(t.summary.endsWith(QStringLiteral(", done. This year, 7 done."))) << t.summary.toStdString();
    // A mixed challenge has no distance to name as its goal, so the goal text is absent and the
    // summary measures against 100% instead.
    c.metric = ChallengeMetric::mixed;
    t = ChallengeFaces::texts(c, content, std::nullopt, WidgetFamilyKind::small, copy, en, english);
    EXPECT_EQ(t.goal, std::nullopt);
    EXPECT_TRUE(t.summary.contains(QStringLiteral(" of 100%,")));
}

TEST(ChallengeSampleTest, YearAndFigures)
{
    const WidgetChallenge june = ChallengeSample::challenge(*DayKey::fromString(u"2027-06-10"));
    EXPECT_EQ(june.value, 12698);
    // The list covers all 30 days of June although the date given is the 10th.
    EXPECT_EQ(june.days.size(), 30u);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments. For June the five earlier months have a level, where none differs from nullopt,
    // and June itself and the months after it have no value.
    EXPECT_EQ(june.year, (std::vector<std::optional<ChallengeLevel>> { ChallengeLevel::base, ChallengeLevel::base,
                             ChallengeLevel::none, ChallengeLevel::base, ChallengeLevel::base, std::nullopt,
                             std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt }));
    // In January no earlier month exists, so every slot of the year is empty.
    for (const auto& level : ChallengeSample::challenge(*DayKey::fromString(u"2027-01-10")).year)
        EXPECT_EQ(level, std::nullopt);
    // An entry that is not the sample comes back unchanged, so example figures do not get into an
    // empty widget.
    EXPECT_EQ(ChallengeSample::entry(empty(WidgetFamilyKind::small)), empty(WidgetFamilyKind::small));
}

TEST(TimeOfDayTest, IsTheSecondsSinceTheDayBeganOverADayOf86400)
{
    // 2027-03-28 is 23 hours long in Bucharest: noon local is 11 hours after
    // midnight; 2027-10-31 is 25 hours long, and its last half hour reads
    // past 1, which the tick takes as 1.
    const Calendar bucharest(*TimeZone::fromIdentifier(QStringLiteral("Europe/Bucharest")), Locale(QStringLiteral("en_US")));
    // Local noon is 09:00 UTC in summer time, while that day began at 22:00 UTC in winter time, 11
    // hours before. The divisor stays 24 even on a day of 23 hours.
    EXPECT_NEAR(WidgetFacePainter::timeOfDay(*Instant::fromIso8601(u"2027-03-28T09:00:00Z"), bucharest), 11.0 / 24.0, 1e-12);
    // The day began at 21:00 UTC on the 30th, so 21:30 UTC on the 31st is 24.5 hours later and the
    // result is about 1.02; this function does not clamp it.
    EXPECT_NEAR(WidgetFacePainter::timeOfDay(*Instant::fromIso8601(u"2027-10-31T21:30:00Z"), bucharest), 24.5 / 24.0, 1e-12);
    EXPECT_NEAR(WidgetFacePainter::timeOfDay(*Instant::fromIso8601(u"2027-03-14T12:00:00Z"), calendar()), 0.5, 1e-12);
}

} // namespace
} // namespace stridelog

namespace stridelog {
namespace {

// The glyph name as read and the name that must be drawn for it. Where the two differ, the
// fallback was taken.
struct GlyphRow {
    const char* name;
    const char* glyph;
    const char* drawn;
};

class ChallengeGlyphTest : public testing::TestWithParam<GlyphRow> { };

// The glyph comes from the widget file: only a name of the symbol set is drawn.
TEST_P(ChallengeGlyphTest, OnlyTheSymbolSet)
{
    // A name is looked up as a whole and case counts, so Clock is not accepted. Anything outside
    // the set, including an empty name, a relative path or a resource path, gives mountain.2, so
    // there is always a symbol to draw.
    EXPECT_EQ(WidgetCanvas::challengeGlyph(QString::fromUtf8(GetParam().glyph)), QString::fromUtf8(GetParam().drawn));
}

INSTANTIATE_TEST_SUITE_P(Faces, ChallengeGlyphTest,
    testing::Values(GlyphRow { "known", "water.waves", "water.waves" }, GlyphRow { "empty", "", "mountain.2" },
        GlyphRow { "unknown", "flame.fill", "mountain.2" }, GlyphRow { "parentFolder", "../symbols/clock", "mountain.2" },
        GlyphRow { "otherResource", ":/stridelog-widgets/localization/de/Localizable", "mountain.2" },
        GlyphRow { "upperCase", "Clock", "mountain.2" }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace stridelog
