// The Leaderboard settings pane and sheets as a user meets them, offscreen:
// turning posting off asks before anything is removed, the recovery key
// reaches the clipboard only on Copy, Return submits and Escape closes; the
// terms row opens the terms beside the privacy policy; an erased player sees
// why on the join prompt, a paused one in the pane.
#include "Stridelog/App/Alerts.h"
#include "Stridelog/Challenges/ChallengesPage.h"
#include "Stridelog/Leaderboard/BoardRows.h"
#include "Stridelog/Leaderboard/LeaderboardSurfaces.h"
#include "Stridelog/Leaderboard/LeaderboardTexts.h"
#include "Stridelog/Leaderboard/LeaderboardViews.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Foundation/Typography.h"
#include "StridelogUI/Navigation/Router.h"
#include "StridelogUI/PageKit/StageButtons.h"
#include "StridelogUI/PageKit/StageRows.h"
#include "StridelogUI/PageKit/StageScroll.h"
#include "StridelogUI/PageKit/StridelogSwitch.h"
#include "StridelogUI/PageKit/StageTextField.h"
#include "StridelogUI/DataStage/DataStageParts.h"
#include "StridelogUI/Render/RenderCatalog.h"
#include "StridelogUI/Render/TextFit.h"
#include "StridelogUI/Render/UIFixtures.h"
#include "StridelogUI/Controls/LinearProgress.h"
#include "StridelogUI/MainWindow/MainWindowContent.h"
#include "StridelogUI/Settings/SettingsView.h"

#include "StridelogFeatures/SupportKit/SupportKitConfiguration.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QClipboard>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace stridelog;

namespace {

// A part read as one element is static text with the whole line as its
// name, and nothing inside it is read again on its own.
void expectReadAsOne(const QWidget* part, const QString& name)
{
    // A fatal assertion leaves this helper and not the test that called it, so the caller carries
    // on after a missing part. It does keep the null pointer from being used in the lines below.
    ASSERT_TRUE(part);
    EXPECT_EQ(Accessibility::role(part), QAccessible::StaticText) << name.toStdString();
    EXPECT_EQ(part->accessibleName(), name);
    const QList<QWidget*> inside = part->findChildren<QWidget*>();
    // A part with no widgets inside would make the loop below pass without checking anything, so
    // an empty part counts as a failure here.
    EXPECT_FALSE(inside.isEmpty());
    for (const QWidget* child : inside)
        EXPECT_TRUE(Accessibility::isHidden(child)) << name.toStdString() << ": a line inside is read again";
}


// The views carry no meta-object of their own, so findChild would take any
// widget for them: look them up by their C++ type.
template <typename W>
const W* childOfType(const QWidget& root, bool shownOnly)
{
    // The search covers the widgets below root, not root itself, and returns the first match Qt
    // lists. With shownOnly set a match must also pass isVisible(), which is false while a parent
    // or the window is hidden, so the tree has to be shown first.
    for (const QWidget* w : root.findChildren<QWidget*>())
        if (const W* found = dynamic_cast<const W*>(w); found && (!shownOnly || w->isVisible()))
            return found;
    return nullptr;
}

// Use this one after a rebuild: a replaced view can still sit hidden in the tree until it is
// deleted, and childOfType without the filter could return that old one.
template <typename W>
const W* shownChild(const QWidget& root)
{
    return childOfType<W>(root, true);
}

// The program's type for every widget that sets none of its own (its
// buttons' faces among them), as the running program keeps it, for one
// case: how wide a pane can grow narrow depends on it, and a program
// launched by an earlier case leaves its font behind.
class ProgramFont {
public:
    // The member initializer of before_ runs ahead of this body, so the font is saved before it is
    // replaced. Reading the old font in the body after setFont would save the new one.
    ProgramFont() { QApplication::setFont(StridelogTypography::body()); }
    ~ProgramFont() { QApplication::setFont(before_); }
    // A copy would put the old font back a second time, at the end of its own life, possibly while
    // another case has set its own.
    ProgramFont(const ProgramFont&) = delete;
    ProgramFont& operator=(const ProgramFont&) = delete;

private:
    const QFont before_ = QApplication::font();
};


TEST(LeaderboardPane, TurningPostingOffAsksFirstWhenThisComputerIsListed)
{
    QObject owner;
    LeaderboardScreenState* state
        = LeaderboardFixtures::screenState(LeaderboardFixtures::Sample::board, UIFixtures::standard(), &owner);
    // Requests are kept by value, so their style and title can still be read after the click has
    // returned.
    QList<AlertRequest> asked;
    LeaderboardSettingsPane pane(state, [&asked](const AlertRequest& request) {
        asked.append(request);
        return 1; // Cancel
    });
    pane.resize(620, 800);
    pane.rebuild();
    pane.show();
    auto* posting = pane.findChild<StridelogSwitch*>(QStringLiteral("postSwitch"));
    ASSERT_TRUE(posting);
    // The click runs the whole question before it returns, since the presenter above answers at
    // once without opening a box. The list can therefore be checked on the next line with no
    // waiting.
    QTest::mouseClick(posting, Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1) << "posting off asks before removing this computer";
    EXPECT_EQ(asked[0].style, AlertRequest::Style::informational) << "removal is the default answer, not an error";
    EXPECT_EQ(asked[0].title, QStringLiteral("Remove MacBook Pro from the leaderboard?")) << "named by its family";
    ASSERT_TRUE(state->me());
    // The sample account has two computers, so a removal that ignored the answer 1 would leave
    // one.
    EXPECT_EQ(state->me()->devices.size(), 2) << "cancelled: nothing removed";
}

// The player named `name`, everything else the model holds kept.
void renamePlayer(LeaderboardState& model, const QString& name)
{
    // The model takes its state as one snapshot, so a rename has to carry every other value along.
    // A field added to LeaderboardSnapshot needs a line here too, or the renamed model is handed
    // that field's default.
    LeaderboardSnapshot snapshot;
    snapshot.player = model.player();
    // The name is written straight through the optional player, so the model must hold one. The
    // caller asserts that before it calls.
    snapshot.player->name = name;
    snapshot.visibility = model.visibility();
    snapshot.standings = model.standings();
    snapshot.standingsPeriod = model.standingsPeriod();
    snapshot.breakdown = model.breakdown();
    snapshot.lastPostAt = model.lastPostAt();
    snapshot.isPostPending = model.isPostPending();
    snapshot.migrationPending = model.migrationPending();
    snapshot.lastError = model.lastError();
    snapshot.nameUnderReview = model.nameUnderReview();
    snapshot.recoveryKeyStatus = model.recoveryKeyStatus();
    snapshot.reported = model.reported();
    snapshot.statusPeriod = model.statusPeriod();
    snapshot.closesAt = model.closesAt();
    snapshot.policy = model.policy();
    snapshot.maxNameChangesPer30Days = model.maxNameChangesPer30Days();
    model.apply(snapshot);
}

// The name row is one line of name and tag, cut in its middle where the
// pane is narrow (the tag's end stays), never two texts that wrap. The
// name is as long as the service allows: a short one fits even the
// narrowest the pane's other rows let it become.
TEST(LeaderboardPane, TheNameRowIsOneLineCutInItsMiddle)
{
    // Set before any pane is built, because the widths checked below depend on the font of widgets
    // that set none themselves. Its destructor gives the earlier font back however the test ends.
    const ProgramFont font;
    QObject owner;
    LeaderboardScreenState* state
        = LeaderboardFixtures::screenState(LeaderboardFixtures::Sample::board, UIFixtures::standard(), &owner);
    ASSERT_TRUE(state->model() && state->model()->player());
    renamePlayer(*state->model(), QStringLiteral("Gentle Skylark Heron"));
    // Guards the sample: 6 + 1 + 7 + 1 + 5 letters and spaces make 20. A shorter name might fit at
    // 200 and the cut would no longer be tested.
    ASSERT_EQ(state->model()->player()->name.size(), 20);
    const QString tag = state->model()->player()->tag;
    for (const int width : { 620, 200 }) {
        SCOPED_TRACE(width);
        LeaderboardSettingsPane pane(state, [](const AlertRequest&) { return 1; });
        pane.resize(width, 1300);
        pane.rebuild();
        pane.show();
        // Lets the pending layout run, since the widths and heights read below are those the
        // layout gives and not the ones the widgets were made with.
        QCoreApplication::processEvents();
        // The view has no meta-object of its own, so it is found by object name as a plain widget
        // and then cast. A different widget under that name gives null and fails the next line.
        const auto* line = dynamic_cast<const PlayerNameView*>(pane.findChild<QWidget*>(QStringLiteral("playerName")));
        ASSERT_TRUE(line) << "the name and tag are one line";
        // Equal to the height hint means one line: a text that wrapped at 200 would need more
        // height than its hint asks for.
        EXPECT_EQ(line->height(), line->sizeHint().height()) << "one line high";
        const PlayerNameText::Shown shown = line->shown();
        // Holds at both widths. Where the line is cut, the characters go from its middle, so the
        // last two of the tag are still there.
        EXPECT_TRUE(QString(shown.name + shown.tag).endsWith(tag.right(2)));
        if (width == 620) {
            EXPECT_EQ(shown.name, state->model()->player()->name);
        } else {
            // Proves that the narrow case is a narrow one. If the other rows held the pane wider,
            // the line would fit whole and the ellipsis check below would fail for a reason that
            // has nothing to do with cutting.
            ASSERT_LT(line->width(), line->sizeHint().width()) << "narrow enough to cut";
            // U+2026 is the single ellipsis character; three full stops would not match it.
            EXPECT_TRUE(QString(shown.name + shown.tag).contains(QChar(0x2026)));
        }
    }
}

// A pane whose screen state cannot reach the service confirms nothing: the
// error it shows stays and no leave starts.
// The recovery key's two buttons are the row's trailing content, beside its
// texts on the row's own line, as the move row's button is.
TEST(LeaderboardPane, TheKeyButtonsTrailTheKeyRow)
{
    QObject owner;
    LeaderboardScreenState* state
        = LeaderboardFixtures::screenState(LeaderboardFixtures::Sample::board, UIFixtures::standard(), &owner);
    LeaderboardSettingsPane pane(state, [](const AlertRequest&) { return 1; });
    pane.resize(620, 1300);
    pane.rebuild();
    pane.show();
    QCoreApplication::processEvents();
    auto* keyRow = dynamic_cast<StageRow*>(pane.findChild<QWidget*>(QStringLiteral("keyRow")));
    ASSERT_TRUE(keyRow);
    ASSERT_TRUE(keyRow->trailing());
    QWidget* show = pane.findChild<QWidget*>(QStringLiteral("showKey"));
    ASSERT_TRUE(show);
    EXPECT_TRUE(keyRow->trailing()->isAncestorOf(show)) << "Show Recovery Key is in the row's trailing content";
    const QRect texts = keyRow->text()->geometry();
    // The text's geometry is relative to its parent, while the trailing content may sit deeper, so
    // its corner is mapped into the row's coordinates before the two rectangles are compared.
    const QRect buttons(keyRow->trailing()->mapTo(keyRow, QPoint()), keyRow->trailing()->size());
    EXPECT_GE(buttons.left(), texts.right()) << "beside the texts, not under them";
    // Together with the check above this tells beside from below: buttons wrapped under the texts
    // would start at or past their bottom edge, even if they were also far to the right.
    EXPECT_LT(buttons.top(), texts.bottom()) << "on the row's line";
    int keyButtons = 0;
    // Adds 1 for each widget that casts to StageButton and 0 for the rest, so wrappers and labels
    // inside the trailing content do not count.
    for (QWidget* w : keyRow->trailing()->findChildren<QWidget*>())
        keyButtons += dynamic_cast<StageButton*>(w) != nullptr;
    EXPECT_EQ(keyButtons, 2) << "Show Recovery Key and Make a New Key";
}

TEST(LeaderboardPane, ALeaveConfirmedWithoutIntentsChangesNothing)
{
    QObject owner;
    LeaderboardScreenState* state
        = LeaderboardFixtures::screenState(LeaderboardFixtures::Sample::board, UIFixtures::standard(), &owner);
    // The rest of the test rests on this: the sample state comes with no intents, so a confirmed
    // leave has nothing to carry it out.
    ASSERT_EQ(state->intents(), nullptr);
    // An error is put there beforehand so that a leave which began by clearing it would be
    // noticed, even if it then went no further.
    state->setSettingsError(LeaderboardError::network());
    int asked = 0;
    LeaderboardSettingsPane pane(state, [&asked](const AlertRequest&) {
        ++asked;
        return 0; // Leave
    });
    pane.resize(620, 800);
    pane.rebuild();
    pane.show();
    auto* leave = pane.findChild<QWidget*>(QStringLiteral("leaveButton"));
    ASSERT_TRUE(leave);
    // The named widget is the outer part; the control that can be pressed is the button inside it.
    auto* press = leave->findChild<QAbstractButton*>();
    ASSERT_TRUE(press);
    press->click();
    EXPECT_EQ(asked, 1);
    // Compared by value with the error set above, so both a cleared error and one replaced by
    // another kind would fail.
    EXPECT_EQ(state->settingsError(), std::optional<LeaderboardError>(LeaderboardError::network()));
    ASSERT_TRUE(state->me());
    EXPECT_EQ(state->me()->devices.size(), 2) << "nothing left";
}

// Leaving erases the player on the service: a plain Return in the real
// message box answers Cancel, as Escape does.
class LeaveKeys : public testing::TestWithParam<Qt::Key> { };

TEST_P(LeaveKeys, AnswerCancel)
{
    QObject owner;
    LeaderboardScreenState* state
        = LeaderboardFixtures::screenState(LeaderboardFixtures::Sample::board, UIFixtures::standard(), &owner);
    // Filled by the presenter below and read after the click. It stays empty if the pane never
    // asks, which the assertions tell apart from an answer of 0.
    std::optional<int> answer;
    QStringList buttons;
    LeaderboardSettingsPane pane(state, [&](const AlertRequest& request) {
        buttons = request.buttons;
        // The real message box is used here, since its default and escape buttons are what is
        // tested. The call does not return until the box is closed.
        answer = modalAlertPresenter()(request);
        return *answer;
    });
    pane.resize(620, 800);
    pane.rebuild();
    pane.show();
    auto* leave = pane.findChild<QWidget*>(QStringLiteral("leaveButton"));
    ASSERT_TRUE(leave);
    auto* press = leave->findChild<QAbstractButton*>();
    ASSERT_TRUE(press);
    // The timer goes on firing every 10 ms while the box is open, and this flag limits it to a
    // single key press.
    bool keyed = false;
    QTimer poll;
    // The click below blocks inside the message box, so the key has to come from the box's own
    // event loop. The timer fires there, waits until the box is the active modal widget and
    // visible, and then presses the key.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || keyed)
            return;
        keyed = true;
        // The key goes to whatever has the focus in the box, as a user's key would. The box itself
        // gets it when nothing in it has the focus yet.
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, GetParam());
    });
    poll.start(10);
    press->click();
    ASSERT_TRUE(keyed) << "not asked";
    ASSERT_TRUE(answer.has_value());
    ASSERT_EQ(buttons.size(), 2);
    // The answer is checked by the button's label and not by its number, so the order of the
    // buttons may change. value() gives an empty string for an index outside the list instead of
    // failing hard.
    EXPECT_EQ(buttons.value(*answer), QStringLiteral("Cancel"));
}

// One run for each key, named after it so that a failure tells which of the two answered something
// else.
INSTANTIATE_TEST_SUITE_P(ReturnAndEscape, LeaveKeys, testing::Values(Qt::Key_Return, Qt::Key_Escape),
    [](const testing::TestParamInfo<Qt::Key>& info) {
        return std::string(info.param == Qt::Key_Return ? "Return" : "Escape");
    });

TEST(LeaderboardSheets, TheKeyReachesTheClipboardOnlyOnCopy)
{
    QObject owner;
    LeaderboardScreenState* fixture = LeaderboardFixtures::joinedScreenState(
        LeaderboardSheet::recoveryKey, QStringLiteral("stored"), UIFixtures::standard(), &owner);
    // The copy action is the only one filled in. The state under test borrows the sample's model
    // but has its own actions, so the text that reaches the clipboard comes through this one.
    LeaderboardScreenActions actions;
    actions.copy = copyLeaderboardSecret;
    LeaderboardScreenState state(fixture->model(), nullptr, actions, Units::metric);
    state.showRecoveryKey(RecoveryKeyKind::stored, QStringLiteral("7KQM-X2TB-9VHD-4NPA-CZ6R-WJ3E"));
    // The clipboard is shared by the whole process. A known text put there first shows whether
    // anything was written, including by an earlier case.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    LeaderboardSheetHost host(&state, LeaderboardSheet::recoveryKey);
    host.rebuild();
    host.show();
    // Checked after the sheet is built and shown and before the copy, so it covers the building as
    // well as the showing.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before")) << "showing copies nothing";
    QWidget* copy = host.findChild<QWidget*>(QStringLiteral("copyKey"));
    ASSERT_TRUE(copy);
    // The copy goes through the state, which passes the shown key to the copy action and notes
    // that it was copied; both effects are checked below.
    state.copyRecoveryKey();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("7KQM-X2TB-9VHD-4NPA-CZ6R-WJ3E"));
    EXPECT_TRUE(state.keyCopied());
}

TEST(LeaderboardSheets, ReturnSubmitsAndTheWidthsFollowTheSheet)
{
    struct Case {
        LeaderboardSheet sheet;
        int width;
    };
    for (const Case c : { Case { LeaderboardSheet::join, 560 }, Case { LeaderboardSheet::recoveryKey, 500 },
             Case { LeaderboardSheet::haveName, 520 }, Case { LeaderboardSheet::moveCode, 520 },
             Case { LeaderboardSheet::moved, 500 }, Case { LeaderboardSheet::report, 460 } }) {
        // Owner and state are made anew for each sheet, so nothing left over from one sheet can
        // change the width of the next.
        QObject owner;
        LeaderboardScreenState* state
            = LeaderboardFixtures::joinedScreenState(c.sheet, QString(), UIFixtures::standard(), &owner);
        LeaderboardSheetHost host(state, c.sheet);
        host.rebuild();
        // The qualified name asks for the widget's actual width, whatever LeaderboardSheetHost
        // itself may call width.
        EXPECT_EQ(host.QWidget::width(), c.width) << rawValue(c.sheet).toStdString();
    }

    // Return on the join sheet with a typed name the rules refuse: the
    // refusal shows and nothing is sent (there are no services).
    QObject owner;
    LeaderboardScreenState* state
        = LeaderboardFixtures::joinedScreenState(LeaderboardSheet::join, QString(), UIFixtures::standard(), &owner);
    // The user's own name, typed into the field.
    state->editJoin([](JoinDraft& d) { d.editing = true; });
    LeaderboardSheetHost host(state, LeaderboardSheet::join);
    host.rebuild();
    host.show();
    auto* joinName = host.findChild<StageTextField*>(QStringLiteral("joinName"));
    ASSERT_TRUE(joinName);
    QLineEdit* name = qobject_cast<QLineEdit*>(joinName->face());
    ASSERT_TRUE(name);
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("x"));
    // Replaces what was typed with a two-letter name, so the submit below judges exactly this
    // text. The editing flag stays set, which marks it as the user's own name.
    state->editJoin([](JoinDraft& d) {
        d.name = QStringLiteral("ab");
        d.editing = true;
    });
    ASSERT_TRUE(host.defaultAction);
    // Runs the sheet's submit directly. The assertion before it makes sure that the sheet has set
    // one, as there would be nothing to call otherwise.
    host.defaultAction();
    EXPECT_TRUE(state->joinDraft().refusal);
    // A refused name must stop before the request. A draft left in flight would mean the refusal
    // came too late or did not hold the join back.
    EXPECT_FALSE(state->joinDraft().inFlight);
}

TEST(LeaderboardPane, TheTermsRowOpensTheTermsBesideThePrivacyPolicy)
{
    QObject owner;
    LeaderboardScreenState* state
        = LeaderboardFixtures::screenState(LeaderboardFixtures::Sample::board, UIFixtures::standard(), &owner);
    LeaderboardSettingsPane pane(state, [](const AlertRequest&) { return 1; });
    auto router = std::make_shared<RecordingRouter>();
    ViewEnvironment environment = ViewEnvironment::of(&pane);
    environment.router = router;
    // The router has to be in the pane's environment before the rebuild, so that the rows are
    // built with the recording one in place.
    ViewEnvironment::set(&pane, environment);
    pane.resize(620, 900);
    pane.rebuild();
    pane.show();
    QWidget* terms = pane.findChild<QWidget*>(QStringLiteral("termsRow"));
    ASSERT_TRUE(terms);
    // The click lands 10 px from the left edge at half height, away from the arrow, so it proves
    // that the row itself opens the terms.
    QTest::mouseClick(terms, Qt::LeftButton, {}, QPoint(10, terms->height() / 2));
    ASSERT_EQ(router->routes().size(), 1u);
    EXPECT_EQ(router->routes()[0].url(), QUrl(QStringLiteral("https://stridelog.orvoworks.com/terms/")));
}

// One error and what it should bring up in each of the two places. Both flags may be false, which
// asks that neither view makes anything of the error.
struct ErrorCase {
    const char* name;
    LeaderboardError::Case error;
    bool goneBanner; // on the join prompt
    bool pausedNotice; // in the pane of a joined player
};

class LastError : public ::testing::TestWithParam<ErrorCase> { };

TEST_P(LastError, ShowsTheGoneBannerOrThePausedNoticeOnlyWhenItSaysSo)
{
    const ErrorCase& c = GetParam();
    {
        QObject owner;
        LeaderboardScreenState* state
            = LeaderboardFixtures::screenState(LeaderboardFixtures::Sample::notJoined, UIFixtures::standard(), &owner);
        // The snapshot has an error and no player, which is the state of someone whose player is
        // gone: the model is not joined, but still knows why.
        LeaderboardSnapshot snapshot;
        snapshot.lastError = LeaderboardError(c.error);
        state->model()->apply(snapshot);
        JoinPrompt prompt(state);
        prompt.resize(700, 600);
        prompt.rebuild();
        // Comparing presence with the expected flag checks both directions: a missing banner
        // fails, and so does one shown for an error that does not call for it.
        EXPECT_EQ(prompt.findChild<QWidget*>(QStringLiteral("goneBanner")) != nullptr, c.goneBanner);
    }
    {
        QObject owner;
        LeaderboardScreenState* state
            = LeaderboardFixtures::screenState(LeaderboardFixtures::Sample::board, UIFixtures::standard(), &owner);
        LeaderboardSnapshot snapshot;
        // The player is carried over so that the model stays joined; without it the pane would
        // show its not-joined side and the notice could not appear.
        snapshot.player = *state->model()->player();
        snapshot.lastError = LeaderboardError(c.error);
        state->model()->apply(snapshot);
        LeaderboardSettingsPane pane(state, [](const AlertRequest&) { return 1; });
        pane.resize(620, 900);
        pane.rebuild();
        EXPECT_EQ(pane.findChild<QWidget*>(QStringLiteral("pausedNotice")) != nullptr, c.pausedNotice);
    }
}

// The two errors that end the player bring the banner, a blocked player gets the notice, and the
// last two bring neither. No error here brings both.
INSTANTIATE_TEST_SUITE_P(Cases, LastError,
    ::testing::Values(ErrorCase { "playerGone", LeaderboardError::Case::playerGone, true, false },
        ErrorCase { "tokenRevoked", LeaderboardError::Case::tokenRevoked, true, false },
        ErrorCase { "blocked", LeaderboardError::Case::blocked, false, true },
        ErrorCase { "retryable", LeaderboardError::Case::retryable, false, false },
        ErrorCase { "rejected", LeaderboardError::Case::rejected, false, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LeaderboardSegmentNotes, TheMigratedNoteShowsOnlyForAPlayerThatCameOver)
{
    // The second sample is joined as well but did not come over from another computer, so the note
    // must depend on the migration and not merely on having a player.
    for (const auto& [sample, shown] : { std::pair { LeaderboardFixtures::Sample::migrated, true },
             std::pair { LeaderboardFixtures::Sample::board, false } }) {
        QObject owner;
        LeaderboardScreenState* state = LeaderboardFixtures::screenState(sample, UIFixtures::standard(), &owner);
        LeaderboardSegment segment(state);
        segment.resize(760, 700);
        segment.rebuild();
        EXPECT_EQ(segment.findChild<QWidget*>(QStringLiteral("migratedNote")) != nullptr, shown);
        // Without the note there are no parts to read, and the lookups below would work on a null
        // pointer.
        if (!shown)
            continue;
        // Its two lines are read as one element, the dismiss button on its
        // own, the badge not at all.
        const PlayerSummary player = *state->model()->player();
        auto* note = segment.findChild<QWidget*>(QStringLiteral("migratedNote"));
        // The expected name is the note's title and its text joined by a comma and a space, the
        // form in which a screen reader gets both as one line.
        expectReadAsOne(note->findChild<QWidget*>(QStringLiteral("migratedText")),
            QStringLiteral("This computer joined as ") + player.name + QStringLiteral(" #") + player.tag
                + QStringLiteral(", It came over with a copy of your files and now posts as a second computer in your "
                                 "name. Nothing else changed."));
        auto* dismiss = note->findChild<QWidget*>(QStringLiteral("dismissMigratedNote"));
        ASSERT_TRUE(dismiss);
        EXPECT_EQ(dismiss->accessibleName(), QStringLiteral("Dismiss note"));
        EXPECT_FALSE(Accessibility::isHidden(dismiss));
        // Direct children are enough, because what lies inside the text part was checked above. A
        // part added to the note later must be hidden from reading or named here.
        for (QWidget* part : note->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (part != dismiss && part->objectName() != QStringLiteral("migratedText")) {
                EXPECT_TRUE(Accessibility::isHidden(part)) << "the badge is not read";
            }
        }
    }
}

// Finds a text by exact match, either in a text view or as the title or detail of a row's text. A
// longer text that merely contains it does not count. Casts are used because these views are told
// apart by their C++ type.
bool showsText(const QWidget& root, const QString& text)
{
    for (QWidget* child : root.findChildren<QWidget*>())
        if (auto* view = dynamic_cast<TextView*>(child); view && view->text() == text)
            return true;
        else if (auto* row = dynamic_cast<StageRowText*>(child); row && (row->title() == text || row->detail() == text))
            return true;
    return false;
}

TEST(LeaderboardPane, TheKeyRowSaysWhatThisComputersCopyIsWorth)
{
    // A status, the row's detail and whether the key can be shown. An unknown status reads like a
    // stored key but offers no Show button, so the text alone does not tell the two apart.
    struct Case {
        std::optional<RecoveryKeyStatus> status;
        const char* detail;
        bool canShow;
    };
    for (const Case c : { Case { RecoveryKeyStatus::stored, "For when this computer is gone, wiped or broken. Keep it in a password manager.", true },
             Case { std::nullopt, "For when this computer is gone, wiped or broken. Keep it in a password manager.", false },
             Case { RecoveryKeyStatus::rotatedElsewhere,
                 "The key was replaced on another computer, so this computer’s copy no longer works.", false },
             Case { RecoveryKeyStatus::notStored, "This computer has no copy of the key. Make a new key to keep one here.", false } }) {
        QObject owner;
        LeaderboardScreenState* state
            = LeaderboardFixtures::screenState(LeaderboardFixtures::Sample::board, UIFixtures::standard(), &owner);
        LeaderboardSnapshot snapshot;
        snapshot.player = *state->model()->player();
        snapshot.recoveryKeyStatus = c.status;
        state->model()->apply(snapshot);
        LeaderboardSettingsPane pane(state, [](const AlertRequest&) { return 1; });
        pane.resize(620, 900);
        pane.rebuild();
        EXPECT_TRUE(showsText(pane, QString::fromUtf8(c.detail))) << c.detail;
        // Of the four cases just the stored key has the button; with a replaced, missing or
        // unknown key there is nothing on this computer worth showing.
        EXPECT_EQ(pane.findChild<QWidget*>(QStringLiteral("showKey")) != nullptr, c.canShow) << c.detail;
    }
}

// ---- The pane's lines, apart from the widgets

LinkedDevice device(const char* id, std::optional<double> linkedUnix, bool thisOne, const char* family = "iMac")
{
    // Builds a computer for the line and sort tests. Without a link time linkedAt stays empty,
    // which the sort and the detail line treat as a case of its own. lastPostAt is left unset for
    // the caller to fill.
    LinkedDevice d;
    d.id = QString::fromLatin1(id);
    d.modelFamily = QString::fromLatin1(family);
    if (linkedUnix)
        d.linkedAt = Instant::fromUnix(*linkedUnix);
    d.isThisMac = thisOne;
    return d;
}

LeaderboardFormat englishUtc()
{
    // Language, region and time zone are fixed, so the expected dates and times do not depend on
    // the machine that runs the test.
    LeaderboardFormat f;
    f.locale = Locale(QStringLiteral("en_US"));
    f.calendar = Calendar(TimeZone::utc());
    return f;
}

// The computers as the service lists them and the ids in the order the pane should show them.
struct SortCase {
    const char* what;
    QList<LinkedDevice> devices;
    QStringList order;
};

class LeaderboardSettingsSort : public ::testing::TestWithParam<SortCase> {};

TEST_P(LeaderboardSettingsSort, ThisComputerFirstThenOldestLink)
{
    QStringList ids;
    for (const LinkedDevice& d : LeaderboardSettingsLines::sortedDevices(GetParam().devices))
        ids << d.id;
    EXPECT_EQ(ids, GetParam().order) << GetParam().what;
}

// The ids in the two tie cases run against the alphabet: b stays ahead of a, and y ahead of x. A
// sort that broke ties by id would fail them, and so would one that is not stable. In the third
// case c leads because 1.6e9 is earlier than 1.7e9.
INSTANTIATE_TEST_SUITE_P(Cases, LeaderboardSettingsSort,
    ::testing::Values(SortCase { "empty", {}, {} },
        SortCase { "this one linked last leads; no link date leads the others",
            { device("old", 1.7e9, false), device("here", 1.8e9, true), device("undated", std::nullopt, false) },
            { QStringLiteral("here"), QStringLiteral("undated"), QStringLiteral("old") } },
        SortCase { "equal keys keep the service's order",
            { device("b", 1.7e9, false), device("a", 1.7e9, false), device("c", 1.6e9, false) },
            { QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a") } },
        SortCase { "two undated keep their order",
            { device("y", std::nullopt, false), device("x", std::nullopt, false) },
            { QStringLiteral("y"), QStringLiteral("x") } }));

TEST(LeaderboardSettingsLines, DeviceDetailAndSymbol)
{
    const LeaderboardFormat f = englishUtc();
    LinkedDevice posted = device("p", 1788566400.0 /* 2026-09-05 00:00 UTC */, false);
    // Three days and 14 hours after the link, which is 2:00 PM UTC. The detail gives that time
    // without its day.
    posted.lastPostAt = Instant::fromUnix(1788566400.0 + 86400 * 3 + 14 * 3600);
    LinkedDevice undatedPosted = device("q", std::nullopt, false);
    undatedPosted.lastPostAt = posted.lastPostAt;
    const struct {
        LinkedDevice device;
        QString detail;
    } cases[] = {
        { posted, QStringLiteral("Linked Sep 5, 2026, last posted 2:00\u202FPM") },
        { device("n", 1788566400.0, false), QStringLiteral("Linked Sep 5, 2026, not posted yet") },
        // Without a link day only the posting half is said.
        { undatedPosted, QStringLiteral("Last posted 2:00\u202FPM") },
        { device("u", std::nullopt, false), QStringLiteral("Not posted yet") },
    };
    for (const auto& c : cases)
        EXPECT_EQ(LeaderboardSettingsLines::deviceDetail(c.device, f), c.detail) << c.device.id.toStdString();
    // The family is matched as a whole and with its case: a size in brackets or a lower-case
    // spelling falls through to the desktop symbol, as any unknown family does.
    const std::pair<const char*, const char*> symbols[] = { { "MacBook Pro", "laptopcomputer" },
        { "MacBook Air", "laptopcomputer" }, { "MacBook Pro (14-inch)", "desktopcomputer" }, { "iMac", "desktopcomputer" },
        { "Mac", "desktopcomputer" }, { "macbook air", "desktopcomputer" } };
    for (const auto& [family, symbol] : symbols)
        EXPECT_EQ(LeaderboardSettingsLines::deviceSymbol(QString::fromLatin1(family)), QString::fromLatin1(symbol)) << family;
}

// A family the service names keeps its letters in a row and in the remove
// question; only the general word standing in for "Mac" is capitalised.
TEST(LeaderboardSettingsLines, FamilyNamesKeepTheirLetters)
{
    const LeaderboardFormat f = englishUtc();
    // Names with a capital inside are the ones a general capitalising step would spoil. "Mac" and
    // the empty name both end up as the general word.
    const std::pair<const char*, const char*> titles[] = { { "iMac", "iMac" }, { "ThinkPad", "ThinkPad" },
        { "Mac", "Computer" }, { "", "Computer" } };
    for (const auto& [family, title] : titles)
        EXPECT_EQ(LeaderboardSettingsLines::familyTitle(QString::fromLatin1(family), f), QString::fromLatin1(title)) << family;
    EXPECT_EQ(LeaderboardSettingsLines::removeTitle(device("i", std::nullopt, false, "iMac"), f),
        QStringLiteral("Remove iMac from the leaderboard?"));
}

// A rate-limited rename names the day of the next change where the service
// gave one, and otherwise says "later" instead of leaving a gap.
TEST(LeaderboardSettingsLines, RateLimitedRenameNamesTheDayOnlyWhenKnown)
{
    const LeaderboardFormat f = englishUtc();
    const Instant retry = Instant::fromUnix(1828864800.0); // 2027-12-14 10:00 UTC
    // The expected day is made by the same formatter with the same calendar, so this checks the
    // sentence around the day and not how a day is written.
    const struct {
        std::optional<Instant> retryAt;
        QString text;
    } cases[] = {
        { retry, QStringLiteral("You’ve changed your name 3 times in 30 days. You can change it again on ")
                + f.dayAndMonth(DayKey(retry, f.calendar)) + QStringLiteral(", or generate a new one now.") },
        { std::nullopt,
            QStringLiteral("You’ve changed your name 3 times in 30 days. You can change it again later, or generate a "
                           "new one now.") },
    };
    for (const auto& c : cases) {
        const QString text = f.refusalText(NameRefusal(NameRefusal::Reason::rateLimited, c.retryAt), QString(), 3, 24, 3);
        EXPECT_EQ(text, c.text);
        // An empty day put into the first sentence would leave a space before the comma; this
        // catches that gap by itself, whatever the wording.
        EXPECT_FALSE(text.contains(QStringLiteral(" ,")));
    }
}

// The wait card never asks for 0 players nor divides by 0, and fills its
// bar once enough have joined.
TEST(LeaderboardWaitCard, NeededIsAtLeastOneAndProgressIsPlayersOverNeeded)
{
    // Progress is players over needed and is not cut at 1: 250 of 100 gives 2.5. A minimum of 0 or
    // -5 counts as 1, so 3 players of 0 give 3 / 1 = 3.0 and no division by zero.
    const struct {
        int64_t minPlayers;
        int64_t players;
        int64_t needed;
        double progress;
    } cases[] = {
        { 100, 64, 100, 0.64 },
        { 100, 250, 100, 2.5 },
        { 0, 3, 1, 3.0 },
        { -5, 0, 1, 0.0 },
        { 1, 1, 1, 1.0 },
    };
    for (const auto& c : cases) {
        BoardPage page;
        page.minPlayers = c.minPlayers;
        page.players = c.players;
        EXPECT_EQ(WaitCard::needed(page), c.needed) << c.minPlayers;
        EXPECT_DOUBLE_EQ(WaitCard::progress(page), c.progress) << c.minPlayers << " " << c.players;
        // The bar clamps what the card hands it: 2.5 becomes 1.0 while 0.64 stays as it is.
        EXPECT_DOUBLE_EQ(LinearProgress::clamp(WaitCard::progress(page)), std::min(c.progress, 1.0));
    }
}

// A long German title and foot wrap inside the card's narrower column and
// are drawn whole, not cut to the height the wider column would need.
TEST(LeaderboardWaitCard, LongTextsAreDrawnWhole)
{
    // No state or intents are needed: the scenes are built from the fixtures passed to
    // renderScenes.
    LeaderboardSurfaces surfaces(nullptr, nullptr);
    // Looks for a single scene, checks it and returns. Reaching the end of the loop means that the
    // scene was not in the list.
    for (RenderScene& scene : surfaces.renderScenes(UIFixtures::standard())) {
        if (scene.id() != u"leaderboard/segment-under100")
            continue;
        const RenderContext context = RenderCatalog::context(
            ColorScheme::light, ContrastLevel::normal, Locale(QStringLiteral("de_DE")), QStringLiteral("de"));
        std::unique_ptr<QWidget> hosted = scene.hostView(context, 1180, 800.0);
        const WaitCard* card = shownChild<WaitCard>(*hosted);
        ASSERT_TRUE(card);
        for (const QWidget* text : card->findChildren<QWidget*>()) {
            // Hidden parts have no meaningful size, and parts whose height does not depend on
            // their width cannot be cut by wrapping.
            if (!text->isVisible() || !text->hasHeightForWidth())
                continue;
            // Asks each text what height it needs at the width it really got, so a height worked
            // out for a wider column shows up as too small.
            EXPECT_GE(text->height(), text->heightForWidth(text->width())) << text->objectName().toStdString();
        }
        return;
    }
    // A renamed or removed scene has to fail here; otherwise the loop would run through and the
    // test would pass without having checked a card.
    FAIL() << "no segment-under100 scene";
}

// At the window's smallest the card is narrower than the bar's 320: the bar
// and the line under it narrow with the card instead of running past its
// edge, in the languages with the longest lines; with room the bar is 320.
TEST(LeaderboardWaitCard, TheBarStaysInsideItsCardAtTheSmallestWindow)
{
    LeaderboardSurfaces surfaces(nullptr, nullptr);
    for (RenderScene& scene : surfaces.renderScenes(UIFixtures::standard())) {
        if (scene.id() != u"leaderboard/segment-under100")
            continue;
        for (const char* language : { "de", "fr", "ro", "en" }) {
            const Locale locale = Locale(QString::fromLatin1(language));
            const RenderContext context
                = RenderCatalog::context(ColorScheme::light, ContrastLevel::normal, locale, QString::fromLatin1(language));
            // Hosts the scene at the smallest size for this language's context, so the card's
            // width may differ from one language to the next.
            const std::unique_ptr<QWidget> smallest = TextFit::hostSmallest(scene, context);
            const WaitCard* card = shownChild<WaitCard>(*smallest);
            ASSERT_TRUE(card) << language;
            const QWidget* bar = card->findChild<QWidget*>(QStringLiteral("waitBar"));
            ASSERT_TRUE(bar) << language;
            // The bar's 320 plus 40 on either side makes 400. At that width or more the bar would
            // fit at full size and the checks below would prove nothing about narrowing.
            ASSERT_LT(card->width(), 320 + 2 * 40) << language << ": the smallest window no longer squeezes the card";
            for (const QWidget* child : card->findChildren<QWidget*>()) {
                if (!child->isVisibleTo(card))
                    continue;
                // A child may be nested several levels deep, so its corner is mapped to the card's
                // coordinates before it is compared with the card's own rectangle.
                const QRect inCard(child->mapTo(card, QPoint(0, 0)), child->size());
                EXPECT_TRUE(card->rect().contains(inCard))
                    << language << " " << child->objectName().toStdString() << " at x " << inCard.x() << ".." << inCard.right()
                    << " in a card " << card->width() << " wide";
            }
            // Being inside the card is not enough, as a bar shrunk to almost nothing would be
            // inside too. This lower bound keeps it wide.
            EXPECT_GT(bar->width(), 200) << language << ": the bar keeps the card's width";

            const std::unique_ptr<QWidget> wide = scene.hostView(context, 1180, 800.0);
            const WaitCard* roomy = shownChild<WaitCard>(*wide);
            ASSERT_TRUE(roomy) << language;
            // The same scene at full width, to show that the bar narrows for lack of room and does
            // not simply stretch with the card.
            EXPECT_EQ(roomy->findChild<QWidget*>(QStringLiteral("waitBar"))->width(), 320) << language;
        }
        return;
    }
    FAIL() << "no segment-under100 scene";
}

// The board's header has the player count as the counted text fills it,
// the plain number, in every language.
TEST(LeaderboardBoardCard, ThePlayerCountIsFilledAsTheCountedTextGivesIt)
{
    LeaderboardSurfaces surfaces(nullptr, nullptr);
    for (RenderScene& scene : surfaces.renderScenes(UIFixtures::standard())) {
        if (scene.id() != u"leaderboard/segment-board-pointer")
            continue;
        // The number stays ungrouped in each language, 1842 and not 1,842. The Romanian text has
        // "de" because 1842 ends in 42, which asks for that form.
        const struct {
            const char* locale;
            const char* aside;
        } cases[] = { { "en_US", "1842 players" }, { "de_DE", "1842 Spieler" }, { "fr_FR", "1842 joueurs" },
            { "ro_RO", "1842 de jucători" } };
        for (const auto& c : cases) {
            const Locale locale(QString::fromLatin1(c.locale));
            const RenderContext context
                = RenderCatalog::context(ColorScheme::light, ContrastLevel::normal, locale, locale.languageCode());
            std::unique_ptr<QWidget> hosted = scene.hostView(context, 1180, 800.0);
            const QWidget* board = hosted->findChild<QWidget*>(QStringLiteral("boardCard"));
            ASSERT_TRUE(board) << c.locale;
            const auto* header = board->findChild<DataCardHeader*>(QStringLiteral("dataCardHeader"));
            ASSERT_TRUE(header) << c.locale;
            // A header without an aside gives an empty text, so the comparison fails and prints
            // the locale instead of reading an empty optional.
            EXPECT_EQ(header->aside().value_or(QString()), QString::fromUtf8(c.aside)) << c.locale;
        }
        return;
    }
    FAIL() << "no segment-board-pointer scene";
}

// The player count under the rank takes the plural form its number asks
// for: Romanian "din 25 de jucători" but "din 5 jucători", Italian "su 1
// giocatore", with the number grouped as the locale groups it.
TEST(LeaderboardYourPlace, ThePlayerCountUnderTheRankTakesItsPluralForm)
{
    // Romanian has three forms, chosen by the last two digits: 102 ends in 02 and goes without
    // "de" like 5, while 120 ends in 20 and takes it like 25. Japanese has a single form. The
    // English 1842 also shows the grouping, as 1,842.
    const struct {
        const char* locale;
        int64_t players;
        const char* line;
    } cases[] = {
        { "en_US", 1, "of 1 player" }, { "en_US", 1842, "of 1,842 players" },
        { "ro_RO", 1, "din 1 jucător" }, { "ro_RO", 5, "din 5 jucători" }, { "ro_RO", 25, "din 25 de jucători" },
        { "ro_RO", 102, "din 102 jucători" }, { "ro_RO", 120, "din 120 de jucători" },
        { "it_IT", 1, "su 1 giocatore" }, { "it_IT", 5, "su 5 giocatori" },
        { "de_DE", 1, "von 1 Spieler" }, { "de_DE", 5, "von 5 Spielern" },
        { "fr_FR", 1, "sur 1 joueur" }, { "es_ES", 1, "de 1 jugador" }, { "ja_JP", 5, "全5人中" },
    };
    const UIFixtures fixtures = UIFixtures::standard();
    for (const auto& c : cases) {
        QObject owner;
        LeaderboardScreenState* state = LeaderboardFixtures::screenState(LeaderboardFixtures::Sample::board, fixtures, &owner);
        // Replaces the sample's page with one that has the wanted number of players, before the
        // card is built from the state.
        state->setPage(LeaderboardFixtures::boardPage(true, c.players));
        LeaderboardFormat format;
        format.locale = Locale(QString::fromLatin1(c.locale));
        format.calendar = Calendar(TimeZone::utc());
        // The locale alone governs how numbers are written; the words come from the localizer, so
        // it has to be set for the same locale.
        format.localizer = Localizer::application(format.locale);
        YourPlaceCard card(state, format);
        card.resize(card.sizeHint());
        QStringList read;
        // Accessible names are collected, not painted texts, so the line is checked in the form in
        // which it is read out.
        for (const QWidget* part : card.findChildren<QWidget*>())
            read << part->accessibleName();
        EXPECT_TRUE(read.contains(QString::fromUtf8(c.line)))
            << c.locale << " " << c.players << ": " << read.join(u'|').toStdString();
    }
}

TEST(LeaderboardSettingsLines, PostingMovingAndLeaving)
{
    const LeaderboardFormat f = englishUtc();
    const Instant at = Instant::fromUnix(1788566400.0 + 9 * 3600 + 5 * 60);
    EXPECT_EQ(LeaderboardSettingsLines::postDetail(at, false, f),
        QStringLiteral("Last sent at 9:05\u202FAM. Turning it off removes only this computer."));
    const QString never = QStringLiteral("Nothing sent yet. Turning it off removes only this computer.");
    // The same time as above, but with a post still waiting: the pending flag wins over the time,
    // and the line says that nothing was sent.
    EXPECT_EQ(LeaderboardSettingsLines::postDetail(at, true, f), never) << "a pending post";
    EXPECT_EQ(LeaderboardSettingsLines::postDetail(std::nullopt, false, f), never);
    EXPECT_EQ(LeaderboardSettingsLines::moveDetail(f),
        QStringLiteral("Shows a code to type on the new computer. It works once, for 15 minutes."));

    PlayerSummary player;
    player.name = QStringLiteral("Teal Otter");
    player.tag = QStringLiteral("4821");
    // An account answer without computers. The line then counts one, as it does with no answer at
    // all, since the computer in use is there in either case.
    MeAnswer none;
    MeAnswer two;
    two.devices = { device("a", 1.7e9, true), device("b", 1.8e9, false) };
    const struct {
        std::optional<MeAnswer> me;
        const char* count;
    } cases[] = { { std::nullopt, "1 computer" }, { none, "1 computer" }, { two, "2 computers" } };
    for (const auto& c : cases)
        EXPECT_EQ(LeaderboardSettingsLines::leaveDetail(player, c.me, f),
            QStringLiteral("Erases Teal Otter #4821, %1 and every score on Orvo Works’ server.").arg(QString::fromLatin1(c.count)));
}

TEST(LeaderboardMonogram, HueAndInitial)
{
    // h = 7; h = h*31 + s over the scalars, in 32 bits.
    EXPECT_DOUBLE_EQ(PlayerMonogram::hue(QString()), 7.0 / 360.0);
    // One step by hand: 7 * 31 + 65 = 282, which is below 360, so the hue is 282 / 360.
    EXPECT_DOUBLE_EQ(PlayerMonogram::hue(QStringLiteral("A")), double((7u * 31u + 65u) % 360u) / 360.0);
    // Long enough to pass 32 bits: 7 * 31^6 is already over 2^32, so the sum wraps at the sixth
    // letter. Unsigned arithmetic makes that wrap well defined, and the remainder by 360 is taken
    // once at the end; a wider type would give another hue.
    uint32_t h = 7;
    for (const char32_t c : QStringLiteral("Quiet Falcon Quiet Falcon").toUcs4())
        h = h * 31u + uint32_t(c);
    EXPECT_DOUBLE_EQ(PlayerMonogram::hue(QStringLiteral("Quiet Falcon Quiet Falcon")), double(h % 360u) / 360.0);
    // The capital of this letter is two letters, so an initial may be longer than one character.
    EXPECT_EQ(PlayerMonogram::initial(QStringLiteral("ßeta")), QStringLiteral("SS"));
    EXPECT_EQ(PlayerMonogram::initial(QStringLiteral("e\u0301cole")), QStringLiteral("E\u0301")) << "one grapheme";
    // The emoji takes two UTF-16 units; cutting after the first would leave half a character.
    EXPECT_EQ(PlayerMonogram::initial(QStringLiteral("\U0001F600x")), QStringLiteral("\U0001F600"));
    // Decoration: the name beside it is what is read.
    PlayerMonogram monogram(QStringLiteral("Teal Otter"), false, 22);
    EXPECT_TRUE(Accessibility::isHidden(&monogram));
}

TEST(LeaderboardPane, EachRowIsReadOnceAndItsDecorationsNot)
{
    QObject owner;
    LeaderboardScreenState* state
        = LeaderboardFixtures::screenState(LeaderboardFixtures::Sample::board, UIFixtures::standard(), &owner);
    ASSERT_TRUE(state->me() && state->model()->player());
    LeaderboardSettingsPane pane(state, [](const AlertRequest&) { return 1; });
    pane.resize(620, 1200);
    pane.rebuild();
    const PlayerSummary player = *state->model()->player();

    auto* monogram = pane.findChild<QWidget*>(QStringLiteral("playerMonogram"));
    ASSERT_TRUE(monogram);
    EXPECT_TRUE(Accessibility::isHidden(monogram));
    expectReadAsOne(pane.findChild<QWidget*>(QStringLiteral("playerText")),
        player.name + QStringLiteral(", tag ") + player.tag + QStringLiteral(", Your player name. The tag #") + player.tag
            + QStringLiteral(" never changes, so nobody can pose as you."));

    const QList<QWidget*> rows = pane.findChildren<QWidget*>(QStringLiteral("deviceRow"));
    // One row for each computer of the account. Asserted first, because an empty list would let
    // the loop below pass unchecked.
    ASSERT_EQ(rows.size(), state->me()->devices.size());
    for (QWidget* row : rows) {
        auto* icon = row->findChild<QWidget*>(QStringLiteral("deviceIcon"));
        ASSERT_TRUE(icon);
        EXPECT_TRUE(Accessibility::isHidden(icon));
        auto* text = row->findChild<QWidget*>(QStringLiteral("deviceText"));
        ASSERT_TRUE(text);
        auto* family = text->findChild<TextView*>(QStringLiteral("deviceFamily"));
        auto* detail = text->findChild<TextView*>(QStringLiteral("deviceDetail"));
        ASSERT_TRUE(family && detail);
        // The expected name is made from the two texts the row shows, so what is read cannot drift
        // from what is seen.
        expectReadAsOne(text, family->text() + QStringLiteral(", ") + detail->text());
    }

    auto* terms = pane.findChild<QWidget*>(QStringLiteral("termsRow"));
    ASSERT_TRUE(terms);
    auto* arrow = terms->findChild<QWidget*>(QStringLiteral("symbolMark"));
    ASSERT_TRUE(arrow);
    EXPECT_TRUE(Accessibility::isHidden(arrow));
}

TEST(LeaderboardPane, ComputersRowsFollowTheSortAndOnlyOthersHaveRemove)
{
    QObject owner;
    LeaderboardScreenState* state
        = LeaderboardFixtures::screenState(LeaderboardFixtures::Sample::board, UIFixtures::standard(), &owner);
    ASSERT_TRUE(state->me());
    LeaderboardSettingsPane pane(state, [](const AlertRequest&) { return 1; });
    pane.resize(620, 1200);
    pane.rebuild();
    const QList<QWidget*> rows = pane.findChildren<QWidget*>(QStringLiteral("deviceRow"));
    ASSERT_EQ(rows.size(), state->me()->devices.size());
    // One fewer than there are rows: the computer in use has no Remove button, as it goes by
    // turning posting off or by leaving.
    EXPECT_EQ(pane.findChildren<QWidget*>(QStringLiteral("removeDevice")).size(), rows.size() - 1);
    auto* section = pane.findChild<StageSection*>(QStringLiteral("devicesSection"));
    ASSERT_TRUE(section && section->footer());
    EXPECT_EQ(section->footer()->text(),
        QStringLiteral("Removing a computer stops it posting. The days it already counted stay in your scores."));

    // Without the account answer: no computers section.
    MeAnswer empty;
    // The answer is there but lists no computers, and the pane is built again to take it up.
    state->setMe(empty);
    pane.rebuild();
    EXPECT_FALSE(pane.findChild<StageSection*>(QStringLiteral("devicesSection")));
    auto* leave = pane.findChild<StageRow*>(QStringLiteral("leaveRow"));
    ASSERT_TRUE(leave && leave->text()->detail());
    // The space after the word matters: it keeps "1 computers" from passing.
    EXPECT_TRUE(leave->text()->detail()->contains(QStringLiteral("1 computer "))) << leave->text()->detail()->toStdString();
}

TEST(LeaderboardPane, ThePrivacyLinkGoesThroughTheRouter)
{
    QObject owner;
    LeaderboardScreenState* state
        = LeaderboardFixtures::screenState(LeaderboardFixtures::Sample::board, UIFixtures::standard(), &owner);
    // No alert presenter is given, since following the link asks nothing.
    LeaderboardSettingsPane pane(state, nullptr);
    auto router = std::make_shared<RecordingRouter>();
    ViewEnvironment environment = ViewEnvironment::of(&pane);
    environment.router = router;
    ViewEnvironment::set(&pane, environment);
    pane.rebuild();
    auto* foot = pane.findChild<QLabel*>(QStringLiteral("leaveFoot"));
    ASSERT_TRUE(foot);
    // A label that opens links itself would hand the address to the desktop and not emit
    // linkActivated, so the router would not hear of it.
    EXPECT_FALSE(foot->openExternalLinks());
    const QUrl privacy = StridelogCoreConfiguration::shipped().privacyPolicyURL;
    // The label holds rich text, so the address appears there in its escaped form; comparing with
    // the plain one would fail on an address with an ampersand.
    EXPECT_TRUE(foot->text().contains(privacy.toString(QUrl::FullyEncoded).toHtmlEscaped()));
    // Emitting the signal stands for the click and spares the test from finding where the link is
    // painted in the wrapped text.
    Q_EMIT foot->linkActivated(privacy.toString(QUrl::FullyEncoded));
    ASSERT_EQ(router->routes().size(), 1u);
    EXPECT_EQ(router->routes()[0].url(), privacy);
}

// The leaderboard's scenes, in the order the render program lists them, at
// their sizes; only the two first carry the screenshot flag.
TEST(LeaderboardScenes, ListHoldsEveryScreenInOrderAtItsSize)
{
    LeaderboardSurfaces surfaces(nullptr, nullptr);
    const std::vector<RenderScene> scenes = surfaces.renderScenes(UIFixtures::standard());
    // The full list in order: ten segment scenes, the row menu, ten sheets, seven settings scenes
    // and the leave alert, 29 in all. Sheets and the alert have a fixed width and a range of
    // heights; the others have one exact size.
    const struct {
        const char* name;
        RenderSize size;
    } expected[] = {
        { "segment-join", RenderSize::fixed(1180, 800) },
        { "segment-board-pointer", RenderSize::fixed(1180, 800) },
        { "segment-board-scroll", RenderSize::fixed(1180, 1300) },
        { "segment-board-expanded", RenderSize::fixed(1180, 2700) },
        { "segment-under100", RenderSize::fixed(1180, 800) },
        { "segment-hidden-name", RenderSize::fixed(1180, 1300) },
        { "segment-migrated", RenderSize::fixed(1180, 1300) },
        { "segment-reported", RenderSize::fixed(1180, 1300) },
        { "segment-under-review", RenderSize::fixed(1180, 800) },
        { "segment-closed", RenderSize::fixed(1180, 800) },
        { "row-menu", RenderSize::fixed(760, 290) },
        { "sheet-join", RenderSize::width(560, 200, 900) },
        { "sheet-recovery-key", RenderSize::width(500, 200, 900) },
        { "sheet-stored-key", RenderSize::width(500, 200, 900) },
        { "sheet-reissued-key", RenderSize::width(500, 200, 900) },
        { "sheet-new-key", RenderSize::width(500, 200, 900) },
        { "sheet-have-name-code", RenderSize::width(520, 200, 900) },
        { "sheet-have-name-key", RenderSize::width(520, 200, 900) },
        { "sheet-move-code", RenderSize::width(520, 200, 900) },
        { "sheet-moved", RenderSize::width(500, 200, 900) },
        { "sheet-report", RenderSize::width(460, 200, 900) },
        { "settings", RenderSize::fixed(1180, 1300) },
        { "settings-rename", RenderSize::fixed(1180, 1300) },
        { "settings-rename-reserved", RenderSize::fixed(1180, 1300) },
        { "settings-rename-limit", RenderSize::fixed(1180, 1300) },
        { "settings-not-joined", RenderSize::fixed(1180, 800) },
        { "settings-offline", RenderSize::fixed(1180, 1300) },
        { "settings-stale-key", RenderSize::fixed(1180, 1300) },
        { "leave-alert", RenderSize::width(360, 420, 560) },
    };
    // Fatal, because the loop below uses one index for both lists and would run past the shorter
    // one.
    ASSERT_EQ(scenes.size(), std::size(expected));
    for (size_t i = 0; i < scenes.size(); ++i) {
        const QString name = QString::fromLatin1(expected[i].name);
        EXPECT_EQ(scenes[i].id(), QStringLiteral("leaderboard/") + name) << i;
        EXPECT_TRUE(scenes[i].size() == expected[i].size) << expected[i].name;
        const bool shot = name == u"segment-join" || name == u"segment-board-pointer";
        EXPECT_EQ(scenes[i].flags().contains(RenderFlag::screenshot), shot) << expected[i].name;
    }
}

// Every window scene is the whole main window on the Challenges page, on
// the leaderboard's tab; only the closed leaderboard, which someone who has
// not joined cannot have, leaves the page on its own tab. The settings
// scenes are the window's Settings page on the Leaderboard pane.
TEST(LeaderboardScenes, WindowScenesShowTheWholeWindow)
{
    LeaderboardSurfaces surfaces(nullptr, nullptr);
    std::vector<RenderScene> scenes = surfaces.renderScenes(UIFixtures::standard());
    const RenderContext context = RenderCatalog::context(
        ColorScheme::light, ContrastLevel::normal, Locale(QStringLiteral("en_US")), QStringLiteral("en"));
    int windows = 0;
    int settings = 0;
    for (RenderScene& scene : scenes) {
        const QString id = scene.id();
        // The lower end of the height range is used as the height. For the window scenes hosted
        // here, whose sizes are fixed, it is the exact height.
        const auto [height, _] = scene.size().heightRange();
        if (id.startsWith(u"leaderboard/segment-")) {
            ++windows;
            std::unique_ptr<QWidget> hosted = scene.hostView(context, scene.size().widthValue(), height);
            ASSERT_TRUE(shownChild<MainWindowCanvas>(*hosted)) << id.toStdString();
            // Pages made before the last environment change wait for their
            // deletion: only what is on screen counts.
            ASSERT_TRUE(shownChild<ChallengesPage>(*hosted)) << id.toStdString();
            const bool closed = id == u"leaderboard/segment-closed";
            // One comparison covers both sides: the closed scene must lack the segment and the
            // other nine must have it.
            EXPECT_EQ(shownChild<LeaderboardSegment>(*hosted) != nullptr, !closed) << id.toStdString();
        } else if (id.startsWith(u"leaderboard/settings")) {
            ++settings;
            std::unique_ptr<QWidget> hosted = scene.hostView(context, scene.size().widthValue(), height);
            ASSERT_TRUE(shownChild<MainWindowCanvas>(*hosted)) << id.toStdString();
            ASSERT_TRUE(shownChild<SettingsCanvas>(*hosted)) << id.toStdString();
            EXPECT_TRUE(shownChild<LeaderboardSettingsPane>(*hosted)) << id.toStdString();
        }
    }
    // The totals prove that the name prefixes still match; with renamed scenes the loop would
    // check nothing and pass.
    EXPECT_EQ(windows, 10);
    EXPECT_EQ(settings, 7);
}

// The leave confirmation names the player and counts the computers: one
// until the account says otherwise, never none; the keep sentence always
// follows a blank line, in the language shown.
TEST(LeaderboardLeaveAlert, NamesThePlayerAndCountsItsComputers)
{
    QObject owner;
    LeaderboardScreenState* joined
        = LeaderboardFixtures::screenState(LeaderboardFixtures::Sample::board, UIFixtures::standard(), &owner);
    LeaderboardScreenState* notJoined
        = LeaderboardFixtures::screenState(LeaderboardFixtures::Sample::notJoined, UIFixtures::standard(), &owner);
    ASSERT_TRUE(joined->me());
    // Copied out, because the cases below replace the state's account and withDevices still needs
    // the original to start from.
    const MeAnswer sample = *joined->me();
    // Keeps the rest of the sample account and swaps its computers for count new ones. The first
    // is this computer, and a count of 0 gives an account with none.
    const auto withDevices = [&sample](int count) {
        MeAnswer me = sample;
        me.devices.clear();
        for (int i = 0; i < count; ++i) {
            LinkedDevice device;
            device.id = QStringLiteral("d%1").arg(i);
            device.modelFamily = QStringLiteral("Computer");
            device.isThisMac = i == 0;
            me.devices.append(device);
        }
        return me;
    };
    LeaderboardFormat f;
    f.locale = Locale(QStringLiteral("en_US"));
    const QString keep = QStringLiteral("\n\nYour challenges and badges on this computer stay.");
    const struct {
        const char* what;
        LeaderboardScreenState* state;
        std::optional<MeAnswer> me;
        const char* title;
        const char* macs;
    } cases[] = {
        { "not joined, no account", notJoined, std::nullopt, "Leave the leaderboard and erase ?", "1 computer" },
        { "no account answer yet", joined, std::nullopt, "Leave the leaderboard and erase Teal Otter #4821?", "1 computer" },
        { "an account without computers", joined, withDevices(0), "Leave the leaderboard and erase Teal Otter #4821?", "1 computer" },
        { "two computers", joined, withDevices(2), "Leave the leaderboard and erase Teal Otter #4821?", "2 computers" },
        { "three computers", joined, withDevices(3), "Leave the leaderboard and erase Teal Otter #4821?", "3 computers" },
    };
    for (const auto& c : cases) {
        // Set for each case just before the text is made, since several cases share one state and
        // the text is read from it.
        c.state->setMe(c.me);
        const LeaveAlertText text(*c.state, f);
        EXPECT_EQ(text.title, QString::fromUtf8(c.title)) << c.what;
        EXPECT_EQ(text.message,
            QStringLiteral("This erases your player, its %1 and every score on Orvo Works\u2019 server. It can\u2019t be undone.")
                    .arg(QString::fromUtf8(c.macs))
                + keep)
            << c.what;
        EXPECT_EQ(text.confirm, QStringLiteral("Leave and Erase")) << c.what;
    }

    // In German the keep sentence is German too, after the same blank line.
    const Locale german(QStringLiteral("de_DE"));
    LeaderboardFormat de;
    de.locale = german;
    de.localizer = RenderCatalog::context(ColorScheme::light, ContrastLevel::normal, german, german.languageCode()).localizer;
    joined->setMe(withDevices(2));
    const LeaveAlertText text(*joined, de);
    const QString keepDE = de.localizer(LeaderboardText::leaveKeep);
    // If the translation were missing and the English sentence came back, the check on the ending
    // below would still pass. This line rules that out.
    EXPECT_NE(keepDE, QStringLiteral("Your challenges and badges on this computer stay."));
    EXPECT_TRUE(text.message.endsWith(QStringLiteral("\n\n") + keepDE)) << text.message.toStdString();
    EXPECT_NE(text.title, QStringLiteral("Leave the leaderboard and erase Teal Otter #4821?"));
}

// The leave confirmation and the open row menu render as scenes, in the
// order the render program lists them, with the leave texts of the state.
TEST(LeaderboardScenes, LeaveAlertAndRowMenuRender)
{
    QObject owner;
    LeaderboardScreenState* state
        = LeaderboardFixtures::screenState(LeaderboardFixtures::Sample::board, UIFixtures::standard(), &owner);
    // The state is passed in so that the alert's scene takes its texts from it; the title is
    // compared with one made from the same state.
    LeaderboardSurfaces surfaces(state, nullptr);
    std::vector<RenderScene> scenes = surfaces.renderScenes(UIFixtures::standard());
    QStringList ids;
    for (const RenderScene& scene : scenes)
        ids << scene.id();
    ASSERT_TRUE(ids.contains(QStringLiteral("leaderboard/row-menu")));
    EXPECT_EQ(ids.back(), QStringLiteral("leaderboard/leave-alert"));
    const RenderContext context = RenderCatalog::context(
        ColorScheme::dark, ContrastLevel::normal, Locale(QStringLiteral("en_US")), QStringLiteral("en"));
    for (RenderScene& scene : scenes) {
        if (scene.id() == u"leaderboard/leave-alert") {
            std::unique_ptr<QWidget> hosted = scene.hostView(context, 360, 420.0);
            auto* title = hosted->findChild<TextView*>(QStringLiteral("leaveAlertTitle"));
            ASSERT_TRUE(title);
            LeaderboardFormat f;
            EXPECT_EQ(title->text(), LeaveAlertText(*state, f).title);
            auto* mock = hosted->findChild<QWidget*>(QStringLiteral("leaveAlertMock"));
            ASSERT_TRUE(mock);
            // The scene is 360 wide, so a card of 280 leaves some of the stage showing beside it,
            // which the comparison of pixels needs.
            EXPECT_EQ(mock->width(), 280);
            const QImage image = hosted->grab().toImage();
            // Compares a point near the corner of the stage with the middle of the card. Equal
            // colours would mean that the card was not painted or cannot be told from what is
            // behind it.
            EXPECT_NE(image.pixelColor(4, 4), image.pixelColor(mock->geometry().center())) << "the card stands off the stage";
        } else if (scene.id() == u"leaderboard/segment-closed") {
            // Not joined and closed: not available, so no leaderboard segment.
            std::unique_ptr<QWidget> hosted = scene.hostView(context, 1180, 800.0);
            const ChallengesPage* page = shownChild<ChallengesPage>(*hosted);
            ASSERT_TRUE(page);
            EXPECT_FALSE(page->leaderboardAvailable());
        } else if (scene.id() == u"leaderboard/row-menu") {
            std::unique_ptr<QWidget> hosted = scene.hostView(context, 760, 290.0);
            auto* mock = hosted->findChild<QWidget*>(QStringLiteral("rowMenuMock"));
            ASSERT_TRUE(mock);
            // The rows are the board's own: each row's monogram is painted
            // where a board row paints it (column 78 to 100, centred).
            const QImage image = mock->grab().toImage();
            // Rows are 32 high and start at 36, so their middles are at y 52, 84 and 116.
            for (int row = 0; row < 3; ++row) {
                // At x 82 the point is inside the monogram, and x 40 on the same line is outside
                // it, so both share one row background. The grabbed image is measured in device
                // pixels, hence the factor.
                const QPoint centre = QPoint(82, 36 + 16 + row * 32) * int(image.devicePixelRatio());
                EXPECT_NE(image.pixelColor(centre), image.pixelColor(QPoint(40, 36 + 16 + row * 32) * int(image.devicePixelRatio())))
                    << "row " << row << " has its monogram";
            }
        }
    }
}

} // namespace

// The pane in the settings window's scroll view, scrolled where the user left
// it: opening the rename editor, the account reloading under the editor and
// under a focused switch move nothing. Taking down the focused control while
// the pane builds again used to hand the focus down the pane, and the scroll
// view followed it (about 150 px down, the editor out of view).
TEST(LeaderboardPane, StaysWhereTheUserLeftItWhileItBuildsAgain)
{
    QObject owner;
    LeaderboardScreenState* state
        = LeaderboardFixtures::screenState(LeaderboardFixtures::Sample::board, UIFixtures::standard(), &owner);
    ASSERT_TRUE(state->me());
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto* pane = new LeaderboardSettingsPane(state, [](const AlertRequest&) { return 1; });
    pane->rebuild();
    auto* scroll = new StageScroll(QVariant(0), true, pane);
    column->addWidget(scroll);
    // Much lower than the pane is tall, so there is something to scroll. The assertion on the
    // bar's maximum below confirms it.
    window.resize(620, 360);
    window.show();
    QApplication::setActiveWindow(&window);
    // Keyboard focus goes to widgets of the active window, so the focus checks below mean nothing
    // until the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QScrollBar* bar = scroll->scrollArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 150) << "the pane is taller than its view";

    // A reload of the account: the same account with a later post.
    int posts = 0;
    // Changes one detail of the account, so the pane has a reason to build again. The counter goes
    // up for each computer, so no reload repeats a time: with two computers the first gives 1 and
    // 2 hours, the next 3 and 4.
    const auto reload = [&] {
        MeAnswer me = *state->me();
        for (LinkedDevice& device : me.devices)
            device.lastPostAt = Instant { 700000000.0 + 3600 * ++posts };
        state->setMe(me);
    };
    // Several turns, because handling one event can post others: a rebuild asks for a layout, and
    // the layout can move the scroll view.
    const auto settle = [&] {
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
    };
    // Positions are taken in the window's coordinates, so they include the scrolling; within the
    // pane a control would seem not to have moved.
    const auto shownAt = [&](const QWidget* control) { return control->mapTo(&window, QPoint(0, 0)); };

    for (const int left : { 0, 40 }) {
        SCOPED_TRACE(left);
        // Closes the editor that the round before left open, so that the Edit button is there
        // again for this one.
        state->setRename(std::nullopt);
        settle();
        bar->setValue(left);
        // The named widget wraps a face, and it is the face that takes the focus and the keys.
        auto* button = dynamic_cast<TwoFaced*>(pane->findChild<QWidget*>(QStringLiteral("renameEdit")));
        ASSERT_TRUE(button && button->face());
        QWidget* edit = button->face();
        // Tab to Edit and press it, as a keyboard user does. Tab brings
        // Edit out from under the view's fade where the user left it
        // there: from then on the pane stays where it is.
        edit->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(edit->hasFocus());
        settle();
        // Taken after the focus has settled. The later checks measure from here, so the small move
        // that Tab itself may cause is not held against the editor.
        const int kept = bar->value();
        EXPECT_LE(std::abs(kept - left), 40) << "Tab to Edit moves the view by no more than it takes to show Edit";
        const QPoint editAt = shownAt(edit);
        QTest::keyClick(edit, Qt::Key_Space);
        // Opening the editor need not happen within the key press, so the test waits for the state
        // to say so, for up to three seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return state->rename().has_value(); }, 3000));
        settle();
        // The editor's field, a little taller than Edit, is brought clear
        // of the fade as Edit was: no further.
        EXPECT_LE(std::abs(bar->value() - kept), 8) << "opening the editor scrolls the pane";
        // A new starting point for the reload, which is held to no movement at all, where opening
        // the editor was allowed 8 px.
        const int opened = bar->value();
        const RenameEditor* editor = shownChild<RenameEditor>(*pane);
        ASSERT_TRUE(editor);
        const StageTextField* field = editor->field();
        // The focus sits on the input inside the field, so the field is asked whether it contains
        // the focused widget.
        EXPECT_TRUE(QTest::qWaitFor([&] { return field->isAncestorOf(QApplication::focusWidget()); }, 3000))
            << "the typing goes to the name field";
        EXPECT_LT(std::abs(shownAt(field).y() - editAt.y()), 40) << "the editor opens where Edit was";

        reload();
        settle();
        EXPECT_EQ(bar->value(), opened) << "the account reloading under the editor scrolls the pane";
        // Looked up again because the reload rebuilds the pane: the editor and field found before
        // may be hidden or already deleted.
        editor = shownChild<RenameEditor>(*pane);
        ASSERT_TRUE(editor);
        field = editor->field();
        EXPECT_TRUE(QTest::qWaitFor([&] { return field->isAncestorOf(QApplication::focusWidget()); }, 3000))
            << "the field keeps the typing over the reload";
    }

    // A focused switch: the reload keeps the pane and the switch keeps the focus.
    state->setRename(std::nullopt);
    settle();
    bar->setValue(40);
    auto* shows = pane->findChild<QWidget*>(QStringLiteral("showNameSwitch"));
    ASSERT_TRUE(shows);
    shows->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(shows->hasFocus());
    reload();
    settle();
    EXPECT_EQ(bar->value(), 40) << "the account reloading under a focused switch scrolls the pane";
    // The rebuild may have replaced the switch, so the pointer from before the reload is no longer
    // used; the focused widget is recognised by its object name.
    QWidget* focused = QApplication::focusWidget();
    EXPECT_TRUE(focused && focused->objectName() == QStringLiteral("showNameSwitch"))
        << "the rebuilt switch has the focus: " << (focused ? focused->objectName().toStdString() : "none");
}
