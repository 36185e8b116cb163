// The keyboard views against recording actions and a recording alert
// presenter: opt-in only by a click, a failed deletion never looks done, the
// two counting switches read alike, the chart names today without days, and
// the tile and box in each state; with the keyboard provider every keyboard
// place of the window and popover appears, without it none. Offscreen
// widgets.
#include "KeyboardTestSupport.h"

#include "ORVCoreKitUI/ORVFonts.h"
#include "Stridelog/Keyboard/ConsentView.h"
#include "Stridelog/Keyboard/KeyboardSettingsPane.h"
#include "Stridelog/Keyboard/KeyboardSurfaces.h"
#include "Stridelog/Keyboard/KeyboardTab.h"
#include "Stridelog/Keyboard/KeysTileView.h"
#include "Stridelog/Keyboard/TodayKeysBox.h"
#include "StridelogFeatures/Texts/WindowText.h"
#include "StridelogUI/Controls/PushButton.h"
#include "StridelogUI/DataStage/DataStageParts.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/MainWindow/MainWindowContent.h"
#include "StridelogUI/MainWindow/SidebarList.h"
#include "StridelogUI/Navigation/Router.h"
#include "StridelogUI/PageKit/StagePillMenu.h"
#include "StridelogUI/PageKit/StridelogSwitch.h"
#include "StridelogUI/Popover/PopoverContent.h"
#include "StridelogUI/Render/RenderCatalog.h"
#include "StridelogUI/Render/TextFit.h"
#include "TestSupport/TextFitChecks.h"
#include "StridelogUI/Render/UIFixtures.h"
#include "StridelogUI/Render/WindowRenderScenes.h"
#include "StridelogUI/Screens/Lifetime/LifetimeScreen.h"
#include "StridelogUI/Screens/Today/TodayScreen.h"
#include "StridelogFeatures/LiveState/LiveState.h"
#include "TestSupport/AwaitTask.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QFontInfo>
#include <QLabel>
#include <QLayout>
#include <QShortcut>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace stridelog;
using test::ActionsRecorder;
using test::AlertRecorder;

namespace {

namespace K = UIStrings::Keyboard;
// Has to stand above keepTitle and failedTitle, whose initialisers call it: objects at namespace
// scope are initialised in the order they are defined within a source file.
const Localizer english = Localizer::defaults();

DayKey fixtureDay()
{
    // The result is dereferenced without a check, so the literal has to remain a date that
    // DayKey::fromString accepts. A fixed day keeps the tests that use it independent of the
    // clock.
    return *DayKey::fromString(u"2026-10-15");
}

// Key presses reach the sheet as they would from the keyboard: through the
// active window's shortcut map and focus.
void press(QWidget& window, Qt::Key key)
{
    // Qt delivers shortcuts to the active window, so a key sent before activation could miss the
    // sheet's shortcut and look like a key that does nothing.
    window.activateWindow();
    // An ASSERT returns from this helper, not from the test that called it, and needs a void
    // function. After a failed activation the caller's own checks still run and may add their own
    // failures.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The focused child gets the key as it would from a real keyboard. The window itself stands in
    // when nothing has the focus, since keyClick needs a widget.
    QTest::keyClick(window.focusWidget() ? window.focusWidget() : &window, key);
}

// Tab until Turn On holds the focus (a few presses at most), then `key`.
void tabToTurnOnAndPress(ConsentSheet& sheet, Qt::Key key)
{
    sheet.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    QWidget* turnOn = sheet.view()->turnOnButton();
    // The focus is read again after every Tab, because each press may move it. The limit of eight
    // presses ends the loop when the button is missing from the tab chain, and the assertion below
    // then reports it.
    for (int presses = 0; presses < 8 && QApplication::focusWidget() != turnOn; ++presses)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &sheet, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), turnOn) << "Tab never reaches Turn On";
    // Sent straight to the button, whose focus has just been proven, so the rows can tell Space on
    // Turn On from Return on the same button.
    QTest::keyClick(turnOn, key);
}

// --- consent: opt-in only by pressing Turn On --------------------------------

struct ConsentRow {
    // Becomes the suffix of the generated test's name, so it must be unique within the suite and
    // hold nothing but letters, digits and underscores, as GoogleTest demands.
    const char* name;
    std::function<void(ConsentSheet&)> act;
    // Serves twice: as the exact list the recorder must hold and, through its size, as the number
    // of events to wait for.
    std::vector<KeyboardEvent> expected;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in
// failures. Without it the parameter would appear as a dump of its bytes.
void PrintTo(const ConsentRow& row, std::ostream* os) { *os << row.name; }

class ConsentSheetAnswers : public testing::TestWithParam<ConsentRow> { };

TEST_P(ConsentSheetAnswers, OnlyAClickOnTurnOnConfirms)
{
    // Declared before the sheet so that it is destroyed after it: the actions handed to the sheet
    // hold a bare pointer to this recorder.
    ActionsRecorder recorder;
    ConsentSheet sheet(ConsentContext { ConsentContext::Placement::settingsSheet, false, recorder.actions() }, nullptr);
    sheet.show();
    GetParam().act(sheet);
    // settled waits for the expected number and then runs five more rounds of the event loop. A
    // second decline, say from a key press that also closes the sheet, would arrive in those
    // rounds and make the lists differ, which is what "once" in the row names rests on.
    EXPECT_EQ(recorder.settled(GetParam().expected.size()), GetParam().expected);
}

// Return, Enter, Escape and closing the window all decline, and so does Return while Turn On holds
// the focus. Space on the focused button confirms, because it is a deliberate press of that
// button. Moving a row from one side to the other changes what counts as consent.
INSTANTIATE_TEST_SUITE_P(Keyboard, ConsentSheetAnswers,
    testing::Values(
        ConsentRow { "ReturnDeclinesOnce", [](ConsentSheet& s) { press(s, Qt::Key_Return); },
            { KeyboardEvent::userDeclinesConsent() } },
        ConsentRow { "EnterDeclinesOnce", [](ConsentSheet& s) { press(s, Qt::Key_Enter); },
            { KeyboardEvent::userDeclinesConsent() } },
        ConsentRow { "EscapeDeclinesOnce", [](ConsentSheet& s) { press(s, Qt::Key_Escape); },
            { KeyboardEvent::userDeclinesConsent() } },
        ConsentRow { "ClosingDeclinesOnce", [](ConsentSheet& s) { s.close(); },
            { KeyboardEvent::userDeclinesConsent() } },
        ConsentRow { "NotNowDeclines", [](ConsentSheet& s) { s.view()->notNowButton()->click(); },
            { KeyboardEvent::userDeclinesConsent() } },
        ConsentRow { "TurnOnConfirms", [](ConsentSheet& s) { s.view()->turnOnButton()->click(); },
            { KeyboardEvent::userConfirmsConsent() } },
        ConsentRow { "SpaceOnTurnOnConfirms", [](ConsentSheet& s) { tabToTurnOnAndPress(s, Qt::Key_Space); },
            { KeyboardEvent::userConfirmsConsent() } },
        ConsentRow { "ReturnOnTurnOnDeclines", [](ConsentSheet& s) { tabToTurnOnAndPress(s, Qt::Key_Return); },
            { KeyboardEvent::userDeclinesConsent() } },
        ConsentRow { "EscapeOnTurnOnDeclines", [](ConsentSheet& s) { tabToTurnOnAndPress(s, Qt::Key_Escape); },
            { KeyboardEvent::userDeclinesConsent() } }),
    [](const auto& info) { return std::string(info.param.name); });

// Here the view stands alone, without the sheet around it. It must bring no shortcuts of its own,
// or a Return or Escape meant for the surrounding page would be taken as an answer to the consent
// question.
TEST(ConsentView, TheWelcomePlacementHasNoButtonsAndIgnoresKeys)
{
    ActionsRecorder recorder;
    ConsentView view(ConsentContext { ConsentContext::Placement::onboarding, false, recorder.actions() });
    view.show();
    EXPECT_EQ(view.turnOnButton(), nullptr);
    EXPECT_EQ(view.notNowButton(), nullptr);
    EXPECT_TRUE(view.findChildren<QShortcut*>().isEmpty());
    press(view, Qt::Key_Return);
    press(view, Qt::Key_Escape);
    // With a count of zero the wait is over at once, so the check leans on the five event rounds
    // inside settled to bring in any event the two keys might have posted.
    EXPECT_TRUE(recorder.settled(0).empty());
}

TEST(ConsentView, AfterRevocationOnlyTheLedeChanges)
{
    ConsentView first(ConsentContext { ConsentContext::Placement::settingsSheet, false, KeyboardActions::none() });
    // The second context field is the one difference between the two views. Comparing their row
    // texts with each other, not with fixed strings, keeps the check valid when the wording
    // changes.
    ConsentView again(ConsentContext { ConsentContext::Placement::settingsSheet, true, KeyboardActions::none() });
    EXPECT_EQ(first.lede(), english(K::consentLede));
    EXPECT_EQ(again.lede(), english(K::consentLedeAgain));
    EXPECT_EQ(first.rowTexts(), again.rowTexts());
    // Fatal, because the next check reads index 4 and would run past the end of a shorter list.
    ASSERT_EQ(first.rowTexts().size(), 5);
    // The rows hold HTML made from Markdown, so the path is escaped the same way before the
    // search. A path containing a character such as > or & would otherwise not be found.
    EXPECT_TRUE(first.rowTexts()[4].contains(english(K::consentPath).toHtmlEscaped()))
        << "the path sits inside the sentence";
}

TEST(ConsentSheet, IsAnnouncedByItsQuestionWithTheTitleAsHeading)
{
    ConsentSheet sheet(ConsentContext { ConsentContext::Placement::settingsSheet, false, KeyboardActions::none() }, nullptr);
    EXPECT_EQ(sheet.accessibleName(), english(K::consentA11y));
    EXPECT_EQ(sheet.windowTitle(), english(K::consentA11y));
    // Found by object name, so renaming the title widget in the view breaks this test even if
    // nothing visible changes.
    auto* title = sheet.findChild<QWidget*>(QStringLiteral("consentTitle"));
    ASSERT_NE(title, nullptr);
    // Asks Qt for what a screen reader would get. The heading role has to come from the
    // accessibility interface, since the look of a label says nothing about its role.
    QAccessibleInterface* reading = QAccessible::queryAccessibleInterface(title);
    ASSERT_NE(reading, nullptr);
    EXPECT_EQ(reading->role(), QAccessible::Heading);
    EXPECT_EQ(reading->text(QAccessible::Name), english(K::consentTitle));
}

struct MarkdownRow {
    const char* name;
    QString markdown;
    QString html;
};
void PrintTo(const MarkdownRow& row, std::ostream* os) { *os << row.name; }

class ConsentMarkdown : public testing::TestWithParam<MarkdownRow> { };

TEST_P(ConsentMarkdown, RendersInlineMarksAndNothingElse)
{
    // The comparison is on the whole string, so a wrapper element or a stray space added by the
    // converter fails as well as a wrong mark.
    EXPECT_EQ(KeyboardKit::markdownToHtml(GetParam().markdown), GetParam().html);
}

// Four rules, one a row: a closed pair of ** becomes <b>, an opening ** without its partner stays
// as two asterisks, a link keeps its label and loses its target, and markup in the source is
// escaped before the bold tags are added, so that "<img" is shown as text while "**a**" still
// turns bold.
INSTANTIATE_TEST_SUITE_P(Keyboard, ConsentMarkdown,
    testing::Values(MarkdownRow { "Strong", QStringLiteral("**Counted:** per hour"),
                        QStringLiteral("<b>Counted:</b> per hour") },
        MarkdownRow { "UnpairedMarksStayAsTyped", QStringLiteral("**Gezählt: pro Stunde"),
            QStringLiteral("**Gezählt: pro Stunde") },
        MarkdownRow { "LinksAreInert", QStringLiteral("see [help](https://example.invalid/x)"),
            QStringLiteral("see help") },
        MarkdownRow { "MarkupIsText", QStringLiteral("<img src=x> & **a**"),
            QStringLiteral("&lt;img src=x&gt; &amp; <b>a</b>") }),
    [](const auto& info) { return std::string(info.param.name); });

// The consent sheet in every language the program offers, at its own width:
// no text reaches past its box. The lede (at most 500 wide) and the
// footnote (520) wrap narrower than the 600 of the sheet's column, and each
// gets the height of every line it wraps to there, French's two-line
// footnote included.
struct ConsentLanguage {
    const char* name;
    // Written with an underscore, as in en_GB, for building the Locale. The code beside it uses a
    // hyphen, as in en-GB, and goes to the render context, so the two are not interchangeable.
    const char* locale;
    const char* code;
};
void PrintTo(const ConsentLanguage& language, std::ostream* os) { *os << language.name; }

class ConsentTexts : public testing::TestWithParam<ConsentLanguage> { };

TEST_P(ConsentTexts, FitTheirBoxesAtTheSheetsWidth)
{
    const ConsentLanguage& language = GetParam();
    const Locale locale(QString::fromLatin1(language.locale));
    const RenderContext context
        = RenderCatalog::context(ColorScheme::light, ContrastLevel::normal, locale, QString::fromLatin1(language.code));
    int drawn = 0;
    // The fixtures are localized with the same locale as the context, so the numbers inside the
    // scenes and the texts around them belong to one language.
    for (const RenderScene& scene : ConsentView::renderScenes(UIFixtures::localized(locale, Units::metric), nullptr)) {
        // The view lists other scenes besides the sheet's own. Only ids with this prefix are
        // measured and counted.
        if (!scene.id().startsWith(QLatin1String("keyboard/consent")))
            continue;
        SCOPED_TRACE(scene.id().toStdString());
        const std::unique_ptr<QWidget> hosted = stridelog::test::hostSmallestFailingOverflows(scene, context);
        ++drawn;
    }
    // Guards the filter above: if the scene ids were renamed, the loop would measure nothing and
    // the test would pass without having looked at a single text.
    EXPECT_EQ(drawn, 2) << "the first consent and the one after a withdrawal";
}

INSTANTIATE_TEST_SUITE_P(Languages, ConsentTexts,
    testing::Values(ConsentLanguage { "English", "en_US", "en" }, ConsentLanguage { "British", "en_GB", "en-GB" },
        ConsentLanguage { "German", "de_DE", "de" }, ConsentLanguage { "Spanish", "es_ES", "es" },
        ConsentLanguage { "French", "fr_FR", "fr" }, ConsentLanguage { "Italian", "it_IT", "it" },
        ConsentLanguage { "Japanese", "ja_JP", "ja" }, ConsentLanguage { "Romanian", "ro_RO", "ro" }),
    [](const auto& info) { return std::string(info.param.name); });

// The consent rows' extra line spacing falls between their lines: a row of
// three lines grows by two spacings (within rounding), one line not at all.
TEST(ConsentMarkdown, LineSpacingFallsBetweenTheLines)
{
    const StridelogTheme theme(ColorScheme::light, ContrastLevel::normal);
    // Builds a fresh label for each measurement and asks for its height at a width of 200, so
    // neither a window nor a layout is needed and the spacing is the sole difference between two
    // calls with the same text.
    const auto height = [&](const QString& text, double spacing) {
        std::unique_ptr<QLabel> label(KeyboardKit::markdownLabel(text, 13, theme, spacing));
        return label->heightForWidth(200);
    };
    const QString three = QStringLiteral("**Counted:** how many keys you press, per hour, and nothing else at all, ever.");
    const QString one = QStringLiteral("**Counted:** keys");
    // A precondition for the sums below: the long text must be taller than two single lines,
    // meaning it has wrapped to three. If a font change made it wrap to four, there would be three
    // gaps and the expected growth would be 18, not 12.
    ASSERT_GT(height(three, 0), 2 * height(one, 0)) << "three lines at 200 points";
    // Three lines have two gaps, so a spacing of 6 adds 2 * 6 = 12. Spacing put after the last
    // line as well would add 18 and fall outside the tolerance of 2.
    EXPECT_NEAR(height(three, 6) - height(three, 0), 2 * 6, 2);
    EXPECT_NEAR(height(one, 6) - height(one, 0), 0, 1);
}

// The rows are set in the interface's typeface at their size, as the title
// and lede above them, not in the desktop's default font.
TEST(ConsentMarkdown, RowsInTheInterfaceTypeface)
{
    const StridelogTheme theme(ColorScheme::dark, ContrastLevel::normal);
    std::unique_ptr<QLabel> label(KeyboardKit::markdownLabel(QStringLiteral("**Counted:** keys"), 13, theme, 1.5));
    const QFont expected = orv::ORVFonts::system(13);
    EXPECT_EQ(label->font().family(), expected.family());
    // QFontInfo gives the size of the font actually used. QFont::pixelSize returns -1 for a font
    // whose size was set in points, so comparing the fonts directly could match two different
    // sizes or reject equal ones.
    EXPECT_EQ(QFontInfo(label->font()).pixelSize(), QFontInfo(expected).pixelSize());
}

TEST(ConsentLabels, SplitTheBoldLabelFromItsBody)
{
    const Locale locale(QStringLiteral("en_US"));
    // The colon goes together with the marks: "**Counted:** How many keys..." yields "Counted" and
    // the sentence after it, with no leading space.
    EXPECT_EQ(KeyboardKit::tidyLabel(english(K::consentCounted), locale),
        std::make_pair(QStringLiteral("Counted"), QStringLiteral("How many keys you press, per hour.")));
    // Without a bold start there is no label to split off, so the first half comes back empty and
    // the whole text becomes the body.
    EXPECT_EQ(KeyboardKit::tidyLabel(QStringLiteral("no marks here"), locale),
        std::make_pair(QString(), QStringLiteral("no marks here")));
}

// --- deleting: a failure is never shown as done ------------------------------

struct DeleteRow {
    const char* name;
    int choice; // 0 delete, 1 cancel
    // The outcome the recorder reports if deletion is attempted. In the cancel row it is true but
    // goes unread, as that row expects no call.
    bool deletes;
    int deleteCalls;
    bool failureAlert;
};
void PrintTo(const DeleteRow& row, std::ostream* os) { *os << row.name; }

class PaneDeletion : public testing::TestWithParam<DeleteRow> { };

TEST_P(PaneDeletion, ReportsWhatHappened)
{
    const DeleteRow& row = GetParam();
    ActionsRecorder recorder;
    recorder.deletes = row.deletes;
    AlertRecorder alerts;
    // One answer for one question. When a failure raises a second alert the list is used up, and
    // the presenter answers it with button 0.
    alerts.choices = { row.choice };
    KeyboardSettingsPane pane(
        KeyboardSettingsModel { KeyboardPermissionState::on(false), 1200, std::nullopt, false, recorder.actions() },
        alerts.presenter());
    // The recorders are read directly afterwards, without settled, so this relies on the task
    // having run to its end, failure alert included, by the time await returns.
    test::await(pane.askDelete());
    EXPECT_EQ(recorder.deleteCalls, row.deleteCalls);
    QStringList expected { english(K::deleteTitle) };
    if (row.failureAlert)
        expected << english(K::deleteFailedTitle);
    // The lists must match exactly, so the confirmation comes first and the failure title may
    // appear only after it. In the quiet row a surplus message of success would fail too.
    EXPECT_EQ(alerts.titles, expected);
}

// Choice 0 with a working deletion gives one call and one alert. Choice 0 with a failing one gives
// one call and two alerts. Choice 1 gives one alert and no call.
INSTANTIATE_TEST_SUITE_P(Keyboard, PaneDeletion,
    testing::Values(DeleteRow { "DeletedQuietly", 0, true, 1, false },
        DeleteRow { "FailureIsShown", 0, false, 1, true }, DeleteRow { "CancelDeletesNothing", 1, true, 0, false }),
    [](const auto& info) { return std::string(info.param.name); });

struct KeepRow {
    const char* name;
    std::vector<KeyboardEffect> answer;
    // The order of the buttons is the reverse of the deletion question's, where 0 deletes. An
    // alert without a prepared answer gets 0, which here is the choice that keeps the counts.
    int choice; // 0 keep, 1 delete
    bool deletes;
    QStringList alerts;
    int deleteCalls;
};
void PrintTo(const KeepRow& row, std::ostream* os) { *os << row.name; }

class TurningOffFromThePage : public testing::TestWithParam<KeepRow> { };

TEST_P(TurningOffFromThePage, AsksOnceAndReportsTheDeletion)
{
    const KeepRow& row = GetParam();
    ActionsRecorder recorder;
    // What the recorder returns for each event sent. The page acts on these effects, so this list
    // decides whether the keep-or-delete question comes up at all.
    recorder.answer = row.answer;
    recorder.deletes = row.deletes;
    AlertRecorder alerts;
    alerts.choices = { row.choice };
    KeyboardTabModel model(KeyboardViewState::counting(false), {}, fixtureDay(), {}, Calendar());
    KeyboardTab tab(model, alerts.presenter());
    // The page takes its actions from the view environment, not from its model, unlike the
    // settings pane. They must be in place before setCounting runs, or the event would not reach
    // this recorder.
    ViewEnvironment::modify(&tab, [&](ViewEnvironment& env) { env.keyboardActions = recorder.actions(); });
    test::await(tab.setCounting(false));
    // Exactly one event, whatever the answer: keeping or deleting is not reported as a further
    // event, and deletion goes through its own action.
    EXPECT_EQ(recorder.events, std::vector<KeyboardEvent> { KeyboardEvent::userTurnsOff() });
    EXPECT_EQ(alerts.titles, row.alerts);
    EXPECT_EQ(recorder.deleteCalls, row.deleteCalls);
}

const QString keepTitle = english(K::keepTitle);
const QString failedTitle = english(K::deleteFailedTitle);
// In the first row the answer "delete" lies ready but no effect asks for it, so nothing is
// deleted. In the second the effect comes twice and still leads to a single alert. The last two
// rows differ in the deletion's outcome alone, and the failing one adds the second title.
INSTANTIATE_TEST_SUITE_P(Keyboard, TurningOffFromThePage,
    testing::Values(KeepRow { "NoQuestionNoAlert", {}, 1, true, {}, 0 },
        KeepRow { "AskedTwiceShownOnce", { KeyboardEffect::askKeepOrDelete, KeyboardEffect::askKeepOrDelete }, 0,
            true, { keepTitle }, 0 },
        KeepRow { "DeleteCounts", { KeyboardEffect::askKeepOrDelete }, 1, true, { keepTitle }, 1 },
        KeepRow { "FailedDeletionIsShown", { KeyboardEffect::askKeepOrDelete }, 1, false, { keepTitle, failedTitle },
            1 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyboardSettingsPane, KeepOrDeleteRaisesTheRemoveHintAndFailureIsShown)
{
    ActionsRecorder recorder;
    recorder.answer = { KeyboardEffect::askKeepOrDelete };
    recorder.deletes = false;
    AlertRecorder alerts;
    // Picks delete in the first alert. The failure alert that follows finds no prepared answer and
    // gets button 0.
    alerts.choices = { 1 };
    KeyboardSettingsPane pane(
        KeyboardSettingsModel { KeyboardPermissionState::off(), 50, std::nullopt, false, recorder.actions() },
        alerts.presenter());
    // Taken before the switch is turned off, so the hint seen later is known to come from that
    // step and not from the initial state.
    EXPECT_FALSE(pane.content()->showsRemoveHintRow());
    test::await(pane.setCounting(false));
    EXPECT_EQ(alerts.titles, (QStringList { english(K::keepTitle), english(K::deleteFailedTitle) }));
    // content() is called again at each poll, so the test does not hold on to a pointer from
    // before the update, and the hint may appear some event rounds after the task has finished.
    EXPECT_TRUE(test::eventually([&] { return pane.content()->showsRemoveHintRow(); }));
    EXPECT_TRUE(pane.content()->showsCountsSection()) << "the stored count stays shown";
}

// --- the two switches ----------------------------------------------------------

// The pane's switch reads on whenever counting is wanted; the page's (shown
// while counting and when revoked) only while keys are counted.
struct SwitchRow {
    const char* name;
    KeyboardPermissionState state;
    bool readsOn;
    // Compared only if the page has a switch in this state. For a state whose page shows none, the
    // value is not checked.
    bool pageReadsOn;
};
void PrintTo(const SwitchRow& row, std::ostream* os) { *os << row.name; }

class CountingSwitches : public testing::TestWithParam<SwitchRow> { };

TEST_P(CountingSwitches, PageAndPaneRead)
{
    const SwitchRow& row = GetParam();
    KeyboardSettingsContent pane(
        KeyboardSettingsModel { row.state, std::nullopt, std::nullopt, false, KeyboardActions::none() }, false,
        [](bool) { }, [] { });
    // Fatal, since the next line dereferences the switch. The pane must have one in every listed
    // state, Unavailable included.
    ASSERT_NE(pane.countingSwitch(), nullptr);
    EXPECT_EQ(pane.countingSwitch()->isOn(), row.readsOn);
    KeyboardTab tab(KeyboardTabModel(KeyboardViewState(row.state), {}, fixtureDay(), {},
                        Calendar()),
        nullptr);
    // The page may lawfully have no switch, so its absence is not a failure here, in contrast to
    // the pane's.
    if (StageSwitch* pageSwitch = tab.countingSwitch()) {
        EXPECT_EQ(pageSwitch->isOn(), row.pageReadsOn);
    }
}

// Revoked shows the split most clearly: counting is still wanted, so the pane reads on, but no
// keys arrive, so the page reads off. Secure input is a pause within counting, and both stay on.
INSTANTIATE_TEST_SUITE_P(Keyboard, CountingSwitches,
    testing::Values(SwitchRow { "On", KeyboardPermissionState::on(false), true, true },
        SwitchRow { "SecureInput", KeyboardPermissionState::on(true), true, true },
        SwitchRow { "Revoked", KeyboardPermissionState::revoked(), true, false },
        SwitchRow { "Consenting", KeyboardPermissionState::consenting(), true, false },
        SwitchRow { "Requesting", KeyboardPermissionState::requesting(), true, false },
        SwitchRow { "Denied", KeyboardPermissionState::denied(), true, false },
        SwitchRow { "Off", KeyboardPermissionState::off(), false, false },
        SwitchRow { "Unavailable", KeyboardPermissionState::unavailable(), false, false }),
    [](const auto& info) { return std::string(info.param.name); });

// Where the pane offers "Open System Settings": in the refused and revoked
// banners and in the key-input row while asking; each posts the event and
// opens nothing itself. While counting and in the remove hint there is no
// system list to lead to here, so no button stands there.
struct OpenSettingsRow {
    const char* name;
    KeyboardPermissionState state;
    bool removeHint;
    int buttons;
};
void PrintTo(const OpenSettingsRow& row, std::ostream* os) { *os << row.name; }

class OpenSettingsButtons : public testing::TestWithParam<OpenSettingsRow> { };

TEST_P(OpenSettingsButtons, StandWhereTheStateAsksAndPostTheEvent)
{
    const OpenSettingsRow& row = GetParam();
    ActionsRecorder recorder;
    KeyboardSettingsContent pane(
        KeyboardSettingsModel { row.state, std::nullopt, std::nullopt, false, recorder.actions() }, row.removeHint,
        [](bool) { }, [] { });
    const QList<QWidget*> found = pane.findChildren<QWidget*>(QStringLiteral("keyboardOpenSystemSettings"));
    // Fatal and placed before the clicks, so a wrong number of buttons is reported as such and not
    // as a wrong number of events.
    ASSERT_EQ(int(found.size()), row.buttons);
    for (QWidget* button : found) {
        // The named widget is a wrapper and the clickable button sits inside it, so the click has
        // to go to the child.
        auto* clickable = button->findChild<QAbstractButton*>();
        ASSERT_NE(clickable, nullptr);
        EXPECT_EQ(clickable->text(), QStringLiteral("Open Keyboard Settings"));
        clickable->click();
    }
    // One event per button: a row with one button expects a list of one. A row with none expects
    // an empty list, and settled(0) still runs the event loop before it compares.
    EXPECT_EQ(recorder.settled(size_t(row.buttons)),
        std::vector<KeyboardEvent>(size_t(row.buttons), KeyboardEvent::userOpensSystemSettings()));
}

// The remove hint is switched on in a single row, with counting off, to show that the hint adds no
// button of its own.
INSTANTIATE_TEST_SUITE_P(KeyboardSettingsPane, OpenSettingsButtons,
    testing::Values(OpenSettingsRow { "Unavailable", KeyboardPermissionState::unavailable(), false, 0 },
        OpenSettingsRow { "Off", KeyboardPermissionState::off(), false, 0 },
        OpenSettingsRow { "OffWithRemoveHint", KeyboardPermissionState::off(), true, 0 },
        OpenSettingsRow { "Consenting", KeyboardPermissionState::consenting(), false, 0 },
        OpenSettingsRow { "Requesting", KeyboardPermissionState::requesting(), false, 1 },
        OpenSettingsRow { "Denied", KeyboardPermissionState::denied(), false, 1 },
        OpenSettingsRow { "Revoked", KeyboardPermissionState::revoked(), false, 1 },
        OpenSettingsRow { "On", KeyboardPermissionState::on(false), false, 0 },
        OpenSettingsRow { "SecureInput", KeyboardPermissionState::on(true), false, 0 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyboardTab, RevokedSwitchReadsOffAndAsksForCountingAgain)
{
    ActionsRecorder recorder;
    KeyboardTab tab(KeyboardTabModel(KeyboardViewState::revoked(), {}, fixtureDay(), {},
                        Calendar()),
        AlertRecorder().presenter());
    ViewEnvironment::modify(&tab, [&](ViewEnvironment& env) { env.keyboardActions = recorder.actions(); });
    ASSERT_NE(tab.countingSwitch(), nullptr);
    EXPECT_FALSE(tab.countingSwitch()->isOn());
    // Toggles as assistive technology would, so this path is shown to post the same request as the
    // visible control.
    tab.countingSwitch()->accessibleToggle();
    // The request follows what the switch shows: it reads off, so toggling asks for counting to
    // start. Treating revoked as still on would post userTurnsOff here.
    EXPECT_EQ(recorder.settled(1), std::vector<KeyboardEvent> { KeyboardEvent::userTurnsOn(false) });
}

// --- the chart names a real day ----------------------------------------------

TEST(KeyboardChart, WithoutDaysTheTextsNameToday)
{
    const Calendar calendar;
    const Locale locale(QStringLiteral("en_US"));
    const DayKey today(Instant::now(), calendar);
    KeyboardTabModel model(KeyboardViewState::counting(false), {}, today, {}, calendar);
    // Takes away the days the chart would otherwise name, which leaves the model's own day as the
    // one source for the texts.
    model.last7Days.clear();
    EXPECT_EQ(KeyboardTab::chartDay(model, calendar), today);
    const QString summary = KeyboardTab::chartSummary(model, english, calendar, locale);
    EXPECT_TRUE(summary.contains(WindowText::dayTitle(today, calendar, locale))) << summary.toStdString();
    // A day left at its zero value falls on the Unix epoch, which reads as 1970, or as 1969 in
    // time zones west of Greenwich. Either year in the text would betray a default day that
    // slipped through.
    EXPECT_FALSE(summary.contains(QStringLiteral("1969")) || summary.contains(QStringLiteral("1970")));
}

TEST(KeyboardChart, TheBusiestHourNamesCountAndUnit)
{
    const Calendar calendar;
    const Locale locale(QStringLiteral("en_US"));
    const DayKey day = fixtureDay();
    KeyboardTabModel model(KeyboardViewState::counting(false), {}, day, {}, calendar);
    // Hour 9 with a single press, chosen because the count of one makes a wrong plural visible.
    model.busiestHour = KeyboardTabModel::BusiestHour { 9, 1 };
    const std::optional<QString> aside = KeyboardTab::busiestAside(model, english, calendar, locale);
    ASSERT_TRUE(aside);
    // The number and its unit are joined by a no-break space so that they stay on one line. Only
    // the ending is compared, which leaves the format of the hour free.
    EXPECT_TRUE(aside->endsWith(QStringLiteral("1\u00A0key"))) << aside->toStdString();
    EXPECT_TRUE(KeyboardTab::chartSummary(model, english, calendar, locale).endsWith(QStringLiteral("1 key press.")));
}

// --- the Today box and the popover tile --------------------------------------

struct BoxRow {
    const char* name;
    KeyboardViewState state;
    int64_t presses;
    TodayKeysBox::Form form;
    // No value means the line is hidden, which is different from a line with empty text.
    std::optional<QString> meta;
};
void PrintTo(const BoxRow& row, std::ostream* os) { *os << row.name; }

class TodayBox : public testing::TestWithParam<BoxRow> { };

TodayModel todayWith(KeyboardViewState state, int64_t presses)
{
    TodayModel model = TodayModel(fixtureDay(), {}, {}, {}, state, Units::metric,
        Calendar(), Locale(QStringLiteral("en_US")));
    // The model keeps the count, its text and the typed pages as separate fields, so all three are
    // set from the same number. Changing one alone would let the box show a value that does not
    // fit its page estimate.
    model.keyPresses = presses;
    model.keyPressesText = QString::number(presses);
    model.typedPages = TypedPages::of(presses);
    return model;
}

TEST_P(TodayBox, ShowsTheStateItIsIn)
{
    const BoxRow& row = GetParam();
    TodayKeysBox box(todayWith(row.state, row.presses));
    EXPECT_EQ(box.form(), row.form);
    EXPECT_EQ(box.metaText(), row.meta);
    // Checked in both directions: a paused or off box must have no chart, and a counting one must
    // have it even with 0 presses.
    EXPECT_EQ(box.chart() != nullptr, row.form == TodayKeysBox::Form::on) << "the chart shows only while counting";
    // In every state the same tile as the clicks and scroll tiles beside it.
    const InputTile* tile = box.findChild<InputTile*>();
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->value(), box.valueText());
    // isVisibleTo asks whether the line would show if its tile did. The box is never shown in this
    // test, so isVisible would be false for every row.
    EXPECT_EQ(tile->meta()->isVisibleTo(tile), row.meta.has_value());
}

// 899 and 900 stand on either side of the first full page: 899 gives 0 pages and 900 gives 1, with
// the noun in the singular. At 0 presses the line is dropped entirely and no "0 pages" is shown.
// The paused rows also have 900 presses, yet the state's title takes the place of the estimate.
INSTANTIATE_TEST_SUITE_P(Keyboard, TodayBox,
    testing::Values(BoxRow { "NothingYet", KeyboardViewState::counting(false), 0, TodayKeysBox::Form::on, std::nullopt },
        BoxRow { "UnderAPage", KeyboardViewState::counting(false), 899, TodayKeysBox::Form::on,
            QStringLiteral("≈ 0 typed pages") },
        BoxRow { "OnePage", KeyboardViewState::counting(false), 900, TodayKeysBox::Form::on,
            QStringLiteral("≈ 1 typed page") },
        BoxRow { "SecureInput", KeyboardViewState::counting(true), 900, TodayKeysBox::Form::paused,
            english(K::secureTitle) },
        BoxRow { "Revoked", KeyboardViewState::revoked(), 900, TodayKeysBox::Form::paused, english(K::revokedTitle) },
        BoxRow { "Denied", KeyboardViewState::denied(), 0, TodayKeysBox::Form::off, english(K::boxOffBody) }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TodayBox, TurnOnOpensTheKeyboardSettingsPane)
{
    auto router = std::make_shared<RecordingRouter>();
    TodayKeysBox box(todayWith(KeyboardViewState::denied(), 0));
    ViewEnvironment::modify(&box, [&](ViewEnvironment& env) { env.router = router; });
    ASSERT_NE(box.turnOnButton(), nullptr);
    box.turnOnButton()->click();
    // Comparing the whole list shows that one click leads to one route, and to the keyboard pane
    // in particular.
    EXPECT_EQ(router->routes(), std::vector<Route> { Route::openSettings(SettingsPane::keyboard) });
}

TEST(KeysTile, OffLeadsToSettingsAndDeniedToTheSystemEvent)
{
    auto router = std::make_shared<RecordingRouter>();
    ActionsRecorder recorder;
    // Both tiles share one router and one recorder. The single route and the single event expected
    // at the end therefore prove that the off tile posts nothing and the denied tile does not
    // navigate.
    const auto setUp = [&](QWidget& view) {
        ViewEnvironment::modify(&view, [&](ViewEnvironment& env) {
            env.router = router;
            env.keyboardActions = recorder.actions();
        });
    };
    KeysTileView off(KeysTile::off());
    KeysTileView denied(KeysTile::denied());
    setUp(off);
    setUp(denied);
    ASSERT_NE(off.button(), nullptr);
    ASSERT_NE(denied.button(), nullptr);
    off.button()->click();
    denied.button()->click();
    EXPECT_EQ(router->routes(), std::vector<Route> { Route::openSettings(SettingsPane::keyboard) });
    EXPECT_EQ(recorder.settled(1), std::vector<KeyboardEvent> { KeyboardEvent::userOpensSystemSettings() });
}

TEST(KeysTile, SpeaksCountsInTheirOwnNumberAndHidesWhenUnavailable)
{
    KeysTileView one(KeysTile::counting(1, 1, false));
    // The presses and the pages each take their own plural form. One is singular and zero is
    // plural, as the second tile shows.
    EXPECT_EQ(one.accessibleName(), QStringLiteral("Keys, 1 key press, about 1 typed page"));
    KeysTileView none(KeysTile::counting(0, 0, true));
    EXPECT_EQ(none.accessibleName(), QStringLiteral("Keys, 0 key presses, about 0 typed pages"));
    KeysTileView hidden(KeysTile::hidden());
    // A hidden tile builds no child widgets at all, so nothing of it is left for the layout or a
    // screen reader to find.
    EXPECT_TRUE(hidden.findChildren<QWidget*>().isEmpty());
}

// --- with the provider the keyboard appears; without it, nowhere ------------

struct PlaceRow {
    const char* name;
    // Gets the provider, or null, and tells whether the keyboard is present at its place. Each row
    // is asked twice, so the function must build everything anew on each call.
    std::function<bool(const std::shared_ptr<KeyboardUIProvider>&)> shows;
};
void PrintTo(const PlaceRow& row, std::ostream* os) { *os << row.name; }

class ProviderPlaces : public testing::TestWithParam<PlaceRow> { };

TEST_P(ProviderPlaces, ShowTheKeyboardOnlyWithTheProvider)
{
    AlertRecorder alerts;
    // The provider's presenter points into the recorder above, which therefore has to outlive it.
    EXPECT_TRUE(GetParam().shows(std::make_shared<KeyboardSurfaces>(alerts.presenter())));
    EXPECT_FALSE(GetParam().shows(nullptr));
}

// The fixture window on `tab` with `provider` in its environment, as the
// application frames it, its detail built (settle(): there now or never);
// `answer` looks at the frame.
bool windowAnswers(const std::shared_ptr<KeyboardUIProvider>& provider, DeepLink::Tab tab,
    const std::function<bool(QWidget&)>& answer)
{
    const UIFixtures fixtures = UIFixtures::standard();
    // The bare window goes into withProvider, and from then on the test owns and deletes the frame
    // that comes back.
    QWidget* window
        = WindowRenderScenes::window(tab, WindowFixtureState::typical, std::nullopt, std::nullopt, fixtures);
    std::unique_ptr<QWidget> frame(KeyboardSurfaces::withProvider(window, provider));
    // Lets show() run the full layout without putting a window on the screen. The size is set
    // before it, so the first layout already happens at 1180 by 800.
    frame->setAttribute(Qt::WA_DontShowOnScreen);
    frame->resize(1180, 800);
    frame->show();
    auto* content = test::findView<MainWindowContent>(frame.get());
    // A missing widget is recorded as a failure before false is returned. Without this the run
    // with no provider, which expects false, would pass on a window that was never built. The
    // place checks below follow the same pattern.
    EXPECT_NE(content, nullptr);
    if (!content)
        return false;
    content->settle();
    return answer(*frame);
}

bool sidebarListsKeyboard(QWidget& frame)
{
    auto* list = test::findView<SidebarList>(&frame);
    EXPECT_NE(list, nullptr);
    if (!list)
        return false;
    const std::vector<DeepLink::Tab>& tabs = list->tabs();
    return std::find(tabs.begin(), tabs.end(), DeepLink::Tab::keyboard) != tabs.end();
}

// The History header's metric menu offers Keys among its options: one that
// reads Keys or wears the keyboard symbol (a Keys option left without its
// title by a missing provider still counts as offered).
bool historyOffersKeys(QWidget& frame)
{
    // Views carry no meta-object of their own, so the name narrows the search and dynamic_cast
    // confirms the type. If several widgets match, the last one is used.
    StagePillMenuBase* menu = nullptr;
    for (QWidget* widget : frame.findChildren<QWidget*>(QStringLiteral("historyMetricMenu"))) {
        if (auto* pill = dynamic_cast<StagePillMenuBase*>(widget))
            menu = pill;
    }
    EXPECT_NE(menu, nullptr) << "the History header has no metric menu";
    if (!menu)
        return false;
    const std::vector<StageOptionFace>& options = menu->options();
    return std::any_of(options.begin(), options.end(),
        [](const StageOptionFace& option) {
            return option.title == english(K::inputKeys) || option.symbol == QStringLiteral("keyboard");
        });
}

// The Lifetime tiles are four, the keys tile among them.
bool lifetimeHasKeysTile(QWidget& frame)
{
    auto* screen = test::findView<LifetimeScreen>(&frame);
    EXPECT_NE(screen, nullptr);
    // A missing screen has already been reported above. A missing tile is the expected answer
    // without the provider, so it gives false with no failure.
    if (!screen || !screen->keysTile())
        return false;
    QLayout* tiles = screen->tilesRow()->layout();
    // Both conditions count: indexOf gives -1 for a widget outside the layout, so a tile that
    // exists but was never placed in the row is caught, and the count catches a tile too many or
    // too few.
    return tiles->count() == 4 && tiles->indexOf(screen->keysTile()) >= 0;
}

bool todayHoldsKeysBox(QWidget& frame)
{
    auto* screen = test::findView<TodayScreen>(&frame);
    EXPECT_NE(screen, nullptr);
    return screen && test::findView<TodayKeysBox>(screen) != nullptr;
}

INSTANTIATE_TEST_SUITE_P(Keyboard, ProviderPlaces,
    testing::Values(
        PlaceRow { "SidebarEntry",
            [](const auto& p) { return windowAnswers(p, DeepLink::Tab::keyboard, sidebarListsKeyboard); } },
        PlaceRow { "KeyboardPage",
            [](const auto& p) {
                // Opens the keyboard tab with and without the provider, so it also covers a link
                // to a page that must not be there.
                return windowAnswers(p, DeepLink::Tab::keyboard,
                    [](QWidget& frame) { return test::findView<KeyboardTab>(&frame) != nullptr; });
            } },
        PlaceRow { "HistoryKeysMetric",
            [](const auto& p) { return windowAnswers(p, DeepLink::Tab::history, historyOffersKeys); } },
        PlaceRow { "LifetimeKeysTile",
            [](const auto& p) { return windowAnswers(p, DeepLink::Tab::lifetime, lifetimeHasKeysTile); } },
        PlaceRow { "TodayKeysBox",
            [](const auto& p) { return windowAnswers(p, DeepLink::Tab::today, todayHoldsKeysBox); } },
        PlaceRow { "PopoverKeysRow",
            [](const auto& p) {
                const UIFixtures f = UIFixtures::standard();
                const std::unique_ptr<LiveState> live
                    = f.liveState(f.live.typical, PausePlan::notPaused(), MenuBarChoice::distance);
                // The popover is checked on its built content and not on a window, with the
                // provider as a plain pointer that is null in the second run. The live state above
                // is held in a local so that it lasts through the build.
                return PopoverContent::build(PopoverFrame::of(*live), { f.units, f.locale, f.calendar }, english,
                    false, p.get())
                    .keys.has_value();
            } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyboardSurfaces, ListsConsentFirstAndTheTodayBoxLast)
{
    const std::vector<RenderScene> scenes = KeyboardSurfaces().renderScenes(UIFixtures::standard());
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes.front().id(), QStringLiteral("keyboard/consent"));
    EXPECT_EQ(scenes.back().id(), QStringLiteral("keyboard/today-keys-box-secure-input"));
    // Five groups in order, and nothing else: consent (with the welcome
    // tour's keyboard pages), the page, the settings pane, the tile's
    // variants, the Today box.
    const auto group = [](const QString& id) {
        if (id.startsWith(QStringLiteral("keyboard/consent")) || id.startsWith(QStringLiteral("welcome/")))
            return 0;
        if (id.startsWith(QStringLiteral("keyboard/tab-")))
            return 1;
        if (id.startsWith(QStringLiteral("settings/keyboard")))
            return 2;
        if (id == QStringLiteral("keyboard/keys-tile-variants"))
            return 3;
        if (id.startsWith(QStringLiteral("keyboard/today-keys-box-")))
            return 4;
        // An id that belongs to no group gets a value below the starting one, so the order check
        // rejects it wherever it stands in the list.
        return -1;
    };
    // Keeps the highest group seen so far. Groups 0, 0, 1, 3, 2 fail at the last scene, because 2
    // is less than 3. Equal numbers pass, so a group can hold several scenes.
    int last = 0;
    for (const RenderScene& scene : scenes) {
        const int now = group(scene.id());
        EXPECT_GE(now, last) << scene.id().toStdString();
        // Takes the maximum and not the current group, so after a misplaced scene the following
        // ones are still measured against the furthest group reached.
        last = std::max(last, now);
    }
    int shots = 0;
    for (const RenderScene& scene : scenes)
        shots += scene.flags().contains(stridelog::RenderFlag::screenshot) ? 1 : 0;
    EXPECT_EQ(shots, 1) << "only the page's first scene is a screenshot";
}

} // namespace
