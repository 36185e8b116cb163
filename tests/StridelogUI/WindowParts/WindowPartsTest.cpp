// The window parts: the header's symbol colour and its link (shown only
// with caption and action, run on click), the figure's unit size and empty
// unit, the fact's spoken label, the next-landmark bar (clamped fraction,
// the percentage spoken as given), the hourly sentence and the emphasised
// phrase.
#include "StridelogUI/WindowParts/WindowParts.h"

#include "Platform/Calendar.h"
#include "StridelogFeatures/Texts/WindowText.h"
#include "StridelogUI/Controls/LinearProgress.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/Typography.h"

#include "ControlTestSupport.h"

#include <QBoxLayout>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace stridelog;
using namespace stridelog::uitest;

namespace {

TEST(WindowSectionHeader, SymbolTakesTheTintOrTheSecondaryStyle)
{
    auto* tinted = new WindowSectionHeader(QStringLiteral("Keys"), QStringLiteral("keyboard"), ThemeToken::keys,
        std::optional<QString>());
    auto* plain = new WindowSectionHeader(QStringLiteral("Keys"), QStringLiteral("keyboard"), std::nullopt,
        std::optional<QString>());
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->addWidget(tinted);
    layout->addWidget(plain);
    auto hosted = host(column, 300);
    // The theme is taken from the header's own environment once it is hosted, so the colours
    // compared belong to the same scheme and contrast.
    const StridelogTheme theme = ViewEnvironment::of(tinted).theme();
    EXPECT_EQ(tinted->symbolColor(), theme.keys());
    // Without a tint the symbol falls back to the secondary label ink and not to the colour of the
    // title.
    EXPECT_EQ(plain->symbolColor(), theme.ink(InkLevel::label2));
    EXPECT_EQ(accessible(tinted)->role(), QAccessible::Heading);
}

// The heading is the title alone; the aside is read after it as a text of
// its own, over the place it is drawn at the trailing end.
TEST(WindowSectionHeader, AsideIsReadAfterTheHeadingAsItsOwnText)
{
    auto* header = new WindowSectionHeader(QStringLiteral("Displays"), QStringLiteral("sun.max"), std::nullopt,
        std::optional<QString>(QStringLiteral("3 screens")));
    auto hosted = host(header, 300);
    QAccessibleInterface* face = accessible(header);
    EXPECT_EQ(face->role(), QAccessible::Heading);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Displays"));
    // The count is asserted before child(0) is used, as there would be nothing to read without an
    // aside.
    ASSERT_EQ(face->childCount(), 1);
    EXPECT_EQ(face->child(0)->role(), QAccessible::StaticText);
    EXPECT_EQ(face->child(0)->text(QAccessible::Name), QStringLiteral("3 screens"));
    // The child's object is a widget of its own, placed where the aside is drawn, so assistive
    // tools can point at the right spot.
    const QRect aside = static_cast<QWidget*>(face->child(0)->object())->geometry();
    // A QRect ends at its last pixel, so in a header 300 wide a flush aside has its right at 299.
    EXPECT_NEAR(aside.right(), header->width() - 1, 1);
    EXPECT_GT(aside.left(), header->width() / 2);

    auto* bare = new WindowSectionHeader(QStringLiteral("Displays"), std::nullopt, std::nullopt, std::optional<QString>());
    auto hostedBare = host(bare, 300);
    // A header without an aside must not leave an empty text behind for a screen reader to stop
    // at.
    EXPECT_EQ(accessible(bare)->childCount(), 0);
}

// The title's right-most inked column in the header's image left of `limit`
// (in points), or -1.
double titleInkEnd(QWidget* header, double limit)
{
    const QImage image = header->grab().toImage();
    const double ratio = image.devicePixelRatio();
    // The bottom right pixel is taken as the background, so a header measured here must have no
    // ink in that corner.
    const QColor ground = image.pixelColor(image.width() - 1, image.height() - 1);
    int end = -1;
    // Columns are visited from left to right and a later hit replaces an earlier one, so the last
    // inked column remains. The limit keeps the ink of an aside or link out of the result.
    for (int x = 0; x < std::min(image.width(), int(limit * ratio)); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(x, y) != ground)
                end = x;
    // The index is that of a pixel column; adding 1 gives its right edge before the change to
    // points. At a ratio of 2, column 399 ends at 200.
    return end < 0 ? -1 : (end + 1) / ratio;
}

// The items are 8 points apart with a flexible space of at least 8 between
// the title and what follows: a long title gives way 24 points before the
// aside or the link (8 + 8 + 8), 16 before the edge when neither is there,
// and the header asks for that much room.
TEST(WindowSectionHeader, ALongTitleGivesWayTwentyFourPointsBeforeTheAsideOrLink)
{
    // Long enough to overflow the 300 points of the host in each of the three cases, so the title
    // has to be shortened.
    const QString title = QStringLiteral("Displays and every place the pointer travelled across them this week");
    struct Case {
        const char* name;
        std::optional<QString> aside;
        std::optional<QString> link;
        double gap;
    };
    for (const Case& row : { Case { "aside", QStringLiteral("3 screens"), std::nullopt, 24 },
             Case { "link", std::nullopt, QStringLiteral("Details"), 24 },
             Case { "neither", std::nullopt, std::nullopt, 16 } }) {
        SCOPED_TRACE(row.name);
        // The same kind of text becomes a link when an action follows it and an aside when none
        // does.
        auto* header = row.link ? new WindowSectionHeader(title, std::nullopt, std::nullopt, row.link, [] { })
                                : new WindowSectionHeader(title, std::nullopt, std::nullopt, row.aside);
        auto hosted = host(header, 300);
        const QFontMetricsF titleMetrics(StridelogTypography::system(13, QFont::DemiBold));
        double trailing = header->width();
        double after = 0;
        if (row.aside) {
            // The aside is measured with the font it is drawn in, so the expected place follows
            // the fonts of the machine and is not a fixed number.
            after = StridelogTypography::figureWidth(*row.aside, StridelogTypography::system(12));
            ASSERT_EQ(accessible(header)->childCount(), 1);
            EXPECT_NEAR(static_cast<QWidget*>(accessible(header)->child(0)->object())->geometry().left(),
                header->width() - after, 1);
        } else if (row.link) {
            ASSERT_NE(header->linkButton(), nullptr);
            after = header->linkButton()->width();
            EXPECT_EQ(header->linkButton()->geometry().left(), header->width() - int(after));
        }
        trailing -= after;
        // With a link 60 wide in 300 points, trailing is 240. The title must then end no later
        // than 216.5, which is 24 before the link plus half a point for soft edges, and beyond
        // 200.
        const double end = titleInkEnd(header, trailing);
        // titleInkEnd returns -1 for an empty header, which would pass the upper limit below; this
        // line rules that out.
        ASSERT_GT(end, 100) << "the title is drawn";
        EXPECT_LE(end, trailing - row.gap + 0.5) << "gives way before the aside";
        // A shortened title ends on a whole character and so may stop a little early. The 16
        // points allow for that but not for a title cut much too soon.
        EXPECT_GT(end, trailing - row.gap - 16) << "and takes the room up to there";
        // The size hint uses the full title, not the shortened one, so a layout with enough room
        // shows it whole.
        EXPECT_EQ(header->sizeHint().width(),
            int(std::ceil(titleMetrics.horizontalAdvance(title) + row.gap + after)));
    }
}

struct LinkRow {
    const char* name;
    std::optional<QString> caption;
    bool hasAction;
    bool shown;
};

class HeaderLinks : public testing::TestWithParam<LinkRow> { };

TEST_P(HeaderLinks, ShowOnlyWithCaptionAndAction)
{
    const LinkRow& row = GetParam();
    int runs = 0;
    // Left empty, the function stands for a header without an action.
    std::function<void()> action;
    if (row.hasAction)
        action = [&runs] { ++runs; };
    auto* header = new WindowSectionHeader(QStringLiteral("Displays"), std::nullopt, std::nullopt, row.caption, action);
    auto hosted = host(header, 300);
    // A link that is not shown has no button at all, not a hidden one; the early return below
    // depends on that.
    ASSERT_EQ(header->linkButton() != nullptr, row.shown);
    if (!row.shown)
        return;
    EXPECT_EQ(header->linkButton()->geometry().right(), header->width() - 1);
    QTest::mouseClick(header->linkButton(), Qt::LeftButton);
    // One click must run the action exactly once, so a second connection would be noticed.
    EXPECT_EQ(runs, 1);
    // The caption with "&" matters here: Qt buttons read that sign as a shortcut mark, yet the
    // spoken name must keep it.
    EXPECT_EQ(accessible(header->linkButton())->text(QAccessible::Name), *row.caption);
}

INSTANTIATE_TEST_SUITE_P(Links, HeaderLinks,
    testing::Values(LinkRow { "captionAndAction", QStringLiteral("Details & more"), true, true },
        LinkRow { "captionOnly", QStringLiteral("Details"), false, false },
        LinkRow { "actionOnly", std::nullopt, true, false }),
    [](const testing::TestParamInfo<LinkRow>& info) { return info.param.name; });

TEST(WindowSectionHeader, LinkIsPointerColouredInTheDarkAndAccentColouredInTheLight)
{
    for (const ColorScheme scheme : { ColorScheme::light, ColorScheme::dark }) {
        const StridelogTheme theme(scheme, ContrastLevel::normal);
        // Only the scheme decides; the contrast level is held at normal for both.
        EXPECT_EQ(theme.linkColor(), scheme == ColorScheme::dark ? theme.pointer() : theme.accent());
    }
}

struct UnitSizeRow {
    const char* name;
    double size;
    std::optional<double> unitSize;
    double expected;
};

class FigureUnitSizes : public testing::TestWithParam<UnitSizeRow> { };

TEST_P(FigureUnitSizes, FollowTheFigureUnlessGiven)
{
    const UnitSizeRow& row = GetParam();
    FigureText figure(QStringLiteral("12"), QStringLiteral("km"), row.size, row.unitSize);
    EXPECT_DOUBLE_EQ(figure.unitSize(), row.expected);
}

// The step lies at 30 itself: 29.9 still gets a unit of 12, 30 gets 13. A given size is used as it
// is, even where the figure of 40 would lead to another.
INSTANTIATE_TEST_SUITE_P(Sizes, FigureUnitSizes,
    testing::Values(UnitSizeRow { "belowThirty", 29.9, std::nullopt, 12 }, UnitSizeRow { "thirty", 30, std::nullopt, 13 },
        UnitSizeRow { "givenWins", 40, 9.5, 9.5 }),
    [](const testing::TestParamInfo<UnitSizeRow>& info) { return info.param.name; });

TEST(FigureText, EmptyUnitDrawsTheNumberAloneAndALongRowShrinksToSixtyPercent)
{
    FigureText bare(QStringLiteral("1,204"), std::nullopt, 22);
    // An empty string is a value in the optional, unlike nullopt above, but must be treated alike:
    // no unit and no gap before it, so both figures are equally wide.
    FigureText empty(QStringLiteral("1,204"), QString(), 22);
    FigureText withUnit(QStringLiteral("1,204"), QStringLiteral("km"), 22);
    EXPECT_FALSE(empty.showsUnit());
    EXPECT_DOUBLE_EQ(empty.naturalWidth(), bare.naturalWidth());
    // A unit adds the gap and its own width, so the total has to exceed the number plus the gap.
    EXPECT_GT(withUnit.naturalWidth(), bare.naturalWidth() + FigureText::gap);
    EXPECT_DOUBLE_EQ(bare.scaleFor(bare.naturalWidth()), 1);
    // The scale is the ratio of room to natural width: four fifths of the room give 0.8. It stops
    // at the minimum, which the 10 points below are narrow enough to reach.
    EXPECT_NEAR(bare.scaleFor(bare.naturalWidth() * 0.8), 0.8, 1e-9);
    EXPECT_DOUBLE_EQ(bare.scaleFor(10), FigureText::minimumScale);
}

TEST(WindowFact, SpeaksItsTextsOrTheLabelGiven)
{
    EXPECT_EQ(WindowFact::spokenLabel(QStringLiteral("Longest"), QStringLiteral("3.2"), QStringLiteral("km"), std::nullopt),
        QStringLiteral("Longest, 3.2 km"));
    // An empty unit must also drop the space before it, or the label would end in a blank.
    EXPECT_EQ(WindowFact::spokenLabel(QStringLiteral("Longest"), QStringLiteral("3.2"), QString(), std::nullopt),
        QStringLiteral("Longest, 3.2"));
    auto* fact = new WindowFact(QStringLiteral("Longest"), QStringLiteral("3.2"), QStringLiteral("km"),
        QStringLiteral("Longest trip, 3.2 kilometres"));
    auto hosted = host(fact, 200);
    // A label given by the caller replaces the joined texts completely; nothing is added to it.
    EXPECT_EQ(accessible(fact)->text(QAccessible::Name), QStringLiteral("Longest trip, 3.2 kilometres"));
    // With no children the fact is read as one item, and its parts are not spoken a second time.
    EXPECT_EQ(accessible(fact)->childCount(), 0);
}

// The fraction is what the caller passes in, drawn is the value the bar ends up with.
struct FractionRow {
    const char* name;
    double fraction;
    double drawn;
};

class LandmarkFractions : public testing::TestWithParam<FractionRow> { };

TEST_P(LandmarkFractions, AreDrawnClampedAndSpokenPercentIsTheOneGiven)
{
    const FractionRow& row = GetParam();
    // The percentage of 42 is passed apart from the fraction and is the same in all rows. A label
    // worked out from the fraction would fail, for instance with 0.9.
    auto* landmark = new NextLandmarkRow(QStringLiteral("Eiffel Tower"), QStringLiteral("1.2 km"), row.fraction, 42,
        ThemeToken::pointer);
    auto hosted = host(landmark, 300);
    EXPECT_DOUBLE_EQ(landmark->bar()->value(), row.drawn);
    EXPECT_EQ(landmark->bar()->height(), 6);
    EXPECT_EQ(accessible(landmark->bar())->text(QAccessible::Name), QStringLiteral("42 percent of the way to Eiffel Tower"));
    EXPECT_EQ(landmark->nextText(), QStringLiteral("Next: Eiffel Tower"));
    EXPECT_EQ(landmark->toGoText(), QStringLiteral("1.2 km to go"));
}

// Finite values are clamped to 0 to 1, so -0.2 gives 0 and 1.7 gives 1. Infinity gives 0, where
// clamping alone would give 1, and NaN cannot be clamped because its comparisons are false. Both
// therefore have to be caught before the clamp.
INSTANTIATE_TEST_SUITE_P(Fractions, LandmarkFractions,
    testing::Values(FractionRow { "negative", -0.2, 0 }, FractionRow { "beyondOne", 1.7, 1 },
        FractionRow { "infinite", std::numeric_limits<double>::infinity(), 0 },
        FractionRow { "notANumber", std::nan(""), 0 }, FractionRow { "inside", 0.9, 0.9 }),
    [](const testing::TestParamInfo<FractionRow>& info) { return info.param.name; });

struct SummaryRow {
    const char* name;
    std::vector<double> values;
    // An hour of the day, not an index into the values; empty when no hour is to be named.
    std::optional<int> busiest;
};

class HourlySummaries : public testing::TestWithParam<SummaryRow> { };

TEST_P(HourlySummaries, NameTheEarliestBusiestHourOrOnlyTheTitle)
{
    const SummaryRow& row = GetParam();
    std::vector<HourBar> hours;
    // The hours start at 8, so index and hour differ. A summary that mixed them up would name hour
    // 1 and not 9 for the tie case.
    for (size_t i = 0; i < row.values.size(); ++i)
        hours.push_back(HourBar { int64_t(i) + 8, Totals {} });
    // The totals in the bars are empty on purpose: the numbers come only from this function, which
    // turns the hour back into an index.
    const auto valueOf = [&row](const HourBar& bar) { return row.values[size_t(bar.hour - 8)]; };
    const Calendar calendar(TimeZone::utc());
    const Locale locale(QStringLiteral("en_US"));
    const DayKey day = *DayKey::fromString(u"2026-10-15");
    const QString text = hourlySummary(QStringLiteral("Keys"), hours, valueOf, day, calendar, locale,
        Localizer::defaults(), [](double v) -> QString { return QString::number(v) + QStringLiteral(" keys"); });
    if (!row.busiest) {
        EXPECT_EQ(text, QStringLiteral("Keys"));
        return;
    }
    // The time is written by the same helper with the same calendar and locale, so the test checks
    // which hour is chosen and not how it is formatted.
    const QString time = WindowText::hour(*row.busiest, day, calendar, locale);
    EXPECT_EQ(text, QStringLiteral("Keys by hour. Busiest hour %1, %2 keys.").arg(time).arg(row.values[size_t(*row.busiest - 8)]));
}

// In { 2, 7, 7, 1 } the sevens belong to hours 9 and 10, and 9 is named. A busiest hour needs a
// value above zero: with only zeros, only negative values or no hours at all, the text is the
// title alone.
INSTANTIATE_TEST_SUITE_P(Series, HourlySummaries,
    testing::Values(SummaryRow { "empty", {}, std::nullopt }, SummaryRow { "allZero", { 0, 0, 0 }, std::nullopt },
        SummaryRow { "allNegative", { -3, -1 }, std::nullopt }, SummaryRow { "tieTakesTheEarlier", { 2, 7, 7, 1 }, 9 },
        SummaryRow { "laterMaximum", { 1, 2, 30 }, 10 }),
    [](const testing::TestParamInfo<SummaryRow>& info) { return info.param.name; });

TEST(EmphasisText, TakesTheLastOccurrenceOnly)
{
    const EmphasizedText last = emphasisText(QStringLiteral("5 km"), QStringLiteral("5 km of 15 km"));
    // The phrase also stands at 0, but the later place wins, even inside another number: in "5 km
    // of 15 km" it is the 5 of 15, at index 9.
    EXPECT_EQ(last.start, 9);
    EXPECT_EQ(last.length, 4);
    // Qt finds an empty string in any text, so an empty phrase must be turned away before the
    // search or it would count as a match.
    EXPECT_FALSE(emphasisText(QString(), QStringLiteral("5 km of 15 km")).hasEmphasis());
    // Upper and lower case are told apart, and a phrase that is not found leaves the text without
    // emphasis.
    EXPECT_FALSE(emphasisText(QStringLiteral("KM"), QStringLiteral("5 km of 15 km")).hasEmphasis());
    const QList<QTextLayout::FormatRange> formats = last.formats(Qt::black);
    ASSERT_EQ(formats.size(), 1);
    EXPECT_EQ(formats[0].start, 9);
    EXPECT_EQ(formats[0].format.fontWeight(), QFont::Bold);
}

TEST(WindowGroupBox, FillsWithTheGroupColourAndPadsItsContent)
{
    auto* content = new QWidget;
    content->setFixedHeight(20);
    auto* box = new WindowGroupBox(QMarginsF(12, 14, 12, 10), content);
    auto hosted = host(box, 200, 60);
    EXPECT_EQ(content->geometry().topLeft(), QPoint(12, 14));
    const QImage image = draw(*box);
    // The content covers the heights from 14 to 34, so the point at 50 lies on the box's own fill.
    EXPECT_TRUE(near(pixelAt(image, QPointF(100, 50)), ViewEnvironment::of(box).theme().control(ControlToken::group)));
    EXPECT_EQ(accessible(box)->role(), QAccessible::Grouping);
}

// The role given to a painted view reaches assistive technologies, whether
// it is given before the view's name or after Qt made its own interface.
struct RoleOrder {
    // The two flags give the order of calls: whether the name is set before the role, and whether
    // an interface is asked for before the role is set.
    const char* name;
    bool nameFirst;
    bool queriedBefore;
};
void PrintTo(const RoleOrder& row, std::ostream* os) { *os << row.name; }

class AccessibleRole : public testing::TestWithParam<RoleOrder> { };

TEST_P(AccessibleRole, ReachesTheInterfaceWhateverTheOrder)
{
    const RoleOrder& row = GetParam();
    QWidget view;
    if (row.nameFirst)
        view.setAccessibleName(QStringLiteral("Your 2026 stamp sheet"));
    if (row.queriedBefore) {
        // Asking once makes Qt create and keep an interface for the widget. The role set
        // afterwards has to win over that one, which is the hard case of the three.
        ASSERT_NE(QAccessible::queryAccessibleInterface(&view), nullptr);
    }
    Accessibility::setRole(&view, QAccessible::Heading);
    if (!row.nameFirst)
        view.setAccessibleName(QStringLiteral("Your 2026 stamp sheet"));
    // The interface is asked for again and no earlier pointer is reused, since setting the role
    // may have put another in its place.
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(&view);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->role(), QAccessible::Heading);
    EXPECT_EQ(spoken->text(QAccessible::Name), QStringLiteral("Your 2026 stamp sheet"));
    // The role can also be read back from the widget without going through an interface.
    EXPECT_EQ(Accessibility::role(&view), QAccessible::Heading);
}

INSTANTIATE_TEST_SUITE_P(Orders, AccessibleRole,
    testing::Values(RoleOrder { "roleFirst", false, false }, RoleOrder { "nameFirst", true, false },
        RoleOrder { "afterQtsOwnInterface", true, true }),
    [](const testing::TestParamInfo<RoleOrder>& info) { return info.param.name; });

} // namespace
