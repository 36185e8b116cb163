// The month card's facts row and goal row as a user meets them: in German
// and French, whose labels run longer than the English ones, the facts keep
// equal columns and a label too long for its column gives way (it shrinks a
// little, then takes a second line, never cut) instead of widening it, the
// figures staying level; and what a screen reader is
// told: each fact, the medal's caption and a set goal's row are one element
// each, and the goal row's one element opens the goal sheet.
#include "Stridelog/Badges/BadgeViewKit.h"
#include "Stridelog/Challenges/ChallengeFixtures.h"
#include "Stridelog/Challenges/ChallengesScreenState.h"
#include "Stridelog/Challenges/ChallengesSurfaces.h"
#include "Stridelog/Challenges/MonthCard.h"
#include "StridelogFeatures/Challenges/PersonalGoal.h"
#include "StridelogUI/HistoryScreen/ScreenText.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/Render/RenderCatalog.h"
#include "StridelogUI/Render/TextFit.h"
#include "TestSupport/Eventually.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace month_card_facts_test {

using namespace stridelog;

struct Language {
    const char* name;
    const char* locale;
    // A label of this language is longer than its column on the narrow card,
    // so the case shows the shrinking.
    bool hasLongLabels = false;
};
void PrintTo(const Language& l, std::ostream* os) { *os << l.name; }

struct Card {
    std::unique_ptr<QWidget> window;
    MonthCard* card = nullptr;
    std::shared_ptr<ChallengesScreenState> state;
};

// A month card of a sample in a window of the language, `width` wide.
Card cardIn(const Language& language, ChallengeFixtures::Sample sample, int width,
    const std::function<void(ChallengesPageModel&)>& change = {})
{
    const Locale locale(QString::fromLatin1(language.locale));
    UIFixtures fixtures = UIFixtures::localized(locale, Units::metric);
    fixtures.now = ChallengeFixtures::now(sample, fixtures.calendar);
    fixtures.live = UIFixtures::make(fixtures.now, fixtures.calendar, fixtures.locale);
    const Localizer localizer = Localizer::application(locale);
    Card made;
    made.state = ChallengeFixtures::make(sample, fixtures, localizer, true, ChallengeNotificationAuthorization::authorized, true);
    made.window = std::make_unique<QWidget>();
    ViewEnvironment env = ViewEnvironment::standard();
    env.locale = locale;
    env.calendar = fixtures.calendar;
    env.localizer = localizer;
    ViewEnvironment::set(made.window.get(), env);
    auto* layout = new QVBoxLayout(made.window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    ChallengesPageModel page = *made.state->page();
    if (change)
        change(page);
    made.card = new MonthCard(page, made.state, made.window.get());
    layout->addWidget(made.card);
    layout->addStretch(1);
    made.window->resize(width, 900);
    made.window->show();
    QApplication::processEvents();
    return made;
}

QList<QWidget*> factCells(const QWidget& card)
{
    QList<QWidget*> cells;
    for (QWidget* w : card.findChildren<QWidget*>(QStringLiteral("factCell")))
        cells << w;
    std::sort(cells.begin(), cells.end(), [&card](QWidget* a, QWidget* b) {
        return a->mapTo(&card, QPoint()).x() < b->mapTo(&card, QPoint()).x();
    });
    return cells;
}

class FactColumns : public testing::TestWithParam<Language> { };

// At a wide card every label has room; at a narrow one the longest labels do
// not, and still the columns stay equal, no label reaches past its own, and
// a label too long even at 0.85 of its size is cut on its one line.
TEST_P(FactColumns, StayEqualAndLongLabelsGiveWay)
{
    bool someLabelGaveWay = false;
    for (const ChallengeFixtures::Sample sample : { ChallengeFixtures::Sample::progress, ChallengeFixtures::Sample::done }) {
        for (const int width : { 1100, 760, 620 }) {
            const Card made = cardIn(GetParam(), sample, width);
            const QList<QWidget*> cells = factCells(*made.card);
            ASSERT_GE(cells.size(), 2) << width;
            const int share = cells.front()->width();
            for (QWidget* cell : cells)
                EXPECT_NEAR(cell->width(), share, 1) << "width " << width << ": columns "
                                                     << cells.front()->width() << " and " << cell->width();
            const int rowRight = cells.back()->mapTo(made.card, QPoint(cells.back()->width(), 0)).x();
            EXPECT_LE(rowRight, made.card->width() - 28) << "the row runs past the card's inset at " << width;
            for (QWidget* cell : cells) {
                auto* label = cell->findChild<ScreenText*>(QStringLiteral("factLabel"));
                ASSERT_NE(label, nullptr);
                EXPECT_LE(label->mapTo(cell, QPoint(label->width(), 0)).x(), cell->width());
                EXPECT_EQ(label->style().minimumScale, 0.85);
                const double natural = ScreenText::naturalWidth(label->text(), label->style().font);
                if (natural > label->width() + 0.5)
                    someLabelGaveWay = true;
                // Giving way is shrinking to 0.85 and then cutting at the
                // tail: a label keeps one line of its own height.
                EXPECT_EQ(label->style().maxLines, 1);
                EXPECT_EQ(label->style().linesBelowMinimumScale, 1);
                EXPECT_LE(label->height(), int(std::ceil(QFontMetricsF(label->style().font).lineSpacing())) + 1)
                    << "width " << width << ": \"" << label->text().toStdString() << "\" takes more than one line";
            }
            // The figures stay level whatever their labels take.
            QList<int> baselines;
            for (QWidget* cell : cells) {
                QWidget* figure = nullptr;
                for (QWidget* w : cell->findChildren<QWidget*>())
                    // The value: the tallest text that is not the label
                    // (the hairline before a fact is a point wide).
                    if (w->objectName() != QStringLiteral("factLabel") && w->width() > 2 && (!figure || w->height() > figure->height()))
                        figure = w;
                ASSERT_TRUE(figure);
                baselines << figure->mapTo(made.card, QPoint(0, figure->height())).y();
            }
            for (const int b : baselines)
                EXPECT_NEAR(b, baselines.front(), 1) << "width " << width << ": the figures are not level";
            if (width == 620 && sample == ChallengeFixtures::Sample::progress)
                made.card->grab().save(QDir::tempPath() + QStringLiteral("/stridelog-month-facts-") + QLatin1String(GetParam().name)
                    + QStringLiteral(".png"));
        }
    }
    if (GetParam().hasLongLabels) {
        EXPECT_TRUE(someLabelGaveWay) << "no label was ever too long for its column: the case does not test the shrinking";
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, FactColumns,
    ::testing::Values(Language { "English", "en_US", true }, Language { "German", "de_DE" }, Language { "French", "fr_FR" }, Language { "Romanian", "ro_RO", true },
        Language { "Spanish", "es_ES" }, Language { "Italian", "it_IT" }, Language { "Japanese", "ja_JP" }),
    [](const auto& info) { return std::string(info.param.name); });

// What assistive technologies can reach below a view: the elements that are
// not left out, each with its role and name.
struct Element {
    QAccessible::Role role;
    QString name;
};

void collect(QAccessibleInterface* node, std::vector<Element>& out)
{
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        if (!child || child->state().invisible)
            continue;
        if (!child->text(QAccessible::Name).isEmpty())
            out.push_back({ child->role(), child->text(QAccessible::Name) });
        collect(child, out);
    }
}

std::vector<Element> elementsBelow(QWidget* widget)
{
    std::vector<Element> out;
    collect(QAccessible::queryAccessibleInterface(widget), out);
    return out;
}

const Language english { "English", "en_US" };

TEST(MonthCardAccessibility, FactsAndTheMedalCaptionReadAsOneElementEach)
{
    const Card made = cardIn(english, ChallengeFixtures::Sample::progress, 1100);
    for (QWidget* cell : factCells(*made.card)) {
        QAccessibleInterface* ax = QAccessible::queryAccessibleInterface(cell);
        ASSERT_NE(ax, nullptr);
        EXPECT_EQ(ax->role(), QAccessible::StaticText);
        EXPECT_TRUE(ax->text(QAccessible::Name).contains(QStringLiteral(": "))) << ax->text(QAccessible::Name).toStdString();
        EXPECT_TRUE(elementsBelow(cell).empty()) << "a fact's label or figure is read on its own";
    }
    QWidget* medal = made.card->findChild<QWidget*>(QStringLiteral("monthMedalColumn"));
    ASSERT_NE(medal, nullptr);
    QAccessibleInterface* ax = QAccessible::queryAccessibleInterface(medal);
    EXPECT_EQ(ax->role(), QAccessible::StaticText);
    EXPECT_TRUE(ax->text(QAccessible::Name).contains(QStringLiteral(" badge"))) << ax->text(QAccessible::Name).toStdString();
    EXPECT_TRUE(elementsBelow(medal).empty()) << "the caption's lines are read again on their own";
}

GoalProgress goal(double target, double value)
{
    return GoalProgress(ChallengeMetric::pointer, target, value);
}

// A set goal's row is one element, a button that says the whole row and
// opens the goal sheet; with the goal reached it says so too.
TEST(MonthCardAccessibility, ASetGoalRowIsOneElementThatOpensTheSheet)
{
    struct Row {
        const char* name;
        double value;
        const char* spoken;
    };
    for (const Row& row : { Row { "under way", 2000, "Personal goal, 12\u00a0km, Change…" },
             Row { "reached", 13000, "Personal goal, Personal goal reached, 12\u00a0km, Change…" } }) {
        const double value = row.value;
        Card made = cardIn(english, ChallengeFixtures::Sample::progress, 1100, [value](ChallengesPageModel& page) {
            ASSERT_TRUE(page.hero());
            ASSERT_EQ(page.hero()->challenge.definition.metric, ChallengeMetric::pointer);
            page.personalGoal = ChallengesPageModel::PersonalGoalRow { goal(12000, value) };
        });
        QWidget* goalRow = made.card->findChild<QWidget*>(QStringLiteral("goalRow"));
        ASSERT_NE(goalRow, nullptr) << row.name;
        const std::vector<Element> elements = elementsBelow(goalRow);
        ASSERT_EQ(elements.size(), 1u) << row.name << ": " << [&] {
            QStringList names;
            for (const Element& e : elements)
                names << e.name;
            return names.join(u'|').toStdString();
        }();
        EXPECT_EQ(elements[0].role, QAccessible::Button) << row.name;
        EXPECT_EQ(elements[0].name.toStdString(), std::string(row.spoken));

        // Pressing that element, as a screen reader does, opens the sheet.
        QAccessibleInterface* button = nullptr;
        for (QWidget* w : goalRow->findChildren<QWidget*>()) {
            QAccessibleInterface* ax = QAccessible::queryAccessibleInterface(w);
            if (ax && !ax->state().invisible && ax->role() == QAccessible::Button)
                button = ax;
        }
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->actionInterface(), nullptr);
        EXPECT_FALSE(made.card->goalSheet());
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_TRUE(test::eventually([&made] { return made.card->goalSheet() != nullptr; })) << row.name;
        if (QDialog* sheet = made.card->goalSheet())
            sheet->close();
        EXPECT_TRUE(test::eventually([&made] { return made.card->goalSheet() == nullptr; }));
    }
}

// Without a goal the row keeps its title and its "Set Goal…" button apart,
// the button reading only its title.
TEST(MonthCardAccessibility, AGoalNotSetKeepsItsTitleAndButton)
{
    Card made = cardIn(english, ChallengeFixtures::Sample::progress, 1100,
        [](ChallengesPageModel& page) { page.personalGoal = ChallengesPageModel::PersonalGoalRow {}; });
    QWidget* goalRow = made.card->findChild<QWidget*>(QStringLiteral("goalRow"));
    ASSERT_NE(goalRow, nullptr);
    bool sawButton = false;
    for (const Element& e : elementsBelow(goalRow))
        if (e.role == QAccessible::Button) {
            sawButton = true;
            EXPECT_EQ(e.name, QStringLiteral("Set Goal…"));
        }
    EXPECT_TRUE(sawButton);
}

} // namespace month_card_facts_test

namespace month_card_facts_test {

// The titles of the month views are read as headings: the challenge's name
// on the card, the preview's title and the goal sheet's title.
TEST(MonthCardAccessibility, TitlesAreHeadings)
{
    const Card progress = cardIn(english, ChallengeFixtures::Sample::progress, 1100);
    const Card preview = cardIn(english, ChallengeFixtures::Sample::preview, 1100);
    PersonalGoalSheet sheet(ChallengeMetric::pointer, 15000, std::nullopt, Units::metric, [](std::optional<double>) {}, [] {});
    struct Title {
        const QWidget* root;
        const char* name;
    };
    for (const Title& title : { Title { progress.card, "challengeName" }, Title { preview.card, "previewTitle" },
             Title { &sheet, "goalTitle" } }) {
        QWidget* widget = title.root->findChild<QWidget*>(QString::fromLatin1(title.name));
        ASSERT_NE(widget, nullptr) << title.name;
        QAccessibleInterface* ax = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(ax, nullptr) << title.name;
        EXPECT_EQ(ax->role(), QAccessible::Heading) << title.name;
        EXPECT_FALSE(ax->text(QAccessible::Name).isEmpty()) << title.name;
    }
}

} // namespace month_card_facts_test

namespace month_card_facts_test {

// The kicker is one element: its text, then "Encore" for an encore month.
TEST(MonthCardAccessibility, TheKickerReadsItsTextThenEncore)
{
    for (const bool encore : { false, true }) {
        const Card made = cardIn(english, ChallengeFixtures::Sample::encore, 1100, [encore](ChallengesPageModel& page) {
            if (auto* hero = std::get_if<ChallengesPageModel::Hero>(&page.content))
                hero->isEncore = encore;
        });
        // The kicker has no meta-object of its own: found by its name.
        auto* kicker = static_cast<ChallengeKicker*>(made.card->findChild<QWidget*>(QStringLiteral("challengeKicker")));
        ASSERT_NE(kicker, nullptr);
        ASSERT_EQ(kicker->isEncore(), encore);
        QAccessibleInterface* ax = QAccessible::queryAccessibleInterface(kicker);
        ASSERT_NE(ax, nullptr);
        EXPECT_EQ(ax->role(), QAccessible::StaticText);
        const QString expected = encore ? kicker->text() + QStringLiteral(", Encore") : kicker->text();
        EXPECT_EQ(ax->text(QAccessible::Name), expected);
        EXPECT_TRUE(elementsBelow(kicker).empty()) << "the kicker's text or pill is read again on its own";
    }
}

} // namespace month_card_facts_test

namespace month_card_facts_test {

// The road under the figure and its day labels are left out as a whole.
TEST(MonthCardAccessibility, TheRoadBlockIsLeftOut)
{
    const Card made = cardIn(english, ChallengeFixtures::Sample::progress, 1100);
    QWidget* road = made.card->findChild<QWidget*>(QStringLiteral("monthRoadBlock"));
    ASSERT_NE(road, nullptr);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(road)->state().invisible);
    EXPECT_TRUE(elementsBelow(road).empty()) << "a day label or the even split is read on its own";
}

// The odometer and its target, and each fact's value and unit, stand on one
// baseline, as a reader takes "8.3 mi / 9.3 mi" for one line.
TEST(MonthCardLayout, FiguresAndTheirSmallerTextsShareABaseline)
{
    const Card made = cardIn(english, ChallengeFixtures::Sample::progress, 1100);
    auto baseline = [&made](const QWidget* widget, const QFont& font) {
        return widget->mapTo(made.card, QPoint()).y() + QFontMetricsF(font).ascent();
    };
    struct Pair {
        const QWidget* large;
        QFont largeFont;
        const QWidget* small;
        QFont smallFont;
        const char* what;
    };
    std::vector<Pair> pairs { { made.card->findChild<QWidget*>(QStringLiteral("monthOdometer")),
        StridelogTypography::system(64, QFont::Medium), made.card->findChild<QWidget*>(QStringLiteral("monthTarget")),
        StridelogTypography::system(20), "odometer and target" } };
    for (QWidget* cell : factCells(*made.card))
        if (cell->findChild<QWidget*>(QStringLiteral("factUnit")))
            pairs.push_back({ cell->findChild<QWidget*>(QStringLiteral("factValue")),
                StridelogTypography::system(22, QFont::DemiBold), cell->findChild<QWidget*>(QStringLiteral("factUnit")),
                StridelogTypography::system(13), "a fact's value and unit" });
    ASSERT_EQ(pairs.size(), 3u) << "the odometer and two facts with a unit";
    for (const Pair& pair : pairs) {
        ASSERT_NE(pair.large, nullptr) << pair.what;
        ASSERT_NE(pair.small, nullptr) << pair.what;
        EXPECT_NEAR(baseline(pair.small, pair.smallFont), baseline(pair.large, pair.largeFont), 0.75) << pair.what;
    }
}

// The road's labels row, squeezed: the days at its ends stay whole, the
// spaces keep the row's 8 on both sides of their own 8, and the even split
// between them gives way first, cut at its tail.
TEST(MonthCardLayout, TheRoadLabelsGiveWayAtTheEvenSplit)
{
    bool cut = false;
    // A long value (a keys challenge's) and every width down to the card's
    // least.
    for (const ChallengeFixtures::Sample sample : { ChallengeFixtures::Sample::progress, ChallengeFixtures::Sample::keysOff }) {
        for (const int width : { 1100, 760, 640, 560, 420 }) {
            SCOPED_TRACE(std::to_string(width));
            const Card made = cardIn(english, sample, width);
            auto* first = made.card->findChild<QWidget*>(QStringLiteral("roadFirstDay"));
            auto* even = made.card->findChild<QWidget*>(QStringLiteral("evenSplitLabel"));
            auto* last = made.card->findChild<QWidget*>(QStringLiteral("roadLastDay"));
            auto* road = made.card->findChild<QWidget*>(QStringLiteral("monthRoadBlock"));
            ASSERT_TRUE(first && even && last && road);
            const auto left = [road](const QWidget* w) { return w->mapTo(road, QPoint()).x(); };
            EXPECT_GE(first->width(), first->sizeHint().width()) << "the first day is cut";
            EXPECT_GE(last->width(), last->sizeHint().width()) << "the last day is cut";
            EXPECT_EQ(left(first), 0);
            EXPECT_EQ(left(last) + last->width(), road->width()) << "the last day leaves the road's end";
            const int before = left(even) - (left(first) + first->width());
            const int after = left(last) - (left(even) + even->width());
            EXPECT_GE(before, 8 + 8 + 8);
            EXPECT_GE(after, 8 + 8 + 8);
            if (even->width() < even->sizeHint().width()) {
                cut = true;
                // Given way as far as it goes: the spaces at their least.
                EXPECT_EQ(before, 8 + 8 + 8);
                EXPECT_EQ(after, 8 + 8 + 8);
            }
        }
    }
    EXPECT_TRUE(cut) << "the even split always had room: the case does not test giving way";
}

// At the window's smallest size no language cuts the even split, which
// English shows whole there.
class RoadLabels : public testing::TestWithParam<Language> { };

TEST_P(RoadLabels, ShowTheEvenSplitWholeAtTheSmallestWindow)
{
    const Locale locale(QString::fromLatin1(GetParam().locale));
    const RenderContext context = RenderCatalog::context(ColorScheme::light, ContrastLevel::normal, locale, locale.languageCode());
    const UIFixtures fixtures = UIFixtures::localized(locale, Units::metric);
    int seen = 0;
    for (const RenderScene& scene : ChallengesSurfaces(std::nullopt).renderScenes(fixtures)) {
        if (!scene.id().startsWith(QLatin1String("challenges/month")) || scene.id().contains(QLatin1String("sheet")))
            continue;
        SCOPED_TRACE(scene.id().toStdString());
        const std::unique_ptr<QWidget> hosted = TextFit::hostSmallest(scene, context);
        for (auto* even : hosted->findChildren<BadgeViewKit::ColoredText*>(QStringLiteral("evenSplitLabel"))) {
            ++seen;
            EXPECT_GE(even->width(), even->sizeHint().width()) << "\"" << even->text().toStdString() << "\" is cut";
        }
    }
    EXPECT_GE(seen, 4) << "the month scenes with an even split";
}

INSTANTIATE_TEST_SUITE_P(Languages, RoadLabels,
    ::testing::Values(Language { "English", "en_US" }, Language { "British", "en_GB" }, Language { "German", "de_DE" },
        Language { "French", "fr_FR" }, Language { "Romanian", "ro_RO" }, Language { "Spanish", "es_ES" },
        Language { "Italian", "it_IT" }, Language { "Japanese", "ja_JP" }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace month_card_facts_test
