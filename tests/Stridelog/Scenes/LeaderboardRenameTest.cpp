// The rename editor of the Leaderboard settings pane: which message shows,
// when Save is on, the monogram and the tag's spoken label following the
// typing, the rules line with the renames left, Escape closing it even
// while a request runs, Return never sending a second rename, and
// "Generate a New One" asking for one generated name at a time.
#include "Stridelog/Leaderboard/LeaderboardServices.h"
#include "Stridelog/Leaderboard/LeaderboardSurfaces.h"
#include "Stridelog/Leaderboard/LeaderboardViews.h"
#include "StridelogUI/Controls/PushButton.h"
#include "StridelogUI/PageKit/StageRows.h"
#include "StridelogUI/PageKit/StageTextField.h"
#include "StridelogUI/Render/UIFixtures.h"
#include "Scenes/NotJoinedIntents.h"
#include "TestSupport/Eventually.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

RenameDraft draft(const char* text, bool refusal, bool symbols, bool error, bool inFlight)
{
    RenameDraft d;
    d.text = QString::fromUtf8(text);
    if (refusal)
        d.refusal = NameRefusal(NameRefusal::Reason::reserved);
    d.symbols = symbols;
    if (error)
        d.error = LeaderboardError::network();
    d.inFlight = inFlight;
    return d;
}

struct DraftCase {
    const char* what;
    RenameDraft draft;
    RenameEditor::Message message;
    bool canSave;
};

TEST(RenameEditorRules, MessagePrecedenceAndSave)
{
    using M = RenameEditor::Message;
    const DraftCase cases[] = {
        { "plain", draft("Amber Heron", false, false, false, false), M::rules, true },
        { "in flight", draft("Amber Heron", false, false, false, true), M::rules, false },
        { "empty", draft("", false, false, false, false), M::rules, false },
        { "blanks only", draft(" \t ", false, false, false, false), M::rules, false },
        { "blanks around a name", draft("  Amber  ", false, false, false, false), M::rules, true },
        { "refusal", draft("Admin", true, false, false, false), M::refusal, false },
        { "refusal hides symbols", draft("a@b", true, true, false, false), M::refusal, false },
        { "error never hides a refusal", draft("Admin", true, false, true, false), M::refusal, false },
        { "symbols", draft("a@b", false, true, false, false), M::symbols, false },
        { "symbols before an error", draft("a@b", false, true, true, false), M::symbols, false },
        { "error keeps Save", draft("Amber Heron", false, false, true, false), M::error, true },
        { "error in flight", draft("Amber Heron", false, false, true, true), M::error, false },
    };
    for (const DraftCase& c : cases) {
        EXPECT_EQ(RenameEditor::message(c.draft), c.message) << c.what;
        EXPECT_EQ(RenameEditor::canSave(c.draft), c.canSave) << c.what;
    }
}

TEST(RenameEditorRules, RulesLineCountsTheRenamesLeft)
{
    LeaderboardFormat f;
    f.locale = Locale(QStringLiteral("en_US"));
    const PlayerNameRules rules = PlayerNameRules::standard();
    const QString sentence = QStringLiteral("%1 to %2 characters: letters in any language, digits, spaces and hyphens.")
                                 .arg(rules.minLength)
                                 .arg(rules.maxLength);
    struct Case {
        bool hasAnswer;
        std::optional<int64_t> left;
        QString expected;
    };
    const Case cases[] = {
        { false, std::nullopt, sentence },
        { true, std::nullopt, sentence },
        { true, 1, sentence + QStringLiteral(" 1 change left in 30 days.") },
        { true, 0, sentence + QStringLiteral(" 0 changes left in 30 days.") },
        { true, 2, sentence + QStringLiteral(" 2 changes left in 30 days.") },
    };
    for (const Case& c : cases) {
        std::optional<MeAnswer> me;
        if (c.hasAnswer) {
            me = MeAnswer {};
            me->nameChangesLeft = c.left;
        }
        EXPECT_EQ(RenameEditor::rulesText(rules, me, f), c.expected);
    }
}

TEST(RenameEditorRules, ARateLimitWithoutTheServicesLimitSaysThree)
{
    QObject owner;
    LeaderboardScreenState* state = LeaderboardFixtures::screenState(
        LeaderboardFixtures::Sample::board, UIFixtures::standard(), &owner);
    ASSERT_FALSE(state->model()->maxNameChangesPer30Days());
    RenameDraft d;
    d.text = QStringLiteral("Amber Heron");
    d.refusal = NameRefusal(NameRefusal::Reason::rateLimited);
    LeaderboardFormat f;
    EXPECT_TRUE(RenameEditor::messageText(d, *state, f).startsWith(QStringLiteral("You’ve changed your name 3 times in 30 days.")))
        << RenameEditor::messageText(d, *state, f).toStdString();
}

class RenameEditorView : public ::testing::Test {
protected:
    void SetUp() override
    {
        state = LeaderboardFixtures::screenState(LeaderboardFixtures::Sample::board, UIFixtures::standard(), &owner);
        ASSERT_TRUE(state->model()->player());
        player = *state->model()->player();
        RenameDraft d;
        d.text = player.name;
        state->setRename(d);
        f.locale = Locale(QStringLiteral("en_US"));
    }
    QObject owner;
    LeaderboardScreenState* state = nullptr;
    PlayerSummary player;
    LeaderboardFormat f;
};

// The button row is 8 apart with a flexible space of at least 8 after
// "Generate a New One": Cancel stays 24 points from it however narrow the
// editor (the row's spacing on both sides of the space).
TEST_F(RenameEditorView, CancelKeepsTwentyFourPointsFromGenerate)
{
    for (const int width : { 330, 560 }) {
        SCOPED_TRACE(width);
        RenameEditor editor(state, player, f);
        editor.resize(width, 120);
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        const QWidget* generate = editor.findChild<QWidget*>(QStringLiteral("renameGenerate"));
        const QWidget* cancel = editor.findChild<QWidget*>(QStringLiteral("renameCancel"));
        ASSERT_TRUE(generate && cancel);
        const int gap = cancel->mapTo(&editor, QPoint()).x() - (generate->mapTo(&editor, QPoint()).x() + generate->width());
        EXPECT_GE(gap, 24);
    }
}

// The message line under the field: the rules keep to 470 points, a refusal,
// the symbols warning or an error fills the editor's width (a wide editor
// sets a long refusal on fewer lines than 470 would); the tag's digits take
// one advance each.
TEST_F(RenameEditorView, AProblemLineFillsTheWidthAndTheRulesKeepTo470)
{
    struct Row {
        const char* what;
        bool refusal;
        bool symbols;
        bool error;
        bool capped;
    };
    // (The rules line is the one capped.)
    for (const Row& row : { Row { "rules", false, false, false, true }, Row { "refusal", true, false, false, false },
             Row { "symbols", false, true, false, false }, Row { "error", false, false, true, false } }) {
        SCOPED_TRACE(row.what);
        RenameDraft d = draft("Amber Heron", row.refusal, row.symbols, row.error, false);
        state->setRename(d);
        RenameEditor editor(state, player, f);
        editor.resize(900, 160);
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        const QWidget* message = editor.findChild<QWidget*>(QStringLiteral("renameMessage"));
        const QWidget* buttons = editor.findChild<QWidget*>(QStringLiteral("renameCancel"));
        ASSERT_TRUE(message && buttons);
        // The column runs from the field's left edge to the editor's inset.
        const int columnRight = editor.width() - 12;
        const int messageRight = message->mapTo(&editor, QPoint(message->width(), 0)).x();
        EXPECT_EQ(messageRight, columnRight);
        // The rules wrap as at 470 however wide the line; a problem's text
        // takes the whole width.
        if (row.capped) {
            EXPECT_EQ(message->heightForWidth(message->width()), message->heightForWidth(470));
        }
    }
    EXPECT_TRUE(RenameEditor(state, player, f).tag()->style().equalDigits);
}

TEST_F(RenameEditorView, FollowsTheTypingLetterByLetter)
{
    RenameEditor editor(state, player, f);
    editor.resize(560, 120);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    auto* edit = qobject_cast<QLineEdit*>(editor.field()->face());
    ASSERT_TRUE(edit) << "the live field";
    EXPECT_EQ(edit->placeholderText(), player.name) << "the current name is the prompt";
    EXPECT_EQ(editor.tag()->text(), QStringLiteral("#") + player.tag);
    EXPECT_TRUE(editor.saveButton()->isEnabled());
    EXPECT_FALSE(editor.spinner()->isVisible());

    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Q"));
    ASSERT_TRUE(state->rename());
    EXPECT_EQ(state->rename()->text, QStringLiteral("Q"));
    EXPECT_EQ(editor.monogram()->name(), QStringLiteral("Q"));
    EXPECT_EQ(editor.tag()->accessibleName(), QStringLiteral("Q, tag %1").arg(player.tag)) << "the text being typed";
    QTest::keyClicks(edit, QStringLiteral("uiet"));
    EXPECT_EQ(editor.monogram()->name(), QStringLiteral("Quiet"));
    // The window's focus widget: another test's window may be the active one.
    EXPECT_EQ(editor.focusWidget(), edit) << "typing never builds the field again";

    // Emptied: the current name comes back as prompt and monogram; no Save.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(state->rename()->text, QString());
    EXPECT_EQ(editor.monogram()->name(), player.name);
    EXPECT_FALSE(editor.saveButton()->isEnabled());
    QTest::keyClicks(edit, QStringLiteral("   "));
    EXPECT_FALSE(editor.saveButton()->isEnabled()) << "blanks only";

    // A link while typing: the symbols line and no Save.
    QTest::keyClicks(edit, QStringLiteral("me@home"));
    EXPECT_EQ(editor.messageShown(), QStringLiteral("Names can’t include emoji, @, / or addresses."));
    EXPECT_FALSE(editor.saveButton()->isEnabled());
}

TEST_F(RenameEditorView, EscapeClosesEvenInFlightAndReturnNeverSendsTwice)
{
    // A request on its way: the spinner shows and Save is off.
    RenameDraft d = *state->rename();
    d.text = QStringLiteral("Quiet Falcon");
    d.inFlight = true;
    state->setRename(d);
    RenameEditor editor(state, player, f);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    EXPECT_TRUE(editor.spinner()->isVisible());
    EXPECT_FALSE(editor.saveButton()->isEnabled());
    // Return in the field asks to submit; the draft in flight stays as it is.
    auto* edit = qobject_cast<QLineEdit*>(editor.field()->face());
    ASSERT_TRUE(edit);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_TRUE(state->rename());
    EXPECT_EQ(*state->rename(), d);
    // Generate does nothing without services.
    editor.generate();
    EXPECT_EQ(*state->rename(), d);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_FALSE(state->rename()) << "Escape closes the editor at once";
}

// Services whose generated name is on its way until the test lets it
// answer (a failure, so the editor stays open for another press).
class GeneratingIntents final : public test::NotJoinedIntents {
public:
    int generateCalls = 0;
    bool hold = true;

    QCoro::Task<LeaderboardResult<RenameAnswer>> generateName() override
    {
        ++generateCalls;
        while (hold) {
            QCoro::Task<> thinking = QCoro::sleepFor(std::chrono::milliseconds(2));
            co_await std::move(thinking);
        }
        co_return LeaderboardError::network();
    }
};

// Each generated name is a rename the service counts: presses while one is
// on its way ask for nothing more; once it has answered, a press asks again.
TEST_F(RenameEditorView, GenerateAsksForOneNameAtATime)
{
    auto intents = std::make_shared<GeneratingIntents>();
    LeaderboardScreenState served(state->model(), intents, LeaderboardScreenActions {}, Units::metric);
    served.setRename(*state->rename());
    RenameEditor editor(&served, player, f);
    editor.resize(560, 120);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    auto* generate = editor.findChild<QAbstractButton*>(QStringLiteral("renameGenerate"));
    ASSERT_TRUE(generate);
    EXPECT_TRUE(generate->isEnabled());

    QTest::mouseClick(generate, Qt::LeftButton);
    EXPECT_EQ(intents->generateCalls, 1);
    ASSERT_TRUE(served.rename());
    EXPECT_TRUE(served.rename()->inFlight);
    EXPECT_TRUE(editor.spinner()->isVisible());

    // A double click's second press, and one more, while it is on its way.
    QTest::mouseClick(generate, Qt::LeftButton);
    editor.generate();
    QCoreApplication::processEvents();
    EXPECT_EQ(intents->generateCalls, 1) << "no second rename spent";
    EXPECT_TRUE(generate->isEnabled()) << "the button stays on";

    intents->hold = false;
    ASSERT_TRUE(test::eventually([&] { return served.rename() && !served.rename()->inFlight; }));
    EXPECT_TRUE(served.rename()->error) << "the failure shows in the editor";
    QTest::mouseClick(generate, Qt::LeftButton);
    EXPECT_EQ(intents->generateCalls, 2) << "answered: a press asks again";
    ASSERT_TRUE(test::eventually([&] { return served.rename() && !served.rename()->inFlight; }));
}

TEST_F(RenameEditorView, ThePaneShowsTheEditorInPlaceOfTheNameRow)
{
    LeaderboardSettingsPane pane(state, [](const AlertRequest&) { return 1; });
    pane.resize(620, 1200);
    pane.rebuild();
    auto* editor = pane.findChild<QWidget*>(QStringLiteral("renameEditor"));
    ASSERT_TRUE(editor);
    EXPECT_FALSE(pane.findChild<QWidget*>(QStringLiteral("renameEdit"))) << "no Edit button while editing";
    // Typing changes the draft only: the pane keeps the same editor.
    state->setRenameText(QStringLiteral("Amber"));
    QCoreApplication::processEvents();
    EXPECT_EQ(pane.findChild<QWidget*>(QStringLiteral("renameEditor")), editor);
    state->setRename(std::nullopt);
    // The pane builds again on the event loop's next turn.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(pane.findChild<QWidget*>(QStringLiteral("renameEditor")));
    EXPECT_TRUE(pane.findChild<QWidget*>(QStringLiteral("renameEdit")));
}

} // namespace
