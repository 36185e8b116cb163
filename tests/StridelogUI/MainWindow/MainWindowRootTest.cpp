// The window root: where it was is remembered in a real settings file and
// restored in a new window (as after a relaunch); nothing is written before
// the user navigates; the sidebar's values; the About pane's sentence; the
// heat map's day sheet.
#include "StridelogUI/HeatMap/HeatMapImage.h"
#include "StridelogUI/MainWindow/MainWindow.h"
#include "StridelogUI/Feedback/FeedbackSurface.h"
#include "StridelogUI/Navigation/MainWindowState.h"
#include "StridelogUI/Render/UIFixtures.h"
#include "StridelogUI/Render/WindowFixtures.h"
#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogFeatures/Settings/PauseSchedule.h"

#include "MainWindow/FakeWindowProviders.h"
#include "TestSupport/QtPrinters.h"

#include <QBackingStore>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "StridelogUI/Settings/AboutPane.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace stridelog;

namespace {

// Runs real main windows over a scene file in a temporary folder and checks what passes between
// the window, its MainWindowState and the stored texts. WindowUnderTest puts the parts together
// and adds the fake providers before a test calls show(); the test then moves the state and reads
// the file, the sidebar or the content. A relaunch is played by a second window over the same
// file. The journey sentence is tested through static functions, with no window at all.
const UIFixtures& rootFixtures()
{
    static const UIFixtures set = UIFixtures::standard();
    return set;
}

// Keeps apart whether a provider exists and whether it is on, because a restored tab or pane
// depends on both. The default has no providers.
struct RootProviders {
    bool keyboard = false;
    std::optional<bool> challenges; // present, enabled or not
    std::optional<bool> leaderboard; // present, available or not
};

// A window over a scene file in a temporary folder, with the providers.
struct WindowUnderTest {
    // Shared with the window. Declared before it, so the window is destroyed while this reference
    // still holds the state.
    std::shared_ptr<MainWindowState> state { MainWindowState::makeDefault() };
    std::unique_ptr<MainWindow> window;
    // Not owned: the source belongs to the window, and the pointer serves to count appearances for
    // as long as the window lives.
    FixedModelSource* models = nullptr;

    WindowUnderTest(const QString& file, const RootProviders& providers = {},
        std::shared_ptr<FeedbackSurface> feedback = nullptr)
    {
        auto source = std::make_unique<FixedModelSource>(WindowFixtures::models(rootFixtures(), WindowFixtureState::typical));
        // Taken before the source is moved into the inputs, after which the local pointer is
        // empty.
        models = source.get();
        MainWindow::Inputs inputs { state, nullptr, std::move(source), rootFixtures().window.lifetime.trackingSince,
            std::move(feedback), std::nullopt, SceneStorage(file), {} };
        window = std::make_unique<MainWindow>(std::move(inputs));
        // The providers go in after the window is constructed and before a test shows it, so a
        // restored destination is judged against them by the time it is read.
        ViewEnvironment::modify(window.get(), [&providers](ViewEnvironment& env) {
            if (providers.keyboard)
                env.keyboardUI = std::make_shared<uitest::FakeKeyboardUI>();
            if (providers.challenges) {
                auto challenges = std::make_shared<uitest::FakeChallengesUI>();
                challenges->enabled = *providers.challenges;
                env.challengesUI = challenges;
            }
            if (providers.leaderboard) {
                auto leaderboard = std::make_shared<uitest::FakeLeaderboardUI>();
                leaderboard->available = *providers.leaderboard;
                env.leaderboardUI = leaderboard;
            }
        });
    }
};

TEST(MainWindowRoot, FirstWindowWritesNothingUntilTheUserNavigates)
{
    QTemporaryDir folder;
    // Names a file that does not exist yet, so its later existence proves a write.
    const QString file = folder.filePath(QStringLiteral("windows.conf"));
    WindowUnderTest test(file);
    test.window->show();
    EXPECT_EQ(test.models->appearances(), 1);
    EXPECT_EQ(test.state->destination(), Destination::tab(DeepLink::Tab::today));
    EXPECT_EQ(test.state->settingsTab(), SettingsPane::general);
    // Showing the window and settling on its defaults is not navigation, so it must not create the
    // file.
    EXPECT_FALSE(QFile::exists(file));

    test.state->openSettings(SettingsPane::privacy, false, false);
    // A second storage over the same path, so the texts come from what the window wrote and not
    // from its memory. The same object also has to see the later change to lifetime.
    const SceneStorage storage(file);
    EXPECT_EQ(storage.text(SceneStorage::destinationKey), QStringLiteral("settings"));
    EXPECT_EQ(storage.text(SceneStorage::settingsTabKey), QStringLiteral("privacy"));
    EXPECT_EQ(test.window->windowTitle(), QStringLiteral("Settings"));
    test.state->setDestination(Destination::tab(DeepLink::Tab::lifetime));
    EXPECT_EQ(storage.text(SceneStorage::destinationKey), QStringLiteral("lifetime"));
    test.window->hide();
    EXPECT_EQ(test.models->disappearances(), 1);
}

// A closed window leaves behind no image of its own (its whole size in
// pixels): the program stays open in the tray for the rest of the session.
// The heat map's last pictures stay, so the next opening draws them at once.
TEST(MainWindowRoot, ClosingGivesBackTheWindowImageAndKeepsTheHeatMapPictures)
{
    QTemporaryDir folder;
    WindowUnderTest test(folder.filePath(QStringLiteral("windows.conf")));
    test.window->show();
    std::vector<std::uint16_t> cells(HeatGrid::cellCount, 0);
    // One cell with a count gives the heat map something to draw.
    cells[100] = 40;
    HeatRasterCache& cache = HeatRasterCache::shared();
    ASSERT_FALSE(cache.image(cells, HeatLayer::movement, false, ContrastLevel::normal).isNull());
    const std::size_t kept = cache.size();
    // The cache is shared by the whole process and may hold pictures from other tests, so the
    // count is compared with itself later and not with 1.
    ASSERT_GE(kept, 1u);

    // The window's image gets its size by being shown and painted, so both have to happen before
    // it can be measured.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(test.window.get()));
    test.window->repaint();
    // Without an image here, the empty size after closing would prove nothing.
    ASSERT_FALSE(test.window->backingStore()->size().isEmpty());

    test.window->close();
    EXPECT_EQ(cache.size(), kept);
    EXPECT_TRUE(test.window->backingStore()->size().isEmpty()) << "the window's image goes too";
    // Emptied, not unset: an X11 image measures in 16 bits, and the unset
    // size (-1 x -1) asked the X server for a 65535 x 65535 image.
    EXPECT_EQ(test.window->backingStore()->size(), QSize(0, 0));
    EXPECT_EQ(test.models->disappearances(), 1);

    // Shown again, it draws at its full size.
    test.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(test.window.get()));
    test.window->repaint();
    EXPECT_EQ(test.window->backingStore()->size(), test.window->size());
}

// What a new window (as in a relaunched application) shows for what the
// last one left in the file.
struct RestoreRow {
    const char* name;
    // The raw texts as the file holds them. An empty pane text leaves the pane at General unless
    // the destination names another.
    const char* storedDestination;
    const char* storedPane;
    RootProviders providers;
    // A tab opened before the window shows, which must win over the stored destination.
    std::optional<DeepLink::Tab> routeBeforeShow;
    Destination destination;
    SettingsPane pane;
};

class MainWindowRestore : public testing::TestWithParam<RestoreRow> { };

// The stored texts are written directly, so a row can hold values that no window would write, such
// as "sideways". The earlier window is gone before the new one is made, and the file is all that
// links them.
TEST_P(MainWindowRestore, ANewWindowReturnsWhereTheLastOneWas)
{
    const RestoreRow& row = GetParam();
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("windows.conf"));
    {
        // The earlier run, through its own window.
        WindowUnderTest earlier(file);
        SceneStorage(file).setText(SceneStorage::destinationKey, QString::fromUtf8(row.storedDestination));
        SceneStorage(file).setText(SceneStorage::settingsTabKey, QString::fromUtf8(row.storedPane));
    }
    WindowUnderTest relaunched(file, row.providers);
    if (row.routeBeforeShow)
        relaunched.state->openTab(*row.routeBeforeShow, row.providers.keyboard, row.providers.challenges.value_or(false));
    relaunched.window->show();
    EXPECT_EQ(relaunched.state->destination(), row.destination) << relaunched.state->destination().rawValue().toStdString();
    EXPECT_EQ(relaunched.state->settingsTab(), row.pane);
}

// Destination and pane are restored separately: with the leaderboard unavailable, Widgets stays
// and just the pane falls back to General. The stored text "about" opens Settings and sets the
// About pane although no pane is stored. A keyboard tab and pane without a provider fall back to
// Today and General, and so do texts that are not recognised. In the last row the stored history
// gives way to the scroll tab opened first.
INSTANTIATE_TEST_SUITE_P(Stored, MainWindowRestore,
    testing::Values(RestoreRow { "dataTab", "history", "", {}, std::nullopt, Destination::tab(DeepLink::Tab::history),
                        SettingsPane::general },
        RestoreRow { "aboutOpensSettingsOnAbout", "about", "", {}, std::nullopt, Destination::settings(),
            SettingsPane::about },
        RestoreRow { "settingsOnItsPane", "settings", "privacy", {}, std::nullopt, Destination::settings(),
            SettingsPane::privacy },
        RestoreRow { "keyboardNoLongerOffered", "keyboard", "keyboard", {}, std::nullopt,
            Destination::tab(DeepLink::Tab::today), SettingsPane::general },
        RestoreRow { "keyboardOffered", "keyboard", "keyboard", { true, std::nullopt, std::nullopt }, std::nullopt,
            Destination::tab(DeepLink::Tab::keyboard), SettingsPane::keyboard },
        RestoreRow { "challengesOff", "challenges", "", { false, false, std::nullopt }, std::nullopt,
            Destination::tab(DeepLink::Tab::today), SettingsPane::general },
        RestoreRow { "challengesOn", "challenges", "", { false, true, std::nullopt }, std::nullopt,
            Destination::tab(DeepLink::Tab::challenges), SettingsPane::general },
        RestoreRow { "leaderboardPaneUnavailable", "widgets", "leaderboard", { false, std::nullopt, false },
            std::nullopt, Destination::widgets(), SettingsPane::general },
        RestoreRow { "leaderboardPaneAvailable", "feedback", "leaderboard", { false, std::nullopt, true },
            std::nullopt, Destination::feedback(), SettingsPane::leaderboard },
        RestoreRow { "unrecognised", "sideways", "nowhere", {}, std::nullopt, Destination::tab(DeepLink::Tab::today),
            SettingsPane::general },
        RestoreRow { "routeBeforeTheWindowShows", "history", "", {}, DeepLink::Tab::scroll,
            Destination::tab(DeepLink::Tab::scroll), SettingsPane::general }),
    [](const testing::TestParamInfo<RestoreRow>& info) { return info.param.name; });

// A feedback surface whose values the test sets. Its page carries the conversation in its name,
// which shows what the window passed on.
class CountingFeedback final : public FeedbackSurface {
public:
    FeedbackAvailability availability() const override { return availability_; }
    int64_t unreadReplies() const override { return unread_; }
    QWidget* page(const std::optional<QString>& conversation) override
    {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("feedbackPage-") + conversation.value_or(QStringLiteral("none")));
        return page;
    }
    void showPrivacyOptions(const QString&) override { }
    // Stores both values before the signal, so a listener that reads them in response gets the new
    // pair and not a mixture.
    void set(FeedbackAvailability availability, int64_t unread)
    {
        availability_ = availability;
        unread_ = unread;
        Q_EMIT unreadRepliesChanged();
    }

private:
    FeedbackAvailability availability_ = FeedbackAvailability::ready;
    int64_t unread_ = 0;
};

// The badge is a short text for the eye, while the unread count beside it stays exact. 150 gives
// "99+" and 150; 3 with feedback not running gives no badge but still 3.
TEST(MainWindowRoot, SidebarBadgeFollowsTheFeedbackSurface)
{
    QTemporaryDir folder;
    auto feedback = std::make_shared<CountingFeedback>();
    WindowUnderTest test(folder.filePath(QStringLiteral("windows.conf")), {}, feedback);
    EXPECT_EQ(test.window->sidebarModel().feedbackBadge, std::nullopt);
    feedback->set(FeedbackAvailability::ready, 150);
    // Read straight after the signal with no settle(), so the sidebar has to follow at once.
    EXPECT_EQ(test.window->content()->sidebar()->model().feedbackBadge, QStringLiteral("99+"));
    EXPECT_EQ(test.window->content()->sidebar()->model().feedbackUnread, 150);
    feedback->set(FeedbackAvailability::notRunning, 3);
    EXPECT_EQ(test.window->content()->sidebar()->model().feedbackBadge, std::nullopt);
    EXPECT_EQ(test.window->content()->sidebar()->model().feedbackUnread, 3);
}

TEST(MainWindowRoot, PagesComeFromTheFeedbackSurfaceAndTheSettingsSlot)
{
    QTemporaryDir folder;
    auto feedback = std::make_shared<CountingFeedback>();
    auto state = std::shared_ptr<MainWindowState>(MainWindowState::makeDefault());
    // Starts as a text, so finding none at the end proves that the settings slot ran and was given
    // no journey.
    std::optional<QString> journeySeen = QStringLiteral("unset");
    MainWindowState* stateSeen = nullptr;
    // Filled in by hand because WindowUnderTest offers neither a conversation nor a settings slot.
    MainWindow::Inputs inputs { state, nullptr,
        std::make_unique<FixedModelSource>(WindowFixtures::models(rootFixtures(), WindowFixtureState::typical)),
        std::nullopt, feedback, QStringLiteral("c42"), SceneStorage(folder.filePath(QStringLiteral("w.conf"))), {},
        [&](MainWindowState& window, const std::optional<QString>& journey) -> QWidget* {
            stateSeen = &window;
            journeySeen = journey;
            auto* page = new QWidget;
            page->setObjectName(QStringLiteral("settingsPage"));
            return page;
        } };
    MainWindow window(std::move(inputs));
    state->openFeedback();
    window.content()->settle();
    // The name ends in the conversation from the inputs, so it has passed through the window to
    // the surface's page.
    EXPECT_NE(window.content()->findChild<QWidget*>(QStringLiteral("feedbackPage-c42")), nullptr);
    state->openSettings(SettingsPane::about, false, false);
    window.content()->settle();
    EXPECT_NE(window.content()->findChild<QWidget*>(QStringLiteral("settingsPage")), nullptr);
    EXPECT_EQ(stateSeen, state.get());
    // No feed: no snapshot, so no journey.
    EXPECT_EQ(journeySeen, std::nullopt);
    // Widgets has no page yet: the placeholder.
    state->openWidgets();
    window.content()->settle();
    EXPECT_NE(window.content()->findChild<QWidget*>(QStringLiteral("placeholderScreen")), nullptr);
}

TEST(MainWindowRoot, JourneySentenceNeedsAFirstDayAndADistance)
{
    LiveSnapshot snapshot = rootFixtures().live.typical;
    // Fixed here so that the sentence has a distance whatever the fixture holds; the same snapshot
    // is set to zero at the end.
    snapshot.lifetime.distanceM = 412816;
    const std::unique_ptr<LiveState> live = rootFixtures().liveState(snapshot, PausePlan::notPaused(), MenuBarChoice::distance);
    const Localizer localizer = Localizer::defaults();
    const std::optional<DayKey> since = DayKey::fromString(QStringLiteral("2026-03-31"));
    const std::optional<QString> sentence = MainWindow::aboutJourney(since, snapshot, *live, localizer);
    ASSERT_TRUE(sentence.has_value());
    EXPECT_TRUE(sentence->startsWith(QStringLiteral("Counting since March 31, "))) << sentence->toStdString();
    // The space between number and unit is a non-breaking one, which keeps the two on one line.
    EXPECT_TRUE(sentence->contains(QChar(0x00A0))) << sentence->toStdString();
    EXPECT_TRUE(sentence->endsWith(QStringLiteral(" so far."))) << sentence->toStdString();

    EXPECT_EQ(MainWindow::aboutJourney(std::nullopt, snapshot, *live, localizer), std::nullopt);
    EXPECT_EQ(MainWindow::aboutJourney(since, std::nullopt, *live, localizer), std::nullopt);
    // A malformed first day (the empty key a missing one leaves) gives no
    // sentence; it once read "Counting since November 30, …".
    EXPECT_EQ(MainWindow::aboutJourney(DayKey(), snapshot, *live, localizer), std::nullopt);
    // The function beneath refuses the empty key too, so a caller that does not go through the
    // window gets the same answer.
    EXPECT_EQ(AboutPane::journeyText(DayKey(), 412816, live->units(), live->locale(), live->calendar(), localizer),
        std::nullopt);
    // A distance of zero gives no sentence even with a valid first day.
    snapshot.lifetime.distanceM = 0;
    EXPECT_EQ(MainWindow::aboutJourney(since, snapshot, *live, localizer), std::nullopt);
}

// The sentence names the first day by day and month alone, whatever its
// year, in the order the locale writes them.
TEST(MainWindowRoot, JourneySentenceNamesDayAndMonthOnly)
{
    const Calendar calendar(*TimeZone::fromIdentifier(QStringLiteral("Europe/Berlin")));
    const Locale english(QStringLiteral("en_US"));
    const Locale german(QStringLiteral("de_DE"));
    // The distance is 48,300 metres in each row and is shown in whole units: 48.3 km reads 48 km,
    // and about 30.01 miles reads 30 mi. For each language one first day lies in 2025 and one in
    // 2026, and neither sentence has a year.
    const struct {
        const char* since;
        const Locale* locale;
        const char* sentence;
    } rows[] = {
        { "2025-12-18", &english, "Counting since December 18, 30\u00A0mi so far." },
        { "2026-03-31", &english, "Counting since March 31, 30\u00A0mi so far." },
        { "2025-12-18", &german, "Zählt seit dem 18. Dezember, bisher 48\u00A0km." },
        { "2026-03-31", &german, "Zählt seit dem 31. März, bisher 48\u00A0km." },
    };
    for (const auto& row : rows) {
        // Comparing addresses is enough, as the rows point at the two locales declared above. The
        // answer also picks the localizer and the units.
        const bool de = row.locale == &german;
        const Localizer localizer = de ? Localizer::application(german) : Localizer::defaults();
        const std::optional<QString> sentence = AboutPane::journeyText(*DayKey::fromString(QString::fromLatin1(row.since)),
            48300, de ? Units::metric : Units::imperial, *row.locale, calendar, localizer);
        EXPECT_EQ(sentence, QString::fromUtf8(row.sentence)) << row.since;
    }
}

// The period and the end of choosing are checked right after the call, with no events run between,
// so both must change inside chooseHeatDay().
TEST(MainWindowRoot, ChoosingADayShowsItAndClosesTheSheetInOneStep)
{
    QTemporaryDir folder;
    WindowUnderTest test(folder.filePath(QStringLiteral("windows.conf")));
    test.window->show();
    test.state->beginChoosingHeatDay();
    ASSERT_NE(test.window->dayPicker(), nullptr);
    const DayKey day = *DayKey::fromString(QStringLiteral("2026-10-01"));
    test.window->chooseHeatDay(day);
    EXPECT_EQ(test.state->heatPeriod(), HeatMapPeriod::day(day));
    EXPECT_FALSE(test.state->isChoosingHeatDay());
    // The dialog itself may take longer to go. The picker is asked for again on each try, because
    // it may be deleted or just hidden while the test waits.
    QTRY_VERIFY_WITH_TIMEOUT(test.window->dayPicker() == nullptr || !test.window->dayPicker()->isVisible(), 10000);

    // Closed without a choice: the heat map stops asking.
    test.state->beginChoosingHeatDay();
    ASSERT_NE(test.window->dayPicker(), nullptr);
    // Closing the dialog directly has to reach the state; otherwise it would still count as
    // choosing a day.
    test.window->dayPicker()->close();
    QTRY_VERIFY_WITH_TIMEOUT(!test.state->isChoosingHeatDay(), 10000);
}

} // namespace
