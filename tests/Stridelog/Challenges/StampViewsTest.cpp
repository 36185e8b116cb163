// The stamps: the perforated outline (centres, placement, collapse), the art
// resolution, tints and level line, looks from badge states and spoken
// labels, the row's texts and rows of six, the shadows the row and sheet
// cast, the header's gap, what a screen reader is told, where a click
// toggles, the open and close motion, a stamp drawn offscreen at its level,
// the row's binding on the month tab through the state's year, and the
// unfolded sheet scrolled into a short window's view.
#include "Stridelog/Challenges/ChallengeFixtures.h"
#include "Stridelog/Challenges/ChallengesPage.h"
#include "Stridelog/Challenges/ChallengesScreenState.h"
#include "Stridelog/Challenges/MonthCard.h"
#include "Stridelog/Stamps/StampRow.h"
#include "Stridelog/Stamps/StampView.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "TestSupport/Eventually.h"
#include "TestSupport/QtPrinters.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace stamp_views_test {

using namespace stridelog;
using Stamp = StampSheetModel::Stamp;

ChallengeFormat format()
{
    return ChallengeFormat(Units::metric, Locale(QStringLiteral("en_US")), Calendar(TimeZone::utc()),
        Localizer::defaults());
}

MonthKey month(const char* text)
{
    return *MonthKey::fromString(QString::fromLatin1(text));
}

TEST(StampShapeTest, CentresAndPlacement)
{
    const std::vector<QPointF>& centres = StampShape::centres();
    ASSERT_EQ(centres.size(), 72u);
    EXPECT_EQ(centres[0], QPointF(0, 0));
    EXPECT_EQ(centres[1], QPointF(0, 250));
    EXPECT_EQ(centres[33], QPointF(200, 250));
    EXPECT_EQ(centres[34], QPointF(0, 12.5));
    EXPECT_EQ(centres[71], QPointF(200, 237.5));

    struct Case {
        QRectF rect;
        QRectF bounds;
    };
    for (const Case& c : { Case { QRectF(0, 0, 200, 250), QRectF(0, 0, 200, 250) },
             Case { QRectF(0, 0, 56, 70), QRectF(0, 0, 56, 70) },
             Case { QRectF(10, 20, 100, 250), QRectF(10, 20, 100, 125) },
             Case { QRectF(5, 7, 0, 100), QRectF(5, 7, 0, 0) } }) {
        const QRectF bounds = StampShape::path(c.rect).boundingRect();
        EXPECT_NEAR(bounds.left(), c.bounds.left(), 1e-6);
        EXPECT_NEAR(bounds.top(), c.bounds.top(), 1e-6);
        EXPECT_NEAR(bounds.width(), c.bounds.width(), 1e-6);
        EXPECT_NEAR(bounds.height(), c.bounds.height(), 1e-6);
    }
    // Notches: a point just inside an edge hole is not paper, one between
    // two holes is.
    const QPainterPath& outline = StampShape::designOutline();
    EXPECT_FALSE(outline.contains(QPointF(12.5, 1)));
    EXPECT_TRUE(outline.contains(QPointF(6.25, 1)));
    EXPECT_FALSE(outline.contains(QPointF(1, 1)));
    EXPECT_TRUE(outline.contains(QPointF(100, 125)));
}

TEST(StampArtTest, IdFirstThenTheMonth)
{
    const StampArt alternate(month("2027-04"), QStringLiteral("2027-04-alt"));
    EXPECT_EQ(alternate.sceneID, QStringLiteral("2027-04-alt"));
    const StampArt plain(month("2027-11"), QStringLiteral("2027-11"));
    EXPECT_EQ(plain.sceneID, QStringLiteral("2027-11"));
    EXPECT_FALSE(plain.glyph.isEmpty());
    // Unknown ids resolve through the month; "-alt" asks for keyboard off.
    const ResolvedChallenge on = ChallengeCatalog::resolve(month("2027-04"), true, ChallengeCatalog::bundled());
    const ResolvedChallenge off = ChallengeCatalog::resolve(month("2027-04"), false, ChallengeCatalog::bundled());
    EXPECT_EQ(StampArt(month("2027-04"), QStringLiteral("old-id")).sceneID, on.definition.id);
    EXPECT_EQ(StampArt(month("2027-04"), QStringLiteral("old-id-alt")).sceneID, off.definition.id);
}

TEST(StampPainterTest, TintsAndLevel)
{
    EXPECT_EQ(StampPainter::tint(1), 0x3E6CC4u);
    EXPECT_EQ(StampPainter::tint(0), 0x3E6CC4u);
    EXPECT_EQ(StampPainter::tint(11), 0x5557BCu);
    EXPECT_EQ(StampPainter::tint(40), 0xB03646u);
    EXPECT_EQ(StampPainter::mix(0x000000, 0xFFFFFF, 0.5), QColor(128, 128, 128));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double fraction;
        std::optional<double> y;
        double fill;
    };
    for (const Case& c : { Case { 0, std::nullopt, 0 }, Case { 0.62, 83.44, 0.62 }, Case { 1, std::nullopt, 1 },
             Case { 1.7, std::nullopt, 1 }, Case { -0.3, std::nullopt, 0 }, Case { nan, std::nullopt, 0 },
             Case { 0.45, 115.4, 0.45 } }) {
        const std::optional<double> y = StampPainter::levelY(c.fraction);
        ASSERT_EQ(y.has_value(), c.y.has_value()) << c.fraction;
        if (y) {
            EXPECT_NEAR(*y, *c.y, 1e-9);
        }
        EXPECT_DOUBLE_EQ(StampPainter::fillLevel(c.fraction), c.fill) << c.fraction;
    }
}

TEST(StampLookTest, FromStatesAndSpoken)
{
    struct Case {
        BadgeState state;
        StampLook look;
        const char* spoken;
    };
    for (const Case& c : {
             Case { BadgeState::thisMonth(ChallengeLevel::none, 0.4), StampLook::filling(0.4),
                 "March stamp, not collected yet" },
             Case { BadgeState::thisMonth(ChallengeLevel::base, 1), StampLook::collected(), "March stamp, collected" },
             Case { BadgeState::missed(1.2), StampLook::missed(1.2), "March: %N, Missed" },
             Case { BadgeState::notCounted(NotCountedReason::beforeStart), StampLook::notCounted(),
                 "March: %N, Before you started" },
             Case { BadgeState::earnedStretch(), StampLook::collected(), "March stamp, collected" },
             Case { BadgeState::upcoming(), StampLook::toCome(), "March stamp, not collected yet" } }) {
        EXPECT_EQ(StampLook::of(c.state), c.look) << c.spoken;
        Stamp stamp;
        stamp.month = month("2027-03");
        stamp.challengeID = QStringLiteral("2027-03");
        stamp.state = c.state;
        const StampArt art(stamp.month, stamp.challengeID);
        const QString name = Localizer::defaults()(*ChallengeFormat::name(art.nameID, art.metric));
        QString expected = QString::fromUtf8(c.spoken);
        expected.replace(QStringLiteral("%N"), name);
        EXPECT_EQ(StampPainter::spokenLabel(stamp, format()), expected);
    }
}

// French writes the month as a complement after "timbre" ("Timbre d’avril,
// obtenu") but names it alone before a colon and in a list of months: the
// cell's label and the months collected so far take the bare name.
TEST(StampLookTest, FrenchNamesTheMonthAloneWhereItIsNoComplement)
{
    const Locale french(QStringLiteral("fr_FR"));
    const Localizer localizer = Localizer::application(french);
    const ChallengeFormat format(Units::metric, french, Calendar(TimeZone::utc()), localizer);
    struct Case {
        BadgeState state;
        const char* spoken;
    };
    for (const Case& c : {
             Case { BadgeState::earned(), "Timbre d\u2019avril, obtenu" },
             Case { BadgeState::upcoming(), "Timbre d\u2019avril, pas encore obtenu" },
             Case { BadgeState::missed(0.4), "avril\u00A0: %N, Manqué" },
             Case { BadgeState::notCounted(NotCountedReason::beforeStart), "avril\u00A0: %N, %U" } }) {
        Stamp stamp;
        stamp.month = month("2027-04");
        stamp.challengeID = QStringLiteral("2027-04");
        stamp.state = c.state;
        const StampArt art(stamp.month, stamp.challengeID);
        QString expected = QString::fromUtf8(c.spoken);
        expected.replace(QStringLiteral("%N"), localizer(*ChallengeFormat::name(art.nameID, art.metric)));
        expected.replace(QStringLiteral("%U"), localizer(UIStrings::MonthViews::stateUntracked));
        EXPECT_EQ(StampPainter::spokenLabel(stamp, format), expected) << c.spoken;
    }

    UIFixtures fixtures = UIFixtures::standard();
    fixtures.now = ChallengeFixtures::now(ChallengeFixtures::Sample::progress, fixtures.calendar);
    auto state = ChallengeFixtures::make(ChallengeFixtures::Sample::progress, fixtures, Localizer::defaults(), true,
        ChallengeNotificationAuthorization::authorized, true);
    StampSheetModel model = state->page()->stamps;
    ASSERT_TRUE(model.current);
    model.current->state = BadgeState::thisMonth(ChallengeLevel::none, 0.3);
    Stamp april;
    april.month = month("2027-04");
    april.challengeID = QStringLiteral("2027-04");
    april.state = BadgeState::earned();
    Stamp may = april;
    may.month = month("2027-05");
    may.challengeID = QStringLiteral("2027-05");
    model.collectedBefore = { april, may };
    EXPECT_EQ(StampTexts::detail(model, format),
        QStringLiteral("Chaque mois a son propre timbre. Les vôtres jusqu\u2019ici\u00A0: avril et mai."));
}

std::vector<Stamp> stamps(int count, int collectedUpTo)
{
    std::vector<Stamp> list;
    for (int i = 1; i <= count; ++i) {
        Stamp stamp;
        stamp.month = *MonthKey::fromString(QStringLiteral("2027-%1").arg(i, 2, 10, QLatin1Char('0')));
        stamp.challengeID = stamp.month.string();
        stamp.state = i <= collectedUpTo ? BadgeState::earned() : BadgeState::upcoming();
        list.push_back(stamp);
    }
    return list;
}

TEST(StampRowTest, RowsOfSixAndTexts)
{
    EXPECT_EQ(StampTexts::rows(stamps(12, 0)).size(), 2u);
    const auto seven = StampTexts::rows(stamps(7, 0));
    ASSERT_EQ(seven.size(), 2u);
    EXPECT_EQ(seven[1].size(), 1u);
    EXPECT_TRUE(StampTexts::rows({}).empty());

    UIFixtures fixtures = UIFixtures::standard();
    fixtures.now = ChallengeFixtures::now(ChallengeFixtures::Sample::progress, fixtures.calendar);
    auto state = ChallengeFixtures::make(ChallengeFixtures::Sample::progress, fixtures, Localizer::defaults(), true,
        ChallengeNotificationAuthorization::authorized, true);
    StampSheetModel model = state->page()->stamps;
    ASSERT_TRUE(model.current);

    // Pending with earlier stamps: the list of their months.
    model.current->state = BadgeState::thisMonth(ChallengeLevel::none, 0.3);
    model.collectedBefore = { stamps(2, 2)[0], stamps(2, 2)[1] };
    EXPECT_EQ(StampTexts::detail(model, format()),
        QStringLiteral("Each month has its own stamp. Yours so far: January and February."));
    model.collectedBefore.clear();
    EXPECT_EQ(StampTexts::detail(model, format()), QStringLiteral("Each month has its own stamp. Your first is waiting."));
    model.current->state = BadgeState::thisMonth(ChallengeLevel::base, 1);
    EXPECT_EQ(StampTexts::detail(model, format()), QStringLiteral("Share it as a card, square or story."));

    // A past year's sheet: title with plain digits, full or counted.
    model.current.reset();
    model.year = 12027;
    model.stamps = stamps(12, 12);
    model.collected = 12;
    EXPECT_EQ(StampTexts::headline(model, format()), QStringLiteral("Your 12027 stamp sheet"));
    EXPECT_EQ(StampTexts::detail(model, format()), QStringLiteral("The sheet is full."));
    EXPECT_EQ(StampTexts::count(model, Localizer::defaults()), QStringLiteral("12 of 12 stamps"));
    model.stamps.clear();
    model.collected = 0;
    EXPECT_EQ(StampTexts::detail(model, format()), QStringLiteral("0 of 0 stamps"));
}

// Screen readers reach the sheet by its title, announced as a heading.
TEST(StampRowTest, TheSheetsTitleIsAHeading)
{
    UIFixtures fixtures = UIFixtures::standard();
    fixtures.now = ChallengeFixtures::now(ChallengeFixtures::Sample::progress, fixtures.calendar);
    auto state = ChallengeFixtures::make(ChallengeFixtures::Sample::progress, fixtures, Localizer::defaults(), true,
        ChallengeNotificationAuthorization::authorized, true);
    StampSheet sheet(state->page()->stamps, nullptr);
    QWidget* title = sheet.findChild<QWidget*>(QStringLiteral("stampSheetTitle"));
    ASSERT_NE(title, nullptr);
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(title);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->role(), QAccessible::Heading);
    EXPECT_EQ(spoken->text(QAccessible::Name), StampTexts::title(state->page()->stamps, Localizer::defaults()));
}

// The year's grid is one block centred in the sheet's width: its drawn
// stamps leave as much room on the left as on the right, and a short last
// row starts under the first row's first stamp.
TEST(StampRowTest, TheSheetsGridIsCentred)
{
    UIFixtures fixtures = UIFixtures::standard();
    fixtures.now = ChallengeFixtures::now(ChallengeFixtures::Sample::progress, fixtures.calendar);
    auto state = ChallengeFixtures::make(ChallengeFixtures::Sample::progress, fixtures, Localizer::defaults(), true,
        ChallengeNotificationAuthorization::authorized, true);
    for (const int count : { 12, 7 }) {
        for (const int width : { 900, 1100 }) {
            StampSheetModel model = state->page()->stamps;
            model.current.reset();
            model.stamps = stamps(count, 3);
            StampSheet sheet(model, nullptr);
            sheet.resize(width, sheet.sizeHint().height());
            sheet.show();
            QApplication::processEvents();
            const QList<QWidget*> cells = sheet.findChildren<QWidget*>(QStringLiteral("stampCell"));
            ASSERT_EQ(cells.size(), count);
            QRect block;
            for (QWidget* cell : cells)
                block |= QRect(cell->mapTo(&sheet, QPoint(0, 0)), cell->size());
            EXPECT_NEAR(block.center().x(), width / 2.0, 2) << count << " at " << width;
            const QRect first(cells.front()->mapTo(&sheet, QPoint(0, 0)), cells.front()->size());
            // The second row's first stamp (the seventh).
            const QRect second(cells[6]->mapTo(&sheet, QPoint(0, 0)), cells[6]->size());
            EXPECT_EQ(second.left(), first.left()) << "the second row starts at the block's left edge";

            // Its pixels: the stamps' ink, row by row, as far from either edge.
            const QImage image = sheet.grab().toImage();
            const QRgb background = image.pixel(image.width() - 1, first.center().y());
            int left = image.width();
            int right = -1;
            for (int y = first.top(); y <= first.bottom(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixel(x, y) != background) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
            ASSERT_GE(right, 0);
            EXPECT_NEAR(left, image.width() - 1 - right, 6) << count << " at " << width;
        }
    }
}

// The stamps drawn inside a view (they have no meta-object of their own).
std::vector<StampView*> stampsIn(QWidget* host)
{
    std::vector<StampView*> found;
    for (QWidget* widget : host->findChildren<QWidget*>())
        if (auto* view = dynamic_cast<StampView*>(widget))
            found.push_back(view);
    return found;
}

// A sheet of 2027 from the fixtures, its fields then set by the case.
StampSheetModel fixtureSheet()
{
    UIFixtures fixtures = UIFixtures::standard();
    fixtures.now = ChallengeFixtures::now(ChallengeFixtures::Sample::progress, fixtures.calendar);
    auto state = ChallengeFixtures::make(ChallengeFixtures::Sample::progress, fixtures, Localizer::defaults(), true,
        ChallengeNotificationAuthorization::authorized, true);
    StampSheetModel model = state->page()->stamps;
    model.year = 2027;
    model.years = { 2027 };
    model.stamps.clear();
    model.collected = 0;
    model.current.reset();
    model.collectedBefore.clear();
    return model;
}

// The stamps in the row and sheet draw without their own shadow; each host
// casts a softer one of its own, and only behind a collected stamp.
TEST(StampRowTest, CollectedStampsCastTheHostsShadow)
{
    StampSheetModel model = fixtureSheet();
    model.stamps = stamps(12, 3);
    model.collected = 3;
    model.current = model.stamps[3];
    model.current->state = BadgeState::thisMonth(ChallengeLevel::base, 1);
    model.collectedBefore = { model.stamps[0], model.stamps[1] };
    using Shadow = StampView::CastShadow;
    {
        StampRow row(model, Binding<bool>::constant(false), nullptr);
        QWidget* current = row.findChild<QWidget*>(QStringLiteral("currentStamp"));
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(static_cast<StampView*>(current)->castShadow(), (Shadow { 0.18, 3, 2 }));
        QWidget* strip = row.findChild<QWidget*>(QStringLiteral("collectedStrip"));
        ASSERT_NE(strip, nullptr);
        const std::vector<StampView*> small = stampsIn(strip);
        ASSERT_EQ(small.size(), 2u);
        for (StampView* view : small)
            EXPECT_EQ(view->castShadow(), (Shadow { 0.14, 1.5, 1 }));
        model.current->state = BadgeState::thisMonth(ChallengeLevel::none, 0.5);
        StampRow pending(model, Binding<bool>::constant(false), nullptr);
        EXPECT_EQ(dynamic_cast<StampView*>(pending.findChild<QWidget*>(QStringLiteral("currentStamp")))->castShadow().opacity,
            0);
    }

    StampSheet sheet(model, nullptr);
    sheet.resize(900, sheet.sizeHint().height());
    sheet.show();
    QApplication::processEvents();
    const QList<QWidget*> cells = sheet.findChildren<QWidget*>(QStringLiteral("stampCell"));
    ASSERT_EQ(cells.size(), 12);
    const QImage image = sheet.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // Just below a stamp's bottom edge, between two perforation notches.
    const auto below = [&](int index) {
        StampView* view = stampsIn(cells[index]).at(0);
        const QPoint at = view->mapTo(&sheet, QPoint(int(view->width() * 106.25 / 200), view->height() + 1));
        return qGray(image.pixel(at));
    };
    for (int i = 0; i < 12; ++i) {
        const bool collected = i < 3;
        EXPECT_EQ(stampsIn(cells[i]).at(0)->castShadow(), (collected ? Shadow { 0.16, 3, 2 } : Shadow { 0, 3, 2 }))
            << i;
    }
    // The shadow shows below the collected stamp (its view does not cut it
    // off), and nothing below a stamp still to come.
    EXPECT_LT(below(0), below(11) - 6);
}

// The header keeps the title and the count apart, at least 8 besides the
// 12 on each side of the gap, however narrow the sheet.
TEST(StampRowTest, TheHeaderKeepsItsGap)
{
    StampSheetModel model = fixtureSheet();
    StampSheet sheet(model, nullptr);
    sheet.resize(sheet.minimumSizeHint().width(), sheet.sizeHint().height());
    sheet.show();
    QApplication::processEvents();
    QWidget* title = sheet.findChild<QWidget*>(QStringLiteral("stampSheetTitle"));
    QWidget* count = sheet.findChild<QWidget*>(QStringLiteral("stampSheetCount"));
    ASSERT_TRUE(title && count);
    EXPECT_EQ(count->accessibleName(), QStringLiteral("0 of 0 stamps"));
    auto* header = sheet.layout()->itemAt(0)->layout();
    ASSERT_NE(header, nullptr);
    EXPECT_GE(header->minimumSize().width(), title->minimumSizeHint().width() + count->minimumSizeHint().width() + 32);
    sheet.resize(header->minimumSize().width(), sheet.height());
    QApplication::processEvents();
    EXPECT_GE(count->geometry().left() - title->geometry().right() - 1, 32);
}

// What a screen reader is told: each cell and the row's current stamp as
// one element read by its label, the headline block as one, and the chevron
// as a button named by the sheet with its count as the value, selected
// while open and pressed like a click.
TEST(StampRowTest, WhatAScreenReaderIsTold)
{
    StampSheetModel model = fixtureSheet();
    model.stamps = stamps(12, 3);
    model.collected = 3;
    model.current = model.stamps[3];
    model.current->state = BadgeState::thisMonth(ChallengeLevel::none, 0.4);
    bool open = true;
    StampRow row(model, Binding<bool>([&] { return open; }, [&](const bool& value) { open = value; }), nullptr);
    row.show();
    QApplication::processEvents();

    const auto spoken = [](QWidget* widget) { return QAccessible::queryAccessibleInterface(widget); };
    QWidget* current = row.findChild<QWidget*>(QStringLiteral("currentStamp"));
    ASSERT_NE(current, nullptr);
    EXPECT_FALSE(spoken(current)->state().invisible);
    EXPECT_EQ(spoken(current)->role(), QAccessible::StaticText);
    EXPECT_EQ(spoken(current)->text(QAccessible::Name), QStringLiteral("April stamp, not collected yet"));

    QWidget* block = row.findChild<QWidget*>(QStringLiteral("stampHeadlineBlock"));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(spoken(block)->text(QAccessible::Name),
        QStringLiteral("Finish to collect the April stamp, Each month has its own stamp. Your first is waiting."));
    for (QWidget* text : block->findChildren<QWidget*>())
        EXPECT_TRUE(spoken(text)->state().invisible);

    ASSERT_NE(row.sheet(), nullptr);
    const QList<QWidget*> cells = row.sheet()->findChildren<QWidget*>(QStringLiteral("stampCell"));
    ASSERT_EQ(cells.size(), 12);
    EXPECT_EQ(spoken(cells[0])->role(), QAccessible::StaticText);
    EXPECT_EQ(spoken(cells[0])->text(QAccessible::Name), QStringLiteral("January stamp, collected"));
    EXPECT_EQ(spoken(cells[11])->text(QAccessible::Name), QStringLiteral("December stamp, not collected yet"));
    for (QWidget* inner : cells[0]->findChildren<QWidget*>())
        EXPECT_TRUE(spoken(inner)->state().invisible);

    QAccessibleInterface* chevron = spoken(row.chevron());
    EXPECT_EQ(chevron->role(), QAccessible::Button);
    EXPECT_EQ(chevron->text(QAccessible::Name), QStringLiteral("Your 2027 stamp sheet"));
    EXPECT_EQ(chevron->text(QAccessible::Value), QStringLiteral("3 of 12 stamps"));
    EXPECT_TRUE(chevron->state().selected);
    ASSERT_NE(chevron->actionInterface(), nullptr);
    chevron->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(open);
}

// A click anywhere on the summary line opens or closes the sheet, its
// stamps and texts included; a click inside the open sheet does not.
TEST(StampRowTest, TheWholeSummaryLineToggles)
{
    StampSheetModel model = fixtureSheet();
    model.stamps = stamps(12, 3);
    model.collected = 3;
    model.current = model.stamps[3];
    model.collectedBefore = { model.stamps[0], model.stamps[1] };
    for (const char* name : { "currentStamp", "stampHeadline", "collectedStrip", "stampSheetToggle" }) {
        bool open = false;
        StampRow row(model, Binding<bool>([&] { return open; }, [&](const bool& value) { open = value; }), nullptr);
        row.resize(900, row.sizeHint().height());
        row.show();
        QApplication::processEvents();
        QWidget* target = row.findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(target, nullptr) << name;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        EXPECT_TRUE(open) << name;
    }
    bool open = true;
    StampRow row(model, Binding<bool>([&] { return open; }, [&](const bool& value) { open = value; }), nullptr);
    row.resize(900, row.sizeHint().height());
    row.show();
    QApplication::processEvents();
    ASSERT_NE(row.sheet(), nullptr);
    QWidget* note = row.sheet()->findChild<QWidget*>(QStringLiteral("stampSheetNote"));
    ASSERT_NE(note, nullptr);
    QTest::mouseClick(note, Qt::LeftButton, {}, note->rect().center());
    EXPECT_TRUE(open) << "a click in the sheet closed it";
}

// Opening and closing the sheet on the month tab move as one 0.22 s
// ease-in-out change: the sheet comes in from its top edge (shown from
// nothing to its whole height) and leaves the same way; with reduced motion
// both happen at once.
TEST(StampRowTest, OpeningAndClosingMoveUnlessMotionIsReduced)
{
    for (const MotionLevel level : { MotionLevel::full, MotionLevel::reduced }) {
        UIFixtures fixtures = UIFixtures::standard();
        fixtures.now = ChallengeFixtures::now(ChallengeFixtures::Sample::done, fixtures.calendar);
        auto state = ChallengeFixtures::make(ChallengeFixtures::Sample::done, fixtures, Localizer::defaults(), true,
            ChallengeNotificationAuthorization::authorized, true);
        state->setTab(ChallengesTab::month);
        QWidget host;
        ViewEnvironment environment = ViewEnvironment::standard();
        environment.displayPreferences.motion = level;
        ViewEnvironment::set(&host, environment);
        auto* layout = new QVBoxLayout(&host);
        auto* page = new ChallengesPage(state);
        layout->addWidget(page);
        host.resize(900, 900);
        host.show();
        QApplication::processEvents();
        // What the page made last: a view it let go of is hidden on purpose
        // (one made just now is shown at the next turn of the event loop).
        const auto letGo = [](const QWidget* widget) {
            return widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide);
        };
        const auto shownRow = [&]() -> StampRow* {
            for (QWidget* widget : page->findChildren<QWidget*>())
                if (auto* row = dynamic_cast<StampRow*>(widget); row && !letGo(row) && !letGo(row->parentWidget()))
                    return row;
            return nullptr;
        };
        const auto unfold = [&]() -> QWidget* {
            StampRow* row = shownRow();
            if (!row)
                return nullptr;
            for (QWidget* found : row->findChildren<QWidget*>(QStringLiteral("stampSheetUnfold")))
                if (!letGo(found))
                    return found;
            return nullptr;
        };
        ASSERT_NE(shownRow(), nullptr);
        const bool moves = level == MotionLevel::full;

        shownRow()->toggle();
        ASSERT_TRUE(state->stampSheetYear());
        ASSERT_NE(shownRow(), nullptr);
        ASSERT_NE(shownRow()->sheet(), nullptr) << "the open row holds the sheet at once";
        if (moves) {
            QWidget* coming = unfold();
            ASSERT_NE(coming, nullptr);
            auto* change = coming->findChild<QVariantAnimation*>();
            ASSERT_NE(change, nullptr);
            EXPECT_EQ(change->duration(), 220);
            EXPECT_EQ(change->easingCurve().type(), QEasingCurve::InOutQuad);
            QWidget* part = coming->findChild<QWidget*>(QStringLiteral("stampSheetPart"));
            ASSERT_NE(part, nullptr);
            const int full = part->heightForWidth(coming->width() > 0 ? coming->width() : 800);
            EXPECT_LT(coming->heightForWidth(800), full) << "the sheet starts out hidden";
            EXPECT_TRUE(test::eventually([&] {
                QWidget* now = unfold();
                return now && now->graphicsEffect() == nullptr && now->heightForWidth(now->width()) > 0
                    && now->heightForWidth(now->width())
                    == now->findChild<QWidget*>(QStringLiteral("stampSheetPart"))->heightForWidth(now->width());
            })) << "the sheet does not come in whole";
        } else {
            EXPECT_EQ(unfold(), nullptr) << "reduced motion still moves the sheet";
        }

        shownRow()->toggle();
        EXPECT_FALSE(state->stampSheetYear());
        ASSERT_NE(shownRow(), nullptr);
        EXPECT_EQ(shownRow()->sheet(), nullptr);
        if (moves) {
            EXPECT_NE(unfold(), nullptr) << "the sheet does not leave by moving";
            EXPECT_TRUE(test::eventually([&] { return unfold() == nullptr; })) << "the leaving sheet stays";
        } else {
            EXPECT_EQ(unfold(), nullptr);
        }
    }
}

TEST(StampViewTest, FillingShowsColourBelowTheLevelOnly)
{
    // The month's own art (the lake's mountains are coloured on both sides of
    // the level) and the gradient an art without a picture falls back to.
    StampArt fallback(month("2027-11"), QStringLiteral("2027-11"));
    fallback.sceneID = QStringLiteral("-");
    struct Case {
        StampArt art;
        QPointF below;
        QPointF above;
    };
    for (const Case& c : { Case { StampArt(month("2027-11"), QStringLiteral("2027-11")), QPointF(52, 122), QPointF(104, 72) },
             Case { fallback, QPointF(30, 180), QPointF(30, 60) } }) {
        StampView view(c.art, StampLook::filling(0.5), 200, false);
        const QImage image = view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        auto saturation = [&](QPointF p) {
            const double ratio = image.width() / 200.0;
            return image.pixelColor(int(p.x() * ratio), int(p.y() * ratio)).hsvSaturationF();
        };
        EXPECT_GT(saturation(c.below), 0.3) << c.art.sceneID.toStdString(); // below the level: in colour
        EXPECT_LT(saturation(c.above), 0.05) << c.art.sceneID.toStdString(); // above it: grey
        EXPECT_LT(saturation(QPointF(30, 230)), 0.05); // the paper below the window stays grey
    }
}

TEST(StampRowTest, TheMonthTabsRowOpensThroughTheStatesYear)
{
    UIFixtures fixtures = UIFixtures::standard();
    fixtures.now = ChallengeFixtures::now(ChallengeFixtures::Sample::done, fixtures.calendar);
    auto state = ChallengeFixtures::make(ChallengeFixtures::Sample::done, fixtures, Localizer::defaults(), true,
        ChallengeNotificationAuthorization::authorized, true);
    {
        MonthTab tab(*state->page(), state);
        ASSERT_TRUE(tab.stampRow());
        EXPECT_FALSE(tab.stampRow()->sheet());
        tab.stampRow()->toggle();
    }
    ASSERT_TRUE(state->stampSheetYear());
    EXPECT_EQ(*state->stampSheetYear(), state->page()->stamps.year);
    state->setStampSheetYear(2026);
    {
        MonthTab tab(*state->page(), state);
        ASSERT_TRUE(tab.stampRow()->sheet());
        tab.stampRow()->toggle(); // opening again would keep the year; closing clears it
    }
    EXPECT_FALSE(state->stampSheetYear());

    const auto preview = [&] {
        UIFixtures f = UIFixtures::standard();
        f.now = ChallengeFixtures::now(ChallengeFixtures::Sample::preview, f.calendar);
        return ChallengeFixtures::make(ChallengeFixtures::Sample::preview, f, Localizer::defaults(), true,
            ChallengeNotificationAuthorization::authorized, true);
    }();
    MonthTab previewTab(*preview->page(), preview);
    EXPECT_FALSE(previewTab.stampRow());
}

// An unfolded year sheet sits under the month card, below the edge of a
// short window: the page scrolls the sheet itself into view, not whichever
// of its widgets comes first.
TEST(StampRowTest, AnUnfoldedSheetIsScrolledIntoView)
{
    UIFixtures fixtures = UIFixtures::standard();
    fixtures.now = ChallengeFixtures::now(ChallengeFixtures::Sample::done, fixtures.calendar);
    auto state = ChallengeFixtures::make(ChallengeFixtures::Sample::done, fixtures, Localizer::defaults(), true,
        ChallengeNotificationAuthorization::authorized, true);
    state->setTab(ChallengesTab::month);
    QScrollArea area;
    ViewEnvironment::set(&area, ViewEnvironment::standard());
    area.setWidgetResizable(true);
    auto* page = new ChallengesPage(state);
    area.setWidget(page);
    area.resize(900, 560);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    ASSERT_EQ(area.verticalScrollBar()->value(), 0);

    state->setStampSheetYear(state->page()->stamps.year);
    const auto shownSheet = [&]() -> QWidget* {
        for (QWidget* widget : page->findChildren<QWidget*>())
            if (dynamic_cast<StampSheet*>(widget) && widget->isVisible())
                return widget;
        return nullptr;
    };
    ASSERT_TRUE(test::eventually([&] { return shownSheet() != nullptr; }));
    // Wholly in the viewport, which has room for it.
    const auto inView = [&] {
        QWidget* sheet = shownSheet();
        if (!sheet)
            return false;
        const QRect placed(sheet->mapTo(area.viewport(), QPoint(0, 0)), sheet->size());
        const QRect view = area.viewport()->rect();
        return placed.height() < view.height() && view.contains(placed);
    };
    EXPECT_TRUE(test::eventually(inView)) << "the sheet is not scrolled into view: the page is at "
                                          << area.verticalScrollBar()->value() << " of "
                                          << area.verticalScrollBar()->maximum() << "; the sheet's top at "
                                          << shownSheet()->mapTo(area.viewport(), QPoint(0, 0)).y() << ", "
                                          << shownSheet()->height() << " high, in a view "
                                          << area.viewport()->height() << " high";
}

} // namespace stamp_views_test
