// The badge views where the user meets them: the challenges page over a
// fixture screen state, clicked through. A collection cell opens the badge's
// sheet, Done closes it, Share closes it and routes the badge's share sheet;
// a toast's View opens its badge; opening a badge by route shows its sheet;
// a sheet asked for while the page is still built apart from its window
// opens over that window once it is shown, modal to it, and Escape closes it.
#include "Stridelog/Badges/BadgeToast.h"
#include "Stridelog/Badges/CollectionSection.h"
#include "Stridelog/Challenges/ChallengeFixtures.h"
#include "Stridelog/Challenges/ChallengesPage.h"
#include "Stridelog/Challenges/ChallengesScreenState.h"
#include "Stridelog/Challenges/ChallengesSurfaces.h"
#include "StridelogCards/ShareCardContent.h"
#include "StridelogUI/Navigation/Router.h"
#include "TestSupport/Eventually.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace stridelog {
namespace {

class BadgesInPage : public testing::Test {
protected:
    void SetUp() override
    {
        state = ChallengeFixtures::make(ChallengeFixtures::Sample::progress, UIFixtures::standard(), Localizer::defaults(),
            true, ChallengeNotificationAuthorization::authorized, true, std::nullopt,
            ChallengeFixtures::BadgeSample::typical);
        state->setTab(ChallengesTab::badges);
        ViewEnvironment env = ViewEnvironment::standard();
        env.router = router;
        ViewEnvironment::set(&window, env);
        auto* layout = new QVBoxLayout(&window);
        page = new ChallengesPage(state);
        layout->addWidget(page);
        window.resize(900, 2600);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QDialog* openSheet() const
    {
        for (QDialog* dialog : window.findChildren<QDialog*>(QStringLiteral("badgeSheetDialog")))
            if (dialog->isVisible())
                return dialog;
        return nullptr;
    }

    template <typename T = QAbstractButton>
    T* find(QObject* in, const QString& name) const
    {
        return in->findChild<T*>(name);
    }

    std::shared_ptr<RecordingRouter> router = std::make_shared<RecordingRouter>();
    std::shared_ptr<ChallengesScreenState> state;
    QWidget window;
    ChallengesPage* page = nullptr;
};

TEST_F(BadgesInPage, ACellOpensTheSheetAndDoneClosesIt)
{
    QAbstractButton* cell = find(page, QStringLiteral("badgeCell-dist-1km"));
    ASSERT_TRUE(cell);
    QTest::mouseClick(cell, Qt::LeftButton);
    EXPECT_EQ(state->sheetBadge(), QStringLiteral("dist-1km"));
    ASSERT_TRUE(test::eventually([&] { return openSheet() != nullptr; }));
    QAbstractButton* done = find(openSheet(), QStringLiteral("badgeSheetDone"));
    ASSERT_TRUE(done);
    QTest::mouseClick(done, Qt::LeftButton);
    ASSERT_TRUE(test::eventually([&] { return !openSheet(); }));
    EXPECT_FALSE(state->sheetBadge());
    EXPECT_TRUE(router->routes().empty());
}

TEST_F(BadgesInPage, ShareClosesTheSheetThenRoutesTheBadgesCard)
{
    state->openBadge(QStringLiteral("dist-1km"));
    ASSERT_TRUE(test::eventually([&] { return openSheet() != nullptr; }));
    QAbstractButton* share = find(openSheet(), QStringLiteral("badgeSheetShare"));
    ASSERT_TRUE(share);
    QTest::mouseClick(share, Qt::LeftButton);
    ASSERT_TRUE(test::eventually([&] { return !openSheet(); }));
    ASSERT_EQ(router->routes().size(), 1u);
    EXPECT_EQ(router->routes().front(), Route::shareSheet(ShareCardType::badge(QStringLiteral("dist-1km"))));
    EXPECT_FALSE(state->sheetBadge());
}

TEST_F(BadgesInPage, TheToastsViewOpensItsBadge)
{
    const auto& progress = state->badgeProgress();
    const auto earned = std::find_if(progress.begin(), progress.end(), [](const BadgeProgress& p) { return p.isEarned(); });
    ASSERT_NE(earned, progress.end());
    state->setToast(BadgeToastModel { { *earned }, 1, 2 });
    BadgeToast* toast = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        toast = page->findChild<BadgeToast*>(QStringLiteral("badgeToast"));
        return toast && toast->isVisible();
    }));
    QTest::mouseClick(find(toast, QStringLiteral("badgeToastView")), Qt::LeftButton);
    EXPECT_FALSE(state->toast());
    EXPECT_EQ(state->sheetBadge(), earned->id);
    ASSERT_TRUE(test::eventually([&] { return openSheet() != nullptr; }));
}

// A stamp earned on the month tab: the toast comes, then the page is made
// again for the done month. The toast stays above the new content, where a
// click on it lands, and its pixels are the toast's own.
TEST_F(BadgesInPage, TheToastStaysAboveThePageMadeAgain)
{
    state->setTab(ChallengesTab::month);
    const auto& progress = state->badgeProgress();
    const auto earned = std::find_if(progress.begin(), progress.end(), [](const BadgeProgress& p) { return p.isEarned(); });
    ASSERT_NE(earned, progress.end());
    state->setToast(BadgeToastModel { { *earned }, 1, 2 });
    BadgeToast* toast = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        toast = page->findChild<BadgeToast*>(QStringLiteral("badgeToast"));
        return toast && toast->isVisible();
    }));
    // The month's model changes as the stamp is earned: the segment is made again.
    ASSERT_TRUE(state->page());
    ChallengesPageModel changed = *state->page();
    ASSERT_TRUE(changed.hero());
    state->setPage(std::nullopt);
    state->setPage(changed);
    QApplication::processEvents();
    const int margin = int(BadgeToast::shadowMargin);
    const QRect card = toast->geometry().adjusted(margin, margin, -margin, -margin);
    for (const QPoint at : { card.center(), card.topLeft() + QPoint(24, card.height() / 2),
             card.topRight() + QPoint(-24, card.height() / 2) }) {
        QWidget* hit = page->childAt(at);
        ASSERT_TRUE(hit) << at.x() << "," << at.y();
        EXPECT_TRUE(hit == toast || toast->isAncestorOf(hit)) << hit->metaObject()->className() << " "
                                                             << hit->objectName().toStdString();
    }
    // Drawn: the page's pixels there are the toast's.
    const QImage shown = page->grab(card).toImage();
    const QImage own = toast->grab(card.translated(-toast->pos())).toImage();
    ASSERT_EQ(shown.size(), own.size());
    int same = 0;
    for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x)
            same += shown.pixel(x, y) == own.pixel(x, y);
    EXPECT_GT(same, own.width() * own.height() * 9 / 10);
}

TEST(BadgeSheetOverTheWindow, WaitsForThePageToBeShownThenOpensModalAndCentredOverItsWindow)
{
    const std::shared_ptr<ChallengesScreenState> state = ChallengeFixtures::make(ChallengeFixtures::Sample::progress,
        UIFixtures::standard(), Localizer::defaults(), true, ChallengeNotificationAuthorization::authorized, true,
        std::nullopt, ChallengeFixtures::BadgeSample::typical);
    state->setTab(ChallengesTab::badges);
    QWidget window;
    ViewEnvironment::set(&window, ViewEnvironment::standard());
    auto* layout = new QVBoxLayout(&window);
    window.setGeometry(40, 30, 720, 560);

    // The window builds its page apart and puts it in place afterwards; the
    // badge is asked for in between.
    auto* page = new ChallengesPage(state);
    state->openBadge(QStringLiteral("dist-1km"));
    const auto shownSheets = [] {
        std::vector<QDialog*> shown;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(top);
                dialog && dialog->objectName() == QStringLiteral("badgeSheetDialog") && dialog->isVisible())
                shown.push_back(dialog);
        return shown;
    };
    QCoreApplication::processEvents();
    EXPECT_TRUE(shownSheets().empty()) << "no sheet before the page is on the screen";

    layout->addWidget(page);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(test::eventually([&] { return shownSheets().size() == 1; }));
    QDialog* sheet = shownSheets().front();
    EXPECT_EQ(sheet->parentWidget(), &window);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(test::eventually([&] { return std::abs(sheet->geometry().center().x() - window.geometry().center().x()) <= 2; }));
    EXPECT_TRUE(window.geometry().intersects(sheet->geometry()));

    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_TRUE(test::eventually([&] { return shownSheets().empty(); }));
    EXPECT_FALSE(state->sheetBadge());
}

// The share sheet's card of a badge comes from the challenges provider: an
// earned badge's card at the format's size, none for a locked badge.
TEST_F(BadgesInPage, TheProviderDrawsTheCardOfAnEarnedBadgeOnly)
{
    ChallengesSurfaces provider { ChallengesHandle(state) };
    const ShareCardContext context(Calendar(), Locale(QStringLiteral("en_US")), Units::metric, {});
    const auto& progress = state->badgeProgress();
    const auto earned = std::find_if(progress.begin(), progress.end(), [](const BadgeProgress& p) { return p.isEarned(); });
    const auto locked = std::find_if(progress.begin(), progress.end(), [](const BadgeProgress& p) { return !p.isEarned(); });
    ASSERT_NE(earned, progress.end());
    ASSERT_NE(locked, progress.end());
    const auto story = provider.badgeCard(earned->id, context, CardAppearance::dark, ShareCardFormat::story);
    ASSERT_TRUE(story);
    EXPECT_EQ(story->size(), QSize(1080, 1920));
    EXPECT_FALSE(provider.badgeCard(locked->id, context, CardAppearance::dark, ShareCardFormat::square));
    EXPECT_FALSE(provider.badgeCard(QStringLiteral("no-such-badge"), context, CardAppearance::light, ShareCardFormat::square));
}

} // namespace
} // namespace stridelog
