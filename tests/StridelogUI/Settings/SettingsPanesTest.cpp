// The settings page and its panes over a model with actions that store what
// they are told: what each pane offers, what its controls send, the
// questions of Privacy & Data and the page's pane switching.
#include "StridelogUI/Settings/AboutPane.h"
#include "StridelogUI/Settings/DisplaysPane.h"
#include "StridelogUI/Settings/GeneralPane.h"
#include "StridelogUI/Settings/PrivacyPane.h"
#include "StridelogUI/Settings/SettingsModel.h"
#include "StridelogUI/PageKit/StageKit.h"
#include "StridelogUI/PageKit/TabbedPane.h"
#include "StridelogUI/Settings/SettingsView.h"
#include "StridelogUI/Settings/UpdatesPane.h"

#include "StoringSettingsActions.h"
#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogUI/Controls/DiagonalField.h"
#include "StridelogUI/Controls/StageTabBar.h"
#include "StridelogUI/PageKit/StageButtons.h"
#include "StridelogUI/PageKit/StageChoiceControls.h"
#include "StridelogUI/PageKit/StageRows.h"
#include "StridelogUI/PageKit/StridelogSwitch.h"
#include "StridelogUI/Render/SettingsFixtures.h"
#include "StridelogUI/Render/UIFixtures.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/PageKit/CouldNotOpenRow.h"
#include "StridelogUI/Providers/DirectUIProvider.h"
#include "ORVCoreKitUI/ORVFonts.h"
#include <QFontMetricsF>
#include "TestSupport/AwaitTask.h"
#include "TestSupport/Locales.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/TempDir.h"
#include "ControlTestSupport.h"
#include "StridelogUI/Navigation/Router.h"
#include "UITestSupport.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace stridelog;
using test::StoringSettingsActions;
using test::shared::enUS;

namespace {

// Everything a pane needs, with the recorders to check it by. Members are built in this order and
// later ones use earlier ones. The panes go on using model and live, so a test declares its Page
// before the host: the host is then destroyed first at the end of the test.
struct Page {
    UIFixtures fixtures = UIFixtures::standard();
    std::shared_ptr<SettingsStore> store = std::make_shared<InMemorySettingsStore>();
    std::shared_ptr<StoringSettingsActions> actions = std::make_shared<StoringSettingsActions>(store);
    SettingsModel model { store, actions };
    std::unique_ptr<LiveState> live
        = fixtures.liveState(fixtures.live.typical, PausePlan::notPaused(), MenuBarChoice::distance);
    std::shared_ptr<RecordingRouter> router = std::make_shared<RecordingRouter>();
    std::vector<SettingsAlert> asked;
    // Button indexes for the coming alerts, taken from the front. An empty list answers 0, the
    // first button, so a test that sets nothing confirms the question.
    std::vector<int> answers;

    SettingsAlertPresenter presenter()
    {
        // Captures this, so the Page must stay where it is and outlive the pane that got the
        // presenter. With answers { 1 } the first alert gets 1 and the second 0.
        return [this](const SettingsAlert& alert) {
            asked.push_back(alert);
            const int answer = answers.empty() ? 0 : answers.front();
            if (!answers.empty())
                answers.erase(answers.begin());
            return answer;
        };
    }

    std::unique_ptr<QWidget> hosted(QWidget* view)
    {
        auto host = uitest::hostLive(view, 700);
        // The router goes into the environment before the host is shown, so a button pressed later
        // routes to the recorder that the test reads.
        ViewEnvironment::modify(host.get(), [this](ViewEnvironment& e) { e.router = router; });
        host->show();
        return host;
    }
};

// Deleted sections leave on the event loop's next turn.
void settle()
{
    // Needed even after processEvents, which leaves deferred deletions alone. A null receiver
    // means those of every object.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Deletions are carried out before the search, otherwise findChild could return a widget of a
// section already replaced but not yet gone. The result is null when nothing matches, and it is
// good only until the pane next rebuilds.
template <class T>
T* named(QWidget* root, const char* name)
{
    settle();
    return root->findChild<T*>(QString::fromLatin1(name));
}

// Presses a stage button (its live face) found by name.
bool press(QWidget* root, const char* name)
{
    // False means that the button or its face is missing, not that the press had no effect:
    // click() on a disabled button does nothing and true still comes back.
    QWidget* button = named<QWidget>(root, name);
    QAbstractButton* face = button ? button->findChild<QAbstractButton*>() : nullptr;
    if (!face)
        return false;
    face->click();
    return true;
}

// --- General

TEST(GeneralPane, MenuBarChoicesFollowTheKeyboardAndItsProvider)
{
    const UIFixtures fixtures = UIFixtures::standard();
    LiveSnapshot on = fixtures.live.typical;
    on.keyboard = KeyboardPermissionState::on(true);
    LiveSnapshot denied = fixtures.live.typical;
    denied.keyboard = KeyboardPermissionState::denied();
    using C = MenuBarChoice;
    // Keys is offered only when three things hold: there is a snapshot, its keyboard permission is
    // on, and the second argument is true. Each of the next three checks takes one of them away;
    // with all in place keys goes before none, which stays last.
    const QList<C> withoutKeys { C::distance, C::clicks, C::scroll, C::none };
    EXPECT_EQ(GeneralPane::offeredChoices(std::nullopt, true), withoutKeys);
    EXPECT_EQ(GeneralPane::offeredChoices(denied, true), withoutKeys);
    EXPECT_EQ(GeneralPane::offeredChoices(on, false), withoutKeys);
    EXPECT_EQ(GeneralPane::offeredChoices(on, true), (QList<C> { C::distance, C::clicks, C::scroll, C::keys, C::none }));
}

struct WeekRow {
    const char* name;
    // Days count from 1 for Sunday to 7 for Saturday, so 2 is Monday. The 9 in the last row is
    // brought down to 7 and gives Saturday.
    int systemFirst;
    QStringList titles;
};

class GeneralPaneWeekStart : public ::testing::TestWithParam<WeekRow> { };

TEST_P(GeneralPaneWeekStart, OffersTheSystemFirstThenSevenDays)
{
    QStringList titles;
    std::vector<int> values;
    for (const auto& [value, title] : GeneralPane::weekStartOptions(GetParam().systemFirst, enUS, Localizer::defaults())) {
        values.push_back(value);
        titles.append(title);
    }
    EXPECT_EQ(titles, GetParam().titles);
    ASSERT_EQ(values.size(), 8u);
    // Zero stands for following the system; the seven named days come after it, starting with the
    // system's own first day.
    EXPECT_EQ(values.front(), 0);
}

INSTANTIATE_TEST_SUITE_P(FirstDays, GeneralPaneWeekStart,
    ::testing::Values(
        WeekRow { "monday", 2,
            { QStringLiteral("Monday (System)"), QStringLiteral("Monday"), QStringLiteral("Tuesday"),
                QStringLiteral("Wednesday"), QStringLiteral("Thursday"), QStringLiteral("Friday"),
                QStringLiteral("Saturday"), QStringLiteral("Sunday") } },
        WeekRow { "sunday", 1,
            { QStringLiteral("Sunday (System)"), QStringLiteral("Sunday"), QStringLiteral("Monday"),
                QStringLiteral("Tuesday"), QStringLiteral("Wednesday"), QStringLiteral("Thursday"),
                QStringLiteral("Friday"), QStringLiteral("Saturday") } },
        WeekRow { "outsideIsTheNearestEnd", 9,
            { QStringLiteral("Saturday (System)"), QStringLiteral("Saturday"), QStringLiteral("Sunday"),
                QStringLiteral("Monday"), QStringLiteral("Tuesday"), QStringLiteral("Wednesday"),
                QStringLiteral("Thursday"), QStringLiteral("Friday") } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GeneralPane, ShortNumbersExampleInTheUnitsInForce)
{
    // The same distance at one and at two decimals, 2.3 and 2.31. Locale and texts are passed in,
    // so the result does not hang on the machine running the test.
    EXPECT_EQ(GeneralPane::shortNumbersExample(Units::metric, enUS, Localizer::defaults()),
        QStringLiteral("2.3 km instead of 2.31 km, so the item stays narrow on the panel."));
}

TEST(GeneralPane, ControlsSendTheirActionsAndTheApprovalFormShowsWhenAsked)
{
    Page p;
    auto* pane = new GeneralPane(p.model, *p.live, nullptr);
    auto host = p.hosted(pane);
    EXPECT_EQ(named<QWidget>(pane, "openLoginItems"), nullptr);
    // The System entry sends none, a language its identifier.
    named<StagePopupBase>(pane, "languagePopup")->choose(2);
    named<StagePopupBase>(pane, "languagePopup")->choose(0);
    // Index 1 of the offered list, distance then clicks. Popups are looked up afresh for each
    // choice because a write bumps the revision, which may replace the section that held them.
    named<StagePopupBase>(pane, "menuBarTextPopup")->choose(1);
    EXPECT_EQ(p.actions->calls, (QStringList { QStringLiteral("setLanguage(de)"), QStringLiteral("setLanguage(system)"),
                                    QStringLiteral("setMenuBarText") }));
    EXPECT_EQ(p.model.menuBarText(), MenuBarChoice::clicks);
    // Waiting for approval: the row offers the login-items route and a switch.
    p.actions->status = LoginItemStatus::requiresApproval;
    // The status changed behind the model's back; the revision signal is what makes the pane read
    // it again.
    p.model.invalidate();
    auto* open = named<StageButton>(pane, "openLoginItems");
    ASSERT_NE(open, nullptr);
    ASSERT_NE(named<StageSwitch>(pane, "openAtLogin"), nullptr);
    // Quit routes quit.
    ASSERT_TRUE(press(pane, "quitButton"));
    ASSERT_FALSE(p.router->routes().empty());
    EXPECT_EQ(p.router->routes().back(), Route::quit());
}

// --- Displays

struct DiagonalCase {
    const char* name;
    const char* typed;
    QStringList calls;
    bool refused;
};

class DisplaysPaneDiagonal : public ::testing::TestWithParam<DiagonalCase> { };

// A typed size goes to the model as typed, without a question, however far
// outside the stepper's 5 to 120 inches; only a size of zero or less is
// refused, and the row then says so.
TEST_P(DisplaysPaneDiagonal, TypedSizesAreStoredAsTypedZeroIsRefused)
{
    const DiagonalCase& c = GetParam();
    Page p;
    p.model.setDisplayRecords({ SettingsFixtures::standard().builtInCorrected });
    auto* pane = new DisplaysPane(p.model, *p.live, nullptr);
    auto host = p.hosted(pane);
    DiagonalField* field = nullptr;
    // Several fields can carry this name. Only an enabled one with a line edit can be typed into;
    // if more than one qualifies, the last is used.
    for (DiagonalField* candidate : pane->findChildren<DiagonalField*>(QStringLiteral("diagonalField"))) {
        if (candidate->isEnabled() && candidate->lineEdit())
            field = candidate;
    }
    ASSERT_NE(field, nullptr);
    field->lineEdit()->setFocus();
    // The field may already show a size, and typed keys would be inserted into it; selected, it is
    // replaced as a whole.
    field->lineEdit()->selectAll();
    QTest::keyClicks(field->lineEdit(), QString::fromLatin1(c.typed));
    // Return commits the text. The events are then processed so that work queued by the commit is
    // done before the checks.
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(p.asked.empty());
    EXPECT_EQ(p.actions->calls, c.calls);
    EXPECT_EQ(p.model.invalidDiagonals().empty(), !c.refused);
}

// A snapshot whose displays changed in any way (here a new resolution)
// redraws the pane; the same displays again leave it as it is.
TEST(DisplaysPaneSnapshots, ANewResolutionRedrawsTheSameDisplaysDoNot)
{
    Page p;
    auto* pane = new DisplaysPane(p.model, *p.live, nullptr);
    auto host = p.hosted(pane);
    LiveSnapshot snapshot = *p.live->snapshot();
    ASSERT_FALSE(snapshot.displays.empty());
    // Clears what hosting itself left behind, so that a deletion seen later comes from a snapshot.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto firstSection = [&]() -> QWidget* {
        for (QWidget* field : pane->findChildren<QWidget*>(QStringLiteral("diagonalField")))
            if (field->isVisibleTo(pane))
                return field;
        return nullptr;
    };
    // A QPointer turns null when its widget is destroyed, so it tells a rebuilt pane from one that
    // was kept, even if the new widgets look the same.
    const QPointer<QWidget> before = firstSection();
    ASSERT_TRUE(before);
    p.live->receive(snapshot);
    // Without this a replaced widget would still be waiting for deletion, the pointer would still
    // be set, and the next check would pass for the wrong reason.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(before) << "the same displays made the pane again";
    snapshot.displays.front().pixelSize = QSizeF(snapshot.displays.front().pixelSize.width() * 2,
        snapshot.displays.front().pixelSize.height() * 2);
    p.live->receive(snapshot);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(before) << "a new resolution left the pane as it was";
}

// Each call is the typed inches times 25.4: 24.5 gives 622.3 and 2 gives 50.8. The sizes 2, 150
// and 270 lie outside the stepper's range and are still stored.
INSTANTIATE_TEST_SUITE_P(Sizes, DisplaysPaneDiagonal,
    ::testing::Values(DiagonalCase { "usual", "24.5", { QStringLiteral("setCalibration(622.3)") }, false },
        DiagonalCase { "projector", "150", { QStringLiteral("setCalibration(3810)") }, false },
        DiagonalCase { "slipStoredAsTyped", "270", { QStringLiteral("setCalibration(6858)") }, false },
        DiagonalCase { "tiny", "2", { QStringLiteral("setCalibration(50.8)") }, false },
        DiagonalCase { "zeroRefused", "0", {}, true }),
    [](const auto& info) { return std::string(info.param.name); });

// --- Privacy & Data

TEST(PrivacyPane, EraseAsksThenChangesTheFootnoteAndReloads)
{
    Page p;
    // Held by the actions alone; the model has no records until something reloads. Finding one at
    // the end shows that the erase was followed by a reload.
    p.actions->records = { SettingsFixtures::standard().studio };
    auto* pane = new PrivacyPane(p.model, *p.live, FeedbackAvailability::unconfigured, p.presenter());
    auto host = p.hosted(pane);
    p.answers = { 1 }; // Cancel
    test::await(pane->askErase());
    EXPECT_TRUE(p.actions->calls.isEmpty());
    p.answers = { 0 }; // Erase All Data
    test::await(pane->askErase());
    EXPECT_EQ(p.actions->calls, QStringList { QStringLiteral("eraseAll") });
    EXPECT_TRUE(pane->erased());
    EXPECT_EQ(named<StageSection>(pane, "dataSection")->footer()->text(),
        QStringLiteral("All data erased. Counting continues from zero."));
    EXPECT_EQ(p.model.displayRecords().size(), 1u);
}

TEST(PrivacyPane, AFailedEraseSaysSoAndChangesNothing)
{
    Page p;
    p.actions->failsErase = true;
    auto* pane = new PrivacyPane(p.model, *p.live, FeedbackAvailability::unconfigured, p.presenter());
    auto host = p.hosted(pane);
    // No answers are set, so the question is confirmed with button 0 and the failure is shown as a
    // second alert.
    test::await(pane->askErase());
    ASSERT_EQ(p.asked.size(), 2u);
    EXPECT_EQ(p.asked[1].title, QStringLiteral("Couldn’t erase your data"));
    EXPECT_FALSE(pane->erased());
    EXPECT_NE(named<StageSection>(pane, "dataSection")->footer()->text(),
        QStringLiteral("All data erased. Counting continues from zero."));
    EXPECT_EQ(p.actions->displayReads, 0);
}

struct UsageRow {
    const char* name;
    bool startsOn;
    bool turnOn;
    // 0 shares, 1 declines; left empty when no question is expected.
    std::vector<int> answers;
    size_t questions;
    bool endsOn;
};

class PrivacyPaneUsage : public ::testing::TestWithParam<UsageRow> { };

TEST_P(PrivacyPaneUsage, OnAsksFirstOffDoesNot)
{
    const UsageRow& row = GetParam();
    Page p;
    p.actions->consent.usage = row.startsOn;
    p.answers = row.answers;
    auto* pane = new PrivacyPane(p.model, *p.live, FeedbackAvailability::unconfigured, p.presenter());
    auto host = p.hosted(pane);
    pane->setUsage(row.turnOn);
    EXPECT_EQ(p.asked.size(), row.questions);
    EXPECT_EQ(p.actions->consent.usage, row.endsOn);
    // The switch has to show the stored consent, so a declined question leaves it off although on
    // was asked for.
    EXPECT_EQ(named<StageSwitch>(pane, "shareUsage")->isOn(), row.endsOn);
}

// Turning on takes one question and follows its answer. Turning off takes none, and an unexpected
// one would show in the count.
INSTANTIATE_TEST_SUITE_P(Answers, PrivacyPaneUsage,
    ::testing::Values(UsageRow { "onShared", false, true, { 0 }, 1, true },
        UsageRow { "onDeclined", false, true, { 1 }, 1, false }, UsageRow { "off", true, false, {}, 0, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrivacyPane, CrashReportsSwitchBetweenAlwaysAndAsk)
{
    Page p;
    p.actions->consent.crashReports = DiagnosticsConsent::CrashReportConsent::never;
    auto* pane = new PrivacyPane(p.model, *p.live, FeedbackAvailability::unconfigured, p.presenter());
    auto host = p.hosted(pane);
    EXPECT_FALSE(named<StageSwitch>(pane, "crashReports")->isOn());
    pane->setCrashReports(true);
    EXPECT_EQ(p.actions->consent.crashReports, DiagnosticsConsent::CrashReportConsent::always);
    // Switching off stores ask, not the never this test began with, so going on and off again does
    // not bring back the starting value.
    pane->setCrashReports(false);
    EXPECT_EQ(p.actions->consent.crashReports, DiagnosticsConsent::CrashReportConsent::ask);
}

TEST(PrivacyPane, WithoutTheKitNothingIsShared)
{
    Page p;
    p.actions->available = false;
    // Feedback is passed as ready, and still the sharing switch and the privacy options are gone:
    // what the actions report decides, and the sharingUnavailable row is there instead.
    auto* pane = new PrivacyPane(p.model, *p.live, FeedbackAvailability::ready, p.presenter());
    auto host = p.hosted(pane);
    EXPECT_NE(named<QWidget>(pane, "sharingUnavailable"), nullptr);
    EXPECT_EQ(named<QWidget>(pane, "shareUsage"), nullptr);
    EXPECT_EQ(named<QWidget>(pane, "privacyOptions"), nullptr);
}

TEST(PrivacyPane, DataButtonsRouteExportAndTheDataFolder)
{
    Page p;
    auto* pane = new PrivacyPane(p.model, *p.live, FeedbackAvailability::unconfigured, p.presenter());
    auto host = p.hosted(pane);
    // press reports only that the button was found; the routes below show what it did, in the
    // order pressed and with nothing extra.
    for (const char* name : { "exportCSV", "revealDataFolder" })
        ASSERT_TRUE(press(pane, name));
    EXPECT_EQ(p.router->routes(), (std::vector<Route> { Route::exportCSV(), Route::revealDataFolder() }));
}

struct PreviewRow {
    const char* name;
    const char* text;
    const char* spoken;
};

class GeneralPanelPreview : public ::testing::TestWithParam<PreviewRow> { };

// The panel preview drawn: the light strip then the dark one, each in its
// gradient, the item's text left of the Wi-Fi and battery symbols at its
// natural size on both (the glyph moves left by the text), and one spoken
// label with the text or "None (icon only)".
TEST_P(GeneralPanelPreview, DrawsBothStripsWithTheTextAtItsNaturalSize)
{
    const PreviewRow& row = GetParam();
    // Taking the reference from the same column cancels the gradient, which runs across the strip,
    // and the absolute difference works for dark ink on light and light ink on dark. Returns the
    // right edge if no column has ink.
    const auto inkStart = [](const QImage& image, double left, double right) {
        // The leftmost column (points) of the strip's middle band with ink:
        // far from the gradient just above the band at that column.
        for (double x = left + 8; x < right - 2; x += 0.5)
            for (double y = 9; y <= 21; y += 0.5)
                if (std::abs(uitest::pixelAt(image, QPointF(x, y)).lightness()
                        - uitest::pixelAt(image, QPointF(x, 3)).lightness())
                    > 60)
                    return x;
        return right;
    };
    // The host has to live until the preview is drawn. Image and label are returned by value, so
    // they stay good after it is gone.
    const auto drawn = [](const QString& text) {
        auto* preview = new MenuBarPreview(text);
        auto host = uitest::host(preview, 520);
        return std::pair { uitest::draw(*preview), preview->accessibleName() };
    };
    const auto [image, spoken] = drawn(QString::fromUtf8(row.text));
    // Without text the first ink is the glyph itself, which gives the position to measure the text
    // against.
    const auto [bare, bareSpoken] = drawn(QString());
    // 520 by 30 points at two pixels a point. The half-point steps of inkStart therefore visit
    // single pixels.
    ASSERT_EQ(image.size(), QSize(1040, 60));
    EXPECT_EQ(spoken, QString::fromUtf8(row.spoken));
    const double strip = (520 - MenuBarPreview::stripGap) / 2;
    struct Strip {
        double left;
        QColor from, to;
    };
    for (const Strip& s : { Strip { 0, QColor(220, 229, 236), QColor(237, 230, 218) },
             Strip { strip + MenuBarPreview::stripGap, QColor(36, 64, 94), QColor(59, 47, 87) } }) {
        // Sampled a little inside the ends at mid-height, to stay off the edge pixels; the
        // gradient has moved slightly by then, which the tolerance of 8 allows for.
        EXPECT_TRUE(uitest::near(uitest::pixelAt(image, QPointF(s.left + 1.5, 15)), s.from, 8))
            << uitest::pixelAt(image, QPointF(s.left + 1.5, 15)).name().toStdString();
        EXPECT_TRUE(uitest::near(uitest::pixelAt(image, QPointF(s.left + strip - 2, 15)), s.to, 8))
            << uitest::pixelAt(image, QPointF(s.left + strip - 2, 15)).name().toStdString();
        EXPECT_EQ(uitest::pixelAt(image, QPointF(s.left + strip / 2, 0.2)).alpha() < 255, false)
            << "the strip is 30 points high";
        // The two starts differ by the text and its spacing: the text's width plus 4 points. The
        // tolerance of 2.5 leaves room for the half-point scan and the blank margin of the first
        // character.
        const double withText = inkStart(image, s.left, s.left + strip);
        const double without = inkStart(bare, s.left, s.left + strip);
        // As the panel shows its figures: every digit on one advance.
        const double width
            = StridelogTypography::figureWidth(QString::fromUtf8(row.text), orv::ORVFonts::system(13, QFont::Medium));
        // The first byte tells whether there is text. If there is none, both images are of the
        // same preview and the starts must agree.
        if (*row.text)
            EXPECT_NEAR(without - withText, width + 4, 2.5) << "the text at its natural size, 4 points before the glyph";
        else
            EXPECT_NEAR(without, withText, 0.01);
    }
    // Fails only if the middle of the gap is both opaque and in the light strip's starting colour;
    // a transparent gap or one in another colour passes.
    EXPECT_FALSE(uitest::pixelAt(image, QPointF(strip + MenuBarPreview::stripGap / 2, 15)).alpha() == 255
        && uitest::near(uitest::pixelAt(image, QPointF(strip + MenuBarPreview::stripGap / 2, 15)), QColor(220, 229, 236), 8))
        << "the strips stand apart";
}

INSTANTIATE_TEST_SUITE_P(Texts, GeneralPanelPreview,
    ::testing::Values(PreviewRow { "distance", "12.3 km", "Panel preview: 12.3 km" },
        PreviewRow { "long", "1,234,567 clicks", "Panel preview: 1,234,567 clicks" },
        PreviewRow { "none", "", "Panel preview: None (icon only)" }),
    [](const auto& info) { return std::string(info.param.name); });

// --- About

// Open on the acknowledgements, by what the desktop does with them: opened,
// the file not there (a system without its documentation), or no program
// that takes it. Where nothing opens, the pane says so under the row with
// the file's place to copy, and an Open that works again takes the note away.
TEST(AboutPane, AcknowledgementsThatCannotBeOpenedSaySoWithTheirPlace)
{
    test::TempDir dir;
    // Only a path so far: the file is written further down, which lets one test go through
    // missing, not taken and opened.
    const QString path = dir.file(QStringLiteral("Acknowledgements.html"));
    Page p;
    p.actions->acknowledgements = QUrl::fromLocalFile(path);
    auto* pane = new AboutPane(p.model, std::nullopt);
    auto host = p.hosted(pane);
    // Looked up anew on each call, since a press can remove or replace the row. Null means no note
    // is showing; a hidden row counts as none.
    const auto note = [&]() -> CouldNotOpenRow* {
        settle();
        for (QWidget* widget : pane->findChildren<QWidget*>(QStringLiteral("couldNotOpen")))
            if (auto* row = dynamic_cast<CouldNotOpenRow*>(widget); row && row->isVisibleTo(pane))
                return row;
        return nullptr;
    };

    ASSERT_TRUE(press(pane, "openAcknowledgements"));
    EXPECT_TRUE(p.router->routes().empty()) << "no file: nothing is handed to the desktop";
    ASSERT_NE(note(), nullptr);
    EXPECT_EQ(note()->text()->title(), QStringLiteral("The acknowledgments file is missing. Reinstalling Stridelog puts it back here:"));
    EXPECT_EQ(note()->address(), path);
    EXPECT_EQ(note()->text()->detail(), path);
    ASSERT_TRUE(press(note(), "copyAddress"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), path);

    {
        // The inner scope closes the file, so its contents are written out before Open looks for
        // it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<!DOCTYPE html>");
    }
    // The router still records the route but reports it as not taken, which the pane must tell
    // apart from a missing file: the route is there and the note's title is different.
    p.router->setTakesRoutes(false);
    ASSERT_TRUE(press(pane, "openAcknowledgements"));
    EXPECT_EQ(p.router->routes(), (std::vector<Route> { Route::openURL(QUrl::fromLocalFile(path)) }));
    ASSERT_NE(note(), nullptr);
    EXPECT_EQ(note()->text()->title(), QStringLiteral("No program opened the acknowledgments. Open this file in a web browser:"));
    EXPECT_EQ(note()->address(), path);

    p.router->setTakesRoutes(true);
    ASSERT_TRUE(press(pane, "openAcknowledgements"));
    EXPECT_EQ(p.router->routes().size(), 2U);
    EXPECT_EQ(note(), nullptr);
}

// An edition that may bring its own acknowledgements document.
class EditionDocument final : public DirectUIProvider {
public:
    explicit EditionDocument(std::optional<QUrl> url)
        : url_(std::move(url))
    {
    }
    std::unique_ptr<QWidget> updatesSection() override { return nullptr; }
    std::unique_ptr<QWidget> welcomeUpdatesFootnote() override { return nullptr; }
    std::optional<QUrl> acknowledgementsURL() const override { return url_; }

private:
    std::optional<QUrl> url_;
};

struct AcknowledgementsRow {
    const char* name;
    bool application; // the application has its document
    std::optional<bool> edition; // an edition provider: with its own document, or without
    bool enabled;
    const char* opens; // the file Open hands over; null: none
};

class AboutAcknowledgements : public ::testing::TestWithParam<AcknowledgementsRow> { };

// Open is there only with a document to open, and the edition's own
// document comes before the application's.
TEST_P(AboutAcknowledgements, OpenIsOffWithoutADocumentAndTakesTheEditionsFirst)
{
    const AcknowledgementsRow& row = GetParam();
    test::TempDir dir;
    // Writes the file as well as naming it, since Open hands over only a file that exists. EXPECT
    // is used because ASSERT returns without a value, which a lambda returning a QUrl can't do.
    const auto document = [&](const char* name) {
        const QString path = dir.file(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<!DOCTYPE html>");
        return QUrl::fromLocalFile(path);
    };
    Page p;
    if (row.application)
        p.actions->acknowledgements = document("Acknowledgements.html");
    auto* pane = new AboutPane(p.model, std::nullopt);
    auto host = p.hosted(pane);
    // The edition arrives after the pane is built and shown, so the button has to follow a change
    // of environment and not only its first state.
    if (row.edition) {
        auto edition = std::make_shared<EditionDocument>(
            *row.edition ? std::optional<QUrl>(document("Acknowledgements-Direct.html")) : std::nullopt);
        ViewEnvironment::modify(host.get(), [&](ViewEnvironment& e) { e.directUI = edition; });
    }
    QWidget* open = named<QWidget>(pane, "openAcknowledgements");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->isEnabled(), row.enabled);
    // True even for a disabled button; then click() does nothing, and expected stays empty.
    ASSERT_TRUE(press(pane, "openAcknowledgements"));
    std::vector<Route> expected;
    if (row.opens)
        expected.push_back(Route::openURL(QUrl::fromLocalFile(dir.file(QString::fromLatin1(row.opens)))));
    EXPECT_EQ(p.router->routes(), expected);
}

// editionWithoutOwnFallsBack and editionFirst both have a provider and the application's document;
// only the edition's own document changes which file is opened.
INSTANTIATE_TEST_SUITE_P(Documents, AboutAcknowledgements,
    ::testing::Values(AcknowledgementsRow { "none", false, std::nullopt, false, nullptr },
        AcknowledgementsRow { "editionWithoutOwn", false, false, false, nullptr },
        AcknowledgementsRow { "application", true, std::nullopt, true, "Acknowledgements.html" },
        AcknowledgementsRow { "editionWithoutOwnFallsBack", true, false, true, "Acknowledgements.html" },
        AcknowledgementsRow { "editionOnly", false, true, true, "Acknowledgements-Direct.html" },
        AcknowledgementsRow { "editionFirst", true, true, true, "Acknowledgements-Direct.html" }),
    [](const auto& info) { return std::string(info.param.name); });

// --- Updates

TEST(UpdatesPane, ShowIsOffWithoutNotesForTheRunningVersion)
{
    Page p; // the actions run version 1.3
    auto* pane = new UpdatesPane(p.model);
    auto host = p.hosted(pane);
    ViewEnvironment::modify(host.get(), [](ViewEnvironment& e) {
        ReleaseNotes::Entry entry;
        // The running 1.3 matches notes for 1.3.0, so a missing last part counts as zero.
        entry.version = QStringLiteral("1.3.0");
        entry.date = QStringLiteral("2026-03-02");
        e.releaseNotes = ReleaseNotes { { entry } };
    });
    EXPECT_TRUE(pane->whatsNewButton()->isEnabled());
    ViewEnvironment::modify(host.get(), [](ViewEnvironment& e) { e.releaseNotes = ReleaseNotes {}; });
    EXPECT_FALSE(pane->whatsNewButton()->isEnabled());
}

// --- The page

TEST(SettingsView, TabsWithoutProvidersAndSwitchingReadsAfresh)
{
    Page p;
    SettingsPaneInputs inputs;
    inputs.model = &p.model;
    inputs.live = p.live.get();
    inputs.alerts = p.presenter();
    // The view is given this binding, and a value set here later reaches it: both refer to one
    // stored selection.
    auto selection = Binding<SettingsPane>::stored(SettingsPane::general);
    auto* view = new SettingsView(inputs, selection);
    auto host = p.hosted(view);
    EXPECT_EQ(SettingsPaneText::visible(view->environment()),
        (std::vector<SettingsPane> { SettingsPane::general, SettingsPane::displays, SettingsPane::privacy,
            SettingsPane::updates, SettingsPane::about }));
    // Taken after hosting, because showing the first pane may already bump and read.
    const int64_t before = p.model.revision();
    const int readsBefore = p.actions->displayReads;
    selection.set(SettingsPane::displays);
    view->refresh();
    // A switch bumps the revision once, here to before + 1 and later to before + 2. The display
    // records are read for Displays but not for General, so their count stays at readsBefore + 1
    // after the return.
    EXPECT_EQ(p.model.revision(), before + 1);
    EXPECT_EQ(p.actions->displayReads, readsBefore + 1);
    EXPECT_EQ(view->shownPane(), SettingsPane::displays);
    selection.set(SettingsPane::general);
    view->refresh();
    EXPECT_EQ(p.model.revision(), before + 2);
    EXPECT_EQ(p.actions->displayReads, readsBefore + 1);
}

// The stage's subline follows each revision of the model, not only a new
// tab: Privacy and Data names what leaves the computer by whether
// diagnostics are available as the model now reads it.
TEST(SettingsView, TheSublineFollowsARevisionOfTheShownPane)
{
    Page p;
    SettingsPaneInputs inputs;
    inputs.model = &p.model;
    inputs.live = p.live.get();
    inputs.alerts = p.presenter();
    auto selection = Binding<SettingsPane>::stored(SettingsPane::privacy);
    auto* view = new SettingsView(inputs, selection);
    auto host = p.hosted(view);
    const auto subline = [view] {
        auto* tabs = view->findChild<TabbedPaneBase*>(QStringLiteral("settingsTabs"));
        return tabs && tabs->heading() ? tabs->heading()->subline().value_or(QString()) : QString();
    };
    const QString shared = SettingsPaneText::subline(SettingsPane::privacy, Localizer::defaults(), nullptr, nullptr, true);
    const QString local = SettingsPaneText::subline(SettingsPane::privacy, Localizer::defaults(), nullptr, nullptr, false);
    // If the two texts were equal, the checks below could not tell a followed revision from a
    // missed one.
    ASSERT_NE(shared, local);
    p.actions->available = true;
    // No refresh on the view: the revision alone has to bring the heading up to date. Going on,
    // off and on again shows both directions.
    p.model.invalidate();
    EXPECT_EQ(subline(), shared);
    p.actions->available = false;
    p.model.invalidate();
    EXPECT_EQ(subline(), local);
    p.actions->available = true;
    p.model.invalidate();
    EXPECT_EQ(subline(), shared);
}

// A leaderboard whose board opens and closes while Settings is on screen.
class SwitchableLeaderboard final : public LeaderboardUIProvider {
public:
    bool available = true;
    // The QPointer turns null when the watching object is destroyed, so its callback is skipped
    // instead of running on a dead view. Entries are not removed.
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
        // Stored before the callbacks run, since one that asks isAvailable must get the new
        // answer.
        available = on;
        for (const auto& [context, changed] : watchers) {
            if (context)
                changed();
        }
    }
};

// Read from the tab bar itself, in its order, not from the list of panes the environment allows.
QStringList tabTitles(SettingsView* view)
{
    QStringList titles;
    for (const TabFace& face : view->tabbedPane()->tabBar()->tabs())
        titles.append(face.title);
    return titles;
}

TEST(SettingsView, TheLeaderboardTabFollowsTheBoardWhileShown)
{
    Page p;
    auto leaderboard = std::make_shared<SwitchableLeaderboard>();
    SettingsPaneInputs inputs;
    inputs.model = &p.model;
    inputs.live = p.live.get();
    inputs.alerts = p.presenter();
    auto selection = Binding<SettingsPane>::stored(SettingsPane::leaderboard);
    auto* view = new SettingsView(inputs, selection);
    auto host = p.hosted(view);
    // Captured by value: the environment shares the provider with the test, which keeps its own
    // pointer to open and close the board.
    ViewEnvironment::modify(host.get(), [leaderboard](ViewEnvironment& e) { e.leaderboardUI = leaderboard; });
    settle();
    const QStringList withBoard { QStringLiteral("General"), QStringLiteral("Displays"), QStringLiteral("Leaderboard"),
        QStringLiteral("Privacy & Data"), QStringLiteral("Updates"), QStringLiteral("About") };
    EXPECT_EQ(tabTitles(view), withBoard);

    // The board closes: the tab goes and the page shows General.
    leaderboard->set(false);
    // No refresh is called: the watcher's callback alone changes the tabs.
    settle();
    EXPECT_EQ(tabTitles(view), (QStringList { QStringLiteral("General"), QStringLiteral("Displays"),
                                   QStringLiteral("Privacy & Data"), QStringLiteral("Updates"), QStringLiteral("About") }));
    // Both are checked, since the page must move the shared selection too, not only show another
    // pane.
    EXPECT_EQ(selection.get(), SettingsPane::general);
    EXPECT_EQ(view->shownPane(), SettingsPane::general);

    // It opens again: the tab comes back; the selection stays where it is.
    leaderboard->set(true);
    settle();
    EXPECT_EQ(tabTitles(view), withBoard);
    EXPECT_EQ(selection.get(), SettingsPane::general);
}

TEST(SettingsView, TheKeyboardTabComesWithItsProvider)
{
    ViewEnvironment environment = ViewEnvironment::standard();
    environment.keyboardUI = std::make_shared<uitest::TextOnlyKeyboard>();
    // No view is made here; visible works from the environment alone. With a keyboard provider
    // set, Keyboard comes third, after General and Displays.
    const std::vector<SettingsPane> panes = SettingsPaneText::visible(environment);
    EXPECT_EQ(panes[2], SettingsPane::keyboard);
    EXPECT_EQ(SettingsPaneText::tabTitle(SettingsPane::keyboard, Localizer::defaults(), environment.keyboardUI.get(),
                  nullptr),
        QStringLiteral("Keyboard"));
    // Without a provider to name a symbol, the leaderboard falls back to a question mark.
    EXPECT_EQ(SettingsPaneText::symbol(SettingsPane::leaderboard, nullptr, nullptr), QStringLiteral("questionmark"));
    EXPECT_EQ(SettingsPaneText::subline(SettingsPane::privacy, Localizer::defaults(), nullptr, nullptr, false),
        QStringLiteral("Pause counting, export or erase your data. Nothing leaves this computer."));
}

} // namespace
