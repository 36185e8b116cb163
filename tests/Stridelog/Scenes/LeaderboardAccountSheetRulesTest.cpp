// The join, recovery-key and report sheets as a user meets them, offscreen:
// which line shows under the name and when Join is on; the key shown in
// groups and read as such, and let go of by the screen state once the sheet
// closes (Done or Escape); when Report is on and what the reason rows,
// error line and spinner show. The view pieces they are made of too.
#include "Stridelog/Leaderboard/AccountSheetRules.h"
#include "Stridelog/Leaderboard/LeaderboardPieces.h"
#include "Stridelog/Leaderboard/LeaderboardSurfaces.h"
#include "Stridelog/Leaderboard/LeaderboardTexts.h"
#include "Stridelog/Leaderboard/LeaderboardViews.h"
#include "StridelogUI/PageKit/StageRows.h"
#include "StridelogUI/PageKit/StageTextField.h"
#include "StridelogUI/Render/UIFixtures.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

namespace T = LeaderboardText;

// Finds the first descendant of the root that has both the object name and the C++ type; a widget
// with the right name but another type is passed over. The null answer is used as much as the
// pointer: the cases below check with it that a piece is absent from a sheet. The cases call this
// again after each change of state and don't hold on to an earlier pointer, because the sheet's
// pieces come and go with the state.
template <typename W>
W* child(const QWidget& root, const char* name)
{
    // Several views carry no meta-object of their own: match by name, then
    // by C++ type.
    for (QWidget* w : root.findChildren<QWidget*>(QString::fromLatin1(name)))
        if (auto* found = dynamic_cast<W*>(w))
            return found;
    return nullptr;
}

// Units, locale and localizer are all set here, so the English texts expected below don't depend
// on the settings of the machine the tests run on.
LeaderboardFormat englishFormat()
{
    LeaderboardFormat f;
    f.units = Units::metric;
    f.locale = Locale(QStringLiteral("en_US"));
    f.localizer = Localizer::defaults();
    return f;
}

} // namespace

// --- View pieces

TEST(LeaderboardPieces, StepEmphasisSplitsAtEveryAsterisk)
{
    struct Case {
        const char* text;
        std::vector<SheetStepRun> runs;
    };
    // Splitting at the asterisks makes every second part an emphasised one. "a *b* c *d" gives "a
    // ", "b", " c ", "d", of which the second and fourth are emphasised. "*One* and *two*" has an
    // empty part before the first asterisk and another after the last; empty parts make no run, so
    // the list starts with an emphasised one. An empty text makes no runs at all.
    const Case cases[] = {
        { "Click *Join*", { { QStringLiteral("Click "), false }, { QStringLiteral("Join"), true } } },
        { "*One* and *two*",
            { { QStringLiteral("One"), true }, { QStringLiteral(" and "), false }, { QStringLiteral("two"), true } } },
        // An odd number of asterisks: the part after the last is emphasised.
        { "a *b* c *d", { { QStringLiteral("a "), false }, { QStringLiteral("b"), true }, { QStringLiteral(" c "), false },
                            { QStringLiteral("d"), true } } },
        { "plain", { { QStringLiteral("plain"), false } } },
        { "", {} },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SheetStep::runs(QString::fromUtf8(c.text)), c.runs) << c.text;
    }
    // The plain text loses every asterisk, the unpaired one included, so neither the label nor a
    // screen reader gets the marks.
    EXPECT_EQ(SheetStep::plainText(QStringLiteral("a *b* c *d")), QStringLiteral("a b c d"));
    SheetStep step(2, QStringLiteral("Click *I Already Have a Name…*"));
    EXPECT_EQ(step.accessibleName(), QStringLiteral("Click I Already Have a Name…"));
    EXPECT_EQ(step.block().text(), QStringLiteral("Click I Already Have a Name…"));
    ASSERT_EQ(step.block().ranges().size(), 1u);
    EXPECT_EQ(step.block().ranges()[0].weight, int(QFont::DemiBold));
    // The range counts in the text without asterisks: "Click " is six characters, so the emphasis
    // starts at index 6.
    EXPECT_EQ(step.block().ranges()[0].start, 6);
}

TEST(LeaderboardPieces, HeaderFrameLinkAndErrorLine)
{
    // Both the lede and the widget in the last argument may be left out; lede() is then null, so a
    // caller has to test it before use.
    SheetHeader bare(QStringLiteral("Title"), std::nullopt, nullptr);
    EXPECT_EQ(bare.lede(), nullptr) << "no lede: the title alone";
    EXPECT_EQ(bare.title()->text(), QStringLiteral("Title"));
    SheetHeader full(QStringLiteral("Title"), QStringLiteral("Lede"), new QWidget);
    ASSERT_TRUE(full.lede());
    EXPECT_EQ(full.lede()->text(), QStringLiteral("Lede"));

    auto* content = new QWidget;
    content->setMinimumHeight(100);
    LeaderboardSheetFrame frame(460, content);
    // The frame is never shown here, so it has to be given its size before its geometry is read.
    frame.adjustSize();
    EXPECT_EQ(frame.width(), 460);
    // The margins are 22 above the content and 18 below, so 100 of content needs at least 140. At
    // the sides they are 24 each, which leaves 460 - 48 = 412 for the content.
    EXPECT_GE(frame.height(), 100 + 22 + 18);
    EXPECT_EQ(content->geometry().topLeft(), QPoint(24, 22));
    EXPECT_EQ(content->width(), 460 - 48);

    int clicks = 0;
    LeaderboardLink link(QStringLiteral("I Already Have a Name…"), 12, [&clicks]() { ++clicks; });
    // No layout holds the link, so it takes its own size hint; the click below lands in the middle
    // of it.
    link.resize(link.sizeHint());
    link.show();
    QTest::mouseClick(&link, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    // The expected ink is read through the link's own environment, so the check holds whichever
    // colour scheme is in force.
    EXPECT_EQ(link.ink(), ViewEnvironment::of(&link).theme().palette().accentInk);

    const QString offline = QStringLiteral("You seem to be offline. Your scores are kept and sent when you are back.");
    LeaderboardErrorLine error(offline);
    EXPECT_EQ(error.accessibleName(), offline) << "read as one element";
    EXPECT_EQ(error.ink(), ViewEnvironment::of(&error).theme().destructive());
    EXPECT_GT(error.heightForWidth(60), error.heightForWidth(400)) << "a long error wraps, never cut";
}

// --- Join sheet

TEST(LeaderboardJoinSheet, RefusalBeforeSymbolsHintAndJoinOffOnlyInFlight)
{
    struct Case {
        const char* what;
        const char* name;
        bool refused;
        bool inFlight;
        JoinSheetRules::Line line;
        bool joinEnabled;
    };
    // "me@home" stands here twice with only the refused flag changed, which shows that the refusal
    // alone replaces the hint. The last column is false in one row only, the one in flight:
    // neither a hint nor a refusal turns Join off, so a user can try the same name again.
    const Case cases[] = {
        { "plain name", "Teal Otter", false, false, JoinSheetRules::Line::none, true },
        { "at sign: hint only", "me@home", false, false, JoinSheetRules::Line::symbols, true },
        { "slash: hint only", "a/b", false, false, JoinSheetRules::Line::symbols, true },
        { "emoji: hint only", "Otter 🦦", false, false, JoinSheetRules::Line::symbols, true },
        { "refusal wins over the hint", "me@home", true, false, JoinSheetRules::Line::refusal, true },
        { "in flight", "Teal Otter", false, true, JoinSheetRules::Line::none, false },
    };
    for (const Case& c : cases) {
        JoinDraft d;
        d.name = QString::fromUtf8(c.name);
        if (c.refused)
            d.refusal = NameRefusal(NameRefusal::Reason::reserved);
        d.inFlight = c.inFlight;
        EXPECT_EQ(JoinSheetRules::line(d), c.line) << c.what;
        EXPECT_EQ(JoinSheetRules::joinEnabled(d), c.joinEnabled) << c.what;
    }
}

TEST(LeaderboardJoinSheet, RateLimitCountsTheServicesLimitElseThree)
{
    const LeaderboardFormat f = englishFormat();
    // Two passes: a limit of 5 from the service has to give "5 times", and no limit has to give "3
    // times". Each pass makes its own screen state, so the limit applied in the first isn't there
    // in the second.
    for (const std::optional<int64_t> limit : { std::optional<int64_t>(5), std::optional<int64_t>() }) {
        QObject owner;
        LeaderboardScreenState* state
            = LeaderboardFixtures::joinedScreenState(LeaderboardSheet::join, QString(), UIFixtures::standard(), &owner);
        // The snapshot is built from nothing, so the model's player is copied in before it is
        // applied; the limit is then the one other value set by hand.
        LeaderboardSnapshot snapshot;
        snapshot.player = state->model()->player();
        snapshot.maxNameChangesPer30Days = limit;
        state->model()->apply(snapshot);
        JoinDraft d;
        d.name = QStringLiteral("Teal Otter");
        d.refusal = NameRefusal(NameRefusal::Reason::rateLimited);
        const QString text = JoinSheetRules::lineText(d, *state, f);
        // The number is looked for together with the word after it, so a digit elsewhere in the
        // sentence can't satisfy the check.
        EXPECT_TRUE(text.contains(QString::number(limit.value_or(3)) + QStringLiteral(" times"))) << text.toStdString();
    }
}

TEST(LeaderboardJoinSheet, GeneratedNameEditingHintSpinnerAndNotNow)
{
    QObject owner;
    LeaderboardScreenState* state
        = LeaderboardFixtures::joinedScreenState(LeaderboardSheet::join, QString(), UIFixtures::standard(), &owner);
    // The draft is filled in before the host is built, so the first build already sees a name that
    // is not being edited.
    state->editJoin([](JoinDraft& d) {
        d.name = QStringLiteral("Teal Otter");
        d.editing = false;
    });
    LeaderboardSheetHost host(state, LeaderboardSheet::join);
    // The host is used without a presenter, so the test builds its content itself; the lookups
    // that follow don't wait for the event loop and need the pieces to be there.
    host.rebuild();
    host.show();
    // A generated name shows as text with Edit….
    ASSERT_TRUE(child<TextView>(host, "joinNameText"));
    EXPECT_EQ(child<TextView>(host, "joinNameText")->text(), QStringLiteral("Teal Otter"));
    EXPECT_DOUBLE_EQ(child<TextView>(host, "joinNameText")->style().points, 18);
    EXPECT_DOUBLE_EQ(child<TextView>(host, "joinNameText")->style().kerning, -0.1) << "set a touch tighter";
    // The name is shown either as text or as a field, never both here: the editing flag of the
    // draft decides which.
    EXPECT_FALSE(child<StageTextField>(host, "joinName"));
    ASSERT_TRUE(child<PushButton>(host, "joinEdit"));
    EXPECT_EQ(child<PushButton>(host, "joinNotNow")->title(), QStringLiteral("Not Now"));
    EXPECT_EQ(child<PushButton>(host, "joinGenerate")->symbol(), QStringLiteral("dice"));
    ASSERT_TRUE(child<LeaderboardLink>(host, "joinHave"));

    // Edit… gives the field, and Edit… goes.
    QTest::mouseClick(child<PushButton>(host, "joinEdit"), Qt::LeftButton);
    EXPECT_TRUE(state->joinDraft().editing);
    EXPECT_EQ(state->joinDraft().name, QStringLiteral("Teal Otter")) << "nothing else changes";
    // The draft changes within the click, but the view may follow later through the event loop.
    // That is why state is checked at once and the view is waited for, here and in the cases
    // below.
    ASSERT_TRUE(QTest::qWaitFor([&host]() { return child<StageTextField>(host, "joinName") != nullptr; }));
    auto* field = child<StageTextField>(host, "joinName");
    ASSERT_TRUE(field);
    EXPECT_FALSE(child<PushButton>(host, "joinEdit"));

    // Typing a "/" brings the hint at once; Join stays on.
    auto* edit = qobject_cast<QLineEdit*>(field->face());
    ASSERT_TRUE(edit);
    edit->setFocus();
    // Puts the cursor at the end with nothing selected, so the keys are appended: "Teal Otter"
    // becomes "Teal Otter/x". With a selection they would replace the name instead.
    edit->end(false);
    QTest::keyClicks(edit, QStringLiteral("/x"));
    EXPECT_EQ(state->joinDraft().name, QStringLiteral("Teal Otter/x"));
    // The hint and a real refusal share this one error line, so finding it is not enough; the text
    // compared next tells which of the two is shown.
    ASSERT_TRUE(QTest::qWaitFor([&host]() { return child<LeaderboardErrorLine>(host, "joinRefusal") != nullptr; }));
    EXPECT_EQ(child<LeaderboardErrorLine>(host, "joinRefusal")->text(),
        Localizer::defaults()(T::refusalSymbols));
    EXPECT_TRUE(child<PushButton>(host, "joinConfirm")->isEnabled());

    // A refusal: typing clears it.
    state->editJoin([](JoinDraft& d) { d.refusal = NameRefusal(NameRefusal::Reason::reserved); });
    ASSERT_TRUE(QTest::qWaitFor([&host]() { return child<StageTextField>(host, "joinName") != nullptr; }));
    // The field is looked up afresh after the draft was changed from outside, since the pointers
    // from before may belong to a field that has been replaced.
    auto* again = qobject_cast<QLineEdit*>(child<StageTextField>(host, "joinName")->face());
    ASSERT_TRUE(again);
    again->setFocus();
    QTest::keyClicks(again, QStringLiteral("y"));
    EXPECT_FALSE(state->joinDraft().refusal);

    // In flight: spinner, Join off; Not Now still closes, the draft kept.
    state->editJoin([](JoinDraft& d) { d.inFlight = true; });
    ASSERT_TRUE(QTest::qWaitFor([&host]() { return child<StageSpinner>(host, "joinSpinner") != nullptr; }));
    EXPECT_FALSE(child<PushButton>(host, "joinConfirm")->isEnabled());
    // Sets the sheet as open in the state, so that Not Now has something to close and the empty
    // sheet checked after it means something.
    state->setSheet(LeaderboardSheet::join);
    QTest::mouseClick(child<PushButton>(host, "joinNotNow"), Qt::LeftButton);
    EXPECT_FALSE(state->sheet());
    EXPECT_TRUE(state->joinDraft().inFlight);
    // The "y" typed to clear the refusal is still at the end of the name, so only the start is
    // compared.
    EXPECT_TRUE(state->joinDraft().name.startsWith(QStringLiteral("Teal Otter/x")));
}

TEST(LeaderboardJoinSheet, HaveANameLinkReplacesTheSheet)
{
    QObject owner;
    LeaderboardScreenState* state
        = LeaderboardFixtures::joinedScreenState(LeaderboardSheet::join, QString(), UIFixtures::standard(), &owner);
    state->setSheet(LeaderboardSheet::join);
    LeaderboardSheetHost host(state, LeaderboardSheet::join);
    host.rebuild();
    host.show();
    QTest::mouseClick(child<LeaderboardLink>(host, "joinHave"), Qt::LeftButton);
    // One click takes the state straight from one sheet to the other, with no wait between.
    EXPECT_EQ(state->sheet(), LeaderboardSheet::haveName);
}

// --- Recovery key

TEST(LeaderboardRecoveryKey, GroupsOfFourWhateverTheSeparators)
{
    struct Case {
        const char* key;
        const char* shown;
    };
    // Hyphen, space, underscore and full stop are all dropped, the rest is put in capitals and cut
    // into fours, and the groups are joined by two spaces. A last group may be short: "ABCDEF"
    // gives "ABCD" and "EF". Letters beyond ASCII are kept, and capitals can lengthen the text:
    // "ß-ä" becomes the three characters "SSÄ", still one group.
    const Case cases[] = {
        { "7KQM-X2TB-9VHD-4NPA-CZ6R-WJ3E", "7KQM  X2TB  9VHD  4NPA  CZ6R  WJ3E" },
        { "7kqm x2tb_9vhd.4npa cz6r wj3e", "7KQM  X2TB  9VHD  4NPA  CZ6R  WJ3E" },
        { "ABCDEF", "ABCD  EF" },
        { "ß-ä", "SSÄ" },
        { "", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecoveryKeyRules::shown(QString::fromUtf8(c.key)), QString::fromUtf8(c.shown)) << c.key;
    // An empty key gives no groups at all, not one empty group; the spoken label then ends after
    // its lead-in.
    EXPECT_TRUE(RecoveryKeyRules::groups(QString()).isEmpty());
    const Localizer t = Localizer::defaults();
    EXPECT_EQ(RecoveryKeyRules::accessibleLabel(QStringLiteral("7KQM-X2TB-9VHD-4NPA-CZ6R-WJ3E"), t),
        QStringLiteral("Recovery key, six groups of four characters: 7KQM, X2TB, 9VHD, 4NPA, CZ6R, WJ3E"));
    EXPECT_EQ(RecoveryKeyRules::accessibleLabel(QString(), t),
        QStringLiteral("Recovery key, six groups of four characters: "));
}

TEST(LeaderboardRecoveryKey, TextsFollowTheKind)
{
    const Localizer t = Localizer::defaults();
    const QString player = QStringLiteral("Teal Otter #4821");
    struct Case {
        RecoveryKeyKind kind;
        RecoveryKeyRules::Mark mark;
        QString title;
        bool lede;
        QString heading;
        std::optional<QString> foot;
    };
    // The check mark and the lede go together: both appear for a key just joined with or just
    // used, and neither for a stored or reissued one. The reissued title takes no player name, and
    // the last kind is the one without a foot.
    const Case cases[] = {
        { RecoveryKeyKind::joined, RecoveryKeyRules::Mark::check, t(T::keyTitle, { player }), true, t(T::keyHeading),
            t(T::keyOnce) },
        { RecoveryKeyKind::stored, RecoveryKeyRules::Mark::key, t(T::storedTitle, { player }), false, t(T::keyHeading),
            t(T::storedFoot) },
        { RecoveryKeyKind::reissued, RecoveryKeyRules::Mark::key, t(T::reissueTitle), false, t(T::keyHeading),
            t(T::keyOnce) },
        { RecoveryKeyKind::usedOnThisMac, RecoveryKeyRules::Mark::check, t(T::newKeyTitle, { player }), true,
            QStringLiteral("Your new recovery key"), std::nullopt },
    };
    for (const Case& c : cases) {
        const RecoveryKeyRules::Texts x = RecoveryKeyRules::texts(c.kind, player, t);
        // The kind as a number, so that a failure message tells which row it came from.
        const int k = int(c.kind);
        EXPECT_EQ(x.mark, c.mark) << k;
        EXPECT_EQ(x.title, c.title) << k;
        EXPECT_EQ(x.lede.has_value(), c.lede) << k;
        EXPECT_EQ(x.heading, c.heading) << k;
        EXPECT_EQ(x.foot, c.foot) << k;
        // Three kinds share the advice that names the player; a key used on this computer has its
        // own wording, without the name.
        EXPECT_EQ(x.keep, c.kind == RecoveryKeyKind::usedOnThisMac ? t(T::newKeyKeep) : t(T::keyKeep, { player })) << k;
    }
    // Without a player the label is empty in every text that takes it.
    EXPECT_EQ(RecoveryKeyRules::texts(RecoveryKeyKind::stored, QString(), t).title, t(T::storedTitle, { QString() }));
}

// Each sheet's dialog is named by the sheet: the title bar and what a screen
// reader announces when it opens.
TEST(LeaderboardSheetDialog, IsNamedByItsSheet)
{
    QObject owner;
    LeaderboardScreenState* state = LeaderboardFixtures::joinedScreenState(
        LeaderboardSheet::recoveryKey, QStringLiteral("stored"), UIFixtures::standard(), &owner);
    state->setSheet(std::nullopt); // opened below, as the screens open it
    QWidget window;
    window.resize(800, 600);
    window.show();
    // Declared after the state and the window it works with, so it is destroyed before both of
    // them.
    LeaderboardSheetPresenter presenter(state, &window);
    const struct {
        std::optional<LeaderboardSheet> sheet;
        const char* title;
    } steps[] = {
        { LeaderboardSheet::recoveryKey, "Recovery key for Teal Otter #4821" },
        { LeaderboardSheet::haveName, "Use your player name on this computer" },
        { LeaderboardSheet::report, "Report this name?" },
    };
    // Each step sets the next sheet without closing the one before, so this also covers a dialog
    // being replaced while it is open.
    for (const auto& step : steps) {
        state->setSheet(step.sheet);
        QDialog* dialog = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&]() {
            // Dialogs are told apart by title and visibility, because the one from the step before
            // may still be a child of the window. Taking the first dialog found could check the
            // old one.
            for (QDialog* d : window.findChildren<QDialog*>())
                if (d->isVisible() && d->windowTitle() == QString::fromUtf8(step.title))
                    dialog = d;
            return dialog != nullptr;
        })) << step.title << " " << [&] { QStringList t; for (QDialog* d : window.findChildren<QDialog*>()) t << d->windowTitle() + (d->isVisible() ? "+" : "-"); return t.join("|"); }().toStdString();
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(dialog);
        ASSERT_TRUE(face);
        EXPECT_EQ(face->text(QAccessible::Name), QString::fromUtf8(step.title));
    }
    state->setSheet(std::nullopt);
}

// The secret leaves the screen state when the sheet closes, by Done or by
// Escape, and reaches the clipboard with its hyphens only on Copy.
TEST(LeaderboardRecoveryKey, DoneAndEscapeCloseTheSheetAndKeepTheKeyOnShow)
{
    const QString secret = QStringLiteral("7KQM-X2TB-9VHD-4NPA-CZ6R-WJ3E");
    for (const bool escape : { false, true }) {
        QObject owner;
        // This state only lends its model. The one under test is made below with actions of its
        // own, so that the copy button runs the program's real copying function.
        LeaderboardScreenState* fixture = LeaderboardFixtures::joinedScreenState(
            LeaderboardSheet::recoveryKey, QStringLiteral("stored"), UIFixtures::standard(), &owner);
        LeaderboardScreenActions actions;
        actions.copy = copyLeaderboardSecret;
        LeaderboardScreenState state(fixture->model(), nullptr, actions, Units::metric);
        QWidget window;
        window.resize(800, 600);
        window.show();
        LeaderboardSheetPresenter presenter(&state, &window);
        // A known text goes in first: if it is still there once the sheet is up, showing the key
        // has not touched the clipboard.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        state.showRecoveryKey(RecoveryKeyKind::joined, secret);
        QDialog* dialog = nullptr;
        // Showing the key sets the sheet in the state, and the presenter opens the dialog from
        // that, so the test waits for one that is both there and visible.
        ASSERT_TRUE(QTest::qWaitFor([&]() {
            dialog = window.findChild<QDialog*>();
            return dialog && dialog->isVisible();
        }));
        LeaderboardSheetHost* host = nullptr;
        for (QWidget* w : dialog->findChildren<QWidget*>())
            if (auto* page = dynamic_cast<LeaderboardSheetHost*>(w))
                host = page;
        ASSERT_TRUE(host);
        auto* shown = host->findChild<QLabel*>(QStringLiteral("recoveryKeyText"));
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->text(), QStringLiteral("7KQM  X2TB  9VHD  4NPA  CZ6R  WJ3E"));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before")) << "showing copies nothing";
        auto* copy = host->findChild<PushButton*>(QStringLiteral("copyKey"));
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->symbol(), QStringLiteral("doc.on.doc"));
        QTest::mouseClick(copy, Qt::LeftButton);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), secret);
        // The data belongs to the clipboard and is replaced with its content, so it is read at
        // once and neither kept nor deleted.
        const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
        ASSERT_TRUE(copied);
        EXPECT_EQ(copied->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArrayLiteral("secret"))
            << "a clipboard manager must keep the key out of its history";
        ASSERT_TRUE(QTest::qWaitFor([&]() {
            // The button is looked up on each poll, not through the earlier pointer, since a
            // rebuilt sheet may hold a new one.
            auto* now = host->findChild<PushButton*>(QStringLiteral("copyKey"));
            return now && now->title() == QStringLiteral("Copied") && now->symbol() == QStringLiteral("checkmark");
        }));
        // Escape goes to the dialog itself and Done is a button in the sheet; both have to clear
        // the sheet in the state before the call returns, as it is checked without a wait.
        if (escape) {
            QTest::keyClick(dialog, Qt::Key_Escape);
        } else {
            auto* done = host->findChild<PushButton*>(QStringLiteral("recoveryKeyDone"));
            ASSERT_TRUE(done);
            QTest::mouseClick(done, Qt::LeftButton);
        }
        EXPECT_FALSE(state.sheet()) << (escape ? "Escape" : "Done");
        // The key on show stays until the next one shown replaces it.
        ASSERT_TRUE(state.recoveryKey()) << (escape ? "Escape" : "Done");
        EXPECT_EQ(state.recoveryKey()->key, secret);
        // Lets whatever the closing has queued run first, so that the clipboard is checked after
        // it and not before.
        QCoreApplication::processEvents();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), secret) << "the copy stays after the sheet closes";
        // The clipboard outlives the pass, so it is emptied for the next one and for the tests
        // that follow.
        QGuiApplication::clipboard()->clear();
    }
}

// --- Report sheet

TEST(LeaderboardReportSheet, ReportOnlyWithAReasonAndNotInFlight)
{
    ReportTarget base;
    struct Case {
        const char* what;
        bool present;
        bool reason;
        bool inFlight;
        bool error;
        bool enabled;
    };
    const Case cases[] = {
        { "no pending report", false, false, false, false, false },
        { "no reason yet", true, false, false, false, false },
        { "reason chosen", true, true, false, false, true },
        { "in flight", true, true, true, false, false },
        { "after a failure", true, true, false, true, true },
    };
    for (const Case& c : cases) {
        std::optional<ReportTarget> target;
        // Without a pending report the target stays empty and the other columns of the row are not
        // used; the rule has to accept that and answer no.
        if (c.present) {
            target = base;
            if (c.reason)
                target->reason = ReportReason::other;
            target->inFlight = c.inFlight;
            if (c.error)
                target->error = LeaderboardError::network();
        }
        // An error that is still shown doesn't turn Report off, so the user can send again after a
        // failure.
        EXPECT_EQ(ReportSheetRules::reportEnabled(target), c.enabled) << c.what;
    }
}

TEST(LeaderboardReportSheet, ReasonsErrorSpinnerAndCancel)
{
    QObject owner;
    LeaderboardScreenState* state
        = LeaderboardFixtures::joinedScreenState(LeaderboardSheet::report, QString(), UIFixtures::standard(), &owner);
    ASSERT_TRUE(state->report());
    // The sample comes with a reason chosen; start with none.
    ReportTarget target = *state->report();
    // Reports are changed in this way throughout the case: take a copy, alter it and hand it back
    // with setReport, so what isn't altered, such as the reason, carries over.
    target.reason.reset();
    state->setReport(target);
    // Opens the sheet in the state too, so that Cancel at the end has something to close.
    state->setSheet(LeaderboardSheet::report);
    LeaderboardSheetHost host(state, LeaderboardSheet::report);
    host.rebuild();
    host.show();
    auto* reasons = child<QWidget>(host, "reportReasons");
    ASSERT_TRUE(reasons);
    EXPECT_EQ(reasons->accessibleName(), QStringLiteral("Reason for the report"));
    auto* name = child<QWidget>(host, "reportedName");
    ASSERT_TRUE(name);
    // The spoken name is made of the name and the tag; either may be missing from the entry and
    // then counts as empty.
    EXPECT_EQ(name->accessibleName(),
        Localizer::defaults()(T::playerA11y,
            { state->report()->entry.name.value_or(QString()), state->report()->entry.tag.value_or(QString()) }));
    EXPECT_FALSE(child<PushButton>(host, "reportConfirm")->isEnabled());

    // Gathers every chosen row, not just the expected one. Comparing the result with a list of one
    // name shows both that the pressed row is chosen and that the row chosen before it was let go.
    const auto chosenRows = [&host]() {
        QStringList chosen;
        // The rows have no meta-object of their own: look them up by type.
        for (QWidget* w : host.findChildren<QWidget*>())
            if (auto* row = dynamic_cast<ReportReasonRow*>(w); row && row->chosen())
                chosen << row->objectName();
        return chosen;
    };
    auto* offensive = child<ReportReasonRow>(host, "reportReason.offensive");
    ASSERT_TRUE(offensive);
    // A modal window another case left open would swallow a synthetic
    // mouse click: the rows are pressed as buttons.
    offensive->click();
    ASSERT_TRUE(QTest::qWaitFor([&]() { return chosenRows() == QStringList { QStringLiteral("reportReason.offensive") }; }));
    // Looked up by name again and not kept from before the first choice, since choosing may have
    // rebuilt the rows.
    child<ReportReasonRow>(host, "reportReason.other")->click();
    ASSERT_TRUE(QTest::qWaitFor([&]() { return chosenRows() == QStringList { QStringLiteral("reportReason.other") }; }));
    EXPECT_EQ(state->report()->reason, ReportReason::other);
    EXPECT_TRUE(child<PushButton>(host, "reportConfirm")->isEnabled());

    // A failure shows the error line; choosing again keeps it.
    ReportTarget failed = *state->report();
    // The copy still has the reason chosen above, so the error is added to a report that could be
    // sent.
    failed.error = LeaderboardError::network();
    state->setReport(failed);
    ASSERT_TRUE(QTest::qWaitFor([&]() { return child<LeaderboardErrorLine>(host, "reportError") != nullptr; }));
    EXPECT_EQ(child<LeaderboardErrorLine>(host, "reportError")->text(), englishFormat().errorText(LeaderboardError::network()));
    child<ReportReasonRow>(host, "reportReason.impersonation")->click();
    ASSERT_TRUE(QTest::qWaitFor([&]() { return chosenRows() == QStringList { QStringLiteral("reportReason.impersonation") }; }));
    EXPECT_TRUE(child<LeaderboardErrorLine>(host, "reportError"));

    // In flight: spinner, Report off, Return does nothing.
    ReportTarget sending = *state->report();
    sending.inFlight = true;
    state->setReport(sending);
    ASSERT_TRUE(QTest::qWaitFor([&]() { return child<StageSpinner>(host, "reportSpinner") != nullptr; }));
    EXPECT_FALSE(child<PushButton>(host, "reportConfirm")->isEnabled());

    // Cancel closes and drops the pending report.
    child<PushButton>(host, "reportCancel")->click();
    EXPECT_FALSE(state->sheet());
    // Unlike the join draft, which is kept when its sheet closes, a cancelled report is gone, and
    // with it its reason, its error and its in-flight mark.
    EXPECT_FALSE(state->report());
}
