/*
 * Drives SettingsActionsImpl through its public methods and checks what reaches the parts around
 * it. FakeHost stands for the running application and FakeDoor for diagnostics; both record what
 * they receive, so a test acts through the fixture's actions object and then reads the recorded
 * lists, the in-memory store or the live state. Store failures are switched on with one flag, and
 * a missing application is played by dropping the fixture's host pointer. Several tests compare
 * the whole call list, so an extra call, a missing call or a changed order makes them fail.
 */
#include "Stridelog/Settings/SettingsActionsImpl.h"

#include "Stridelog/Settings/SettingsActionsError.h"
#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogFeatures/Settings/SettingKeys.h"
#include "StridelogUI/Foundation/Localizer.h"
#include "StridelogUI/Navigation/Router.h"
#include "StridelogUI/Settings/AppLanguageController.h"
#include "TestSupport/AwaitTask.h"
#include "TestSupport/QtPrinters.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

// The dereference needs the identifier to be found. The zone decides which day kNow falls on, and
// the end of the range countsSince asks for follows from that.
const TimeZone kZone = *TimeZone::fromIdentifier(QStringLiteral("Europe/Bucharest"));
// Thursday 15 October 2026, 14:30 in Bucharest.
const Instant kNow = Instant::fromUnix(1'792'063'800);

// Its own type lets a test tell a refusal by the store from the SettingsActionsError thrown when
// the application is gone. The text matters too: the report tests expect it word for word after
// the operation name.
struct StoreFailure : std::runtime_error {
    StoreFailure()
        : std::runtime_error("disk I/O error")
    {
    }
};

// A composition root in miniature: real settings, live state and language
// controller; the store, engine and user operations record their calls and
// can be told to fail.
class FakeHost final : public SettingsActionsHost {
public:
    // Members are initialised in declaration order, so store must stay declared above languages,
    // which receives it here. The live state starts with distance and short numbers on; the menu
    // bar test picks the opposite values so that an ignored setter shows.
    explicit FakeHost(std::shared_ptr<FakeTime> time)
        : live(time, Units::metric, Locale(QStringLiteral("en_US")), Calendar(kZone), MenuBarChoice::distance, true,
            PausePlan::notPaused())
        , languages(store, Localizer::applicationBundle(), Localizer::applicationTables(),
              [] { return Locale(QStringLiteral("en_US")); }, [] { return QStringList { QStringLiteral("en") }; },
              [](const std::optional<QStringList>&) { })
    {
    }

    SettingsStore& settings() override { return store; }
    LiveState& liveState() override { return live; }
    AppLanguageController& languageController() override { return languages; }
    Router& router() override { return routes; }
    Localizer localizer() const override { return Localizer::defaults(); }
    DayKey trackingSince() const override { return since; }
    LoginItemStatus loginItemStatus() override { return LoginItemStatus::enabled; }
    bool keyboardPreflight() override { return preflight; }

    // The call is recorded before the failure is thrown, here and in the other operations that can
    // fail, so a test can see that the store was asked even when it refused. An exception thrown
    // in a coroutine body is kept in the task and rethrown to whoever awaits it.
    QCoro::Task<void> setManualDiagonal(std::optional<double> diagonal, DisplayKey display) override
    {
        // A missing diagonal is written as none, which tells removal of the manual size from
        // storing one. 685.8 on geo:1920x1080 gives "diagonal 685.8 geo:1920x1080".
        calls.append(QStringLiteral("diagonal %1 %2")
                         .arg(diagonal ? QString::number(*diagonal) : QStringLiteral("none"), display.string));
        if (storeFails)
            throw StoreFailure();
        co_return;
    }
    QCoro::Task<std::vector<DisplayRecord>> displays(DayKey seenSince) override
    {
        calls.append(QStringLiteral("displays since ") + seenSince.string());
        if (storeFails)
            throw StoreFailure();
        std::vector<DisplayRecord> records = displayRecords;
        co_return records;
    }
    QCoro::Task<std::vector<DayTotal>> days(DayRange range) override
    {
        // Both ends of the range go into the text, but the answer is storedDays unfiltered. A test
        // must therefore check the range through calls, not through the days it gets back.
        calls.append(QStringLiteral("days %1...%2").arg(range.lower.string(), range.upper.string()));
        if (storeFails)
            throw StoreFailure();
        std::vector<DayTotal> answer = storedDays;
        co_return answer;
    }
    QCoro::Task<void> refreshEngine() override
    {
        calls.append(QStringLiteral("refresh engine"));
        co_return;
    }
    void applyPause(const PausePlan& plan) override { pauses.push_back(plan); }
    QCoro::Task<void> eraseAll() override
    {
        calls.append(QStringLiteral("erase"));
        if (storeFails)
            throw StoreFailure();
        co_return;
    }
    void setLoginItem(bool enabled) override { calls.append(QStringLiteral("login %1").arg(enabled)); }
    QCoro::Task<void> refreshUnits() override
    {
        calls.append(QStringLiteral("refresh units"));
        co_return;
    }
    void applyLanguage() override { calls.append(QStringLiteral("apply language")); }
    void refreshWidgetsNow() override { calls.append(QStringLiteral("refresh widgets")); }
    void reloadChallengesAfterCalendarChange() override { calls.append(QStringLiteral("reload challenges")); }
    // The answer is the same for every event. A list holding showConsent thus proves that the host
    // was reached, while an empty list means the call stopped before it.
    QCoro::Task<std::vector<KeyboardEffect>> setKeyboardCounting(KeyboardEvent event) override
    {
        keyboardEvents.push_back(event);
        co_return std::vector<KeyboardEffect> { KeyboardEffect::showConsent };
    }
    QCoro::Task<void> deleteKeyboardCounts() override
    {
        calls.append(QStringLiteral("delete keys"));
        if (storeFails)
            throw StoreFailure();
        co_return;
    }

    // Tests read and change the members below directly. The store lives inside the host, so it is
    // gone after host.reset() and must not be read from then on.
    InMemorySettingsStore store;
    LiveState live;
    AppLanguageController languages;
    RecordingRouter routes;
    DayKey since = *DayKey::fromString(u"2026-10-01");
    bool preflight = true;
    bool storeFails = false;
    std::vector<DisplayRecord> displayRecords;
    std::vector<DayTotal> storedDays;
    QStringList calls;
    std::vector<PausePlan> pauses;
    std::vector<KeyboardEvent> keyboardEvents;
};

class FakeDoor final : public DiagnosticsDoor {
public:
    bool isRunning() const override { return running; }
    // While not running, the stored consent is hidden behind the shipped defaults but not lost;
    // tests read the consent field itself to see what was really written.
    DiagnosticsConsent currentConsent() const override { return running ? consent : DiagnosticsConsent::shippedDefaults(); }
    // Writes even when running is false. The check that nothing changes with diagnostics off
    // therefore rests on SettingsActionsImpl, not on this class.
    void setConsent(const DiagnosticsConsent& value) override { consent = value; }
    void showPrivacyOptions(const QString& title) override { privacyTitles.append(title); }
    void track(const std::optional<UsagePayload>& payload) override
    {
        // An empty payload leaves no trace, so the size of events counts payloads with content,
        // not calls.
        if (payload)
            events.append(payload->name());
    }
    void report(const std::exception& error, const QString& operation) override
    {
        reports.append(operation + QStringLiteral(": ") + QString::fromUtf8(error.what()));
    }

    bool running = true;
    // Crash reports start at never, so a switch to ask is visible, and usage, the last value,
    // starts off. The middle true is there to show that the switches leave it alone.
    DiagnosticsConsent consent { DiagnosticsConsent::CrashReportConsent::never, true, false };
    QStringList privacyTitles;
    QStringList events;
    QStringList reports;
};

class SettingsActionsImplTest : public ::testing::Test {
protected:
    // The monotonic clock starts at 5000 seconds, far from the wall time, so a deadline worked out
    // from the wrong clock cannot match. The platform and the host's live state share one time
    // object. The taskbar callback writes to the fixture through this, so actions must not call it
    // after the fixture has ended.
    SettingsActionsImplTest()
        : time(std::make_shared<FakeTime>(kNow, Duration::seconds(int64_t { 5000 })))
        , host(std::make_shared<FakeHost>(time))
        , door(std::make_shared<FakeDoor>())
        , actions(std::make_shared<SettingsActionsImpl>(host, door,
              SettingsActionsImpl::Platform { time, [] { return Calendar(kZone); },
                  [this](bool shown) { taskbar.push_back(shown); }, AppVersion { QStringLiteral("1.4"), QStringLiteral("88") },
                  {}, [] { return QList<AppLanguage> { AppLanguage { QStringLiteral("en"), QStringLiteral("English") } }; } }))
    {
    }

    std::shared_ptr<FakeTime> time;
    // Tests call host.reset() to make the application go away. That works only while
    // SettingsActionsImpl does not keep the host alive itself; a second lasting owner would break
    // those tests.
    std::shared_ptr<FakeHost> host;
    std::shared_ptr<FakeDoor> door;
    // Declared before actions, so it is destroyed after it and the callback that appends here has
    // a live vector as long as actions exists.
    std::vector<bool> taskbar;
    std::shared_ptr<SettingsActionsImpl> actions;
};

// About's Open is off while the acknowledgements are not where the program
// installs them, and the document is looked for again at every ask.
TEST(SettingsActionsAcknowledgements, TheDocumentIsThereOrNone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString place = dir.filePath(QStringLiteral("Acknowledgements.html"));
    EXPECT_EQ(SettingsActionsImpl::installedDocument(place), std::nullopt);
    EXPECT_EQ(SettingsActionsImpl::installedDocument(dir.path()), std::nullopt); // a folder is no document
    QFile file(place);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<!DOCTYPE html>");
    file.close();
    // The expected URL uses the canonical path, with symbolic links resolved, since the temporary
    // folder may itself lie behind a link. canonicalFilePath gives an empty string for a missing
    // file, so this has to run while the file exists.
    EXPECT_EQ(SettingsActionsImpl::installedDocument(place), QUrl::fromLocalFile(QFileInfo(place).canonicalFilePath()));
    ASSERT_TRUE(QFile::remove(place));
    EXPECT_EQ(SettingsActionsImpl::installedDocument(place), std::nullopt);
}

TEST_F(SettingsActionsImplTest, MenuBarSettingsAreStoredAndReachTheLiveState)
{
    actions->setMenuBarText(MenuBarChoice::clicks);
    actions->setMenuBarShortNumbers(false);
    EXPECT_EQ(host->store.value(SettingKeys::menuBarText), MenuBarChoice::clicks);
    EXPECT_EQ(host->live.menuBarChoice(), MenuBarChoice::clicks);
    EXPECT_FALSE(host->store.value(SettingKeys::menuBarShortNumbers));
    EXPECT_FALSE(host->live.menuBarShortNumbers());
}

// The taskbar callback comes from the platform, not from the host, so the second call still gets
// through after the host is gone. With the store gone too, the recorded values true and false are
// what is left to check.
TEST_F(SettingsActionsImplTest, TaskbarEntryFollowsAtOnceAndStillFollowsWithoutTheApplication)
{
    actions->setShowInDock(true);
    EXPECT_TRUE(host->store.value(SettingKeys::showInDock));
    host.reset();
    actions->setShowInDock(false);
    EXPECT_EQ(taskbar, (std::vector<bool> { true, false }));
}

TEST_F(SettingsActionsImplTest, UnitsFollowingTheRegionRemoveTheSettingAndRefresh)
{
    actions->setUnits(Units::imperial);
    EXPECT_EQ(host->store.value(SettingKeys::units), Units::imperial);
    actions->setUnits(std::nullopt);
    // Reads the raw entry by name, because the point is that no entry is left, not which units
    // would result.
    EXPECT_FALSE(host->store.storedValue(SettingKeys::units.name).has_value());
    EXPECT_EQ(host->calls.count(QStringLiteral("refresh units")), 2);
}

// One row: the weekday passed in, the number expected in the store, and the first weekday expected
// in the live calendar. The last two differ when the weekday is not a real one.
struct WeekStartCase {
    const char* name;
    std::optional<int> weekday;
    std::optional<int64_t> stored;
    int firstWeekday;
};

class SettingsActionsWeekStart : public SettingsActionsImplTest, public ::testing::WithParamInterface<WeekStartCase> { };

TEST_P(SettingsActionsWeekStart, StoresAsGivenButOnlyARealWeekdayMovesTheCalendar)
{
    // 4 is none of the expected results, which are 2 and 1, so a calendar left untouched fails in
    // every row.
    host->live.setCalendar(Calendar(kZone).withFirstWeekday(4));
    actions->setWeekStartsOn(GetParam().weekday);
    const std::optional<SettingsValue> stored = host->store.storedValue(SettingKeys::weekStartsOn.name);
    // A missing entry and an entry that is not an integer both become nullopt here, so the system
    // row passes only if no number was stored.
    EXPECT_EQ(stored && stored->intValue() ? std::optional<int64_t>(*stored->intValue()) : std::nullopt, GetParam().stored);
    EXPECT_EQ(host->live.calendar().firstWeekday(), GetParam().firstWeekday);
    // The store keeps the system's calendar: only the screens' weeks move.
    EXPECT_EQ(host->calls, (QStringList { QStringLiteral("reload challenges") }));
}

// Weekday 2 is stored and moves the calendar to 2. Weekday 9 is stored as 9, yet the calendar ends
// at 1, the same as with no choice at all.
INSTANTIATE_TEST_SUITE_P(Weekdays, SettingsActionsWeekStart,
    ::testing::Values(WeekStartCase { "monday", 2, 2, 2 }, WeekStartCase { "outOfRange", 9, 9, 1 },
        WeekStartCase { "system", std::nullopt, std::nullopt, 1 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsActionsImplTest, PauseUsesTheClocksAndResumeEndsIt)
{
    actions->pause(PauseChoice::oneHour);
    actions->resume();
    ASSERT_EQ(host->pauses.size(), 2u);
    // One hour is added to the monotonic reading, 5000 + 3600 = 8600 seconds, not to the wall time
    // in kNow.
    EXPECT_EQ(host->pauses[0].monotonicDeadline, Duration::seconds(int64_t { 5000 + 3600 }));
    EXPECT_EQ(host->pauses[1], PausePlan::notPaused());
}

TEST_F(SettingsActionsImplTest, LanguageAlreadyInForceIsNotAppliedAgain)
{
    actions->setLanguage(QStringLiteral("de"));
    actions->setLanguage(QStringLiteral("de"));
    // Two calls with the same language leave one apply and one widget refresh, in that order. A
    // second application would make the list four entries long.
    EXPECT_EQ(host->calls, (QStringList { QStringLiteral("apply language"), QStringLiteral("refresh widgets") }));
    EXPECT_EQ(actions->languageChoice(), QStringLiteral("de"));
    EXPECT_EQ(host->store.value(SettingKeys::appLanguage), QStringLiteral("de"));
}

TEST_F(SettingsActionsImplTest, CrashSwitchOffAsksAgainAndUsageSwitchKeepsTheRest)
{
    actions->setDiagnostics(DiagnosticsChoice::crashReports, false);
    // Off means ask, not never: the starting value was never, so this also shows that the switch
    // wrote something.
    EXPECT_EQ(door->consent.crashReports, DiagnosticsConsent::CrashReportConsent::ask);
    actions->setDiagnostics(DiagnosticsChoice::usage, true);
    EXPECT_EQ(door->consent, (DiagnosticsConsent { DiagnosticsConsent::CrashReportConsent::ask, true, true }));

    // From here the door still accepts writes, so an unchanged ask shows that the crash switch did
    // not go through. The privacy options are held back in the same way.
    door->running = false;
    actions->setDiagnostics(DiagnosticsChoice::crashReports, true);
    EXPECT_EQ(door->consent.crashReports, DiagnosticsConsent::CrashReportConsent::ask) << "kit off: nothing changes";
    EXPECT_FALSE(actions->diagnosticsAvailable());
    actions->showPrivacyOptions();
    EXPECT_TRUE(door->privacyTitles.isEmpty());
}

TEST_F(SettingsActionsImplTest, CalibrationStoresRefreshesTheEngineAndCounts)
{
    test::await(actions->setCalibration(685.8, DisplayKey(QStringLiteral("geo:1920x1080"))));
    test::await(actions->useDetectedSize(DisplayKey(QStringLiteral("geo:1920x1080"))));
    // The engine refresh has to come after the store call it depends on, once for each of the two
    // operations. Going back to the detected size is the same store call with no diagonal.
    EXPECT_EQ(host->calls,
        (QStringList { QStringLiteral("diagonal 685.8 geo:1920x1080"), QStringLiteral("refresh engine"),
            QStringLiteral("diagonal none geo:1920x1080"), QStringLiteral("refresh engine") }));
    EXPECT_EQ(door->events.size(), 2);
}

TEST_F(SettingsActionsImplTest, CalibrationTheStoreRefusesIsThrownAndNothingFollows)
{
    host->storeFails = true;
    EXPECT_THROW(test::await(actions->setCalibration(355.6, DisplayKey(QStringLiteral("geo:800x600")))), StoreFailure);
    // The attempt itself is in calls, since the host records before it throws; what must be absent
    // is the refresh and the usage event.
    EXPECT_FALSE(host->calls.contains(QStringLiteral("refresh engine")));
    EXPECT_TRUE(door->events.isEmpty());
    EXPECT_THROW(test::await(actions->eraseAll()), StoreFailure);
}

TEST_F(SettingsActionsImplTest, WithoutTheApplicationEraseAndCalibrationFailInsteadOfReportingSuccess)
{
    host.reset();
    // The operations are wrapped in functions so that each one starts inside the try block.
    // ADD_FAILURE does not end the test, so the remaining operations are still tried after one
    // wrongly succeeds.
    for (auto operation : std::vector<std::function<QCoro::Task<void>()>> {
             [&] { return actions->eraseAll(); },
             [&] { return actions->setCalibration(685.8, DisplayKey(QStringLiteral("geo:1x1"))); },
             [&] { return actions->useDetectedSize(DisplayKey(QStringLiteral("geo:1x1"))); } }) {
        try {
            test::await(operation());
            ADD_FAILURE() << "reported success without an application";
        } catch (const SettingsActionsError& error) {
            EXPECT_EQ(error.kind(), SettingsActionsError::Kind::applicationGone);
        }
    }
}

TEST_F(SettingsActionsImplTest, WithoutTheApplicationAnswersFallBack)
{
    host.reset();
    actions->setMenuBarText(MenuBarChoice::scroll);
    EXPECT_EQ(actions->loginStatus(), LoginItemStatus::notRegistered);
    // The door is still there and running with its own consent, yet the defaults come back:
    // without the host, diagnostics counts as unavailable.
    EXPECT_EQ(actions->diagnosticsConsent(), DiagnosticsConsent::shippedDefaults());
    EXPECT_FALSE(actions->diagnosticsAvailable());
    EXPECT_TRUE(test::await(actions->displays()).empty());
    EXPECT_EQ(test::await(actions->countsSince()), std::nullopt);
    EXPECT_EQ(actions->languageChoice(), std::nullopt);
    // Languages and version come from the platform values given at construction, so they survive
    // the loss of the host.
    EXPECT_EQ(actions->shippedLanguages().size(), 1);
    EXPECT_EQ(actions->appVersion(), (AppVersion { QStringLiteral("1.4"), QStringLiteral("88") }));
    EXPECT_TRUE(test::await(actions->keyboardActions().send(KeyboardEvent::userTurnsOff())).empty());
}

TEST_F(SettingsActionsImplTest, DisplaysTheStoreCannotReadAreAnEmptyListAndAReport)
{
    host->displayRecords.push_back(DisplayRecord {});
    EXPECT_EQ(test::await(actions->displays()).size(), 1u);
    EXPECT_EQ(host->calls.last(), QStringLiteral("displays since 2026-10-01"));
    host->storeFails = true;
    EXPECT_TRUE(test::await(actions->displays()).empty());
    // The list holds a single report, so the successful read before it reported nothing.
    EXPECT_EQ(door->reports, QStringList { QStringLiteral("displays: disk I/O error") });
}

// A day without a key count and a day with a count of 0 are both passed over. Of the four days, 2
// October has none, 3 October has 0 and 5 October has 12, so 5 October is the answer.
TEST_F(SettingsActionsImplTest, CountsSinceIsTheFirstStoredDayWithKeyPresses)
{
    auto day = [](const char16_t* text, std::optional<int64_t> keys) {
        DayTotal total { *DayKey::fromString(text), Totals {} };
        total.totals.keyPresses = keys;
        return total;
    };
    host->storedDays = { day(u"2026-10-02", std::nullopt), day(u"2026-10-03", 0), day(u"2026-10-05", 12),
        day(u"2026-10-06", 3) };
    EXPECT_EQ(test::await(actions->countsSince()), DayKey::fromString(u"2026-10-05"));
    // The range runs from the host's first tracked day to today, which is kNow's day in kZone.
    EXPECT_EQ(host->calls.last(), QStringLiteral("days 2026-10-01...2026-10-15"));

    host->storeFails = true;
    EXPECT_EQ(test::await(actions->countsSince()), std::nullopt);

    // Cleared so that the last check sees this request alone. The store is still set to fail, but
    // a refused call would have been recorded, so an empty list means it was not asked.
    host->calls.clear();
    host->since = *DayKey::fromString(u"2026-10-16");
    EXPECT_EQ(test::await(actions->countsSince()), std::nullopt);
    EXPECT_TRUE(host->calls.isEmpty()) << "a first day after today asks no store";
}

TEST_F(SettingsActionsImplTest, KeyboardTurnOnCarriesTheCurrentPermissionCheck)
{
    const KeyboardActions keyboard = actions->keyboardActions();
    host->preflight = false;
    EXPECT_EQ(test::await(keyboard.send(KeyboardEvent::userTurnsOn(true))),
        std::vector<KeyboardEffect> { KeyboardEffect::showConsent });
    test::await(keyboard.send(KeyboardEvent::userTurnsOff()));
    // The event was sent with true and arrives with false: the host's preflight answer replaces
    // the value the caller passed. Turning off goes through unchanged.
    EXPECT_EQ(host->keyboardEvents, (std::vector<KeyboardEvent> { KeyboardEvent::userTurnsOn(false), KeyboardEvent::userTurnsOff() }));

    // The keyboard object outlives actions here and must neither keep it alive nor reach into it.
    // The host is still present, so the empty answer comes from the loss of actions alone.
    actions.reset();
    EXPECT_TRUE(test::await(keyboard.send(KeyboardEvent::userTurnsOn(true))).empty()) << "actions gone";
}

TEST_F(SettingsActionsImplTest, KeyCountDeletionTheStoreRefusesIsReported)
{
    host->storeFails = true;
    // Unlike calibration and erasing, this failure does not reach the caller as an exception: it
    // becomes false, plus one report under the operation's name.
    EXPECT_FALSE(test::await(actions->keyboardActions().deleteCounts())) << "a failure is not reported as done";
    EXPECT_EQ(host->calls, QStringList { QStringLiteral("delete keys") });
    EXPECT_EQ(door->reports, QStringList { QStringLiteral("delete_keyboard_counts: disk I/O error") });
}

TEST_F(SettingsActionsImplTest, OnboardingFeedbackAndPrivacy)
{
    actions->finishOnboarding();
    actions->sendFeedback();
    actions->showPrivacyOptions();
    EXPECT_TRUE(host->store.value(SettingKeys::onboardingCompleted));
    // The exact list shows that, of the three actions, finishing onboarding alone sends a usage
    // event.
    EXPECT_EQ(door->events, QStringList { QStringLiteral("onboarding_completed") });
    ASSERT_EQ(host->routes.routes().size(), 1u);
    EXPECT_EQ(host->routes.routes()[0], Route::openFeedback());
    EXPECT_EQ(door->privacyTitles, QStringList { QStringLiteral("Privacy Options") });
}

} // namespace
