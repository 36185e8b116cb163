// The achievement card: its palette and dot grid, the big figure split at
// the locale's separator, the number line with the locale's ordinal, name
// sizes, the stats' fallbacks, the story card's year strip, the spoken
// label; the card rendered through the share renderer at exactly its format's
// size and opaque; the share sheet picking it for a finished month through
// the challenges provider; and the stamp scenes' list.
#include "ActivityModel/Catalogs/ChallengeCatalog.h"
#include "Stridelog/Challenges/ChallengeFixtures.h"
#include "Stridelog/Challenges/ChallengeFormat.h"
#include "Stridelog/Challenges/ChallengesScreenState.h"
#include "Stridelog/Challenges/ChallengeRenderScenes.h"
#include "Stridelog/Challenges/ChallengeSettingsRows.h"
#include "Stridelog/Challenges/ChallengesSurfaces.h"
#include "Stridelog/Stamps/StampCardView.h"
#include "Stridelog/Stamps/StampRenderScenes.h"
#include "StridelogCards/ShareCardRenderer.h"
#include "StridelogUI/Share/ShareSheetContent.h"
#include "StridelogUI/Share/ShareSheetState.h"
#include "StridelogUI/Controls/Checkbox.h"
#include "StridelogUI/Foundation/Localizer.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"
#include "StridelogUI/PageKit/StageChoiceControls.h"
#include "StridelogUI/PageKit/StageRows.h"
#include "StridelogUI/Render/RenderScene.h"
#include "TestSupport/QtPrinters.h"

#include <QBuffer>
#include <QImage>
#include <QCoreApplication>
#include <QImageReader>
#include <QPainter>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace stamp_card_test {

using namespace stridelog;

// The result is dereferenced without a check, so the text must be a month key that
// MonthKey::fromString accepts, such as "2027-11".
MonthKey month(const char* text)
{
    return *MonthKey::fromString(QString::fromLatin1(text));
}

// The locale argument changes only how numbers and dates are formatted. The texts come from
// Localizer::defaults() whatever is passed, so "de_DE" gives a German decimal comma beside words
// in the default language. Time zone and units are fixed to UTC and metric to keep the expected
// strings the same on every machine.
ShareCardContext context(const char* locale = "en_US")
{
    return ShareCardContext(Calendar(TimeZone::utc()), Locale(QString::fromLatin1(locale)), Units::metric,
        [](const CopyText& text) { return Localizer::defaults().resolve(text); });
}

// A screen state in which November 2027 is a finished month with a card to share. The tests below
// take their models, surfaces and month lists from it, and each call builds a new state, so
// standings set in one test never reach another.
std::shared_ptr<ChallengesScreenState> doneState()
{
    UIFixtures fixtures = UIFixtures::standard();
    // The clock has to move before the next line, because the live data is built from
    // fixtures.now. In the other order the live data would still belong to the standard fixture's
    // moment while the challenges are already at the finished sample.
    fixtures.now = ChallengeFixtures::now(ChallengeFixtures::Sample::done, fixtures.calendar);
    fixtures.live = UIFixtures::make(fixtures.now, fixtures.calendar, fixtures.locale);
    return ChallengeFixtures::make(ChallengeFixtures::Sample::done, fixtures, Localizer::defaults(), true,
        ChallengeNotificationAuthorization::authorized, true);
}

// A complete share model of November 2027 that tests then overwrite field by field, so each names
// only the values it is about. The three options are passed by position: the second is the year
// strip and the third the percentile, which stays off here.
ChallengeShareModel doneModel(ShareCardFormat format, bool year = true)
{
    const auto state = doneState();
    std::optional<ChallengeShareModel> model = state->shareModel(month("2027-11"), format, { false, year, false });
    // EXPECT rather than ASSERT, since the ASSERT macros return without a value and so can't be
    // used in a function that returns one. The next line therefore still needs the fixture to have
    // a model for this month.
    EXPECT_TRUE(model);
    return *model;
}

// The format is named instead of detected, so data of another kind is not accepted as an image. A
// failed read gives a null image of size 0 by 0, which the callers' size check then reports.
QImage readPNG(const QByteArray& png)
{
    QBuffer buffer;
    buffer.setData(png);
    return QImageReader(&buffer, "png").read();
}

TEST(StampCardTest, PaletteByMonthAndAppearance)
{
    struct Case {
        const char* month;
        CardAppearance appearance;
        std::uint32_t tint;
        std::uint32_t glow;
        std::uint32_t ground;
    };
    // March in light and dark shows that the appearance changes all three colours. March and
    // December in light show that the month changes only tint and glow: both stand on the ground
    // 0xF5F1E9.
    for (const Case& c : { Case { "2027-03", CardAppearance::light, 0x226642, 0xD0E3D9, 0xF5F1E9 },
             Case { "2027-03", CardAppearance::dark, 0x95C0A9, 0x1A4F33, 0x121315 },
             Case { "2027-12", CardAppearance::light, 0x8D2B38, 0xEED3D6, 0xF5F1E9 } }) {
        const AchievementCard::Palette palette { StampCardView::ink(month(c.month)), c.appearance };
        EXPECT_EQ(palette.tint(), HexColor(c.tint).color()) << c.month;
        EXPECT_EQ(palette.glow(), HexColor(c.glow)) << c.month;
        EXPECT_EQ(palette.ground(), HexColor(c.ground)) << c.month;
    }
}

TEST(StampCardTest, DotGridEveryThirtyPoints)
{
    struct Case {
        QSizeF size;
        int dots;
        QRectF bounds;
    };
    // With a dot every 30 points, 1080 gives 36 columns and 1920 gives 64 rows. The bounds place
    // the dots: the first centre is at 15 and the last at 15 + 35 * 30 = 1065, each with a radius
    // of 2, so the grid runs from 13 to 1067, a width of 1054. A card 15 wide gets no dot, because
    // the first centre would lie on its edge.
    for (const Case& c : { Case { QSizeF(1080, 1080), 36 * 36, QRectF(13, 13, 1054, 1054) },
             Case { QSizeF(1080, 1920), 36 * 64, QRectF(13, 13, 1054, 1894) }, Case { QSizeF(15, 200), 0, QRectF() } }) {
        const QPainterPath dots = AchievementCard::dotGrid(c.size);
        int ellipses = 0;
        // An ellipse in a painter path is one move followed by curves, so counting the moves
        // counts the dots. The total number of elements would be several times higher.
        for (int i = 0; i < dots.elementCount(); ++i)
            ellipses += dots.elementAt(i).isMoveTo() ? 1 : 0;
        EXPECT_EQ(ellipses, c.dots);
        if (c.dots) {
            EXPECT_EQ(dots.boundingRect(), c.bounds);
        }
    }
}

TEST(StampCardTest, BigFigureSplitsAtTheLocalesSeparator)
{
    struct Case {
        ChallengeMetric metric;
        double value;
        double target;
        ShareCardFormat format;
        const char* locale;
        StampCardView::BigFigure figure;
    };
    const QString comma = QStringLiteral(",3");
    // The distance 12345 reads as 12.3 km, with the separator kept in the decimal part: ".3" in
    // English, ",3" in German. Below a kilometre the figure stays in metres, without a decimal
    // part. A mixed challenge shows value over target, here 437 / 500 = 87.4 %, cut to "87". The
    // last number depends on format and length: the six characters of "12,000" bring it from 140
    // down to 104 on a square card and from 190 to 150 on a story card.
    for (const Case& c : {
             Case { ChallengeMetric::pointer, 12345, 20000, ShareCardFormat::square, "en_US", { "12", ".3", "km", 140 } },
             Case { ChallengeMetric::pointer, 12345, 20000, ShareCardFormat::story, "en_US", { "12", ".3", "km", 190 } },
             Case { ChallengeMetric::pointer, 12345, 20000, ShareCardFormat::square, "de_DE", { "12", ",3", "km", 140 } },
             Case { ChallengeMetric::clicks, 12000, 15000, ShareCardFormat::square, "en_US", { "12,000", "", "clicks", 104 } },
             Case { ChallengeMetric::clicks, 12000, 15000, ShareCardFormat::story, "en_US", { "12,000", "", "clicks", 150 } },
             Case { ChallengeMetric::mixed, 0.874 * 500, 500, ShareCardFormat::square, "en_US", { "87", "", "%", 140 } },
             Case { ChallengeMetric::pointer, 800, 5000, ShareCardFormat::square, "en_US", { "800", "", "m", 140 } },
         }) {
        // The finished model supplies everything else the card needs. Metric, value and target are
        // replaced together because the percentage of a mixed challenge is made from the last two.
        ChallengeShareModel model = doneModel(c.format);
        model.metric = c.metric;
        model.value = c.value;
        model.target = c.target;
        model.format = c.format;
        EXPECT_EQ(StampCardView::bigFigure(model, context(c.locale)), c.figure) << c.locale << " " << c.value;
    }
}

// One model is changed step by step through this whole test. The stamp's number 3 and year 2027
// set at the start are what every line in the two tables below expects, so a change to either has
// to come after them.
TEST(StampCardTest, NumberLineNameSizeAndStats)
{
    ChallengeShareModel model = doneModel(ShareCardFormat::square);
    model.stamp.number = 3;
    model.stamp.year = 2027;
    model.stamp.ordinal = 2;
    EXPECT_EQ(StampCardView::numberLine(model, context()), QStringLiteral("No. 3 · your 2nd stamp of 2027"));
    // Without an ordinal the whole second half of the line goes, with its separator and the year,
    // and not just the ordinal.
    model.stamp.ordinal = std::nullopt;
    EXPECT_EQ(StampCardView::numberLine(model, context()), QStringLiteral("No. 3"));

    // The number line in every language, with the ordinal written as its
    // speakers write it before the word for "stamp".
    const struct {
        const char* locale;
        int64_t ordinal;
        const char* expected;
    } lines[] = {
        { "en_GB", 1, "No. 3 · your 1st stamp of 2027" },
        { "de_DE", 7, "Nr. 3 · dein 7. Stempel aus 2027" },
        { "fr_FR", 1, "N°\u00a03 · votre 1er timbre de 2027" },
        { "fr_FR", 7, "N°\u00a03 · votre 7e timbre de 2027" },
        { "es_ES", 7, "N.º 3 · tu 7.º sello de 2027" },
        { "it_IT", 7, "N. 3 · il tuo 7º timbro del 2027" },
        { "ro_RO", 1, "Nr. 3 · prima ștampilă din 2027" },
        { "ro_RO", 7, "Nr. 3 · a 7-a ștampilă din 2027" },
        { "ja_JP", 7, "No. 3・2027年の7番目のスタンプ" },
    };
    // Here one locale supplies both the language and the region, so the context needs no separate
    // language. The mixed table further down is where the two differ.
    for (const auto& line : lines) {
        const Locale locale(QString::fromLatin1(line.locale));
        const Localizer localizer = Localizer::application(locale);
        model.stamp.ordinal = line.ordinal;
        // The fifth argument is left out. The ordinals still come out in the right language,
        // because the region's locale and the texts' language are the same in this table.
        const ShareCardContext translated(Calendar(TimeZone::utc()), locale, Units::metric,
            [localizer](const CopyText& text) { return localizer.resolve(text); });
        EXPECT_EQ(StampCardView::numberLine(model, translated), QString::fromUtf8(line.expected)) << line.locale;
    }

    // The ordinal is a word of the card's language, gender included,
    // whatever region formats the card: a Romanian card formatted for a
    // Spanish or Italian region still writes a Romanian ordinal agreeing
    // with "ștampilă", a French, Spanish or Italian card formatted for a
    // Romanian region writes its own language's, never a Romanian one.
    const struct {
        const char* language;
        const char* locale;
        int64_t ordinal;
        const char* expected;
    } mixed[] = {
        { "ro_RO", "es_ES", 7, "Nr. 3 · a 7-a ștampilă din 2027" },
        { "ro_RO", "it_IT", 1, "Nr. 3 · prima ștampilă din 2027" },
        { "es_ES", "ro_RO", 7, "N.º 3 · tu 7.º sello de 2027" },
        { "fr_FR", "ro_RO", 1, "N°\u00a03 · votre 1er timbre de 2027" },
        { "it_IT", "ro_RO", 7, "N. 3 · il tuo 7º timbro del 2027" },
        { "de_DE", "ro_RO", 7, "Nr. 3 · dein 7. Stempel aus 2027" },
    };
    // The localizer is made from the first locale and the formatting from the second. Romanian
    // texts formatted for Italy with ordinal 1, for example, must read "prima", the feminine
    // Romanian form, and not an Italian ordinal.
    for (const auto& line : mixed) {
        const Localizer localizer = Localizer::application(Locale(QString::fromLatin1(line.language)));
        model.stamp.ordinal = line.ordinal;
        // The localizer's language is handed over as the fifth argument, because the formatting
        // locale no longer tells it. An ordinal chosen from the locale alone would put a Romanian
        // word into the Spanish line of this table.
        const ShareCardContext card(Calendar(TimeZone::utc()), Locale(QString::fromLatin1(line.locale)), Units::metric,
            [localizer](const CopyText& text) { return localizer.resolve(text); }, localizer.language());
        EXPECT_EQ(StampCardView::numberLine(model, card), QString::fromUtf8(line.expected))
            << line.language << " " << line.locale;
    }
    model.stamp.ordinal = std::nullopt;

    // The limit lies between 24 and 25 characters: a name of 24 keeps the larger size 66 on a
    // square card and one of 25 drops to 58. The same 25 characters get 76 on a story card.
    EXPECT_EQ(StampCardView::nameSize(ShareCardFormat::square, QString(25, QLatin1Char('a'))), 58);
    EXPECT_EQ(StampCardView::nameSize(ShareCardFormat::square, QString(24, QLatin1Char('a'))), 66);
    EXPECT_EQ(StampCardView::nameSize(ShareCardFormat::story, QString(25, QLatin1Char('a'))), 76);
    // An identifier that the catalogue doesn't know gives an empty name, not the raw identifier,
    // so no internal key can appear on a card. The stats below are read from the same model and do
    // not depend on its name.
    model.nameID = QStringLiteral("no-such-challenge");
    EXPECT_EQ(StampCardView::nameText(model, context()), QString());

    struct Case {
        std::optional<int64_t> spare;
        std::optional<BadgeArtValue> figure;
    };
    // The day is taken away first, so that each round of the loop also sees the "Done" item
    // without a figure, whatever the number of spare days.
    model.stamp.doneOn = std::nullopt;
    // Zero spare days is a result of its own and reads "Last day". One takes the singular and
    // three the plural. Only an unknown number has no figure, so zero and nullopt must not be
    // treated alike.
    for (const Case& c : { Case { 0, BadgeArtValue { "Last day", "" } }, Case { 3, BadgeArtValue { "3", "days" } },
             Case { 1, BadgeArtValue { "1", "day" } }, Case { std::nullopt, std::nullopt } }) {
        model.stamp.spareDays = c.spare;
        const std::vector<AchievementCard::StatItem> items = StampCardView::stats(model, context());
        // The size is asserted before the items are read by index. The list keeps three places in
        // a fixed order even when a figure is absent, so an item without a value is still
        // returned.
        ASSERT_EQ(items.size(), 3u);
        EXPECT_EQ(items[0].label, QStringLiteral("Goal"));
        EXPECT_EQ(items[1].label, QStringLiteral("Done"));
        EXPECT_FALSE(items[1].figure) << "no day: a dash";
        EXPECT_EQ(items[2].label, QStringLiteral("To spare"));
        EXPECT_EQ(items[2].figure, c.figure);
    }
    // With a day present the same item shows it in the locale's short form, with an empty unit.
    model.stamp.doneOn = DayKey::fromString(u"2027-03-14");
    EXPECT_EQ(StampCardView::stats(model, context())[1].figure, (BadgeArtValue { "Mar 14", "" }));
    // A mixed challenge has no goal in a unit a reader would know, so its goal always reads as 100
    // % and the model's target number does not appear.
    model.metric = ChallengeMetric::mixed;
    EXPECT_EQ(StampCardView::stats(model, context())[0].figure, (BadgeArtValue { "100", "%" }));
}

TEST(StampCardTest, YearStripCountsCollectedButDrawsItsOwnMonthCollected)
{
    ChallengeShareModel model = doneModel(ShareCardFormat::story);
    // Month, challenge and year are set to agree with each other. The month decides which place of
    // the strip is the card's own, and the year is what the month keys of the other places are
    // made from.
    model.stamp.month = month("2027-05");
    model.stamp.challengeID = QStringLiteral("2027-05");
    model.stamp.year = 2027;
    // The position in the list is the month: index 0 is January and index 4 is May, the card's own
    // month. May is deliberately left as a running month at level none with 0.3 progress, so that
    // counting and drawing have to disagree about it.
    std::vector<BadgeState> states { BadgeState::earned(), BadgeState::earnedStretch(), BadgeState::missed(0.4),
        BadgeState::notCounted(NotCountedReason::beforeStart), BadgeState::thisMonth(ChallengeLevel::none, 0.3) };
    // The strip always covers twelve months, so the five states are followed by seven that are
    // still to come.
    states.resize(12, BadgeState::upcoming());
    model.stamp.miniStamps = states;
    // Only January and February count. May has no level yet and is left out, although the strip
    // draws it as collected further down. The last line of the test shows the other side: a
    // running month that has reached the base level counts as one.
    EXPECT_EQ(StampCardView::collectedCount(states), 2);
    struct Case {
        size_t index;
        StampLook look;
        const char* challenge;
    };
    // January counts as collected through its state, but May only because it is the card's own
    // month. A missed month keeps its fraction of 0.4 for drawing. A month that does not count
    // takes the "-alt" challenge, as April does here, while the others use the plain month key.
    for (const Case& c : { Case { 0, StampLook::collected(), "2027-01" }, Case { 2, StampLook::missed(0.4), "2027-03" },
             Case { 3, StampLook::notCounted(), "2027-04-alt" }, Case { 4, StampLook::collected(), "2027-05" },
             Case { 11, StampLook::toCome(), "2027-12" } }) {
        const std::optional<StampCardView::MiniStamp> mini = StampCardView::miniStamp(model.stamp, c.index);
        ASSERT_TRUE(mini) << c.index;
        EXPECT_EQ(mini->look, c.look) << c.index;
        EXPECT_EQ(mini->challengeID, QString::fromLatin1(c.challenge)) << c.index;
    }
    // There is no thirteenth month: an index past 11 gives nothing instead of reading beyond the
    // list.
    EXPECT_FALSE(StampCardView::miniStamp(model.stamp, 12));
    // This has to stay behind the checks above, because from here on no place of this model's
    // strip can be built, not even index 0, whose state is valid.
    model.stamp.year = 123456; // no month key of five digits
    EXPECT_FALSE(StampCardView::miniStamp(model.stamp, 0));
    EXPECT_EQ(StampCardView::collectedCount({ BadgeState::thisMonth(ChallengeLevel::base, 1) }), 1);
}

TEST(StampCardTest, SpokenLabel)
{
    ChallengeShareModel model = doneModel(ShareCardFormat::square);
    // Only the start is compared, since the challenge's name follows the colon and comes from the
    // catalogue.
    const QString label = StampCardView::accessibilityText(model, context());
    EXPECT_TRUE(label.startsWith(QStringLiteral("November stamp, number 11: "))) << label.toStdString();
    // For a mixed challenge the spoken goal is 100%, as on the card, although the target stored in
    // the model is 500. A label reading the raw target would end in 500.
    model.metric = ChallengeMetric::mixed;
    model.target = 500;
    model.value = 0.874 * 500;
    EXPECT_TRUE(StampCardView::accessibilityText(model, context()).endsWith(QStringLiteral(" of 100%.")));
}

TEST(StampCardTest, RendersOpaqueAtTheFormatsExactSize)
{
    for (ShareCardFormat format : { ShareCardFormat::square, ShareCardFormat::story }) {
        const ChallengeShareModel model = doneModel(format);
        for (CardAppearance appearance : { CardAppearance::light, CardAppearance::dark }) {
            // The card goes through the real export, is encoded as PNG and is decoded again, so
            // size and opacity are checked on the bytes a user would share and not on a canvas in
            // memory.
            const QByteArray png = ShareCardRenderer::png(
                [&](QPainter& painter, const QSizeF&) { StampCardView::paint(painter, model, context(), appearance); },
                format, context(), appearance);
            const QImage image = readPNG(png);
            const QSize size(1080, format == ShareCardFormat::story ? 1920 : 1080);
            ASSERT_EQ(image.size(), size);
            EXPECT_FALSE(image.hasAlphaChannel());
            // The same ink and appearance as in the paint call give the colour to expect. The
            // pixel at x = 1070, ten above the bottom edge, is clear of the dots: their last
            // column ends at 1067 and their last row 13 above the edge.
            const AchievementCard::Palette palette { StampCardView::ink(model.stamp.month), appearance };
            // Far from the glow and between the dots: the ground colour.
            EXPECT_EQ(image.pixelColor(1070, size.height() - 10).rgb(), palette.ground().color().rgb());
            // The middle of the stamp's art window: the month's colour.
            const StampCardView::Layout layout = StampCardView::layout(format);
            // The point is taken from the card's own layout, so it follows the stamp when the
            // layout moves. The saturation limit of 0.25 lies well above the grounds of the
            // palette test, about 0.05 for 0xF5F1E9 and 0.14 for 0x121315, so bare ground can't
            // pass for artwork.
            const QPoint art(int(layout.stampAt.x() + layout.stampWidth / 2), int(layout.stampAt.y() + layout.stampWidth * 0.6));
            EXPECT_GT(image.pixelColor(art).hsvSaturationF(), 0.25);
            const QString name = QStringLiteral("stamp-card-%1-%2.png")
                                     .arg(format == ShareCardFormat::story ? "story" : "square")
                                     .arg(appearance == CardAppearance::dark ? "dark" : "light");
            // Setting this variable keeps the images for a look by eye, and no check depends on
            // it. The folder must exist already, because saving an image does not create one.
            if (const QByteArray dir = qgetenv("STRIDELOG_TEST_PNG_DIR"); !dir.isEmpty())
                image.save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name);
        }
    }
}

// No text of the card overlaps another, nor the stamps: every format, with
// figures of 1 to 7 digits, a distance and a count, both units, English and
// German, and the catalogue's longest challenge name in that language.
// The challenge's name is set with its tight letter spacing in the exported
// image too (72 dpi, where a font's own spacing is lost): it fills the box
// the card measured for it, and the story card's name stays centred.
TEST(StampCardTest, TheNameKeepsItsSpacingInTheExportedImage)
{
    for (const ShareCardFormat format : { ShareCardFormat::square, ShareCardFormat::story }) {
        const ChallengeShareModel model = doneModel(format);
        AchievementCard::TextBoxes boxes;
        const QImage image = ShareCardRenderer::image(
            [&](QPainter& painter, const QSizeF&) {
                // The boxes are collected from outside the paint callback, so they are emptied
                // whenever it starts. If the renderer paints more than once, only the boxes of the
                // last pass remain and none is listed twice.
                boxes.clear();
                StampCardView::paint(painter, model, context(), CardAppearance::light, &boxes);
            },
            format, context(), CardAppearance::light);
        const auto name = std::find_if(
            boxes.begin(), boxes.end(), [](const auto& box) { return box.first == QLatin1String("title.name.0"); });
        ASSERT_NE(name, boxes.end());
        const QRectF box = name->second;
        // The name is drawn in near-black over the pale card.
        int left = image.width(), right = -1;
        // The rows are limited to the name's box but the columns run over the whole image. Letters
        // that spill out at the side are therefore found too, which is exactly what happens when
        // the spacing is lost and the name grows wider than it was measured.
        for (int y = int(box.top()); y < int(box.bottom()); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 100) {
                    // The two limits start outside the image on the wrong sides, at the width and
                    // at -1. The first dark pixel sets both, and if there is none the right one
                    // stays at -1, which the assertion after the loop catches.
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(right, 0) << "no name drawn";
        const std::string where = "name from " + std::to_string(left) + " to " + std::to_string(right) + " in "
            + std::to_string(box.left()) + " to " + std::to_string(box.right());
        // The last dark pixel is an index, so adding 1 gives the edge behind it, which can be
        // compared with the box. The 6 points of room are for the blank space beside a glyph and
        // for smoothed edges.
        EXPECT_NEAR(right + 1, box.right(), 6) << where;
        if (format == ShareCardFormat::story) {
            // The middle of the drawn pixels is compared with half of 1080. A name from 300 to
            // 779, for instance, gives (300 + 779 + 1) / 2 = 540.
            EXPECT_NEAR((left + right + 1) / 2.0, 540, 2.5) << where;
        }
    }
}

// The check works on the boxes that paint() reports and not on pixels. Any new text of the card is
// covered as soon as it adds its box to the list, and one that is drawn without a box goes
// unnoticed.
TEST(StampCardTest, NoTextBoxOverlapsAnother)
{
    const Locale german(QStringLiteral("de_DE"));
    struct Language {
        const char* name;
        Locale locale;
        Localizer localizer;
    };
    const std::vector<Language> languages { { "en", Locale(QStringLiteral("en_US")), Localizer::defaults() },
        { "de", german, Localizer::application(german) } };
    // One canvas at the larger story size serves both formats. A square card paints only its upper
    // part, and the rectangle it must stay inside is chosen by format further down.
    QImage canvas(1080, 1920, QImage::Format_ARGB32_Premultiplied);
    int cards = 0;
    for (const Language& language : languages) {
        // The longest name each metric's challenges have in this language.
        std::map<ChallengeMetric, QString> longest;
        // The name is picked separately for each language, because the longest one in English need
        // not be the longest in German. Length is counted in characters, not in drawn width, and
        // of two equally long names the first in the catalogue stays.
        for (const ChallengeDefinition& d : ChallengeCatalog::bundled()) {
            const std::optional<UIString> entry = ChallengeFormat::name(d.nameID, d.metric);
            if (!entry)
                continue;
            // count() is asked first because reading the map with [] would insert an empty name
            // for a metric that has none yet.
            const std::optional<UIString> held = longest.count(d.metric)
                ? ChallengeFormat::name(longest[d.metric], d.metric)
                : std::nullopt;
            if (!held || language.localizer(*entry).size() > language.localizer(*held).size())
                longest[d.metric] = d.nameID;
        }
        for (const ShareCardFormat format : { ShareCardFormat::square, ShareCardFormat::story }) {
            for (const Units units : { Units::metric, Units::imperial }) {
                const ShareCardContext context(Calendar(TimeZone::utc()), language.locale, units,
                    [localizer = language.localizer](const CopyText& text) { return localizer.resolve(text); });
                for (const ChallengeMetric metric : { ChallengeMetric::pointer, ChallengeMetric::clicks }) {
                    for (int digits = 1; digits <= 7; ++digits) {
                        ChallengeShareModel model = doneModel(format);
                        model.metric = metric;
                        if (longest.count(metric))
                            model.nameID = longest[metric];
                        // The largest number of each length, from 9 for one digit to 9999999 for
                        // seven. Target and goal take the same value, so the title and the stats
                        // are both at their widest on one card.
                        model.value = std::pow(10.0, digits) - 1;
                        model.target = model.value;
                        model.stamp.goal = model.value;
                        AchievementCard::TextBoxes boxes;
                        canvas.fill(Qt::transparent);
                        {
                            // The inner braces end the painter before the next round clears the
                            // canvas, which must not be filled while something is still painting
                            // on it.
                            QPainter painter(&canvas);
                            StampCardView::paint(painter, model, context, CardAppearance::dark, &boxes);
                        }
                        ++cards;
                        const std::string card = std::string(language.name) + " "
                            + (format == ShareCardFormat::story ? "story " : "square ")
                            + (units == Units::metric ? "metric " : "imperial ")
                            + StampCardView::bigFigure(model, context).whole.toStdString()
                            + StampCardView::bigFigure(model, context).decimal.toStdString() + " "
                            + StampCardView::bigFigure(model, context).unit.toStdString() + " "
                            + StampCardView::nameText(model, context).toStdString();
                        // These three are required by name because the overlap check below passes
                        // on an empty list. Without them a card that reports no boxes at all would
                        // count as correct.
                        const auto has = [&](const char* name) {
                            return std::any_of(boxes.begin(), boxes.end(),
                                [&](const auto& box) { return box.first == QLatin1String(name); });
                        };
                        EXPECT_TRUE(has("title.figure")) << card;
                        EXPECT_TRUE(has("stats.label.0")) << card;
                        EXPECT_TRUE(has("footer.line")) << card;
                        const QRectF canvasRect(0, 0, 1080, format == ShareCardFormat::story ? 1920 : 1080);
                        // Each pair is compared once, as the inner index starts behind the outer
                        // one. Boxes that merely touch do not intersect, so lines may stand
                        // directly under each other. The stamp may reach beyond the card's edge,
                        // but it is still compared with every text.
                        for (size_t i = 0; i < boxes.size(); ++i) {
                            EXPECT_TRUE(canvasRect.contains(boxes[i].second) || boxes[i].first == QLatin1String("stamp"))
                                << card << ": " << boxes[i].first.toStdString() << " leaves the card";
                            for (size_t j = i + 1; j < boxes.size(); ++j)
                                EXPECT_FALSE(boxes[i].second.intersects(boxes[j].second))
                                    << card << ": " << boxes[i].first.toStdString() << " over "
                                    << boxes[j].first.toStdString();
                        }
                    }
                }
            }
        }
    }
    // Two languages, two formats, two units, two metrics and seven lengths make 112 cards. The
    // count shows that no loop was skipped.
    EXPECT_EQ(cards, 2 * 2 * 2 * 2 * 7);
}

TEST(StampCardTest, TheShareSheetPicksTheAchievementCardOfAFinishedMonth)
{
    const auto state = doneState();
    auto surfaces = std::make_shared<ChallengesSurfaces>(ChallengesHandle(state));
    // A month that did not reach its goal has no card.
    EXPECT_FALSE(surfaces->stampCard(month("2027-05"), context(), CardAppearance::light, ShareCardFormat::square, {}));
    // A story card with the year option on is asked for, so the widget must carry the twelve small
    // stamps and report the full export size, not the size of a preview.
    const std::unique_ptr<QWidget> card
        = surfaces->stampCard(month("2027-11"), context(), CardAppearance::dark, ShareCardFormat::story, { false, true, false });
    auto* stamp = dynamic_cast<StampCardView*>(card.get());
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->model().stamp.month, month("2027-11"));
    EXPECT_TRUE(stamp->model().stamp.miniStamps);
    EXPECT_EQ(stamp->sizeHint(), QSize(1080, 1920));

    auto* sheetState = ShareSheetState::fresh(ShareCardType::today());
    ShareSheetContent::Inputs inputs;
    inputs.calendar = Calendar(TimeZone::utc());
    inputs.locale = Locale(QStringLiteral("en_US"));
    auto content = std::make_unique<ShareSheetContent>(sheetState, inputs);
    // fresh() hands back a bare pointer. Giving it the content as parent ties its life to the
    // sheet, so the two are released together and the state must not be deleted by hand.
    sheetState->setParent(content.get());
    // The provider goes into the environment before the challenge card is chosen, since that is
    // where the sheet gets the achievement card from. The lambda holds the shared pointer by value
    // and so hands on shared ownership.
    ViewEnvironment::modify(content.get(), [surfaces](ViewEnvironment& e) { e.challengesUI = surfaces; });
    content->resize(820, 600);
    content->show();
    ASSERT_TRUE(content->chooseCard(ShareCardType::challenge(month("2027-11"))));
    QCoreApplication::processEvents();
    for (ShareCardFormat format : { ShareCardFormat::square, ShareCardFormat::story }) {
        // The format changes on the state and the sheet follows. Events are processed before
        // rendering so that any update it has queued is finished, and the second round shows that
        // one open sheet can change format and export again.
        sheetState->selectFormat(format);
        QCoreApplication::processEvents();
        const std::optional<QByteArray> png = content->renderImage();
        ASSERT_TRUE(png);
        const QImage image = readPNG(*png);
        const QSize size(1080, format == ShareCardFormat::story ? 1920 : 1080);
        ASSERT_EQ(image.size(), size);
        EXPECT_FALSE(image.hasAlphaChannel());
        // The achievement card's ground, in the sheet's appearance.
        const AchievementCard::Palette palette { StampCardView::ink(month("2027-11")), sheetState->appearance() };
        EXPECT_EQ(image.pixelColor(1070, size.height() - 10).rgb(), palette.ground().color().rgb());
    }
}

// Every switch the sheet offers for the achievement card changes it: "The
// year's challenges" adds the year strip to a story card (a square card has
// none either way), "My percentile" adds the player's place to the stats
// when the month's board is large enough. A badge card offers no switches.
QImage cardImage(const ChallengeShareModel& model)
{
    // The format is taken from the model itself, so the picture always has the size the model was
    // made for. All switch comparisons below use the dark appearance, which leaves the model as
    // the only difference.
    return readPNG(ShareCardRenderer::png(
        [&](QPainter& painter, const QSizeF&) { StampCardView::paint(painter, model, context(), CardAppearance::dark); },
        model.format, context(), CardAppearance::dark));
}

TEST(StampCardTest, TheYearAndPercentileSwitchesChangeTheCard)
{
    const auto state = doneState();
    // The first number is already the percentage and the second the size of the board: 20 and 1842
    // read "Top 20%", where a rank of 20 would be about 1 %.
    state->setStandings({ { month("2027-11"), ChallengeShareModel::Standing { 20, 1842 } } });
    const auto model = [&](ShareCardFormat format, bool year, bool percentile) {
        return *state->shareModel(month("2027-11"), format, { false, year, percentile });
    };
    // The year strip's band of a story card, and the stats' last quarter.
    const QRect strip(80, 1600, 920, 200);
    const auto band = [](const QImage& image, const QRect& area) { return image.copy(area); };
    for (ShareCardFormat format : { ShareCardFormat::square, ShareCardFormat::story }) {
        const bool story = format == ShareCardFormat::story;
        // The year switch alone is not enough: the small stamps are in the model only when the
        // switch is on and the card is a story.
        EXPECT_EQ(model(format, true, false).stamp.miniStamps.has_value(), story);
        EXPECT_FALSE(model(format, false, false).stamp.miniStamps);
        // The two models differ in one option only, so a difference in the strip's band can come
        // from nothing else. The band begins at y = 1600, below the end of a square card, so it is
        // compared only for a story and a square card is compared by its whole model.
        const QImage withYear = cardImage(model(format, true, false));
        const QImage withoutYear = cardImage(model(format, false, false));
        if (story)
            EXPECT_NE(band(withYear, strip), band(withoutYear, strip)) << "the year switch leaves the story card";
        else
            EXPECT_EQ(model(format, true, false), model(format, false, false)) << "a square card changes with the year switch";

        // Standings are already set at this point, so three items here mean that the switch is
        // what keeps the place off the card, not a lack of data.
        EXPECT_EQ(StampCardView::stats(model(format, false, false), context()).size(), 3u);
        const std::vector<AchievementCard::StatItem> ranked = StampCardView::stats(model(format, false, true), context());
        ASSERT_EQ(ranked.size(), 4u);
        EXPECT_EQ(ranked.back().label, QStringLiteral("Leaderboard"));
        ASSERT_TRUE(ranked.back().figure);
        EXPECT_EQ(ranked.back().figure->number, QStringLiteral("Top 20%"));
        const StampCardView::Layout l = StampCardView::layout(format);
        // With a fourth item the 920 points of content are split into quarters of 230, and the
        // last begins at 80 + 3 * 230 = 770. The comparison image has neither year nor percentile,
        // so only the added place can differ there.
        const QRect stats(80 + 690, int(l.statsTop) + 4, 230, 120);
        EXPECT_NE(band(cardImage(model(format, false, true)), stats), band(withoutYear, stats))
            << "the percentile switch leaves the card";
    }
    // A board too small for a percentile puts none on the card.
    state->setStandings({ { month("2027-11"), ChallengeShareModel::Standing { 20, 99 } } });
    // The switch is on here and still only three items come back: a board of 99 players is one
    // below the 100 that are needed.
    EXPECT_EQ(StampCardView::stats(model(ShareCardFormat::square, false, true), context()).size(), 3u);
}

TEST(StampCardTest, TheBadgeCardOffersNoIncludeSwitches)
{
    const auto state = doneState();
    auto surfaces = std::make_shared<ChallengesSurfaces>(ChallengesHandle(state));
    const std::vector<QString> badges = surfaces->shareableBadgeIDs();
    ASSERT_FALSE(badges.empty());
    // The today card is the counterpart that makes this meaningful. It must have both widgets, so
    // a renamed object would fail there and not be mistaken for a badge card that rightly offers
    // none.
    for (const ShareCardType& type : { ShareCardType::badge(badges.front()), ShareCardType::today() }) {
        auto* sheetState = ShareSheetState::fresh(type);
        ShareSheetContent::Inputs inputs;
        inputs.calendar = Calendar(TimeZone::utc());
        inputs.locale = Locale(QStringLiteral("en_US"));
        auto content = std::make_unique<ShareSheetContent>(sheetState, inputs);
        sheetState->setParent(content.get());
        ViewEnvironment::modify(content.get(), [surfaces](ViewEnvironment& e) { e.challengesUI = surfaces; });
        content->resize(820, 600);
        content->show();
        QCoreApplication::processEvents();
        const bool badge = type.kind() == ShareCardType::Case::badge;
        // One comparison covers both directions: the widget must be absent for the badge and
        // present for the other card.
        EXPECT_EQ(content->findChild<QWidget*>(QStringLiteral("shareIncludeClicks")) == nullptr, badge) << type.id().toStdString();
        EXPECT_EQ(content->findChild<QWidget*>(QStringLiteral("shareInclude")) == nullptr, badge) << type.id().toStdString();
    }
}

// The reached notification's mock banner, in English and German, light and
// dark: the month's stamp (or the share action) beside the texts, the body
// wrapped whole (no ellipsis), the action in its 11.5-point font, and a
// shadow that fades below the card rather than ending at a hard edge.
struct MockCase {
    // Used both as the end of the test's name and in the name of the saved image, so it must be
    // unique and made of letters, digits and underscores only.
    const char* name;
    // True puts the month's stamp beside the texts, false the share action. It also decides
    // whether coloured pixels are demanded or forbidden there.
    bool stamp;
    const char* locale;
    ColorScheme scheme;
};

class NotificationMock : public ::testing::TestWithParam<MockCase> { };

TEST_P(NotificationMock, DrawsTheStampTheWholeBodyAndASoftShadow)
{
    const MockCase& c = GetParam();
    const Locale locale { QString::fromLatin1(c.locale) };
    const Localizer localizer = QString::fromLatin1(c.locale).startsWith(u"de") ? Localizer::application(locale)
                                                                                 : Localizer::defaults();
    auto host = std::make_unique<QWidget>();
    // The environment is set on the host before the banner is created inside it, so that the
    // banner finds its language, formats and colours from the start.
    ViewEnvironment::modify(host.get(), [&](ViewEnvironment& e) {
        e.locale = locale;
        e.localizer = localizer;
        e.colorScheme = c.scheme;
    });
    auto* mock = new ChallengeNotificationMock(doneState(), c.stamp, host.get());
    // As the scene sizes it: 400 wide, as high as the banner and its margin.
    const int height = mock->heightForWidth(400);
    EXPECT_GE(height, 128);
    host->resize(400, height);
    mock->setGeometry(0, 0, 400, height);
    const ChallengeNotificationMock::Layout l = mock->banner();
    ASSERT_FALSE(l.card.isEmpty());
    // The margin is 20 on each side, checked with half a point to spare for fractional positions.
    // It also explains the card's width expected below: 400 - 2 * 20 = 360.
    EXPECT_TRUE(QRectF(0, 0, 400, height).adjusted(19.5, 19.5, -19.5, -19.5).contains(l.card))
        << "the banner runs out of the scene: " << l.card.top() << " to " << l.card.bottom() << " of " << height;
    const std::optional<std::pair<QString, QString>> texts = mock->texts();
    ASSERT_TRUE(texts);
    // A line may end after a word's hyphen ("November-|Stempel"): the next
    // line follows it without a space.
    QString body;
    // The body is put together again from the lines as they were laid out and compared with the
    // full text. This finds words dropped at the end even where no ellipsis was drawn.
    for (const QString& line : l.bodyLines)
        body += (body.isEmpty() || body.endsWith(u'-') ? QString() : QStringLiteral(" ")) + line.trimmed();
    EXPECT_EQ(body.simplified(), texts->second.simplified()) << "the body is cut";
    for (const QString& line : l.bodyLines + l.titleLines)
        EXPECT_FALSE(line.endsWith(QChar(0x2026))) << line.toStdString();
    // 11.5 beside the body's 12.
    EXPECT_DOUBLE_EQ(l.actionFont.pointSizeF() / l.bodyFont.pointSizeF(), 11.5 / 12);
    EXPECT_DOUBLE_EQ(l.card.width(), 360);

    // On white: the card, its shadow and the stamp alone.
    QImage image(400, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // Only the children are drawn, without the window background, so the white filled in before
    // stays visible around the card. The grey values below the card are read against exactly this
    // white, in the dark scheme as well.
    mock->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    if (const QByteArray dir = qgetenv("STRIDELOG_TEST_PNG_DIR"); !dir.isEmpty())
        image.save(QString::fromLocal8Bit(dir) + QStringLiteral("/notification-mock-%1.png").arg(QLatin1String(c.name)));
    // The stamp's art is in the month's colour; the capsule is grey.
    int coloured = 0;
    // The rectangle is widened to whole pixels. Its bottom and right are the last pixels inside
    // it, which is why both loops run up to and including them.
    const QRect trailing = l.trailing.toAlignedRect();
    for (int y = trailing.top(); y <= trailing.bottom(); ++y)
        for (int x = trailing.left(); x <= trailing.right(); ++x)
            if (image.pixelColor(x, y).hsvSaturationF() > 0.3)
                ++coloured;
    if (c.stamp)
        EXPECT_GT(coloured, 100) << "no stamp where the month's stamp belongs";
    else
        EXPECT_EQ(coloured, 0);
    // The shadow, black at 12 % blurred by 10 and 4 down: still there 6
    // below the card (a hard one ends at 4), faint.
    const int x = int(l.card.center().x());
    const int below = int(std::ceil(l.card.bottom())) + 6;
    // Skipped if the sampled row would fall outside the image. Black at 12 % over white is about
    // 224 at full strength, so the lower limit of 220 lets the planned shadow pass at any stage of
    // fading but not a darker one.
    if (below < image.height()) {
        EXPECT_LT(qGray(image.pixel(x, below)), 254) << "no soft shadow below the card";
        EXPECT_GT(qGray(image.pixel(x, below)), 220);
    }
}

// Four of the eight combinations are enough to show every pair of settings once: stamp and action
// each in both languages and both schemes, and each language in light and in dark.
INSTANTIATE_TEST_SUITE_P(Cases, NotificationMock,
    ::testing::Values(MockCase { "StampLightEnglish", true, "en_US", ColorScheme::light },
        MockCase { "StampDarkGerman", true, "de_DE", ColorScheme::dark },
        MockCase { "ActionLightGerman", false, "de_DE", ColorScheme::light },
        MockCase { "ActionDarkEnglish", false, "en_US", ColorScheme::dark }),
    [](const auto& info) { return std::string(info.param.name); });

// The challenge card's own options in the share sheet: the Month pop-up of
// the finished months (picking one switches the card and clears a failure),
// Result and goal always on, the year's challenges bound to the sheet, and
// the percentile only for a board of 100 players or more; no activity
// switches.
TEST(ChallengeShareOptionsTest, MonthPopUpIncludesAndPercentileFollowTheSheet)
{
    const auto state = doneState();
    const std::vector<MonthKey> months = state->shareMonths();
    // Two months are needed because the test starts on the first and picks the second. The pop-up
    // lists them in this same order, so an index into the list is also the index to choose.
    ASSERT_GE(months.size(), 2u);
    auto surfaces = std::make_shared<ChallengesSurfaces>(ChallengesHandle(state));
    auto* sheetState = ShareSheetState::fresh(ShareCardType::challenge(months.front()));
    ShareSheetContent::Inputs inputs;
    inputs.calendar = Calendar(TimeZone::utc());
    inputs.locale = Locale(QStringLiteral("en_US"));
    auto content = std::make_unique<ShareSheetContent>(sheetState, inputs);
    sheetState->setParent(content.get());
    ViewEnvironment::modify(content.get(), [surfaces](ViewEnvironment& e) { e.challengesUI = surfaces; });
    content->resize(820, 600);
    content->show();
    QCoreApplication::processEvents();

    EXPECT_FALSE(content->findChild<QWidget*>(QStringLiteral("shareIncludeClicks")));
    EXPECT_FALSE(content->findChild<QWidget*>(QStringLiteral("shareIncludeScroll")));
    // The pop-up is looked up again at every use. Choosing a month changes the card and may
    // rebuild the rows, and a pointer kept from before could then be to a widget that is gone.
    const auto popup = [&] { return content->findChild<StagePopupBase*>(QStringLiteral("challengeShareMonth")); };
    ASSERT_TRUE(popup());
    EXPECT_TRUE(popup()->isEnabled());
    const ChallengeFormat format(Units::metric, inputs.locale, inputs.calendar, Localizer::defaults());
    ASSERT_EQ(popup()->options().size(), months.size());
    for (size_t i = 0; i < months.size(); ++i)
        EXPECT_EQ(popup()->options()[i].title, format.monthTitle(months[i]));
    EXPECT_EQ(popup()->shownTitle(), format.monthTitle(months.front()));

    // Picking the second month: that month's card, the failure gone.
    sheetState->setFailure(ShareFailure::renderFailed);
    popup()->choose(1);
    EXPECT_EQ(sheetState->type(), ShareCardType::challenge(months[1]));
    EXPECT_FALSE(sheetState->failure());
    QCoreApplication::processEvents();
    ASSERT_TRUE(popup());
    EXPECT_EQ(popup()->shownTitle(), format.monthTitle(months[1]));

    // Not a challenge card: the first month shows chosen.
    EXPECT_EQ(ChallengeShareMonthRow::selected(*state, ShareSheetState(ShareCardType::today(), ShareCardFormat::square,
                                                            CardAppearance::dark, {}, {})),
        months.front());

    // Looked up by name at each use for the same reason, and because the percentile's box comes
    // and goes with the standings.
    const auto box = [&](const char* name) { return content->findChild<StridelogCheckbox*>(QLatin1String(name)); };
    ASSERT_TRUE(box("challengeShareIncludeGoal"));
    EXPECT_TRUE(box("challengeShareIncludeGoal")->isOn());
    EXPECT_FALSE(box("challengeShareIncludeGoal")->isEnabled());
    EXPECT_EQ(box("challengeShareIncludeGoal")->accessibleName(), QStringLiteral("Result and goal, always included"));
    ASSERT_TRUE(box("challengeShareIncludeYear"));
    // The year starts switched on and the click turns it off. The value is read from the sheet's
    // state and not from the checkbox, which shows that the two are bound.
    EXPECT_TRUE(sheetState->challengeOptions().year);
    QTest::mouseClick(box("challengeShareIncludeYear"), Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_FALSE(sheetState->challengeOptions().year);

    // The percentile: 99 players hide it, 100 show it with its note.
    EXPECT_FALSE(box("challengeShareIncludePercentileBox"));
    // The standing belongs to the month picked above. For the first month it would leave the sheet
    // unchanged, and the check for 100 players would fail. The two calls differ only in the size
    // of the board, 99 and then 100, so they mark the exact limit.
    state->setStandings({ { months[1], ChallengeShareModel::Standing { 12, 99 } } });
    QCoreApplication::processEvents();
    EXPECT_FALSE(box("challengeShareIncludePercentileBox"));
    state->setStandings({ { months[1], ChallengeShareModel::Standing { 12, 100 } } });
    QCoreApplication::processEvents();
    ASSERT_TRUE(box("challengeShareIncludePercentileBox"));
    const auto* note = content->findChild<TextView*>(QStringLiteral("challengeShareIncludePercentileNote"));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->text(), QStringLiteral("Top 12%, from the leaderboard"));
    // The percentile starts off even when it is available: a player's place goes on the card only
    // after a click.
    EXPECT_FALSE(sheetState->challengeOptions().percentile);
    QTest::mouseClick(box("challengeShareIncludePercentileBox"), Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_TRUE(sheetState->challengeOptions().percentile);

    // No finished month: one disabled entry.
    const auto fresh = ChallengeFixtures::make(ChallengeFixtures::Sample::progress, UIFixtures::standard(),
        Localizer::defaults(), true, ChallengeNotificationAuthorization::authorized, true);
    // Runs only when this sample has no finished month. The sheet state is declared before the row
    // that gets its address, so it is destroyed after it.
    if (fresh->shareMonths().empty()) {
        ShareSheetState other(ShareCardType::today(), ShareCardFormat::square, CardAppearance::dark, {}, {});
        ChallengeShareMonthRow row(fresh, &other);
        const auto* empty = row.findChild<StagePopupBase*>(QStringLiteral("challengeShareMonth"));
        ASSERT_TRUE(empty);
        EXPECT_FALSE(empty->isEnabled());
        EXPECT_EQ(empty->shownTitle(), QStringLiteral("No finished challenges yet"));
    }
}

// The challenges provider's scenes: the challenge scenes, the badge
// galleries, the badge page, sheet and overlay scenes and the stamp scenes
// in that order, with their sizes and the one screenshot flag; the stamp
// scenes end the list. Each new scene draws at its size.
TEST(ChallengeRenderScenesTest, TheListFollowsItsOrderNamesAndSizes)
{
    const RenderSize window = RenderSize::fixed(1180, 800);
    const RenderSize full = RenderSize::fixed(1180, 2520);
    const RenderSize popover = RenderSize::width(340, 120, 900);
    const std::vector<std::pair<const char*, RenderSize>> expected {
        { "popover-progress", popover }, { "popover-done", popover }, { "popover-keysoff", popover },
        { "popover-ranked", popover }, { "popover-paused", popover }, { "month", window }, { "month-done", window },
        { "month-partial", window }, { "month-preview", window }, { "month-february", window },
        { "month-encore", window }, { "month-keysoff", window },
        { "settings-general", RenderSize::fixed(1180, 1180) }, { "settings-rows", RenderSize::width(660, 200, 900) },
        { "share-sheet", RenderSize::width(820, 200, 640) }, { "share-sheet-story-light", RenderSize::width(820, 200, 640) },
        { "notification", RenderSize::fixed(400, 128) }, { "badge-cells", RenderSize::width(640, 200, 600) },
        { "badge-art", RenderSize::width(1400, 800, 6000) }, { "badges", window }, { "badges-full", full },
        { "badges-empty", full }, { "badges-keys-on", full }, { "badges-secret", full }, { "badges-batch", window },
        { "badge-sheet-earned", window }, { "badge-sheet-locked", window }, { "badge-sheet-retro", window },
        { "badge-sheet-secret-earned", window }, { "toast", window }, { "toast-stack", RenderSize::width(520, 120, 240) },
        { "popover-newbadge", popover }, { "month-done-sheet", window },
        { "notification-badge", RenderSize::fixed(400, 128) }, { "stamp-sheet", RenderSize::fixed(0, 0) },
    };
    const std::vector<RenderScene> scenes = ChallengesSurfaces(std::nullopt).renderScenes(UIFixtures::standard());
    const std::vector<RenderScene> stamps = StampRenderScenes::scenes(UIFixtures::standard());
    // The last expected entry, "stamp-sheet", is also the first of the stamp scenes and must be
    // counted once: 35 - 1 + 7 = 41.
    ASSERT_EQ(scenes.size(), expected.size() - 1 + stamps.size());
    EXPECT_EQ(scenes.back().id(), stamps.back().id());
    QSet<QString> ids;
    for (size_t i = 0; i < scenes.size(); ++i) {
        EXPECT_FALSE(ids.contains(scenes[i].id())) << scenes[i].id().toStdString() << " twice";
        ids.insert(scenes[i].id());
        // From here on come the remaining stamp scenes. They are checked for a unique name in this
        // loop, and their order is the subject of the next test.
        if (i >= expected.size())
            continue;
        // Two scenes carry the flag, the month page and the badges page. Comparing the count for
        // every expected scene also catches a flag set on one that should not have it.
        const bool shot = scenes[i].id() == QLatin1String("challenges/month") || scenes[i].id() == QLatin1String("challenges/badges");
        EXPECT_EQ(scenes[i].flags().count(RenderFlag::screenshot), shot ? 1u : 0u) << scenes[i].id().toStdString();
        EXPECT_EQ(scenes[i].id(), QStringLiteral("challenges/") + QLatin1String(expected[i].first)) << i;
        // The stamp scenes come next, with sizes of their own.
        if (QLatin1String(expected[i].first) != QLatin1String("stamp-sheet")) {
            EXPECT_EQ(scenes[i].size(), expected[i].second) << scenes[i].id().toStdString();
        }
    }

    // The new scenes draw, at their width, something besides their ground.
    RenderContext context;
    context.calendar = UIFixtures::standard().calendar;
    for (const RenderScene& scene : scenes) {
        const QString id = scene.id();
        if (!(id.startsWith(QLatin1String("challenges/popover-")) || id == QLatin1String("challenges/settings-general")
                || id.startsWith(QLatin1String("challenges/share-sheet")) || id == QLatin1String("challenges/month-done-sheet")
                || id == QLatin1String("challenges/notification-badge") || id == QLatin1String("challenges/badge-cells")))
            continue;
        // At scale 1 a point is a pixel, so the width of the image can be compared directly with
        // that of the scene.
        const QImage image = scene.render(context, 1);
        EXPECT_EQ(image.width(), int(scene.size().widthValue())) << id.toStdString();
        QSet<QRgb> colours;
        // Every seventh pixel in both directions is enough to tell a drawn scene from a blank one,
        // which would give a single colour, and keeps the loop short for the tall scenes.
        for (int y = 0; y < image.height(); y += 7)
            for (int x = 0; x < image.width(); x += 7)
                colours.insert(image.pixel(x, y));
        EXPECT_GT(colours.size(), 8) << id.toStdString();
        // Only the part of the name behind the slash is used, as the whole of it would point into
        // a subfolder: "challenges/popover-done" is saved as "popover-done.png".
        if (const QByteArray dir = qgetenv("STRIDELOG_TEST_PNG_DIR"); !dir.isEmpty())
            image.save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + id.section(QLatin1Char('/'), 1) + QStringLiteral(".png"));
    }
}

TEST(StampRenderScenesTest, SevenScenesInOrderWithTheirSizes)
{
    const std::vector<RenderScene> scenes = StampRenderScenes::scenes(UIFixtures::standard());
    // Asserted before the loop, because the loop uses the scenes' count to index the seven names.
    ASSERT_EQ(scenes.size(), 7u);
    const char* const ids[] = { "challenges/stamp-sheet", "challenges/stamp-row", "challenges/stamp-art",
        "challenges/card-stamp-square", "challenges/card-stamp-story", "challenges/card-badge-square",
        "challenges/card-badge-story" };
    for (size_t i = 0; i < scenes.size(); ++i)
        EXPECT_EQ(scenes[i].id(), QString::fromLatin1(ids[i]));
    // Half the exported size in each direction, 1080 by 1920 for a story and 1080 by 1080 for a
    // square card.
    EXPECT_EQ(scenes[4].size(), RenderSize::fixed(540, 960));
    EXPECT_EQ(scenes[3].size(), RenderSize::fixed(540, 540));
    // The badge cards find their badges earned in the fixture progress.
    const std::vector<BadgeProgress> progress = StampFixtures::badgeProgress();
    // Both badges have to be earned in the progress of the stamp fixtures. If a change there takes
    // one away, this fails by name, which is easier to follow than a scene without its card.
    for (const char* id : { "dist-42km", "click-1m" })
        EXPECT_TRUE(BadgeShareModel::make(QString::fromLatin1(id), progress, ShareCardFormat::square)) << id;
    // Every scene of the list is reachable through the challenges provider.
    const std::vector<RenderScene> all = ChallengesSurfaces(std::nullopt).renderScenes(UIFixtures::standard());
    for (const char* id : ids)
        EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const RenderScene& s) { return s.id() == QLatin1String(id); })) << id;
}

} // namespace stamp_card_test
