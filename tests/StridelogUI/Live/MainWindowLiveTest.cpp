// The main window on a real X display, driven by clicks: the sidebar's
// entries and pinned buttons, the day navigation in the header, and the
// place written to the window's file as the user moves.
#include "StridelogUI/MainWindow/MainWindow.h"
#include "StridelogUI/MainWindow/ToolbarControls.h"
#include "StridelogUI/Navigation/MainWindowState.h"
#include "StridelogUI/Render/UIFixtures.h"
#include "StridelogUI/Render/WindowFixtures.h"
#include "StridelogUI/Sidebar/StageSidebarList.h"

#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogFeatures/LiveState/WindowLiveFeed.h"
#include "StridelogFeatures/Settings/PauseSchedule.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

struct LiveWindow {
    QTemporaryDir folder;
    std::shared_ptr<MainWindowState> state { MainWindowState::makeDefault() };
    std::unique_ptr<MainWindow> window;

    LiveWindow()
    {
        const UIFixtures fixtures = UIFixtures::standard();
        MainWindow::Inputs inputs { state, nullptr,
            std::make_unique<FixedModelSource>(WindowFixtures::models(fixtures, WindowFixtureState::typical)),
            fixtures.window.lifetime.trackingSince, nullptr, std::nullopt,
            SceneStorage(folder.filePath(QStringLiteral("windows.conf"))), {} };
        window = std::make_unique<MainWindow>(std::move(inputs));
        window->show();
        window->activateWindow();
    }

    SceneStorage storage() const { return SceneStorage(folder.filePath(QStringLiteral("windows.conf"))); }

    QListWidget* list() const
    {
        auto* list = window->content()->sidebar()->findChild<QListWidget*>();
        return list && list->isVisible() ? list : nullptr;
    }

    void clickRow(DeepLink::Tab tab) const
    {
        const std::vector<DeepLink::Tab>& tabs = window->content()->sidebar()->tabs();
        const auto at = std::find(tabs.begin(), tabs.end(), tab);
        ASSERT_NE(at, tabs.end());
        QListWidget* rows = list();
        ASSERT_NE(rows, nullptr);
        const QRect rect = rows->visualItemRect(rows->item(int(at - tabs.begin())));
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rect.center());
    }

    template <typename T = QAbstractButton>
    T* visible(const QString& name) const
    {
        for (T* widget : window->findChildren<T*>(name))
            if (widget->isVisible())
                return widget;
        return nullptr;
    }
};

TEST(MainWindowLive, SidebarClicksNavigateAndAreRemembered)
{
    LiveWindow live;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(live.window.get(), 20000));
    ASSERT_NE(live.list(), nullptr);

    live.clickRow(DeepLink::Tab::history);
    QTRY_COMPARE_WITH_TIMEOUT(live.state->destination(), Destination::tab(DeepLink::Tab::history), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(live.window->windowTitle(), QStringLiteral("History"), 20000);
    EXPECT_EQ(live.storage().text(SceneStorage::destinationKey), QStringLiteral("history"));

    QTRY_VERIFY_WITH_TIMEOUT(live.visible(QStringLiteral("sidebarSettings")) != nullptr, 20000);
    QTest::mouseClick(live.visible(QStringLiteral("sidebarSettings")), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(live.state->destination(), Destination::settings(), 20000);
    EXPECT_EQ(live.storage().text(SceneStorage::destinationKey), QStringLiteral("settings"));
    // No data entry is selected while a page shows; the list comes back
    // rebuilt without a selection.
    QTRY_VERIFY_WITH_TIMEOUT(live.list() && live.list()->selectedItems().isEmpty(), 20000);

    live.clickRow(DeepLink::Tab::today);
    QTRY_COMPARE_WITH_TIMEOUT(live.state->destination(), Destination::tab(DeepLink::Tab::today), 20000);
    EXPECT_EQ(live.storage().text(SceneStorage::destinationKey), QStringLiteral("today"));
}

TEST(MainWindowLive, DayNavigationClicksMoveTheShownDay)
{
    LiveWindow live;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(live.window.get(), 20000));
    QTRY_VERIFY_WITH_TIMEOUT(live.visible(QStringLiteral("previousDayButton")) != nullptr, 20000);
    EXPECT_FALSE(live.visible(QStringLiteral("nextDayButton"))->isEnabled());

    QTest::mouseClick(live.visible(QStringLiteral("previousDayButton")), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(live.state->dayAnchor(), DayKey::fromString(QStringLiteral("2026-10-14")), 20000);
    // The header is built again for the new day: forward is possible now.
    QTRY_VERIFY_WITH_TIMEOUT(live.visible(QStringLiteral("nextDayButton")) != nullptr
            && live.visible(QStringLiteral("nextDayButton"))->isEnabled(),
        20000);
    QTest::mouseClick(live.visible(QStringLiteral("nextDayButton")), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(live.state->dayAnchor(), std::optional<DayKey>(), 20000);
}

class FixedClock final : public TimeSource {
public:
    Instant now() const override { return UIFixtures::standard().now; }
    Duration uptime() const override { return Duration(); }
};

// The window's feed runs live only while the window is shown and active, and
// the sidebar shows the snapshot's values.
// The shell's cadence reader sets the feed live while the window is in
// front; the window's sidebar then shows today's live figures.
TEST(MainWindowLive, ALiveFeedReachesTheSidebar)
{
    const UIFixtures fixtures = UIFixtures::standard();
    const std::unique_ptr<LiveState> live
        = fixtures.liveState(fixtures.live.typical, PausePlan::notPaused(), MenuBarChoice::distance);
    WindowLiveFeed feed(live.get(), std::make_shared<FixedClock>(), Duration::seconds(1), WindowLiveFeed::timerSleep());
    QTemporaryDir folder;
    const std::shared_ptr<MainWindowState> state(MainWindowState::makeDefault());
    MainWindow::Inputs inputs { state, &feed,
        std::make_unique<FixedModelSource>(WindowFixtures::models(fixtures, WindowFixtureState::typical)),
        std::nullopt, nullptr, std::nullopt, SceneStorage(folder.filePath(QStringLiteral("windows.conf"))), {} };
    MainWindow window(std::move(inputs));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 20000));
    feed.setCadence(WindowLiveCadence::live);
    QTRY_VERIFY_WITH_TIMEOUT(window.content()->sidebar()->model().today.has_value(), 20000);
}

} // namespace
