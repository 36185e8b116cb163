// The Challenges page while the live state is published: the wiring hands
// the screen state new month, popover and badge models several times a
// second while the pointer moves. A publish that changes nothing the shown
// segment draws leaves its widgets as they are (the same objects, the focus
// and the scroll position kept, the road moved in place); a change it shows
// still reaches the screen.
#include "Stridelog/Badges/BadgeSheet.h"
#include "Stridelog/Badges/BadgesTab.h"
#include "Stridelog/Challenges/ChallengeFixtures.h"
#include "Stridelog/Challenges/ChallengeSettingsRows.h"
#include "Stridelog/Challenges/ChallengesPage.h"
#include "Stridelog/Challenges/ChallengesScreenState.h"
#include "Stridelog/Challenges/MonthCard.h"
#include "Stridelog/Challenges/PopoverChallengeStrip.h"
#include "Stridelog/Stamps/StampRow.h"
#include "StridelogUI/Controls/StageTabBar.h"
#include "StridelogUI/HistoryScreen/ScreenText.h"
#include "StridelogUI/DataStage/DataStageParts.h"
#include "StridelogUI/PageKit/StageChoiceControls.h"
#include "StridelogUI/PageKit/StageRows.h"
#include "StridelogUI/Providers/InterfaceProviders.h"
#include "StridelogUI/Render/RenderScene.h"
#include "StridelogUI/Share/ShareSheetState.h"
#include "TestSupport/Eventually.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

namespace challenges_page_live_test {

using namespace stridelog;
using stridelog::test::eventually;

// The first child of a class without a meta-object of its own (findChild
// would match any widget), a shown one before one made away and not yet
// deleted.
template <typename T>
T* childOf(QObject* parent, const QString& name = QString())
{
    T* hidden = nullptr;
    for (QWidget* child : parent->findChildren<QWidget*>())
        if (auto* found = dynamic_cast<T*>(child); found && (name.isEmpty() || child->objectName() == name)) {
            if (child->isVisible())
                return found;
            if (!hidden)
                hidden = found;
        }
    return hidden;
}

void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The page in a scrolled window a little shorter than the month segment, as
// the main window holds it.
class ChallengesPageLive : public testing::Test {
protected:
    void SetUp() override
    {
        UIFixtures fixtures = UIFixtures::standard();
        fixtures.now = ChallengeFixtures::now(ChallengeFixtures::Sample::progress, fixtures.calendar);
        state = ChallengeFixtures::make(ChallengeFixtures::Sample::progress, fixtures, Localizer::defaults(), true,
            ChallengeNotificationAuthorization::authorized, true, std::nullopt, ChallengeFixtures::BadgeSample::typical);
        ASSERT_TRUE(state->page() && state->page()->hero());
        ASSERT_TRUE(state->popover());
        ASSERT_TRUE(state->badges());
        ViewEnvironment::set(&window, ViewEnvironment::standard());
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        page = new ChallengesPage(state);
        scroll->setWidget(page);
        layout->addWidget(scroll);
    }

    void show(ChallengesTab tab, int height)
    {
        state->setTab(tab);
        window.resize(980, height);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        settle();
    }

    // What the wiring publishes when the pointer moved by `metres`: the
    // month's value and today's share of the road grow, and so does every
    // unearned distance badge.
    void publishMoved(double metres)
    {
        ChallengesPageModel page = *state->page();
        // (The facts stay: the fixture's distance still to go sits on the
        // edge of its written tenth.)
        std::get<ChallengesPageModel::Hero>(page.content).value += metres;
        PopoverChallengeModel popover = *state->popover();
        popover.value += metres;
        for (PopoverChallengeModel::Segment& segment : popover.segments)
            if (segment.kind == PopoverChallengeModel::SegmentKind::today)
                segment.share += metres / popover.target;
        BadgesPageModel badges = *state->badges();
        const auto grow = [metres](BadgeProgress& badge) {
            if (badge.isEarned() || badge.definition.unit != BadgeUnit::metres || badge.threshold <= 0)
                return;
            badge.value += metres;
            badge.fraction = std::min(badge.value / badge.threshold, 0.999);
        };
        for (BadgeProgress& badge : badges.nextUp)
            grow(badge);
        for (auto& [category, list] : badges.collection)
            for (BadgeProgress& badge : list)
                grow(badge);
        for (BadgesPageModel::Section& section : badges.sections)
            for (BadgeProgress& badge : section.badges)
                grow(badge);
        std::vector<BadgeProgress> progress = state->badgeProgress();
        for (BadgeProgress& badge : progress)
            grow(badge);
        state->setPage(page);
        state->setPopover(popover);
        state->setBadgeProgress(progress);
        state->setBadges(badges);
    }

    // The same state again, as a publish while the pointer rests.
    void publishUnchanged()
    {
        const ChallengesPageModel page = *state->page();
        const PopoverChallengeModel popover = *state->popover();
        const BadgesPageModel badges = *state->badges();
        state->setPage(page);
        state->setPopover(popover);
        state->setBadges(badges);
    }

    QString monthFigure() const
    {
        auto* odometer = childOf<StageOdometer>(page, QStringLiteral("monthOdometer"));
        if (!odometer || !odometer->isVisible())
            return QString();
        const StageOdometer::Figure& figure = odometer->shownFigure();
        return figure.integer + figure.separator + figure.fraction.value_or(QString());
    }

    // The first unearned distance badge among the collection's cells.
    std::optional<BadgeProgress> lockedDistanceBadge() const
    {
        for (const BadgesPageModel::Section& section : state->badges()->sections)
            for (const BadgeProgress& badge : section.badges)
                if (!badge.isEarned() && badge.definition.unit == BadgeUnit::metres && badge.threshold > 0)
                    return badge;
        return std::nullopt;
    }

    std::shared_ptr<ChallengesScreenState> state;
    QWidget window;
    QScrollArea* scroll = nullptr;
    ChallengesPage* page = nullptr;
};

TEST_F(ChallengesPageLive, TheMonthSegmentStaysAsBuiltThroughPublishesItDoesNotShowAndFollowsTheRoad)
{
    show(ChallengesTab::month, 2000);
    const QPointer<MonthTab> tab = page->findChild<MonthTab*>();
    ASSERT_TRUE(tab);
    const QPointer<MonthCard> card = tab->card();
    const QPointer<StampRow> stamps = tab->stampRow();
    ASSERT_TRUE(card && stamps);
    const QString figure = monthFigure();
    ASSERT_FALSE(figure.isEmpty());

    // Fifty publishes, each moving the pointer by a centimetre: the figure
    // as written does not change, nor does anything else the segment draws
    // but the road.
    for (int i = 0; i < 50; ++i) {
        publishMoved(0.01);
        publishUnchanged();
    }
    settle();
    ASSERT_TRUE(tab) << "the month segment was made again";
    EXPECT_TRUE(card);
    EXPECT_TRUE(stamps);
    EXPECT_EQ(page->findChild<MonthTab*>(), tab.data());
    EXPECT_EQ(monthFigure(), figure);
    auto* road = childOf<MonthRoad>(tab.data());
    ASSERT_TRUE(road);
    EXPECT_EQ(road->model(), *state->popover()) << "the road takes every new value in place";

    // A kilometre more is written: the card shows it.
    publishMoved(1000);
    settle();
    ASSERT_TRUE(eventually([&] { return !monthFigure().isEmpty() && monthFigure() != figure; }))
        << figure.toStdString();
    ASSERT_TRUE(page->findChild<MonthTab*>());
}

TEST_F(ChallengesPageLive, TheBadgesSegmentStaysAsBuiltThroughPublishesItDoesNotShow)
{
    show(ChallengesTab::badges, 2600);
    const QPointer<BadgesTab> tab = childOf<BadgesTab>(page);
    ASSERT_TRUE(tab);
    const std::optional<BadgeProgress> locked = lockedDistanceBadge();
    ASSERT_TRUE(locked) << "the fixture has a distance badge still to earn";
    const auto caption = [&]() -> QString {
        QWidget* cell = childOf<QWidget>(page, QStringLiteral("badgeCell-") + locked->id);
        auto* text = cell ? childOf<ScreenText>(cell, QStringLiteral("badgeCaption")) : nullptr;
        return text && text->isVisible() ? text->text() : QString();
    };
    const QPointer<QWidget> cell = page->findChild<QWidget*>(QStringLiteral("badgeCell-") + locked->id);
    ASSERT_TRUE(cell);
    const QString before = caption();
    ASSERT_FALSE(before.isEmpty());

    // The month's and the popover's models change at every publish too; the
    // badges segment shows neither.
    for (int i = 0; i < 50; ++i) {
        publishMoved(0.0001);
        publishUnchanged();
    }
    settle();
    ASSERT_TRUE(tab) << "the badges segment was made again";
    EXPECT_TRUE(cell);
    EXPECT_EQ(caption(), before);

    // Enough to be written in the badge's progress line: the cell shows it.
    publishMoved(locked->threshold / 2);
    settle();
    ASSERT_TRUE(eventually([&] { return !caption().isEmpty() && caption() != before; })) << before.toStdString();
}

// A leaderboard whose board opens and closes while the page is shown.
class SwitchableBoard final : public LeaderboardUIProvider {
public:
    bool available = true;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> watchers;

    bool isAvailable() const override { return available; }
    std::unique_ptr<QWidget> segment() override { return std::make_unique<QWidget>(); }
    std::unique_ptr<QWidget> boardControls() override { return nullptr; }
    std::unique_ptr<QWidget> settingsPane() override { return std::make_unique<QWidget>(); }
    std::unique_ptr<QWidget> joinPrompt() override { return std::make_unique<QWidget>(); }
    std::vector<RenderScene> renderScenes() const override { return {}; }
    void watchAvailability(QObject* context, std::function<void()> changed) override
    {
        watchers.push_back({ context, std::move(changed) });
    }
    void set(bool on)
    {
        available = on;
        for (const auto& [context, changed] : watchers)
            if (context)
                changed();
    }
};

// The player leaves the board while its tab is shown: the page switches to
// the badges and the picker loses its third tab, with no other change of
// the environment.
// A page first shown on the leaderboard tab without a leaderboard looks at
// its tab, then gives way to the badges: their appearance is reported once,
// by the change to them.
TEST_F(ChallengesPageLive, APageShownOnAMissingLeaderboardReportsTheBadgesOnce)
{
    int badgesAppeared = 0;
    ChallengeScreenActions actions = state->actions();
    actions.badgesTabAppeared = [&badgesAppeared] { ++badgesAppeared; };
    state->setActions(actions);
    show(ChallengesTab::leaderboard, 700);
    EXPECT_EQ(state->tab(), ChallengesTab::badges);
    EXPECT_EQ(badgesAppeared, 1);
}

TEST_F(ChallengesPageLive, TheLeaderboardGoingSwitchesToTheBadgesAndDropsItsTab)
{
    auto board = std::make_shared<SwitchableBoard>();
    ViewEnvironment env = ViewEnvironment::standard();
    env.leaderboardUI = board;
    ViewEnvironment::set(&window, env);
    auto* picker = new ChallengesSegmentPicker(state);
    window.layout()->addWidget(picker);
    show(ChallengesTab::leaderboard, 900);
    ASSERT_EQ(state->tab(), ChallengesTab::leaderboard);
    const auto tabs = [&]() -> size_t {
        size_t count = 0;
        for (QWidget* child : picker->findChildren<QWidget*>())
            if (auto* bar = dynamic_cast<StageTabBarBase*>(child))
                count = bar->tabs().size();
        return count;
    };
    const size_t withBoard = tabs();
    ASSERT_EQ(withBoard, 3u);
    board->set(false);
    settle();
    EXPECT_EQ(state->tab(), ChallengesTab::badges);
    EXPECT_TRUE(childOf<BadgesTab>(page));
    EXPECT_EQ(tabs(), 2u) << "the picker kept the leaderboard's tab";
}

TEST_F(ChallengesPageLive, FocusAndScrollPositionOutlastLivePublishes)
{
    show(ChallengesTab::month, 420);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_TRUE(eventually([&] { return bar->maximum() > 0; })) << "the segment is taller than the window";
    bar->setValue(bar->maximum() / 2);
    const int position = bar->value();
    ASSERT_GT(position, 0);
    auto* toggle = page->findChild<QWidget*>(QStringLiteral("notifySwitch"));
    ASSERT_TRUE(toggle);
    toggle->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(eventually([&] { return QApplication::focusWidget() == toggle; }));

    for (int i = 0; i < 30; ++i)
        publishMoved(0.01);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), toggle);
    EXPECT_EQ(bar->value(), position);

    // A shown change makes the card again: the focus goes to the new card's
    // switch and the view stays where it was scrolled.
    const QString figure = monthFigure();
    publishMoved(1000);
    ASSERT_TRUE(eventually([&] { return !monthFigure().isEmpty() && monthFigure() != figure; }));
    ASSERT_TRUE(eventually([&] {
        QWidget* focused = QApplication::focusWidget();
        return focused && focused->objectName() == QStringLiteral("notifySwitch") && focused->isVisible();
    })) << "focus on " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
    EXPECT_EQ(bar->value(), position);
}

// An open badge sheet shows the badge's status line and bar: a publish that
// changes neither leaves its buttons (and the focus on them) be.
TEST_F(ChallengesPageLive, AnOpenBadgeSheetStaysAsBuiltThroughPublishesItDoesNotShow)
{
    show(ChallengesTab::badges, 900);
    const std::optional<BadgeProgress> locked = lockedDistanceBadge();
    ASSERT_TRUE(locked);
    state->openBadge(locked->id);
    QDialog* dialog = nullptr;
    ASSERT_TRUE(eventually([&] {
        for (QDialog* d : window.findChildren<QDialog*>(QStringLiteral("badgeSheetDialog")))
            if (d->isVisible())
                dialog = d;
        return dialog != nullptr;
    }));
    const QPointer<QWidget> done = dialog->findChild<QWidget*>(QStringLiteral("badgeSheetDone"));
    ASSERT_TRUE(done);
    const auto status = [&]() -> QString {
        auto* text = childOf<TextView>(dialog, QStringLiteral("badgeSheetStatus"));
        return text && text->isVisible() ? text->text() : QString();
    };
    const QString before = status();
    for (int i = 0; i < 30; ++i)
        publishMoved(0.0001);
    settle();
    EXPECT_TRUE(done) << "the sheet was made again";
    EXPECT_EQ(status(), before);

    publishMoved(locked->threshold / 2);
    ASSERT_TRUE(eventually([&] { return !status().isEmpty() && status() != before; })) << before.toStdString();
    state->setSheetBadge(std::nullopt);
}

// The share sheet's Month pop-up: the running month's days change the share
// inputs at every publish; the pop-up (open, perhaps) stays until the months
// it offers change.
TEST(ChallengeShareMonthRowLive, ThePopUpStaysUntilTheMonthsItOffersChange)
{
    UIFixtures fixtures = UIFixtures::standard();
    fixtures.now = ChallengeFixtures::now(ChallengeFixtures::Sample::done, fixtures.calendar);
    fixtures.live = UIFixtures::make(fixtures.now, fixtures.calendar, fixtures.locale);
    const auto state = ChallengeFixtures::make(ChallengeFixtures::Sample::done, fixtures, Localizer::defaults(), true,
        ChallengeNotificationAuthorization::authorized, true);
    const std::vector<MonthKey> months = state->shareMonths();
    ASSERT_GE(months.size(), 2u);
    ShareSheetState sheet(ShareCardType::challenge(months.front()), ShareCardFormat::square, CardAppearance::dark, {}, {});
    ChallengeShareMonthRow row(state, &sheet);
    ViewEnvironment::set(&row, ViewEnvironment::standard());
    row.show();
    const auto popup = [&] {
        StagePopupBase* shown = nullptr;
        for (StagePopupBase* p : row.findChildren<StagePopupBase*>(QStringLiteral("challengeShareMonth")))
            if (p->isVisible())
                shown = p;
        return shown;
    };
    ASSERT_TRUE(eventually([&] { return popup() != nullptr; }));
    const QPointer<StagePopupBase> built = popup();
    ASSERT_EQ(built->options().size(), months.size());

    ChallengesScreenState::ShareInputs inputs = state->shareInputs();
    ChallengeShareInput& running = inputs.at(months.front());
    ASSERT_FALSE(running.dailyValues.empty());
    for (int i = 0; i < 20; ++i) {
        running.dailyValues.back() += 0.5;
        state->setShareInputs(inputs);
    }
    settle();
    EXPECT_TRUE(built) << "the pop-up was made again";

    // A month fewer to offer: the pop-up shows the months left.
    inputs.erase(months.back());
    state->setShareInputs(inputs);
    ASSERT_TRUE(eventually([&] { return popup() && popup()->options().size() == months.size() - 1; }));
}

} // namespace challenges_page_live_test
