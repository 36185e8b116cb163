// The next-up card of the badges tab as the user meets it: the empty card
// says everything is earned and has no aside; one to three badges stand side
// by side with a divider between each two; each badge is one button for a
// screen reader and a click opens its sheet once. And the thin badge bar:
// nothing for no progress, a round dot for a little, full past the end.
#include "ActivityModel/Catalogs/BadgeCatalog.h"
#include "Stridelog/Badges/MonthlyParts.h"
#include "Stridelog/Challenges/ChallengeFixtures.h"
#include "Stridelog/Challenges/ChallengesScreenState.h"
#include "StridelogFeatures/Badges/BadgeEngine.h"
#include "StridelogUI/DataStage/DataStageParts.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/HistoryScreen/ScreenText.h"
#include "StridelogUI/PageKit/StageRows.h"
#include "Stridelog/Badges/BadgeArt.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QFontMetricsF>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace next_up_card_test {

using namespace stridelog;

std::shared_ptr<ChallengesScreenState> fixtureState()
{
    UIFixtures fixtures = UIFixtures::standard();
    fixtures.now = ChallengeFixtures::now(ChallengeFixtures::Sample::progress, fixtures.calendar);
    return ChallengeFixtures::make(ChallengeFixtures::Sample::progress, fixtures, Localizer::defaults(), true,
        ChallengeNotificationAuthorization::authorized, true);
}

QList<QAbstractButton*> columns(const QWidget& card)
{
    QList<QAbstractButton*> found;
    for (QAbstractButton* b : card.findChildren<QAbstractButton*>(QStringLiteral("nextUpBadge")))
        found << b;
    return found;
}

TEST(NextUpCardTest, EmptySaysEverythingIsEarnedWithoutAnAside)
{
    const auto state = fixtureState();
    NextUpCard card({}, state.get());
    card.resize(700, 200);
    card.show();
    QApplication::processEvents();
    auto* header = card.findChild<DataCardHeader*>();
    ASSERT_NE(header, nullptr);
    EXPECT_FALSE(header->aside());
    EXPECT_TRUE(columns(card).isEmpty());
    bool saysEmpty = false;
    for (QWidget* w : card.findChildren<QWidget*>())
        saysEmpty = saysEmpty || w->accessibleName() == QStringLiteral("Every badge you can earn right now is yours.");
    EXPECT_TRUE(saysEmpty);
}

TEST(NextUpCardTest, ColumnsShareTheWidthAndEachIsOneButtonThatOpensItsSheet)
{
    const auto state = fixtureState();
    const std::vector<BadgeProgress> next = BadgeEngine::nextUp(state->badgeProgress(), 3);
    ASSERT_EQ(next.size(), 3u);
    for (const size_t count : { size_t(1), size_t(3) }) {
        const std::vector<BadgeProgress> items(next.begin(), next.begin() + count);
        NextUpCard card(items, state.get());
        card.resize(900, 240);
        card.show();
        QApplication::processEvents();
        auto* header = card.findChild<DataCardHeader*>();
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->aside(), std::optional<QString>(QStringLiteral("Closest to done")));
        const QList<QAbstractButton*> shown = columns(card);
        ASSERT_EQ(size_t(shown.size()), count);
        for (QAbstractButton* column : shown)
            EXPECT_NEAR(column->width(), shown.front()->width(), 2) << "columns share the width equally (to whole pixels)";
        for (QAbstractButton* column : shown) {
            QAccessibleInterface* ax = QAccessible::queryAccessibleInterface(column);
            ASSERT_NE(ax, nullptr);
            EXPECT_EQ(ax->role(), QAccessible::Button);
            EXPECT_TRUE(ax->text(QAccessible::Name).contains(QStringLiteral("not earned yet")))
                << ax->text(QAccessible::Name).toStdString();
            EXPECT_EQ(ax->text(QAccessible::Description), QStringLiteral("Opens the badge."));
            for (int i = 0; i < ax->childCount(); ++i)
                EXPECT_TRUE(ax->child(i)->state().invisible)
                    << "a badge's part is read on its own: " << ax->child(i)->text(QAccessible::Name).toStdString();
        }
        // A click opens the badge's sheet; clicking it again while open
        // changes nothing.
        state->setSheetBadge(std::nullopt);
        QSignalSpy changed(state.get(), &ChallengesScreenState::sheetBadgeChanged);
        QTest::mouseClick(shown.back(), Qt::LeftButton, {}, shown.back()->rect().center());
        EXPECT_EQ(state->sheetBadge(), std::optional<QString>(items.back().id));
        EXPECT_EQ(changed.count(), 1);
        QTest::mouseClick(shown.back(), Qt::LeftButton, {}, shown.back()->rect().center());
        EXPECT_EQ(changed.count(), 1);
    }
}

// At the window's minimum size the card is about 607 points wide (520 here,
// for the shorter metric texts of the sample): three columns leave each
// badge's texts under 100 points. The name and the progress line keep one
// line (the progress shrinking to 80 % first) and are cut at the tail; the
// detail takes at most two lines.
TEST(NextUpCardTest, TextsOfANarrowCardKeepTheirLineLimits)
{
    const auto state = fixtureState();
    const std::vector<BadgeProgress> items = BadgeEngine::nextUp(state->badgeProgress(), 3);
    QWidget window;
    window.resize(600, 400);
    auto* card = new NextUpCard(items, state.get(), &window);
    window.show();
    // Narrow enough that the texts are cut even once the medals gave way.
    card->setGeometry(0, 0, 360, 300);
    QApplication::processEvents();
    bool someCut = false;
    for (const char* name : { "nextUpName", "nextUpProgress" }) {
        for (QWidget* widget : card->findChildren<QWidget*>(QString::fromLatin1(name))) {
            auto* text = dynamic_cast<ScreenText*>(widget);
            ASSERT_TRUE(text) << name;
            const QFont& font = text->style().font;
            EXPECT_EQ(text->style().maxLines, 1) << name;
            EXPECT_EQ(text->style().linesBelowMinimumScale, 1) << name;
            EXPECT_LE(text->height(), int(std::ceil(QFontMetricsF(font).lineSpacing())) + 1)
                << name << " \"" << text->text().toStdString() << "\" takes more than one line";
            if (ScreenText::naturalWidth(text->text(), font) * text->style().minimumScale > text->width())
                someCut = true;
        }
    }
    for (QWidget* widget : card->findChildren<QWidget*>(QStringLiteral("nextUpDetail"))) {
        auto* detail = dynamic_cast<TextView*>(widget);
        ASSERT_TRUE(detail);
        EXPECT_EQ(detail->style().maxLines, 2);
    }
    EXPECT_TRUE(someCut) << "no text was too wide: the case does not test the narrow card; card " << card->width();
}

// At the window's minimum the card is about 600 points wide: three columns,
// too narrow for a medal and a German name side by side. The medals give way
// and every name and detail is read whole; a wide card keeps its medals.
TEST(NextUpCardTest, MedalsGiveWayToTheTextsOfANarrowColumn)
{
    const Locale german(QStringLiteral("de_DE"));
    UIFixtures fixtures = UIFixtures::localized(german, Units::metric);
    fixtures.now = ChallengeFixtures::now(ChallengeFixtures::Sample::progress, fixtures.calendar);
    const Localizer localizer = Localizer::application(german);
    const auto state = ChallengeFixtures::make(ChallengeFixtures::Sample::progress, fixtures, localizer, true,
        ChallengeNotificationAuthorization::authorized, true);
    const std::vector<BadgeProgress> items = BadgeEngine::nextUp(state->badgeProgress(), 3);
    ASSERT_EQ(items.size(), 3u);
    for (const int width : { 604, 1100 }) {
        SCOPED_TRACE(width);
        QWidget window;
        ViewEnvironment env = ViewEnvironment::standard();
        env.locale = german;
        env.calendar = fixtures.calendar;
        env.localizer = localizer;
        ViewEnvironment::set(&window, env);
        window.resize(width + 40, 400);
        auto* card = new NextUpCard(items, state.get(), &window);
        ViewEnvironment::tell(&window);
        window.show();
        card->setGeometry(0, 0, width, 300);
        QApplication::processEvents();
        int medals = 0;
        for (QAbstractButton* column : columns(*card))
            for (QWidget* medal : column->findChildren<QWidget*>())
                if (dynamic_cast<BadgeArtView*>(medal) && medal->isVisibleTo(column))
                    ++medals;
        EXPECT_EQ(medals, width < 1000 ? 0 : 3);
        for (QWidget* widget : card->findChildren<QWidget*>(QStringLiteral("nextUpName"))) {
            auto* name = dynamic_cast<ScreenText*>(widget);
            ASSERT_TRUE(name);
            EXPECT_LE(ScreenText::naturalWidth(name->text(), name->style().font), name->width() + 0.5)
                << name->text().toStdString() << " is cut";
        }
        for (QWidget* widget : card->findChildren<QWidget*>(QStringLiteral("nextUpDetail"))) {
            auto* detail = dynamic_cast<TextView*>(widget);
            ASSERT_TRUE(detail);
            EXPECT_LE(QFontMetricsF(StridelogTypography::system(11.5))
                          .boundingRect(QRectF(0, 0, detail->width(), 1000), Qt::TextWordWrap, detail->text())
                          .height(),
                2 * QFontMetricsF(StridelogTypography::system(11.5)).lineSpacing() + 1)
                << detail->text().toStdString() << " takes more than two lines";
        }
    }
}

// A column whose progress row would be cut beside its medal ("610 of 73…",
// three columns in a small window's card) lets the medal give way too, as
// for a name or a detail: every progress line is shown whole, at no less
// than the size it may shrink to.
TEST(NextUpCardTest, MedalsGiveWayToAProgressRowThatWouldBeCut)
{
    const Locale english(QStringLiteral("en_US"));
    UIFixtures fixtures = UIFixtures::localized(english, Units::metric);
    fixtures.now = ChallengeFixtures::now(ChallengeFixtures::Sample::progress, fixtures.calendar);
    const Localizer localizer = Localizer::application(english);
    const auto state = ChallengeFixtures::make(ChallengeFixtures::Sample::progress, fixtures, localizer, true,
        ChallengeNotificationAuthorization::authorized, true);
    const std::vector<BadgeProgress> items = BadgeEngine::nextUp(state->badgeProgress(), 3);
    ASSERT_EQ(items.size(), 3u);
    for (const int width : { 572, 604, 1100 }) {
        SCOPED_TRACE(width);
        QWidget window;
        ViewEnvironment env = ViewEnvironment::standard();
        env.locale = english;
        env.calendar = fixtures.calendar;
        env.localizer = localizer;
        ViewEnvironment::set(&window, env);
        window.resize(width + 40, 400);
        auto* card = new NextUpCard(items, state.get(), &window);
        ViewEnvironment::tell(&window);
        window.show();
        card->setGeometry(0, 0, width, 300);
        QApplication::processEvents();
        const QList<QWidget*> lines = card->findChildren<QWidget*>(QStringLiteral("nextUpProgress"));
        ASSERT_EQ(lines.size(), 3);
        for (QWidget* widget : lines) {
            auto* progress = dynamic_cast<ScreenText*>(widget);
            ASSERT_TRUE(progress);
            EXPECT_LE(progress->style().minimumScale * ScreenText::naturalWidth(progress->text(), progress->style().font),
                progress->width() + 0.5)
                << progress->text().toStdString() << " is cut";
        }
    }
}

TEST(BadgeBarTest, FillFromNothingToAFullBar)
{
    struct Case {
        double fraction;
        double width;
        double expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Case& c : { Case { 0, 150, 0 }, Case { -0.5, 150, 0 }, Case { nan, 150, 0 }, Case { 0.01, 150, 5 },
             Case { 0.5, 150, 75 }, Case { 1, 150, 150 }, Case { 1.7, 150, 150 } })
        EXPECT_DOUBLE_EQ(BadgeBar::fillWidth(c.fraction, c.width, 5), c.expected) << c.fraction;
}

} // namespace next_up_card_test

namespace next_up_card_test {

// The year grid for a screen reader: each month cell is one element with its
// label, its medal and caption left out; the legend is one element reading
// the five states; the heading is a heading.
TEST(YearGridAccessibility, CellsAndTheLegendReadAsOneElementEach)
{
    const auto state = fixtureState();
    ASSERT_TRUE(state->page());
    YearGrid grid(state->page()->year, state->page()->month, Units::metric, std::nullopt, nullptr, true);
    grid.resize(900, 260);
    grid.show();
    QApplication::processEvents();
    const QList<QWidget*> cells = grid.findChildren<QWidget*>(QStringLiteral("yearCell"));
    ASSERT_EQ(cells.size(), 12);
    for (QWidget* cell : cells) {
        QAccessibleInterface* ax = QAccessible::queryAccessibleInterface(cell);
        ASSERT_NE(ax, nullptr);
        EXPECT_FALSE(ax->text(QAccessible::Name).isEmpty());
        for (QWidget* part : cell->findChildren<QWidget*>())
            EXPECT_TRUE(QAccessible::queryAccessibleInterface(part)->state().invisible)
                << "a cell's part is read on its own: " << part->accessibleName().toStdString();
    }
    QWidget* legend = grid.findChild<QWidget*>(QStringLiteral("yearLegend"));
    ASSERT_NE(legend, nullptr);
    QAccessibleInterface* ax = QAccessible::queryAccessibleInterface(legend);
    EXPECT_EQ(ax->role(), QAccessible::StaticText);
    EXPECT_EQ(ax->text(QAccessible::Name).count(QStringLiteral(", ")), 4) << ax->text(QAccessible::Name).toStdString();
    for (QWidget* part : legend->findChildren<QWidget*>())
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(part)->state().invisible)
            << "a legend entry is read on its own: " << part->accessibleName().toStdString();
    // By name and type: the header has no meta-object of its own, so
    // findChild<DataCardHeader*> would take any widget of the card.
    auto* header = dynamic_cast<DataCardHeader*>(grid.findChild<QWidget*>(QStringLiteral("dataCardHeader")));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(header)->role(), QAccessible::Heading);
}

} // namespace next_up_card_test
