/*
 * Tests StridelogCore, the door between the application and the kit, together with the host,
 * service and timers built around it. The door receives its kit as a set of functions; the
 * fixture's set counts starts, makes a real core over a temporary folder and hands out fake
 * conversations. A typical test makes a door with a key, calls configureOnce, and then compares
 * what reached the kit with what the door or a FeedbackHost reports. Strings, theme, contrast and
 * logging rules belong to the whole process, so tests that depend on them set a known start or
 * restore them. The timer tests run the event loop until a count is reached.
 */
#include "Stridelog/SupportKit/StridelogCore.h"

#include "ORVCoreKit/Concurrency/ORVTaskRunner.h"
#include "ORVCoreKit/Core/ORVConsent.h"
#include "ORVCoreKit/Core/ORVCore.h"
#include "ORVCoreKitUI/ORVStrings.h"
#include "ORVCoreKitUI/ORVTheme.h"
#include "Stridelog/SupportKit/DiagnosticsService.h"
#include "Stridelog/SupportKit/FeedbackHost.h"
#include "StridelogUI/Foundation/Localizer.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QScopeGuard>

#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

// The prefix and 32 letters, 39 characters in all, which the door accepts; the prefix alone is
// refused, as the first test shows.
const QString kUsableKey = QStringLiteral("orv_pk_") + QString(32, u'a');

// Counts calls instead of doing work, so a test can tell how often the door or a timer asked for
// something.
class FakeConversations final : public FeedbackConversations {
public:
    QList<FeedbackBadge::Thread> threads() const override { return list; }
    QCoro::Task<void> refresh() override
    {
        // A QCoro task runs at once up to its first suspension, so the count rises within the call
        // even if the caller drops the task. The co_return is what makes this function a
        // coroutine.
        ++refreshes;
        co_return;
    }
    void stopPolling() override { ++stops; }
    QWidget* makePage(const std::optional<QString>&) override { return nullptr; }

    QList<FeedbackBadge::Thread> list;
    int refreshes = 0;
    int stops = 0;
};

// A kit whose start makes a real facade over a private folder (nothing
// launched, nothing sent) and remembers what it was given.
class StridelogCoreTest : public ::testing::Test {
protected:
    // The functions hold this and read the fields when they are called. A test therefore sets
    // facadeAfterStart, held or the conversation list before the step that uses them, and no door
    // may call them after the fixture is gone.
    StridelogCore::Kit kit()
    {
        StridelogCore::Kit kit;
        kit.start = [this](const orv::ORVConfiguration& configuration) {
            ++starts;
            // Keeps the configuration as the door gave it, before the local changes below.
            started = configuration;
            if (facadeAfterStart) {
                orv::ORVConfiguration local = configuration;
                local.storage = orv::ORVStorageLocation::custom(folder.path());
                // Standard error and the system log are shared by the whole test program, so this
                // core is told to leave both alone.
                local.logging.captureStandardError = false;
                local.logging.mirrorToUnifiedLog = false;
                orv::ORVCoreDependencies dependencies;
                dependencies.runner = orv::ORVTaskRunner::currentThread();
                core = orv::ORVCore::make(local, std::move(dependencies));
            }
            // Tells the door whether the launch is held; in that case it does not ask for found
            // crashes to be presented.
            return held;
        };
        // Null until start has made a core, and null for good when facadeAfterStart is false.
        kit.shared = [this] { return core; };
        kit.conversations = [this](orv::ORVCore&) { return conversations; };
        kit.presentFoundCrashes = [this](orv::ORVCore&) { ++crashObservers; };
        return kit;
    }

    // Declared before core: members are destroyed in reverse order, so the fixture lets go of the
    // core before its folder is removed.
    test::TempDir folder;
    bool facadeAfterStart = true;
    bool held = false;
    int starts = 0;
    int crashObservers = 0;
    std::optional<orv::ORVConfiguration> started;
    std::shared_ptr<orv::ORVCore> core;
    std::shared_ptr<FakeConversations> conversations = std::make_shared<FakeConversations>();
};

TEST_F(StridelogCoreTest, WithoutAUsableKeyTheKitNeverStarts)
{
    for (const QString& key : { QString(), QStringLiteral("orv_pk_"), QStringLiteral("orv_pk_TEST_KEY_NOT_SET") }) {
        const auto door = std::make_shared<StridelogCore>(key, DistributionChannel::direct, kit());
        door->configureOnce();
        door->configureOnce();
        // Configured means that configureOnce has done its part, not that a kit is running; the
        // next line shows the difference.
        EXPECT_TRUE(door->isConfigured());
        EXPECT_FALSE(door->isRunning());
        EXPECT_EQ(door->currentConsent(), DiagnosticsConsent::shippedDefaults());
        // Nothing is expected of this call except that it returns when there is no kit to show
        // options for.
        door->showPrivacyOptions(QStringLiteral("Privacy"));
        EXPECT_EQ(FeedbackHost(door).availability(), FeedbackAvailability::unconfigured);
    }
    // The count covers all three doors, as they share the fixture: six calls of configureOnce and
    // no start.
    EXPECT_EQ(starts, 0);
}

// The lines the door logs: category, level and text.
struct LoggedLine {
    QString category;
    QtMsgType type;
    QString text;
};
// A Qt message handler is a plain function and can capture nothing, so the list it fills is
// reached through this pointer. While it is null nothing is recorded.
std::vector<LoggedLine>* loggedLines = nullptr;

void recordLine(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // The category may be null, so it is tested before its text is read. Messages of other
    // categories are dropped, not passed to the previous handler.
    if (loggedLines && context.category && QLatin1String(context.category).startsWith(QLatin1String("com.orvoworks")))
        loggedLines->push_back({ QString::fromLatin1(context.category), type, text });
}

// Without a usable key, the first configuration writes one information line
// in the kit's category, at once; the category's information lines are off
// unless the logging rules turn them on, so a user's terminal shows none.
TEST_F(StridelogCoreTest, WithoutAKeyOneInformationLineThatTheUsualRulesKeepQuiet)
{
    std::vector<LoggedLine> lines;
    loggedLines = &lines;
    const QtMessageHandler previous = qInstallMessageHandler(recordLine);
    // Declared after lines, so it runs before that vector is destroyed and the handler never
    // writes to a dead list. It also runs when an ASSERT leaves the test early.
    const auto restore = qScopeGuard([&] {
        qInstallMessageHandler(previous);
        loggedLines = nullptr;
        QLoggingCategory::setFilterRules(QString());
    });
    const QString off = QStringLiteral("ORV Core is not configured for this build; diagnostics and feedback are off.");

    // This rule turns off debug lines only, so the silence checked below comes from the category's
    // own default for information lines.
    QLoggingCategory::setFilterRules(QStringLiteral("com.orvoworks.*.debug=false"));
    {
        const auto door = std::make_shared<StridelogCore>(QString(), DistributionChannel::direct, kit());
        door->configureOnce();
    }
    EXPECT_TRUE(lines.empty()) << "under the program's own rules";

    QLoggingCategory::setFilterRules(QStringLiteral("com.orvoworks.stridelog.orvcore.info=true"));
    // A new door is needed, because the first one has already used up its single configuration
    // under the quiet rules.
    const auto door = std::make_shared<StridelogCore>(QString(), DistributionChannel::direct, kit());
    door->configureOnce();
    // Stops the test unless there is exactly one line, as lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].category, QStringLiteral("com.orvoworks.stridelog.orvcore"));
    EXPECT_EQ(lines[0].type, QtInfoMsg);
    EXPECT_EQ(lines[0].text, off);
    door->configureOnce();
    EXPECT_EQ(lines.size(), 1u) << "once per process";
}

TEST_F(StridelogCoreTest, AKitWithoutAFacadeIsNotRunning)
{
    // The kit's start is still called, but shared then returns null, and that is what makes the
    // door report that it is not running.
    facadeAfterStart = false;
    const auto door = std::make_shared<StridelogCore>(kUsableKey, DistributionChannel::direct, kit());
    door->configureOnce();
    // The second call does not try again after the failed start: starts stays at 1.
    door->configureOnce();
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(door->isRunning());
    EXPECT_EQ(conversations->stops, 0) << "no feedback sync";
    const FeedbackHost host(door);
    // A usable key without a running kit is notRunning; a door without a usable key reports
    // unconfigured instead.
    EXPECT_EQ(host.availability(), FeedbackAvailability::notRunning);
    EXPECT_EQ(host.unreadReplies(), 0);
}

TEST_F(StridelogCoreTest, RunningKitGetsTheThemeTheSyncAndTheCrashObserver)
{
    // The current theme is the process's and may come from an earlier test. After this reset, the
    // name checked below can only have been set by configureOnce.
    orv::ORVTheme::setCurrent(orv::ORVTheme {});
    const auto door = std::make_shared<StridelogCore>(kUsableKey, DistributionChannel::mirvex, kit());
    door->configureOnce();
    ASSERT_TRUE(door->isRunning());
    EXPECT_EQ(orv::ORVTheme::current().brand.appName, QStringLiteral("Stridelog"));
    EXPECT_EQ(conversations->stops, 1) << "the kit's own polling is switched off";
    EXPECT_TRUE(door->feedbackSync().hasLaunchCheck());
    EXPECT_EQ(crashObservers, 1);
}

// The language chosen in the program and the desktop's motion reach the
// kit's views through its process-wide strings and theme, set before the
// kit starts or while it runs, and keep the kit's table and contrast.
TEST_F(StridelogCoreTest, TheProgramsLocaleAndTheDesktopsMotionReachTheKit)
{
    orv::ORVTheme::setCurrent(orv::ORVTheme {});
    orv::ORVStrings::setCurrent(orv::ORVStrings {});
    const auto door = std::make_shared<StridelogCore>(kUsableKey, DistributionChannel::direct, kit());
    // Both values arrive before there is a kit, so the door has to keep them and hand them over
    // once configureOnce has started it.
    door->setLocale(Locale(QStringLiteral("de_US")));
    door->setReducesMotion(true);
    EXPECT_EQ(orv::ORVStrings::current().localeName, QString()) << "nothing configured before the kit runs";
    door->configureOnce();
    ASSERT_TRUE(door->isRunning());
    EXPECT_EQ(orv::ORVStrings::current().localeName, QStringLiteral("de_US"));
    EXPECT_TRUE(orv::ORVTheme::current().reducesMotion);
    // Kept to compare later: two shared pointers are equal only if they point to the same table,
    // so a rebuilt table with equal texts would fail.
    const std::shared_ptr<const orv::ORVStrings::Table> table = orv::ORVStrings::current().hostTable();

    door->setHighContrast(true);
    // The contrast is the process's, as the desktop's is: the cases after
    // this one start from the normal one.
    const auto normalContrast = qScopeGuard([door] { door->setHighContrast(false); });
    door->setLocale(Locale(QStringLiteral("fr_CH")));
    door->setReducesMotion(false);
    EXPECT_EQ(orv::ORVStrings::current().localeName, QStringLiteral("fr_CH"));
    EXPECT_EQ(orv::ORVStrings::current().hostTable(), table) << "the kit's texts stay";
    EXPECT_FALSE(orv::ORVTheme::current().reducesMotion);
    door->setReducesMotion(true);
    EXPECT_TRUE(orv::ORVTheme::current().reducesMotion);
    door->setLocale(std::nullopt);
    EXPECT_EQ(orv::ORVStrings::current().localeName, QString()) << "none: the process's locale";
    EXPECT_TRUE(orv::ORVTheme::current().reducesMotion) << "a new locale keeps the motion";
}

TEST_F(StridelogCoreTest, AHeldLaunchRunsWithoutTheCrashObserver)
{
    // The start function still makes a core and then returns true, so the door is running although
    // its launch is held.
    held = true;
    const auto door = std::make_shared<StridelogCore>(kUsableKey, DistributionChannel::direct, kit());
    door->configureOnce();
    EXPECT_TRUE(door->isRunning());
    EXPECT_EQ(crashObservers, 0);
}

TEST_F(StridelogCoreTest, ConsentSwitchesReachTheKitAndReadBack)
{
    const auto door = std::make_shared<StridelogCore>(kUsableKey, DistributionChannel::direct, kit());
    door->configureOnce();
    // The two switches get different values, so that mixing them up would show: the kit must end
    // with usage off.
    door->setConsent({ DiagnosticsConsent::CrashReportConsent::always, true, false });
    EXPECT_EQ(core->consent().state().crashReports, orv::ORVCrashConsent::automatic);
    EXPECT_FALSE(core->consent().state().usage);
    EXPECT_EQ(door->currentConsent(), (DiagnosticsConsent { DiagnosticsConsent::CrashReportConsent::always, true, false }));
}

TEST_F(StridelogCoreTest, KitConfigurationOfTheShippedValues)
{
    StridelogCoreConfiguration configuration = StridelogCoreConfiguration::shipped();
    configuration.crashReports = StridelogCoreConfiguration::CrashReportConsent::always;
    // Called on the class itself, so neither a door nor a started kit is needed to check the
    // values.
    const orv::ORVConfiguration kit = StridelogCore::kitConfiguration(configuration, kUsableKey, Localizer::defaults());
    EXPECT_EQ(kit.app, QStringLiteral("stridelog"));
    EXPECT_EQ(kit.ingestKey, kUsableKey);
    QStringList ids;
    // Each category is folded into one string, such as "problem/ladybug/Problem", so that a single
    // comparison checks content, order and number.
    for (const orv::ORVFeedbackCategory& category : kit.feedback.categories)
        ids.append(category.id + u'/' + category.symbol + u'/' + category.title);
    EXPECT_EQ(ids,
        (QStringList { QStringLiteral("feedback/bubble.left.and.text.bubble.right/Feedback"),
            QStringLiteral("problem/ladybug/Problem"), QStringLiteral("idea/lightbulb/Idea") }))
        << "the kit's complaint category is not offered";
    EXPECT_EQ(kit.consentDefaults.crashReports, orv::ORVCrashConsent::automatic);
    EXPECT_FALSE(kit.messages.sendsSupportID);
    EXPECT_FALSE(kit.remoteConfig.enabled);
    EXPECT_FALSE(kit.feedback.includeDiagnosticsByDefault);
    EXPECT_EQ(kit.telemetry.schemaResource, QStringLiteral("orv-schema"));
    // Ends the test before processes[0] is read from an empty or longer list.
    ASSERT_EQ(kit.processes.size(), 1);
    EXPECT_EQ(kit.processes[0].displayName, QStringLiteral("Stridelog"));
    EXPECT_EQ(kit.logging.minimumLevel, orv::ORVLogLevel::info);
    EXPECT_EQ(kit.privacyPolicyURL, configuration.privacyPolicyURL);
}

TEST(StridelogCoreCategories, TheFeedbackCategoriesSpeakEveryOfferedLanguage)
{
    // Ids and symbols are what the service and stored conversations know a
    // category by; only the title and the prompt are the language's.
    const struct {
        const char* locale;
        const char* titles;
        // Some characters in the rows are escaped because they look like plain ones: U+202F is a
        // narrow no-break space before the French question mark, U+2011 a non-breaking hyphen in
        // the Romanian text. A plain space or hyphen in their place fails the comparison.
        const char* problemPrompt;
    } cases[] = {
        { "en_US", "Feedback|Problem|Idea", "What happened, and what did you expect?" },
        { "en_GB", "Feedback|Problem|Idea", "What happened, and what did you expect?" },
        { "de_DE", "Feedback|Problem|Idee", "Was ist passiert, und was hast du erwartet?" },
        { "fr_FR", "Avis|Problème|Idée", "Que s’est-il passé, et à quoi vous attendiez-vous\u202f?" },
        { "es_ES", "Comentarios|Problema|Idea", "¿Qué ha pasado y qué esperabas que pasara?" },
        { "it_IT", "Feedback|Problema|Idea", "Cosa è successo e cosa ti aspettavi?" },
        { "ja_JP", "フィードバック|問題|アイデア", "何が起きましたか？本来はどうなるはずでしたか？" },
        { "ro_RO", "Feedback|Problemă|Idee", "Ce s\u2011a întâmplat și ce te așteptai să se întâmple?" },
    };
    for (const auto& c : cases) {
        const QList<orv::ORVFeedbackCategory> categories = StridelogCore::kitCategories(
            StridelogCoreConfiguration::shipped(), Localizer::application(Locale(QString::fromLatin1(c.locale))));
        QStringList ids;
        QStringList titles;
        for (const orv::ORVFeedbackCategory& category : categories) {
            ids.append(category.id + u'/' + category.symbol);
            titles.append(category.title);
            EXPECT_FALSE(category.prompt.isEmpty()) << c.locale << " " << category.id.toStdString();
        }
        EXPECT_EQ(ids,
            (QStringList { QStringLiteral("feedback/bubble.left.and.text.bubble.right"), QStringLiteral("problem/ladybug"),
                QStringLiteral("idea/lightbulb") }))
            << c.locale;
        EXPECT_EQ(titles.join(u'|'), QString::fromUtf8(c.titles)) << c.locale;
        // Guards the index below. A failure leaves the whole test, so the locales after this one
        // are not checked in that run.
        ASSERT_EQ(categories.size(), 3) << c.locale;
        EXPECT_EQ(categories[1].prompt, QString::fromUtf8(c.problemPrompt)) << c.locale;
    }
}

TEST(StridelogCoreConsent, CrashConsentMapsBothWays)
{
    using C = DiagnosticsConsent::CrashReportConsent;
    // One table is read in both directions, which shows that no two values share a counterpart.
    // The application's always is the kit's automatic.
    const std::vector<std::pair<C, orv::ORVCrashConsent>> pairs { { C::ask, orv::ORVCrashConsent::ask },
        { C::always, orv::ORVCrashConsent::automatic }, { C::never, orv::ORVCrashConsent::never } };
    for (const auto& [application, kit] : pairs) {
        EXPECT_EQ(StridelogCore::kitCrashConsent(application), kit);
        EXPECT_EQ(StridelogCore::crashConsent(kit), application);
    }
}

TEST_F(StridelogCoreTest, EachStartPublishesANewHostButStartsTheKitOnce)
{
    const auto door = std::make_shared<StridelogCore>(kUsableKey, DistributionChannel::direct, kit());
    DiagnosticsService service(door, DiagnosticsService::unconfiguredSurface());
    EXPECT_EQ(service.feedback()->availability(), FeedbackAvailability::unconfigured);
    int changes = 0;
    QObject::connect(&service, &DiagnosticsService::feedbackChanged, [&] { ++changes; });
    service.start();
    // Holding the first surface keeps its address in use; otherwise the second could be placed
    // there and the pointers would compare equal.
    const std::shared_ptr<FeedbackSurface> first = service.feedback();
    service.start();
    EXPECT_NE(service.feedback(), first);
    // Each start announces its new surface, while the kit behind the door is started by the first
    // one alone.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(service.feedback()->availability(), FeedbackAvailability::ready);
}

TEST_F(StridelogCoreTest, UnreadRepliesLeaveOutGoneThreads)
{
    // The gone thread's 5 is left out, so the host reports 2 + 1 = 3 and not 8.
    conversations->list = { { 2, false }, { 5, true }, { 1, false } };
    const auto door = std::make_shared<StridelogCore>(kUsableKey, DistributionChannel::direct, kit());
    door->configureOnce();
    const FeedbackHost host(door);
    EXPECT_EQ(host.availability(), FeedbackAvailability::ready);
    EXPECT_EQ(host.unreadReplies(), 3);
}

// The privacy options belong to the window they were asked from: transient
// for it while open, which has the keyboard back once they close.
TEST_F(StridelogCoreTest, ThePrivacyOptionsBelongToTheWindowTheyWereAskedFrom)
{
    StridelogCore::Kit withPane = kit();
    // A plain widget is enough here, since the test looks at the window around it and not at its
    // contents.
    withPane.makePrivacyView = [] { return new QWidget; };
    const auto door = std::make_shared<StridelogCore>(kUsableKey, DistributionChannel::direct, std::move(withPane));
    door->configureOnce();
    ASSERT_TRUE(door->isRunning());
    QWidget settings;
    settings.show();
    settings.activateWindow();
    const QDeadlineTimer deadline(10'000);
    // Activation comes back from the window system through the event loop, so events are processed
    // until settings is active. showPrivacyOptions is given a title but no window, so this must
    // have happened before it is called.
    while (QApplication::activeWindow() != &settings && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_EQ(QApplication::activeWindow(), &settings);

    door->showPrivacyOptions(QStringLiteral("Privacy"));
    // The door returns no pointer to the window it opens, so it is looked up among the top-level
    // widgets by object name.
    QWidget* options = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("privacyWindow"))
            options = top;
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(options->isVisible());
    // A widget has no window handle until its native window exists, so this is checked before the
    // handle is used.
    ASSERT_NE(options->windowHandle(), nullptr);
    EXPECT_EQ(options->windowHandle()->transientParent(), settings.windowHandle());
    // Removes the window before settings is destroyed and keeps it from being found by later
    // tests.
    delete options;
}

TEST(FeedbackSync, OneLaunchCheckAfterTheDelayAndNoSecond)
{
    FeedbackSyncPolicy policy;
    policy.launchDelay = 0.01;
    FeedbackSync sync(policy);
    auto conversations = std::make_shared<FakeConversations>();
    sync.start(conversations);
    // A second start while the first check is still waiting must not add another one.
    sync.start(conversations);
    // No events have been processed since the start, so a timer had no chance to fire yet.
    EXPECT_EQ(conversations->refreshes, 0) << "not before the delay";
    const QDeadlineTimer deadline(10'000);
    while (conversations->refreshes == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(conversations->refreshes, 1);
    // Each start switches the kit's own polling off again, although only the first leads to a
    // check.
    EXPECT_EQ(conversations->stops, 2);
}

// The page's checks run while it is on screen: none at its showing, every
// interval while shown, none once it left the screen (another page, the
// window closed), and again one interval after it comes back.
TEST(FeedbackPageRefresher, RefreshesEveryIntervalWhileThePageIsOnScreen)
{
    auto conversations = std::make_shared<FakeConversations>();
    QWidget window;
    auto* page = new QWidget(&window);
    auto* refresher = new FeedbackPageRefresher(conversations, 0.01, page);
    // Waits for a total since the beginning, not for an increase, which is why a later call passes
    // hidden + 1. After ten seconds it gives up without a failure of its own.
    const auto waitForRefreshes = [&](int count) {
        const QDeadlineTimer deadline(10'000);
        while (conversations->refreshes < count && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    };
    EXPECT_FALSE(refresher->isRunning()) << "not before the page is shown";
    // A child that was not hidden itself is shown along with its window, so this puts the page on
    // screen too.
    window.show();
    EXPECT_TRUE(refresher->isRunning());
    EXPECT_EQ(conversations->refreshes, 0) << "none when the page appears";
    waitForRefreshes(2);
    // At least two, as the short interval may pass more than once before the loop looks at the
    // count again.
    EXPECT_GE(conversations->refreshes, 2);

    page->hide();
    EXPECT_FALSE(refresher->isRunning()) << "another page took its place";
    const int hidden = conversations->refreshes;

    page->show();
    EXPECT_TRUE(refresher->isRunning());
    waitForRefreshes(hidden + 1);
    // The page itself is not hidden here; it leaves the screen with its window, and that alone
    // must stop the refresher.
    window.hide();
    EXPECT_FALSE(refresher->isRunning()) << "the window closed";
}

} // namespace
