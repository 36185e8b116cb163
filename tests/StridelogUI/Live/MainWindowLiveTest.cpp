// The main window on a real X display, driven by clicks: the sidebar's
// entries and pinned buttons, the day navigation in the header, and the
// place written to the window's file as the user moves.
#include "StridelogUI/MainWindow/MainWindow.h"
#include "StridelogUI/MainWindow/ToolbarControls.h"
#include "StridelogUI/Navigation/MainWindowState.h"
#include "StridelogUI/PageKit/StageScroll.h"
#include "StridelogUI/PageKit/StageRows.h"
#include "StridelogUI/Render/UIFixtures.h"
#include "StridelogUI/Render/WindowFixtures.h"
#include "StridelogUI/Settings/SettingsActions.h"
#include "StridelogUI/Settings/SettingsModel.h"
#include "StridelogUI/Settings/SettingsView.h"
#include "StridelogUI/Sidebar/StageSidebarList.h"

#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogFeatures/LiveState/WindowLiveFeed.h"
#include "StridelogFeatures/Settings/PauseSchedule.h"
#include "StridelogFeatures/Settings/SettingsStore.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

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

// About's journey sentence says the lifetime distance the live snapshot
// has now, while the page is shown: it once kept the distance of the moment
// Settings opened ("2.4 ft so far" beside a Lifetime page at 5.65 ft).
TEST(MainWindowLive, AboutsJourneyFollowsTheLiveLifetime)
{
    const UIFixtures fixtures = UIFixtures::standard();
    LiveSnapshot snapshot = fixtures.live.typical;
    snapshot.lifetime.distanceM = 1000;
    const std::unique_ptr<LiveState> live = fixtures.liveState(snapshot, PausePlan::notPaused(), MenuBarChoice::distance);
    WindowLiveFeed feed(live.get(), std::make_shared<FixedClock>(), Duration::seconds(1), WindowLiveFeed::timerSleep());
    auto store = std::make_shared<InMemorySettingsStore>();
    auto actions = std::make_shared<RecordingSettingsActions>(LoginItemStatus::notRegistered,
        DiagnosticsConsent::shippedDefaults(), false, std::vector<DisplayRecord> {},
        AppVersion { QStringLiteral("1.0"), QStringLiteral("100") }, std::nullopt, std::nullopt);
    SettingsModel model(store, actions);
    QTemporaryDir folder;
    const std::shared_ptr<MainWindowState> state(MainWindowState::makeDefault());
    MainWindow::Inputs inputs { state, &feed,
        std::make_unique<FixedModelSource>(WindowFixtures::models(fixtures, WindowFixtureState::typical)),
        DayKey::fromString(QStringLiteral("2026-03-31")), nullptr, std::nullopt,
        SceneStorage(folder.filePath(QStringLiteral("windows.conf"))), {},
        [&](MainWindowState&, const std::optional<QString>& journey) -> QWidget* {
            SettingsPaneInputs pane;
            pane.model = &model;
            pane.live = live.get();
            pane.feed = &feed;
            pane.aboutJourney = journey;
            return new SettingsView(pane, Binding<SettingsPane>::stored(SettingsPane::about));
        } };
    MainWindow window(std::move(inputs));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 20000));
    feed.setCadence(WindowLiveCadence::live);
    QTRY_VERIFY_WITH_TIMEOUT(feed.snapshot().has_value(), 20000);
    state->openSettings(SettingsPane::about, false, false);
    window.content()->settle();
    const auto journey = [&]() -> QString {
        for (const TextView* text : window.findChildren<TextView*>(QStringLiteral("aboutJourney")))
            if (text->isVisible())
                return text->text();
        return QString();
    };
    QTRY_COMPARE_WITH_TIMEOUT(journey(), QStringLiteral("Counting since March 31, 1\u00A0km so far."), 20000);

    snapshot.lifetime.distanceM = 5400;
    live->receive(snapshot);
    QTRY_COMPARE_WITH_TIMEOUT(journey(), QStringLiteral("Counting since March 31, 5.4\u00A0km so far."), 20000);
}

} // namespace

namespace {

// The window as the screen shows it, once two reads in a row agree (a
// scroll repaints, and the scroll bar's look may still change).
QImage settledScreen(QWidget& window)
{
    QImage last;
    QImage now;
    const bool settled = QTest::qWaitFor([&] {
        now = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const bool same = !last.isNull() && now == last;
        last = now;
        return same;
    }, 20000);
    EXPECT_TRUE(settled) << "the window kept changing";
    return now;
}

int channelGap(QRgb a, QRgb b)
{
    return std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)) });
}

// How much of the content a row of `seen` shows over the background: 0
// the background alone, 1 the content whole. `whole` shows the same content
// rows unfaded at `wholeRow`; only pixels where content and background
// differ plainly count. Empty: too few such pixels in the row.
std::optional<double> shownShare(const QImage& seen, int seenRow, const QImage& whole, int wholeRow,
    const QImage& background, int left, int right)
{
    std::vector<double> shares;
    for (int x = left; x < right; ++x) {
        const QRgb b = background.pixel(x, seenRow);
        const QRgb c = whole.pixel(x, wholeRow);
        // The background behind both rows is the same.
        if (channelGap(b, c) < 30 || channelGap(b, background.pixel(x, wholeRow)) > 6)
            continue;
        const QRgb s = seen.pixel(x, seenRow);
        // The channel that tells content from background best.
        const int dr = qRed(c) - qRed(b), dg = qGreen(c) - qGreen(b), db = qBlue(c) - qBlue(b);
        const int ar = std::abs(dr), ag = std::abs(dg), ab = std::abs(db);
        if (ar >= ag && ar >= ab)
            shares.push_back(double(qRed(s) - qRed(b)) / dr);
        else if (ag >= ab)
            shares.push_back(double(qGreen(s) - qGreen(b)) / dg);
        else
            shares.push_back(double(qBlue(s) - qBlue(b)) / db);
    }
    if (shares.size() < 4)
        return std::nullopt;
    std::nth_element(shares.begin(), shares.begin() + shares.size() / 2, shares.end());
    return shares[shares.size() / 2];
}

QScrollArea* dataScroll(const QWidget& window)
{
    // StageScroll has no meta-object of its own: findChildren<StageScroll*>
    // would answer every widget.
    for (QWidget* child : window.findChildren<QWidget*>())
        if (auto* scroll = dynamic_cast<StageScroll*>(child); scroll && scroll->isVisible() && scroll->scrollArea() && scroll->content()
            && scroll->content()->objectName() == QLatin1String("dataColumnHost"))
            return scroll->scrollArea();
    return nullptr;
}

} // namespace

// A data screen scrolled under the title strip: the content shows from the
// strip's lower edge, fading in over the first 16 points below it, whole
// further down and down to the window's bottom edge.
TEST(MainWindowLive, ContentScrolledUnderTheTitleStripFadesInBelowIt)
{
    LiveWindow live;
    // Low enough that the screen has something to scroll.
    live.window->setMinimumSize(0, 0);
    live.window->resize(MainWindow::minimumWindowSize.width(), 240);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(live.window.get(), 20000));
    // (QTRY_ macros end a GoogleTest case silently when they time out.)
    QScrollArea* area = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (area = dataScroll(*live.window)) != nullptr; }, 20000));
    QScrollBar* bar = area->verticalScrollBar();
    constexpr int shift = 40;
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 2 * shift; }, 20000))
        << "nothing to scroll: " << bar->maximum() << " in a window " << live.window->height() << " high";
    QWidget* viewport = area->viewport();
    const auto* strip = live.window->findChild<QWidget*>(QStringLiteral("windowTitleStrip"));
    ASSERT_NE(strip, nullptr);
    const int top = viewport->mapTo(live.window.get(), QPoint(0, 0)).y();
    EXPECT_EQ(top, strip->mapTo(live.window.get(), QPoint(0, strip->height())).y());
    const int height = viewport->height();
    const int left = viewport->mapTo(live.window.get(), QPoint(0, 0)).x();
    // Clear of the scroll bar.
    const int right = left + viewport->width() - 24;

    area->widget()->hide();
    const QImage background = settledScreen(*live.window);
    area->widget()->show();
    const int offset = bar->maximum() / 2 - shift;
    bar->setValue(offset);
    const QImage before = settledScreen(*live.window);
    bar->setValue(offset + shift);
    ASSERT_EQ(bar->value(), offset + shift);
    const QImage after = settledScreen(*live.window);
    if (const QByteArray folder = qgetenv("STRIDELOG_TEST_IMAGES"); !folder.isEmpty())
        after.save(QString::fromLocal8Bit(folder) + QStringLiteral("/main-window-title-strip-fade.png"));

    // Content rows that show whole in `before` pass under the strip in
    // `after`: over the fade the share grows with the distance from the strip.
    const double fade = MainWindow::titleStripFade;
    int measured = 0;
    for (int row = 0; row < int(fade); ++row) {
        const std::optional<double> share
            = shownShare(after, top + row, before, top + row + shift, background, left, right);
        if (!share)
            continue;
        ++measured;
        EXPECT_NEAR(*share, (row + 0.5) / fade, 0.08) << "row " << row << " below the strip";
    }
    EXPECT_GE(measured, 4) << "too few rows with content to tell";
    for (const int row : { int(fade) + 2, int(fade) + 10, shift / 2 }) {
        if (const std::optional<double> share
            = shownShare(after, top + row, before, top + row + shift, background, left, right)) {
            EXPECT_NEAR(*share, 1.0, 0.1) << "row " << row << " below the strip";
        }
    }
    // Nothing of the content shows over the strip.
    EXPECT_EQ(after.copy(left, 0, right - left, top), before.copy(left, 0, right - left, top));
    // The bottom edge does not fade: the last rows show whole. Which
    // offsets bring content there is the page's affair; the first that does
    // is compared with a view scrolled half a viewport further.
    const int half = height / 2;
    int bottomMeasured = 0;
    for (int value = 0; value + half <= bar->maximum() && bottomMeasured < 2; value += 6) {
        bar->setValue(value);
        const QImage seen = settledScreen(*live.window);
        bar->setValue(value + half);
        const QImage whole = settledScreen(*live.window);
        for (int row = height - 6; row < height; ++row) {
            if (const std::optional<double> share
                = shownShare(seen, top + row, whole, top + row - half, background, left, right)) {
                ++bottomMeasured;
                EXPECT_NEAR(*share, 1.0, 0.1) << "row " << height - row << " above the bottom";
            }
        }
    }
    EXPECT_GE(bottomMeasured, 2) << "too few rows with content to tell at the bottom";
}
