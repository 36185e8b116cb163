// The badge screens over a real screen state: what the toast, sheet, cells
// and banner write back, when the toast clears itself, and the share card's
// exact size through the share-card renderer.
#include "TestSupport/Eventually.h"
#include "BadgeTestSupport.h"

#include "Stridelog/Badges/BadgeCardView.h"
#include "Stridelog/Badges/BadgeSheet.h"
#include "Stridelog/Badges/BadgeToast.h"
#include "Stridelog/Badges/BadgesTab.h"
#include "Stridelog/Badges/CollectionSection.h"
#include "Stridelog/Challenges/ChallengeFixtures.h"
#include "Stridelog/Challenges/ChallengesScreenState.h"
#include "StridelogCards/ShareCardRenderer.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/LayoutSupport.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"
#include "StridelogUI/Navigation/Router.h"
#include "StridelogUI/HistoryScreen/ScreenText.h"
#include "StridelogUI/PageKit/StageRows.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QFontMetricsF>
#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace stridelog {
namespace {

BadgeProgress progressOf(const char* id, std::optional<BadgeResult> earned = std::nullopt, double fraction = 0.5)
{
    BadgeProgress p;
    p.id = QLatin1String(id);
    p.definition = *BadgeCatalog::definition(p.id);
    p.threshold = p.definition.threshold;
    p.value = p.threshold * fraction;
    p.fraction = earned ? 1 : fraction;
    p.earned = std::move(earned);
    return p;
}

BadgeResult resultOn(const char* id, const char* day, bool retroactive = false)
{
    BadgeResult r;
    r.id = QLatin1String(id);
    r.earnedDay = *DayKey::fromString(QString::fromLatin1(day));
    r.retroactive = retroactive;
    return r;
}

std::unique_ptr<ChallengesScreenState> newState(std::vector<BadgeProgress> progress = {})
{
    auto state = std::make_unique<ChallengesScreenState>(Locale(QStringLiteral("en_US")), Calendar(), Localizer::defaults());
    state->setBadgeProgress(std::move(progress));
    return state;
}

// A name or earned line too long for its lines ends on its last letter
// and the ellipsis ("the first sto…", "stone…"), never on a space before it
// (" …"), at any width the cut falls.
TEST(BadgeCard, AnOverflowingLineEndsOnALetterAndTheEllipsis)
{
    QFont font = StridelogTypography::system(32);
    font.setPixelSize(32);
    const QFontMetricsF metrics(font);
    for (const QString& rest : { QStringLiteral("The first stone is passed and the road goes on"),
             QStringLiteral("Hunderttausend Klicks und noch einmal so viele"), QStringLiteral("Un  éclat   de Lune") }) {
        for (double width = 60; width < metrics.horizontalAdvance(rest.simplified()) - 1; width += 7) {
            const QString cut = BadgeCardView::cutLine(rest, font, width);
            SCOPED_TRACE(cut.toStdString() + " at " + std::to_string(width));
            ASSERT_TRUE(cut.endsWith(QChar(0x2026)));
            ASSERT_GE(cut.size(), 2);
            EXPECT_FALSE(cut.at(cut.size() - 2).isSpace());
            EXPECT_LE(metrics.horizontalAdvance(cut), width + 0.5);
            EXPECT_TRUE(rest.simplified().startsWith(cut.chopped(1)));
        }
    }
}

// The card's eyebrow spaces Latin capitals; kana and kanji keep their own
// spacing (set apart they read as separate characters).
TEST(BadgeCard, TheEyebrowIsTrackedOnlyInLatinLetters)
{
    EXPECT_EQ(AchievementCard::eyebrowTracking(QStringLiteral("Badge earned")), 5);
    EXPECT_EQ(AchievementCard::eyebrowTracking(QStringLiteral("Abzeichen erhalten")), 5);
    EXPECT_EQ(AchievementCard::eyebrowTracking(QStringLiteral("バッジ獲得")), 0);
}

TEST(BadgeToast, OneBadgeOpensItsSheetManyOpenTheTab)
{
    auto state = newState();
    const BadgeToastModel one { { progressOf("dist-1km", resultOn("dist-1km", "2027-03-14")) }, 12, 57 };
    state->setToast(one);
    BadgeToast toast(one, state.get());
    EXPECT_EQ(toast.headline(), QStringLiteral("First stone"));
    EXPECT_EQ(toast.detail(), QStringLiteral("1\u00A0km of pointer. The first stone is passed. 12 of 57 badges."));
    state->setTab(ChallengesTab::month);
    toast.viewEarned();
    EXPECT_EQ(state->sheetBadge(), QStringLiteral("dist-1km"));
    EXPECT_EQ(state->tab(), ChallengesTab::month);
    EXPECT_FALSE(state->toast());

    const BadgeToastModel two { { progressOf("dist-1km", resultOn("dist-1km", "2027-03-14")),
                                    progressOf("click-1", resultOn("click-1", "2027-03-14")) },
        13, 57 };
    state->setSheetBadge(std::nullopt);
    state->setToast(two);
    BadgeToast many(two, state.get());
    EXPECT_EQ(many.headline(), QStringLiteral("2 badges earned"));
    EXPECT_EQ(many.detail(), QStringLiteral("First stone and 1 more."));
    EXPECT_EQ(many.announcement(), QStringLiteral("2 badges earned."));
    many.viewEarned();
    EXPECT_EQ(state->tab(), ChallengesTab::badges);
    EXPECT_FALSE(state->sheetBadge());
    EXPECT_FALSE(state->toast());
    EXPECT_DOUBLE_EQ(BadgeToast::medalStackWidth(5), 80);
    EXPECT_DOUBLE_EQ(BadgeToast::medalStackWidth(1), 52);
    EXPECT_DOUBLE_EQ(BadgeToast::opacity(0.96), 1);
    EXPECT_NEAR(BadgeToast::opacity(0.98), 0.5, 1e-9);
}

TEST(BadgeToast, TheEndOfALifeClearsOnlyTheModelItStartedWith)
{
    auto state = newState();
    const BadgeToastModel first { { progressOf("dist-1km", resultOn("dist-1km", "2027-03-14")) }, 12, 57 };
    const BadgeToastModel merged { { progressOf("dist-1km", resultOn("dist-1km", "2027-03-14")),
                                       progressOf("click-1", resultOn("click-1", "2027-03-14")) },
        13, 57 };
    QStringList announced;
    Accessibility::setAnnouncementListener([&](const QString& text) { announced << text; });
    state->setToast(first);
    BadgeToast toast(first, state.get());
    toast.startLifetime();
    ASSERT_EQ(announced.size(), 1);
    // A second batch arrives: the first life's end must not clear it.
    state->setToast(merged);
    toast.setModel(merged);
    toast.expire(first);
    EXPECT_EQ(state->toast(), merged);
    // An equal model is no change: no new announcement.
    toast.setModel(merged);
    toast.expire(merged);
    EXPECT_FALSE(state->toast());
    Accessibility::setAnnouncementListener({});
}

// Badges join a toast already showing: the medal that stays among the first
// three keeps its view (and its run of the earn animation); the stack's
// order puts the first badge on top. The text column and "View" keep the
// row's spacing on both sides of the flexible space: at least 14 + 6 + 14.
TEST(BadgeToast, AMedalThatStaysKeepsItsViewAndViewKeepsItsGap)
{
    auto state = newState();
    const BadgeToastModel first { { progressOf("dist-1km", resultOn("dist-1km", "2027-03-14")) }, 12, 57 };
    const BadgeToastModel merged { { progressOf("dist-1km", resultOn("dist-1km", "2027-03-14")),
                                       progressOf("click-1", resultOn("click-1", "2027-03-14")) },
        13, 57 };
    state->setToast(first);
    BadgeToast toast(first, state.get());
    toast.show();
    const QPointer<QWidget> medal = toast.findChild<QWidget*>(QStringLiteral("badgeToastMedal-dist-1km"));
    ASSERT_TRUE(medal);
    state->setToast(merged);
    toast.setModel(merged);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(medal);
    EXPECT_EQ(toast.findChild<QWidget*>(QStringLiteral("badgeToastMedal-dist-1km")), medal.data());
    QWidget* second = toast.findChild<QWidget*>(QStringLiteral("badgeToastMedal-click-1"));
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->isVisible());
    const QObjectList stack = medal->parentWidget()->children();
    EXPECT_GT(stack.indexOf(medal.data()), stack.indexOf(second)) << "the first badge is not on top";
    EXPECT_EQ(second->x(), 14);

    QApplication::processEvents();
    auto* view = toast.findChild<QWidget*>(QStringLiteral("badgeToastView"));
    auto* detail = toast.findChild<QWidget*>(QStringLiteral("badgeToastDetail"));
    ASSERT_TRUE(view && detail);
    const int viewLeft = view->mapTo(&toast, QPoint(0, 0)).x();
    const int detailRight = detail->mapTo(&toast, QPoint(detail->width(), 0)).x();
    EXPECT_GE(viewLeft - detailRight, 14 + 6 + 14) << "view at " << viewLeft << ", detail ends at " << detailRight
                                                    << ", toast " << toast.width();
}

TEST(BadgeToast, LivesSixSecondsThenClearsItself)
{
    auto state = newState();
    const BadgeToastModel one { { progressOf("dist-1km", resultOn("dist-1km", "2027-03-14")) }, 12, 57 };
    state->setToast(one);
    BadgeToast toast(one, state.get());
    toast.show();
    EXPECT_TRUE(state->toast());
    EXPECT_TRUE(test::eventually([&] { return !state->toast().has_value(); }));
}

TEST(BadgeSheet, ShareDismissesFirstThenRoutesTheBadgesCard)
{
    auto state = newState({ progressOf("dist-1km", resultOn("dist-1km", "2027-03-14")) });
    state->setSheetBadge(QStringLiteral("dist-1km"));
    const auto model = BadgeSheetModel::make(QStringLiteral("dist-1km"), state->badgeProgress());
    ASSERT_TRUE(model);
    auto router = std::make_shared<RecordingRouter>();
    std::vector<QString> steps;
    QWidget host;
    ViewEnvironment env = ViewEnvironment::standard();
    env.router = router;
    ViewEnvironment::set(&host, env);
    auto* sheet = new BadgeSheet(*model, state.get(), [&] {
        steps.push_back(QStringLiteral("dismiss:%1").arg(router->routes().size()));
    }, &host);
    EXPECT_TRUE(sheet->findChild<QWidget*>(QStringLiteral("badgeSheetShare")));
    EXPECT_FALSE(sheet->findChild<QWidget*>(QStringLiteral("badgeSheetBar")));
    sheet->share();
    ASSERT_EQ(steps, std::vector<QString> { QStringLiteral("dismiss:0") });
    ASSERT_EQ(router->routes().size(), 1u);
    EXPECT_EQ(router->routes().front(), Route::shareSheet(ShareCardType::badge(QStringLiteral("dist-1km"))));
    sheet->done();
    EXPECT_FALSE(state->sheetBadge());
    EXPECT_EQ(steps.size(), 2u);
}

TEST(BadgeSheet, ALockedBadgeNeverReadsMoreThan99Percent)
{
    auto state = newState({ progressOf("dist-1km", std::nullopt, 0.999) });
    auto model = BadgeSheetModel::make(QStringLiteral("dist-1km"), state->badgeProgress());
    ASSERT_TRUE(model);
    BadgeSheet sheet(*model, state.get());
    EXPECT_EQ(sheet.statusLine(), QStringLiteral("Move the pointer 1\u00A0km in total. 0.9 of 1\u00A0km, 99% of the way."));
    EXPECT_FALSE(sheet.findChild<QWidget*>(QStringLiteral("badgeSheetShare")));
    EXPECT_TRUE(sheet.findChild<QWidget*>(QStringLiteral("badgeSheetBar")));
    // Missing from the progress list: an empty progress part.
    state->setBadgeProgress({});
    EXPECT_EQ(sheet.statusLine(), QStringLiteral("Move the pointer 1\u00A0km in total. , 99% of the way."));
}

TEST(BadgeCollection, ACellClickOpensItsSheetAndNewLiveBadgesPlayTheirEarn)
{
    auto state = newState();
    BadgeCollectionCell earnedLive(progressOf("click-1", resultOn("click-1", "2027-03-14")), true, state.get());
    BadgeCollectionCell earnedBefore(progressOf("click-100", resultOn("click-100", "2027-03-14", true)), true, state.get());
    BadgeCollectionCell locked(progressOf("click-1k"), true, state.get());
    EXPECT_EQ(earnedLive.medalState(), BadgeArtState::justEarned());
    EXPECT_EQ(earnedBefore.medalState(), BadgeArtState::earned());
    EXPECT_EQ(locked.medalState(), BadgeArtState::locked());
    EXPECT_TRUE(locked.findChild<QWidget*>(QStringLiteral("badgeNewMark")));
    EXPECT_TRUE(earnedBefore.accessibilityLabelText().contains(QStringLiteral("from your earlier totals")));
    // One element: its name, caption and progress are read in its label,
    // not again beneath it.
    for (const BadgeCollectionCell* cell : { &earnedLive, &locked })
        for (const QWidget* part : cell->findChildren<QWidget*>())
            EXPECT_TRUE(Accessibility::isHidden(part)) << part->objectName().toStdString();
    QTest::mouseClick(&locked, Qt::LeftButton);
    EXPECT_EQ(state->sheetBadge(), QStringLiteral("click-1k"));
    QSignalSpy spy(state.get(), &ChallengesScreenState::sheetBadgeChanged);
    QTest::mouseClick(&locked, Qt::LeftButton);
    EXPECT_EQ(spy.count(), 0);
    // Earned today reads "Today"; the next day the short day.
    state->setNow(*DayKey::fromString(u"2027-03-14")->startDate(state->calendar()) + 3600);
    EXPECT_EQ(earnedLive.caption(), QStringLiteral("Today"));
    state->setNow(*DayKey::fromString(u"2027-03-15")->startDate(state->calendar()) + 3600);
    EXPECT_EQ(earnedLive.caption(), QStringLiteral("Mar 14"));
    // In a later year the caption is still the day and month alone.
    state->setNow(*DayKey::fromString(u"2028-01-02")->startDate(state->calendar()) + 3600);
    EXPECT_EQ(earnedLive.caption(), QStringLiteral("Mar 14"));
}

// The collection follows the state's day, not every tick of its clock:
// within a day its cells stay as built; the next day "Today" gives way to
// the short day.
TEST(BadgeCollection, CellsAreMadeAgainOnlyWhenTheDayChanges)
{
    const BadgeProgress earned = progressOf("click-1", resultOn("click-1", "2027-03-14"));
    auto state = newState({ earned });
    BadgesPageModel model({}, {}, ChallengeHistory({}, std::nullopt, *DayKey::fromString(u"2027-03-14"),
                                      *DayKey::fromString(u"2027-01-01"), false, Calendar()),
        std::nullopt);
    model.sections = { { BadgeCategory::clicks, { earned }, 1, 1 } };
    const Instant morning = *DayKey::fromString(u"2027-03-14")->startDate(state->calendar()) + 3600;
    state->setNow(morning);
    CollectionSection collection(model, state.get());
    const auto cell = [&] { return collection.findChild<QWidget*>(QStringLiteral("badgeCell-click-1")); };
    const auto caption = [&] { return cell()->findChild<ScreenText*>(QStringLiteral("badgeCaption"))->text(); };
    ASSERT_TRUE(cell());
    EXPECT_EQ(caption(), QStringLiteral("Today"));
    const QPointer<QWidget> built = cell();
    for (int minute = 1; minute <= 5; ++minute)
        state->setNow(morning + 60 * minute);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(built);
    EXPECT_EQ(cell(), built.data());
    state->setNow(morning + 86400);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(cell());
    EXPECT_EQ(caption(), QStringLiteral("Mar 14"));
}

// A new model (another badge's progress moved) keeps every cell it still
// holds: the medal earned live is the same view and its earn animation is
// not started again; the moved badge's cell shows its new progress.
TEST(BadgeCollection, ANewModelKeepsTheCellsOfTheBadgesItStillHolds)
{
    const BadgeProgress earned = progressOf("click-1", resultOn("click-1", "2027-03-14"));
    const BadgeProgress moving = progressOf("click-1k", std::nullopt, 0.5);
    auto state = newState({ earned, moving });
    state->setNow(*DayKey::fromString(u"2027-03-14")->startDate(state->calendar()) + 3600);
    const auto modelWith = [&](const BadgeProgress& other) {
        BadgesPageModel model({}, {}, ChallengeHistory({}, std::nullopt, *DayKey::fromString(u"2027-03-14"),
                                          *DayKey::fromString(u"2027-01-01"), false, Calendar()),
            std::nullopt);
        model.sections = { { BadgeCategory::clicks, { earned, other }, 1, 2 } };
        model.newIDs = { QStringLiteral("click-1") };
        return model;
    };
    BadgesTab tab(modelWith(moving), state.get());
    tab.show();
    const QPointer<QWidget> cell = tab.findChild<QWidget*>(QStringLiteral("badgeCell-click-1"));
    const QPointer<QWidget> movingCell = tab.findChild<QWidget*>(QStringLiteral("badgeCell-click-1k"));
    ASSERT_TRUE(cell && movingCell);
    const auto medalOf = [](QWidget* owner) -> BadgeArtView* {
        for (QWidget* child : owner->findChildren<QWidget*>())
            if (auto* art = dynamic_cast<BadgeArtView*>(child))
                return art;
        return nullptr;
    };
    const QPointer<BadgeArtView> medal = medalOf(cell);
    ASSERT_TRUE(medal);
    const int runs = medal->runs();
    BadgeProgress moved = moving;
    moved.fraction = 0.501;
    tab.setModel(modelWith(moved));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(cell && movingCell && medal);
    EXPECT_EQ(tab.findChild<QWidget*>(QStringLiteral("badgeCell-click-1")), cell.data());
    EXPECT_EQ(medalOf(cell), medal.data());
    EXPECT_EQ(medal->runs(), runs) << "the earn animation started again";
    EXPECT_DOUBLE_EQ(static_cast<BadgeCollectionCell*>(movingCell.data())->item().fraction, 0.501);
}

TEST(BadgeCollection, TheKeysBlockNeedsKeyboardCountingAndAProvider)
{
    BadgesPageModel model({}, {}, ChallengeHistory({}, std::nullopt, *DayKey::fromString(u"2027-03-14"),
                                      *DayKey::fromString(u"2027-01-01"), false, Calendar()),
        std::nullopt);
    model.sections = { { BadgeCategory::distance, {}, 0, 0 }, { BadgeCategory::keys, {}, 0, 0 } };
    const badgetests::Keyboard keyboard;
    EXPECT_EQ(CollectionSection::visibleSections(model, true, &keyboard).size(), 2u);
    EXPECT_EQ(CollectionSection::visibleSections(model, false, &keyboard).size(), 1u);
    EXPECT_EQ(CollectionSection::visibleSections(model, true, nullptr).size(), 1u);
    EXPECT_EQ(CategoryTile::symbol(BadgeCategory::keys, &keyboard), QStringLiteral("keyboard"));
    EXPECT_EQ(CategoryTile::symbol(BadgeCategory::keys, nullptr), std::nullopt);
}

// The aside and a progress line shrink (to 85 % and 75 %) before they are
// cut; the count, the earned day and the progress line keep one width per
// digit, so a changing figure does not shift its neighbours.
TEST(BadgeCollection, TextsShrinkBeforeTheyAreCutAndFiguresKeepTheirWidth)
{
    const BadgeProgress earned = progressOf("click-1", resultOn("click-1", "2027-03-14"));
    const BadgeProgress locked = progressOf("click-1k");
    auto state = newState({ earned, locked });
    BadgesPageModel model({}, {}, ChallengeHistory({}, std::nullopt, *DayKey::fromString(u"2027-03-14"),
                                      *DayKey::fromString(u"2027-01-01"), false, Calendar()),
        std::nullopt);
    model.sections = { { BadgeCategory::clicks, { earned, locked }, 1, 2 } };
    CollectionSection collection(model, state.get());
    struct Row {
        const char* holder;
        const char* name;
        double scale;
        bool figures;
    };
    for (const Row& row : { Row { "badgeCollection", "badgeCollectionAside", 0.85, false },
             Row { "badgeSection-clicks", "badgeSectionCount", 1, true },
             Row { "badgeCell-click-1", "badgeCaption", 1, true },
             Row { "badgeCell-click-1k", "badgeCaption", 0.75, true } }) {
        const QWidget* holder = QString::fromLatin1(row.holder) == QStringLiteral("badgeCollection")
            ? &collection
            : collection.findChild<QWidget*>(QString::fromLatin1(row.holder));
        ASSERT_NE(holder, nullptr) << row.holder;
        const auto* text = holder->findChild<ScreenText*>(QString::fromLatin1(row.name));
        ASSERT_NE(text, nullptr) << row.holder << " " << row.name;
        EXPECT_EQ(text->style().maxLines, 1) << row.name;
        EXPECT_DOUBLE_EQ(text->style().minimumScale, row.scale) << row.holder << " " << row.name;
        EXPECT_EQ(text->style().figures, row.figures) << row.holder << " " << row.name;
    }

}

// A cell's rows stand where the collection's geometry puts them, new or
// not, one name line or two: the name 6 under the 68-point medal, the New
// mark over the medal's top-trailing corner (6 right, 2 up), not a row of
// its own that would push every name down; a name on two lines is never
// squeezed into the medal.
TEST(BadgeCollection, TheNameStandsSixUnderTheMedalAndTheNewMarkOverItsCorner)
{
    struct Row {
        const char* name;
        int width;
        bool isNew;
    };
    for (const Row& row : { Row { "wide, new", 900, true }, Row { "wide, not new", 900, false },
             Row { "narrow (two-line names), new", 740, true }, Row { "narrow, not new", 740, false },
             Row { "a small window's page, new", 608, true }, Row { "a small window's page, not new", 608, false } }) {
        SCOPED_TRACE(row.name);
        const BadgeProgress earned = progressOf("click-1", resultOn("click-1", "2027-03-14"));
        const BadgeProgress locked = progressOf("dist-1000km");
        // A full row of six.
        std::vector<BadgeProgress> row6 { earned, locked };
        for (const char* id : { "click-100", "click-1k", "click-100k", "click-1m" })
            row6.push_back(progressOf(id));
        auto state = newState(row6);
        BadgesPageModel model({}, {}, ChallengeHistory({}, std::nullopt, *DayKey::fromString(u"2027-03-14"),
                                          *DayKey::fromString(u"2027-01-01"), false, Calendar()),
            std::nullopt);
        model.sections = { { BadgeCategory::clicks, row6, 1, 6 } };
        if (row.isNew)
            model.newIDs = { QStringLiteral("click-1"), QStringLiteral("dist-1000km") };
        QWidget host;
        // Names long enough to take two lines in a cell.
        ViewEnvironment::modify(&host, [](ViewEnvironment& env) {
            env.localizer = Localizer([](const CopyText& text) {
                // (Every other text marked, so that the views see another
                // language and build again.)
                return text.key.startsWith(QLatin1String("badges.name.")) ? QStringLiteral("A name that takes two lines")
                                                                           : QStringLiteral("»") + text.defaultValue;
            });
        });
        auto* collectionHolder = new QVBoxLayout(&host);
        auto* section = new CollectionSection(model, state.get(), &host);
        collectionHolder->addWidget(section);
        CollectionSection& collection = *section;
        ViewEnvironment::set(&host, ViewEnvironment::of(&host)); // tells the new cells
        // Exactly as tall as the collection asks at this width (a page laid
        // out without a scroll view gives it no more).
        host.resize(row.width, 600);
        host.show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        host.layout()->activate();
        host.resize(row.width, preferredHeight(host, row.width));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        host.layout()->activate();
        QCoreApplication::processEvents();
        for (const char* id : { "badgeCell-click-1", "badgeCell-dist-1000km" }) {
            auto* cell = collection.findChild<BadgeCollectionCell*>(QString::fromLatin1(id));
            ASSERT_NE(cell, nullptr) << id;
            const QWidget* medal = cell->findChild<QWidget*>(QStringLiteral("badgeMedal"));
            const auto* name = cell->findChild<TextView*>(QStringLiteral("badgeName"));
            ASSERT_TRUE(medal && name) << id;
            const QRect medalBox(medal->mapTo(&collection, QPoint()), medal->size());
            const QRect nameBox(name->mapTo(&collection, QPoint()), name->size());
            EXPECT_EQ(medalBox.height(), 68) << id;
            EXPECT_EQ(medalBox.top(), cell->mapTo(&collection, QPoint()).y()) << id;
            EXPECT_EQ(nameBox.top(), medalBox.top() + 68 + 6) << id;
            // The name has the height its lines take at its width.
            EXPECT_EQ(nameBox.height(), name->heightForWidth(nameBox.width())) << id;
            QWidget* mark = cell->newMark();
            EXPECT_EQ(mark != nullptr, row.isNew) << id;
            if (mark) {
                EXPECT_TRUE(mark->isVisible()) << id;
                const QRect markBox(mark->mapTo(&collection, QPoint()), mark->size());
                EXPECT_EQ(markBox.top(), medalBox.top() - 2) << id;
                EXPECT_EQ(markBox.right(), medalBox.right() + 6) << id;
            }
        }
        // Six columns fit the width the collection is given: none is pushed
        // past its right edge by the medals' room (six medals with their
        // glows ask 736 points).
        EXPECT_LE(collection.minimumSizeHint().width(), row.width);
        for (const BadgeCollectionCell* cell : collection.findChildren<BadgeCollectionCell*>())
            EXPECT_LE(cell->mapTo(&collection, QPoint(cell->width(), 0)).x(), collection.width()) << cell->objectName().toStdString();
        if (row.width < 800) {
            const auto* name = collection.findChild<BadgeCollectionCell*>(QStringLiteral("badgeCell-dist-1000km"))
                                   ->findChild<TextView*>(QStringLiteral("badgeName"));
            EXPECT_GT(name->height(), 24) << "the narrow case wraps the name";
        }
    }
}

// The title row's spacing falls on both sides of its flexible space: an
// aside too long for the row keeps 12 + 8 + 12 points from the title.
TEST(BadgeCollection, TheAsideKeepsItsGapFromTheTitle)
{
    auto state = newState({});
    BadgesPageModel model({}, {}, ChallengeHistory({}, std::nullopt, *DayKey::fromString(u"2027-03-14"),
                                      *DayKey::fromString(u"2027-01-01"), false, Calendar()),
        std::nullopt);
    CollectionSection collection(model, state.get());
    for (const int width : { 240, 300, 360 }) {
        collection.resize(width, 200);
        collection.layout()->activate();
        const QWidget* title = collection.findChild<QWidget*>(QStringLiteral("badgeCollectionTitle"));
        const QWidget* aside = collection.findChild<QWidget*>(QStringLiteral("badgeCollectionAside"));
        ASSERT_TRUE(title && aside);
        EXPECT_EQ(aside->geometry().left() - title->geometry().right() - 1, 32) << width;
    }
}

TEST(FirstRunBanner, CountsEveryRevealedBadgeAndShowsAtMostFive)
{
    std::vector<BadgeProgress> progress;
    QStringList ids;
    for (const char* id : { "dist-10m", "dist-50m", "dist-100m", "dist-330m", "dist-1km", "click-1", "click-100" }) {
        progress.push_back(progressOf(id, resultOn(id, "2027-03-14", true)));
        ids << QLatin1String(id);
    }
    ids << QStringLiteral("no-such-badge");
    auto state = newState(progress);
    int dismissed = 0;
    ChallengeScreenActions actions;
    actions.dismissReveal = [&] { ++dismissed; };
    state->setActions(actions);
    FirstRunBanner banner(BadgesPageModel::Reveal { ids }, state.get());
    EXPECT_EQ(banner.revealedDefinitions().size(), 7u);
    EXPECT_EQ(banner.findChild<QWidget*>(QStringLiteral("firstRunMedals"))->children().size(), 5);
    banner.dismiss();
    EXPECT_EQ(dismissed, 1);
    FirstRunBanner single(BadgesPageModel::Reveal { { QStringLiteral("dist-10m") } }, state.get());
    EXPECT_EQ(single.findChild<QWidget*>(QStringLiteral("firstRunMedals"))->children().size(), 1);
}

// The badge's name is set with its tight letter spacing in the exported
// image too (72 dpi, where a font's own spacing is lost) and so stays
// centred on the card.
TEST(BadgeCard, TheNameStaysCentredInTheExportedImage)
{
    const ShareCardContext context(Calendar(), Locale(QStringLiteral("en_US")), Units::metric,
        [](const CopyText& text) { return Localizer::defaults().resolve(text); });
    std::vector<BadgeProgress> progress { progressOf("dist-42km", resultOn("dist-42km", "2027-03-14")) };
    for (const ShareCardFormat format : { ShareCardFormat::square, ShareCardFormat::story }) {
        const auto model = BadgeShareModel::make(QStringLiteral("dist-42km"), progress, format);
        ASSERT_TRUE(model);
        const QImage image = ShareCardRenderer::image(
            [&](QPainter& painter, const QSizeF&) { BadgeCardView::paint(painter, *model, context, CardAppearance::light, nullptr); },
            format, context, CardAppearance::light);
        const BadgeCardView::Metrics m = BadgeCardView::metrics(format);
        const int top = int(m.medalTop + m.medal + m.gap) + 10;
        const int bottom = top + int(m.nameSize * 0.8);
        // The name is drawn in near-black over the pale card.
        int left = image.width(), right = -1;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 100) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(right, 0) << "no name drawn";
        EXPECT_NEAR((left + right + 1) / 2.0, 540, 2.5) << "name from " << left << " to " << right;
    }
}

TEST(BadgeCard, RendersAtExactlyTheFormatsSize)
{
    const ShareCardContext context(Calendar(), Locale(QStringLiteral("en_US")), Units::metric,
        [](const CopyText& text) { return Localizer::defaults().resolve(text); });
    std::vector<BadgeProgress> progress { progressOf("dist-1km", resultOn("dist-1km", "2027-03-14")) };
    for (const ShareCardFormat format : { ShareCardFormat::square, ShareCardFormat::story }) {
        const auto model = BadgeShareModel::make(QStringLiteral("dist-1km"), progress, format);
        ASSERT_TRUE(model);
        for (const CardAppearance appearance : { CardAppearance::light, CardAppearance::dark }) {
            const QImage image = ShareCardRenderer::image(
                [&](QPainter& painter, const QSizeF&) { BadgeCardView::paint(painter, *model, context, appearance, nullptr); },
                format, context, appearance);
            EXPECT_EQ(image.size(), format == ShareCardFormat::square ? QSize(1080, 1080) : QSize(1080, 1920));
            // The medal's face at the centre of its square is coloured.
            const double top = BadgeCardView::metrics(format).medalTop;
            const QColor face = image.pixelColor(540, int(top + BadgeCardView::metrics(format).medal * 0.85));
            EXPECT_GT(face.toHsv().hsvSaturationF(), 0.3);
        }
        EXPECT_EQ(BadgeCardView::earnedText(*model, context), QStringLiteral("1\u00A0km of pointer. The first stone is passed."));
        EXPECT_EQ(BadgeCardView::whenLine(model->earnedDay, context), QStringLiteral("March 14, 2027"));
        EXPECT_EQ(BadgeCardView::accessibilityText(*model, context),
            QStringLiteral("First stone, badge earned on March 14, 2027. 1\u00A0km of pointer. The first stone is passed."));
    }
    BadgeShareModel many = *BadgeShareModel::make(QStringLiteral("dist-1km"), progress, ShareCardFormat::square);
    many.earnedCount = 1234;
    many.total = 1300;
    EXPECT_EQ(BadgeCardView::metaText(many, context), QStringLiteral("Plain finish · 1234 of 1300 badges"));
    EXPECT_EQ(BadgeCardView::whenLine(DayKey(), context), QString());
}



namespace tabtests {

std::shared_ptr<ChallengesScreenState> fixtureState()
{
    return ChallengeFixtures::make(ChallengeFixtures::Sample::progress, UIFixtures::standard(), Localizer::defaults(),
        true, ChallengeNotificationAuthorization::authorized, true, std::nullopt, ChallengeFixtures::BadgeSample::typical);
}

// The summary line: nothing earned reads the empty line even with badges up
// next; earned badges the closest one; everything earned no line at all.
TEST(BadgesTab, SummaryLineByWhatIsEarnedAndUpNext)
{
    const auto state = fixtureState();
    ASSERT_TRUE(state->badges());
    ASSERT_FALSE(state->badges()->nextUp.empty());
    BadgesPageModel none = *state->badges();
    none.earned = 0;
    EXPECT_EQ(BadgesTab(none, state.get()).summaryLine(), QStringLiteral("No badges yet. The first one is a click away."));
    const BadgesTab closest(*state->badges(), state.get());
    ASSERT_TRUE(closest.summaryLine());
    EXPECT_TRUE(closest.summaryLine()->startsWith(QStringLiteral("The closest: "))) << closest.summaryLine()->toStdString();
    BadgesPageModel done = *state->badges();
    done.nextUp.clear();
    EXPECT_FALSE(BadgesTab(done, state.get()).summaryLine());
}

// Before the challenges are loaded the year grid marks the month of the
// state's day, and follows that day into the next month.
TEST(BadgesTab, WithoutAPageTheCurrentMonthFollowsTheDay)
{
    const auto state = fixtureState();
    ASSERT_TRUE(state->page());
    const BadgesTab tab(*state->badges(), state.get());
    EXPECT_EQ(tab.shownMonth(), state->page()->month);
    state->setPage(std::nullopt);
    EXPECT_EQ(tab.shownMonth(), MonthKey(DayKey(state->now(), state->calendar())));
    const MonthKey november = *tab.shownMonth();
    state->setNow(state->now() + 10 * 86400);
    EXPECT_NE(tab.shownMonth(), november);
    EXPECT_EQ(tab.shownMonth(), MonthKey(DayKey(state->now(), state->calendar())));
}


// A small window's page column (608 points at the window's minimum): the
// tab asks no more than it, so it is laid out at the column's width and at
// the height its texts take there. Wider than the column, the tab was given
// the height it needs at its own minimum width and laid out narrower, its
// collection squeezed until badge names ran over the medals and past their
// boxes.
TEST(BadgesTab, FitsASmallWindowsColumnAndItsNamesKeepTheirLines)
{
    const auto state = fixtureState();
    ASSERT_TRUE(state->badges());
    ASSERT_EQ(state->badges()->nextUp.size(), 3u);
    ASSERT_EQ(state->badges()->year.cells.size(), 12u);
    for (const int width : { 608, 520 }) {
        QWidget host;
        auto* column = new QVBoxLayout(&host);
        column->setContentsMargins(0, 0, 0, 0);
        auto* tab = new BadgesTab(*state->badges(), state.get(), &host);
        column->addWidget(tab);
        column->addStretch(1);
        host.resize(width, 600);
        host.show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        host.layout()->activate();
        host.resize(width, host.layout()->totalHeightForWidth(width));
        host.layout()->activate();
        QCoreApplication::processEvents();
        for (const char* part : { "nextUpCard", "yearGrid", "badgeCollection" }) {
            const QWidget* widget = tab->findChild<QWidget*>(QString::fromLatin1(part));
            ASSERT_NE(widget, nullptr) << part;
            EXPECT_LE(widget->minimumSizeHint().width(), width) << part << " at " << width;
        }
        EXPECT_EQ(tab->width(), width);
        EXPECT_GE(tab->height(), tab->heightForWidth(width)) << width;
        // Twelve months side by side within the card, none over another.
        const QWidget* grid = tab->findChild<QWidget*>(QStringLiteral("yearGrid"));
        int lastRight = -1;
        for (const QWidget* cell : grid->findChildren<QWidget*>(QStringLiteral("yearCell"))) {
            const QRect box(cell->mapTo(grid, QPoint()), cell->size());
            EXPECT_GE(box.left(), lastRight) << width;
            EXPECT_LE(box.right(), grid->width()) << width;
            lastRight = box.right();
        }
        for (const auto* name : tab->findChildren<TextView*>(QStringLiteral("badgeName"))) {
            if (!name->isVisibleTo(&host))
                continue;
            EXPECT_GE(name->height(), name->heightForWidth(name->width()))
                << name->text().toStdString() << " at " << width;
        }
    }
}

} // namespace tabtests
} // namespace
} // namespace stridelog
