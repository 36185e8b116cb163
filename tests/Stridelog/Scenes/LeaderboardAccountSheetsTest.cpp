// The settings pane's account flows and the bring-a-name, move-code and
// moved sheets as a user meets them, offscreen: the pane loads the computers
// as soon as joining lands, its confirmations name the computer, and the
// sheets follow their drafts, clock and keys.
#include "Stridelog/Leaderboard/LeaderboardServices.h"
#include "Stridelog/Leaderboard/LeaderboardSurfaces.h"
#include "Stridelog/Leaderboard/LeaderboardViews.h"
#include "Stridelog/Leaderboard/LeaderboardPieces.h"
#include "Scenes/NotJoinedIntents.h"
#include "StridelogUI/Foundation/Theme.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"
#include "StridelogUI/PageKit/StageButtons.h"
#include "StridelogUI/PageKit/StageTextField.h"
#include "StridelogUI/PageKit/StridelogSwitch.h"
#include "StridelogUI/PageKit/StageRows.h"
#include "StridelogUI/Render/UIFixtures.h"
#include "TestSupport/Eventually.h"

#include <QAccessible>
#include <QApplication>
#include <qcoro/qcorotimer.h>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

// Services that answer the account with `account` and count what is asked.
class AccountIntents final : public test::NotJoinedIntents {
public:
    std::optional<MeAnswer> account;
    int meCalls = 0;
    int linkCalls = 0;
    int joinCalls = 0;
    int renameCalls = 0;

    QCoro::Task<LeaderboardResult<JoinOutcome>> join(std::optional<QString>) override
    {
        ++joinCalls;
        co_return test::notJoinedError();
    }
    QCoro::Task<LeaderboardResult<RenameAnswer>> rename(QString) override
    {
        ++renameCalls;
        co_return test::notJoinedError();
    }

    // While set, an account load waits (the service thinking) until cleared.
    bool holdMe = false;
    int meAnswered = 0;

    QCoro::Task<LeaderboardResult<MeAnswer>> me() override
    {
        ++meCalls;
        while (holdMe) {
            QCoro::Task<> thinking = QCoro::sleepFor(std::chrono::milliseconds(2));
            co_await std::move(thinking);
        }
        ++meAnswered;
        if (account)
            co_return *account;
        co_return test::notJoinedError();
    }
    int removeThisMacCalls = 0;
    QCoro::Task<LeaderboardDoneResult> removeThisMac() override
    {
        ++removeThisMacCalls;
        co_return test::notJoinedError();
    }
    QCoro::Task<LeaderboardResult<PlayerSummary>> linkWithCode(QString) override
    {
        ++linkCalls;
        QCoro::Task<> waiting = QCoro::sleepFor(std::chrono::milliseconds(20)); // the service thinking
        co_await std::move(waiting);
        co_return LeaderboardError(LeaderboardError::Case::codeInvalid);
    }
};

LinkedDevice device(const char* id, bool thisOne, const char* family)
{
    LinkedDevice d;
    d.id = QString::fromLatin1(id);
    d.isThisMac = thisOne;
    d.modelFamily = QString::fromUtf8(family);
    return d;
}

// The views carry no meta-object of their own: look texts up by C++ type.
QStringList shownTexts(const QWidget& root, const QString& name = QString())
{
    QStringList texts;
    for (const QWidget* w : root.findChildren<QWidget*>(name))
        if (const auto* text = dynamic_cast<const TextView*>(w))
            texts << text->text();
    return texts;
}

LeaderboardFormat english()
{
    LeaderboardFormat f;
    f.locale = Locale(QStringLiteral("en_US"));
    f.calendar = Calendar(TimeZone::utc());
    return f;
}

// Joining while the pane is on screen: the computers of the new player show
// without the pane being shown again, and leaving again forgets nothing it
// should not ask for.
TEST(LeaderboardPaneRefresh, JoiningLoadsTheComputersWithoutShowingThePaneAgain)
{
    QObject owner;
    LeaderboardScreenState* fixture
        = LeaderboardFixtures::screenState(LeaderboardFixtures::Sample::notJoined, UIFixtures::standard(), &owner);
    auto intents = std::make_shared<AccountIntents>();
    MeAnswer me;
    me.player = Player { QStringLiteral("p-1"), QStringLiteral("Teal Otter"), QStringLiteral("4821"), false };
    me.devices = { device("d-1", true, "Mac"), device("d-2", false, "OptiPlex 7010") };
    intents->account = me;
    LeaderboardScreenState state(fixture->model(), intents, LeaderboardScreenActions {}, Units::metric);
    LeaderboardSettingsPane pane(&state, [](const AlertRequest&) { return 1; });
    pane.resize(620, 1200);
    pane.rebuild();
    pane.show();
    ASSERT_TRUE(test::eventually([&] { return !pane.findChild<QWidget*>(QStringLiteral("devicesSection")) && intents->meCalls == 0; }));

    LeaderboardSnapshot joined;
    joined.player = PlayerSummary { QStringLiteral("Teal Otter"), QStringLiteral("4821"), false, true };
    state.model()->apply(joined);
    ASSERT_TRUE(test::eventually([&] { return pane.findChild<QWidget*>(QStringLiteral("devicesSection")) != nullptr; }));
    EXPECT_EQ(intents->meCalls, 1);
    EXPECT_EQ(shownTexts(pane, QStringLiteral("deviceFamily")), (QStringList { QStringLiteral("Computer"), QStringLiteral("OptiPlex 7010") }))
        << "this computer's general family reads as a computer";

    // A player change that keeps the pane joined asks nothing again.
    joined.player->hidden = true;
    state.model()->apply(joined);
    QCoreApplication::processEvents();
    EXPECT_EQ(intents->meCalls, 1);
}

// The confirmations: a new key and a removal are asked with the action as
// the default, not as an error; a removal names the computer by its family.
TEST(LeaderboardPaneConfirmations, NameTheComputerAndDefaultToTheAction)
{
    const LeaderboardFormat f = english();
    const struct {
        LinkedDevice device;
        const char* title;
    } titles[] = {
        { device("a", true, "Mac"), "Remove this computer from the leaderboard?" },
        { device("b", true, ""), "Remove this computer from the leaderboard?" },
        { device("c", true, "ThinkPad X1 Carbon"), "Remove ThinkPad X1 Carbon from the leaderboard?" },
        { device("d", false, "Mac"), "Remove Computer from the leaderboard?" },
        { device("e", false, "MacBook Air"), "Remove MacBook Air from the leaderboard?" },
    };
    for (const auto& c : titles)
        EXPECT_EQ(LeaderboardSettingsLines::removeTitle(c.device, f), QString::fromUtf8(c.title)) << c.device.id.toStdString();
    const std::pair<const char*, const char*> names[]
        = { { "Mac", "computer" }, { " ", "computer" }, { "Mac mini", "Mac mini" }, { "OptiPlex 7010", "OptiPlex 7010" } };
    for (const auto& [family, name] : names)
        EXPECT_EQ(LeaderboardSettingsLines::familyName(QString::fromUtf8(family), f), QString::fromUtf8(name)) << family;

    QObject owner;
    LeaderboardScreenState* state
        = LeaderboardFixtures::screenState(LeaderboardFixtures::Sample::board, UIFixtures::standard(), &owner);
    QList<AlertRequest> asked;
    LeaderboardSettingsPane pane(state, [&asked](const AlertRequest& request) {
        asked.append(request);
        return 1; // Cancel
    });
    pane.resize(620, 1300);
    pane.rebuild();
    pane.show();
    auto* button = dynamic_cast<StageButton*>(pane.findChild<QWidget*>(QStringLiteral("removeDevice")));
    ASSERT_TRUE(button && button->face());
    QWidget* remove = button->face();
    QTest::mouseClick(remove, Qt::LeftButton, {}, QPoint(remove->width() / 2, remove->height() / 2));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].title, QStringLiteral("Remove iMac from the leaderboard?")) << "the family as the service names it";
    EXPECT_EQ(asked[0].style, AlertRequest::Style::informational);
    ASSERT_EQ(asked[0].buttons.size(), 2);
    EXPECT_EQ(asked[0].buttons[0], QStringLiteral("Remove Computer"));
}

// Without services the three confirmations start nothing: the error the
// pane shows stays, whichever is confirmed.
TEST(LeaderboardPaneConfirmations, WithoutServicesAConfirmationKeepsTheErrorShown)
{
    for (const char* control : { "newKey", "removeDevice", "leaveButton" }) {
        SCOPED_TRACE(control);
        QObject owner;
        LeaderboardScreenState* state
            = LeaderboardFixtures::screenState(LeaderboardFixtures::Sample::board, UIFixtures::standard(), &owner);
        ASSERT_FALSE(state->intents());
        const LeaderboardError shown = LeaderboardError::retryable(503);
        state->setSettingsError(shown);
        int asked = 0;
        LeaderboardSettingsPane pane(state, [&asked](const AlertRequest&) {
            ++asked;
            return 0; // the action
        });
        pane.resize(620, 1300);
        pane.rebuild();
        pane.show();
        auto* button = dynamic_cast<StageButton*>(pane.findChild<QWidget*>(QString::fromLatin1(control)));
        ASSERT_TRUE(button && button->face());
        QWidget* face = button->face();
        QTest::mouseClick(face, Qt::LeftButton, {}, QPoint(face->width() / 2, face->height() / 2));
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(state->settingsError(), std::optional<LeaderboardError>(shown));
    }
}

// The pane's refresh ends with the pane: an account answer that comes after
// the pane went off screen is not stored.
TEST(LeaderboardPaneRefresh, EndsWhenThePaneGoesAway)
{
    QObject owner;
    LeaderboardScreenState* fixture
        = LeaderboardFixtures::screenState(LeaderboardFixtures::Sample::board, UIFixtures::standard(), &owner);
    auto intents = std::make_shared<AccountIntents>();
    MeAnswer me;
    me.player = Player { QStringLiteral("p-1"), QStringLiteral("Teal Otter"), QStringLiteral("4821"), false };
    me.devices = { device("d-1", true, "iMac") };
    intents->account = me;
    intents->holdMe = true;
    LeaderboardScreenState state(fixture->model(), intents, LeaderboardScreenActions {}, Units::metric);
    ASSERT_TRUE(state.model()->isJoined());
    {
        LeaderboardSettingsPane pane(&state, [](const AlertRequest&) { return 1; });
        pane.resize(620, 1300);
        pane.show();
        ASSERT_TRUE(test::eventually([&] { return intents->meCalls == 1; }));
        pane.hide();
        intents->holdMe = false;
        ASSERT_TRUE(test::eventually([&] { return intents->meAnswered == 1; }));
        QCoreApplication::processEvents();
        EXPECT_FALSE(state.me()) << "the answer came after the pane went away";

        // Back on screen: a new refresh, whose answer is stored.
        pane.show();
        ASSERT_TRUE(test::eventually([&] { return state.me().has_value(); }));
        EXPECT_EQ(intents->meCalls, 2);
    }
}

// Before the pane knows the linked computers, or when none is marked as
// this one, switching posting off removes this computer at once: there is
// no computer to name in a confirmation.
TEST(LeaderboardPaneConfirmations, PostingOffWithoutThisComputerListedRemovesAtOnce)
{
    const std::optional<MeAnswer> accounts[] = { std::nullopt, [] {
        MeAnswer me;
        me.player = Player { QStringLiteral("p-1"), QStringLiteral("Teal Otter"), QStringLiteral("4821"), false };
        me.devices = { device("d-2", false, "iMac") };
        return me;
    }() };
    for (const std::optional<MeAnswer>& account : accounts) {
        QObject owner;
        LeaderboardScreenState* fixture
            = LeaderboardFixtures::screenState(LeaderboardFixtures::Sample::board, UIFixtures::standard(), &owner);
        auto intents = std::make_shared<AccountIntents>();
        intents->account = account;
        LeaderboardScreenState state(fixture->model(), intents, LeaderboardScreenActions {}, Units::metric);
        state.setMe(account);
        QList<AlertRequest> asked;
        LeaderboardSettingsPane pane(&state, [&asked](const AlertRequest& request) {
            asked.append(request);
            return 1;
        });
        pane.resize(620, 1300);
        pane.rebuild();
        pane.show();
        auto* posting = pane.findChild<StridelogSwitch*>(QStringLiteral("postSwitch"));
        ASSERT_TRUE(posting);
        QTest::mouseClick(posting, Qt::LeftButton);
        ASSERT_TRUE(test::eventually([&] { return intents->removeThisMacCalls == 1; })) << account.has_value();
        EXPECT_TRUE(asked.isEmpty()) << "nothing to confirm: " << account.has_value();
    }
}

// The moved sheet words this computer and the new one as computers when
// the service knows only their general family; a missing family stays empty.
TEST(LeaderboardMovedSheet, WordsGeneralFamiliesAsComputers)
{
    const struct {
        std::optional<QString> movedFamily;
        QString title;
    } cases[] = {
        { QStringLiteral("Mac"), QStringLiteral("Teal Otter #4821 is now on your computer too") },
        { QStringLiteral("OptiPlex 7010"), QStringLiteral("Teal Otter #4821 is now on your OptiPlex 7010 too") },
        { std::nullopt, QStringLiteral("Teal Otter #4821 is now on your  too") },
    };
    for (const auto& c : cases) {
        QObject owner;
        LeaderboardScreenState* state
            = LeaderboardFixtures::joinedScreenState(LeaderboardSheet::moved, QString(), UIFixtures::standard(), &owner);
        state->setMe(std::nullopt); // this computer's family unknown
        state->setMovedFamily(c.movedFamily);
        LeaderboardSheetHost host(state, LeaderboardSheet::moved);
        host.rebuild();
        const QStringList texts = shownTexts(host);
        EXPECT_TRUE(texts.contains(c.title)) << texts.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("This computer stops posting. Its days this month stay in your score.")))
            << texts.join(QLatin1Char('|')).toStdString();
    }
}

// ---- Bringing a name

QLineEdit* box(const LeaderboardSheetHost& host, int i)
{
    auto* field = dynamic_cast<StageTextField*>(host.findChild<QWidget*>(QStringLiteral("part%1").arg(i)));
    return field ? qobject_cast<QLineEdit*>(field->face()) : nullptr;
}

// Typing and pasting into the boxes as a person does: no box has the focus
// on opening; a pasted key fills every box and rests on the last; a full
// box walks on; Back closes; the boxes are read as parts of the whole.
TEST(LeaderboardHaveNameSheet, BoxesTakeTypingAndPastingAsAPersonExpects)
{
    QObject owner;
    LeaderboardScreenState* state
        = LeaderboardFixtures::joinedScreenState(LeaderboardSheet::haveName, QString(), UIFixtures::standard(), &owner);
    // The sample comes with its code typed; start from empty boxes.
    state->editHaveName([](HaveNameDraft& d) { d.code = { QString(), QString(), QString() }; });
    QWidget window;
    auto* host = new LeaderboardSheetHost(state, LeaderboardSheet::haveName, &window);
    host->rebuild();
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(test::eventually([&] { return window.isActiveWindow(); }));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(box(*host, i)) << i;
        EXPECT_FALSE(box(*host, i)->hasFocus()) << "no box is focused on opening";
        EXPECT_EQ(box(*host, i)->accessibleName(), QStringLiteral("Part %1 of 3").arg(i + 1));
    }

    // Typing into the first box: once full, the focus walks on.
    box(*host, 0)->setFocus();
    for (const QChar c : QStringLiteral("ab-c"))
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
    EXPECT_EQ(state->haveName().code, (QStringList { QStringLiteral("ABC"), QString(), QString() }))
        << "the dash is dropped, the rest fills";
    EXPECT_TRUE(box(*host, 1)->hasFocus());

    // A lower-case code with its dashes, pasted into the first box.
    box(*host, 0)->setFocus();
    box(*host, 0)->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("k7q-m2x-tb"));
    box(*host, 0)->paste();
    EXPECT_EQ(state->haveName().code, (QStringList { QStringLiteral("K7Q"), QStringLiteral("M2X"), QStringLiteral("TB") }));
    EXPECT_TRUE(state->haveName().isComplete());
    ASSERT_TRUE(test::eventually([&] { return host->findChild<QWidget*>(QStringLiteral("linkThisMac")) && host->findChild<QWidget*>(QStringLiteral("linkThisMac"))->isEnabled(); }));
    ASSERT_TRUE(test::eventually([&] { return box(*host, 2) && box(*host, 2)->hasFocus(); }));

    // The switch link goes to the key, which keeps its own parts; back again
    // shows the code as typed.
    auto* link = dynamic_cast<LeaderboardLink*>(host->findChild<QWidget*>(QStringLiteral("haveNameSwitch")));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->title(), QStringLiteral("No other computer? Use your recovery key instead."));
    EXPECT_EQ(link->ink(), ViewEnvironment::of(link).theme().ink(InkLevel::label2)) << "plain, in the secondary ink";
    EXPECT_GT(link->width(), link->sizeHint().width()) << "the whole width, not its text's";
    QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
    EXPECT_EQ(state->haveName().mode, HaveNameDraft::Mode::key);
    ASSERT_TRUE(test::eventually([&] { return box(*host, 5) != nullptr; }));
    state->editHaveName([](HaveNameDraft& d) { d.mode = HaveNameDraft::Mode::code; });
    ASSERT_TRUE(test::eventually([&] { return !box(*host, 3) && box(*host, 0); }));
    EXPECT_EQ(box(*host, 1)->text(), QStringLiteral("M2X"));

    // Return with a full code submits (no services: nothing runs), Back
    // closes the sheet.
    ASSERT_TRUE(host->cancelAction);
    host->cancelAction();
    EXPECT_FALSE(state->sheet().has_value());
}

// The six key boxes with their dashes are wider than the sheet's content:
// the row reaches into the side padding, centred, so every box is whole, and
// the steps keep the content's width (their last words were pushed past the
// sheet's edge). The link code's three boxes fit as they are.
TEST(LeaderboardHaveNameSheet, EveryBoxAndStepLiesWithinTheSheet)
{
    for (const char* variant : { "", "key" }) {
        QObject owner;
        LeaderboardScreenState* state
            = LeaderboardFixtures::joinedScreenState(LeaderboardSheet::haveName, QString::fromLatin1(variant), UIFixtures::standard(), &owner);
        LeaderboardSheetHost host(state, LeaderboardSheet::haveName);
        host.rebuild();
        host.show();
        QApplication::processEvents();
        auto* frame = host.findChild<LeaderboardSheetFrame*>(QStringLiteral("leaderboardSheetFrame"));
        ASSERT_TRUE(frame) << variant;
        EXPECT_EQ(frame->width(), 520) << variant;
        const int boxes = state->haveName().mode == HaveNameDraft::Mode::key ? 6 : 3;
        int left = frame->width();
        int right = 0;
        for (int i = 0; i < boxes; ++i) {
            auto* field = host.findChild<QWidget*>(QStringLiteral("part%1").arg(i));
            ASSERT_TRUE(field) << variant << " " << i;
            const QRect r(field->mapTo(frame, QPoint()), field->size());
            EXPECT_EQ(r.width(), boxes == 6 ? 64 : 86) << variant << " " << i;
            EXPECT_GE(r.left(), 0) << variant << " box " << i;
            EXPECT_LE(r.right(), frame->width() - 1) << variant << " box " << i;
            left = std::min(left, r.left());
            right = std::max(right, r.right() + 1);
        }
        EXPECT_NEAR(left, frame->width() - right, 1) << variant << ": the row is centred";
        const QMargins padding = LeaderboardSheetFrame::padding;
        int steps = 0;
        for (QWidget* widget : frame->findChildren<QWidget*>()) {
            auto* step = dynamic_cast<SheetStep*>(widget);
            if (!step)
                continue;
            ++steps;
            const QRect r(step->mapTo(frame, QPoint()), step->size());
            EXPECT_EQ(r.left(), padding.left()) << variant;
            EXPECT_LE(r.right() + 1, frame->width() - padding.right()) << variant << ": a step runs past the content";
        }
        EXPECT_EQ(steps, 2) << variant;
    }
}

// Return pressed again while the link runs (the button is off, the boxes
// are not) sends nothing more: a one-time code would fail the second time.
TEST(LeaderboardHaveNameSheet, ASecondReturnWhileLinkingSendsNothing)
{
    QObject owner;
    LeaderboardScreenState* fixture
        = LeaderboardFixtures::screenState(LeaderboardFixtures::Sample::notJoined, UIFixtures::standard(), &owner);
    auto intents = std::make_shared<AccountIntents>();
    LeaderboardScreenState state(fixture->model(), intents, LeaderboardScreenActions {}, Units::metric);
    state.startHaveName(HaveNameDraft::Mode::code);
    state.editHaveName([](HaveNameDraft& d) { d.fill(QStringLiteral("K7Q-M2X-TB"), 0); });
    LeaderboardSheetHost host(&state, LeaderboardSheet::haveName);
    host.rebuild();
    ASSERT_TRUE(host.defaultAction);
    host.defaultAction();
    EXPECT_TRUE(state.haveName().inFlight);
    host.defaultAction();
    ASSERT_TRUE(test::eventually([&] { return !state.haveName().inFlight; }));
    EXPECT_EQ(intents->linkCalls, 1);
    ASSERT_TRUE(state.haveName().error);
    ASSERT_TRUE(test::eventually([&] { return host.findChild<QWidget*>(QStringLiteral("haveNameError")) != nullptr; }));
}

// Every way a sheet or the rename editor submits (its default action,
// Return in its field) asks the draft first: with the draft on its way,
// nothing more is sent; without, the same way sends once.
TEST(LeaderboardSheetsInFlight, EveryWayToSubmitHoldsBackADraftOnItsWay)
{
    enum class Way { joinDefault, joinFieldReturn, haveNameDefault, haveNameBoxReturn, renameFieldReturn, renameEditorReturn };
    struct Case {
        const char* name;
        Way way;
        bool inFlight;
        int sent;
    };
    const Case cases[] = {
        { "joinDefault", Way::joinDefault, true, 0 }, { "joinDefaultIdle", Way::joinDefault, false, 1 },
        { "joinFieldReturn", Way::joinFieldReturn, true, 0 }, { "joinFieldReturnIdle", Way::joinFieldReturn, false, 1 },
        { "haveNameDefault", Way::haveNameDefault, true, 0 }, { "haveNameDefaultIdle", Way::haveNameDefault, false, 1 },
        { "haveNameBoxReturn", Way::haveNameBoxReturn, true, 0 }, { "haveNameBoxReturnIdle", Way::haveNameBoxReturn, false, 1 },
        { "renameFieldReturn", Way::renameFieldReturn, true, 0 }, { "renameFieldReturnIdle", Way::renameFieldReturn, false, 1 },
        { "renameEditorReturn", Way::renameEditorReturn, true, 0 }, { "renameEditorReturnIdle", Way::renameEditorReturn, false, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QObject owner;
        const bool renames = c.way == Way::renameFieldReturn || c.way == Way::renameEditorReturn;
        LeaderboardScreenState* fixture = LeaderboardFixtures::screenState(
            renames ? LeaderboardFixtures::Sample::board : LeaderboardFixtures::Sample::notJoined, UIFixtures::standard(), &owner);
        auto intents = std::make_shared<AccountIntents>();
        LeaderboardScreenState state(fixture->model(), intents, LeaderboardScreenActions {}, Units::metric);
        const auto returnIn = [](QWidget* root, const QString& name) {
            auto* field = root->findChild<StageTextField*>(name);
            ASSERT_NE(field, nullptr) << name.toStdString();
            auto* edit = qobject_cast<QLineEdit*>(field->face());
            ASSERT_NE(edit, nullptr);
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_Return);
        };
        int sent = 0;
        switch (c.way) {
        case Way::joinDefault:
        case Way::joinFieldReturn: {
            JoinDraft draft;
            draft.name = QStringLiteral("Amber Heron");
            draft.editing = true;
            draft.inFlight = c.inFlight;
            state.setJoinDraft(draft);
            LeaderboardSheetHost host(&state, LeaderboardSheet::join);
            host.rebuild();
            if (c.way == Way::joinDefault) {
                ASSERT_TRUE(host.defaultAction);
                host.defaultAction();
            } else {
                returnIn(&host, QStringLiteral("joinName"));
            }
            QCoreApplication::processEvents();
            sent = intents->joinCalls;
            break;
        }
        case Way::haveNameDefault:
        case Way::haveNameBoxReturn: {
            state.startHaveName(HaveNameDraft::Mode::code);
            state.editHaveName([&c](HaveNameDraft& d) {
                d.fill(QStringLiteral("K7Q-M2X-TB"), 0);
                d.inFlight = c.inFlight;
            });
            LeaderboardSheetHost host(&state, LeaderboardSheet::haveName);
            host.rebuild();
            if (c.way == Way::haveNameDefault) {
                ASSERT_TRUE(host.defaultAction);
                host.defaultAction();
            } else {
                returnIn(&host, QStringLiteral("part2"));
            }
            sent = intents->linkCalls;
            ASSERT_TRUE(test::eventually([&] { return c.inFlight || !state.haveName().inFlight; }));
            break;
        }
        case Way::renameFieldReturn:
        case Way::renameEditorReturn: {
            ASSERT_TRUE(state.model()->player());
            RenameDraft draft;
            draft.text = QStringLiteral("Quiet Falcon");
            draft.inFlight = c.inFlight;
            state.setRename(draft);
            RenameEditor editor(&state, *state.model()->player(), english());
            editor.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
            if (c.way == Way::renameFieldReturn) {
                returnIn(&editor, QStringLiteral("renameField"));
            } else {
                // Return with the keyboard elsewhere in the editor.
                editor.field()->face()->clearFocus();
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QCoreApplication::sendEvent(&editor, &press);
            }
            QCoreApplication::processEvents();
            sent = intents->renameCalls;
            break;
        }
        }
        EXPECT_EQ(sent, c.sent);
    }
}

// The sheets' decorations (the header marks, the dashes between the boxes,
// the countdown's bar beside its text) are left out of what a screen reader
// reads; what they stand beside says it.
TEST(LeaderboardSheetDecorations, AreHiddenFromScreenReaders)
{
    const struct {
        LeaderboardSheet sheet;
        const char* variant;
        const char* name;
        int count;
    } cases[] = {
        { LeaderboardSheet::recoveryKey, "", "recoveryKeyMark", 1 },
        { LeaderboardSheet::recoveryKey, "stored", "recoveryKeyMark", 1 },
        { LeaderboardSheet::haveName, "", "haveNameDash", 2 },
        { LeaderboardSheet::haveName, "key", "haveNameDash", 5 },
        { LeaderboardSheet::moveCode, "", "moveBar", 1 },
        { LeaderboardSheet::moved, "", "movedBadge", 1 },
    };
    for (const auto& c : cases) {
        QObject owner;
        LeaderboardScreenState* state
            = LeaderboardFixtures::joinedScreenState(c.sheet, QString::fromLatin1(c.variant), UIFixtures::standard(), &owner);
        LeaderboardSheetHost host(state, c.sheet);
        host.rebuild();
        host.show();
        const QList<QWidget*> found = host.findChildren<QWidget*>(QString::fromLatin1(c.name));
        EXPECT_EQ(found.size(), c.count) << c.name << " " << c.variant;
        for (QWidget* widget : found) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
            ASSERT_TRUE(face) << c.name;
            EXPECT_TRUE(face->state().invisible) << c.name << " " << c.variant;
        }
    }
}

// ---- Moving to another computer

TEST(LeaderboardMoveCodeSheet, SecondsLeftAndTheSpokenCode)
{
    const Instant now = Instant::fromUnix(1.8e9);
    const struct {
        std::optional<double> expiresIn;
        int64_t left;
    } cases[] = { { 125.7, 125 }, { 0.9, 0 }, { 1200, 1200 }, { -30, 0 }, { std::nullopt, 0 } };
    for (const auto& c : cases) {
        std::optional<LinkCode> code;
        if (c.expiresIn)
            code = LinkCode { QStringLiteral("K7Q-M2X-TB"), now + *c.expiresIn };
        EXPECT_EQ(LeaderboardSheetHost::secondsLeft(code, now), c.left) << c.expiresIn.value_or(-1);
    }
    EXPECT_EQ(LeaderboardSheetHost::spokenCode(QStringLiteral("K7Q-M2X-TB")), QStringLiteral("K7Q, M2X, TB"));
    EXPECT_EQ(LeaderboardSheetHost::spokenCode(QStringLiteral("-K7Q--TB-")), QStringLiteral("K7Q, TB"));
    EXPECT_EQ(LeaderboardSheetHost::spokenCode(QStringLiteral("K7QM2XTB")), QStringLiteral("K7QM2XTB"));
    EXPECT_EQ(LeaderboardSheetHost::spokenCode(QString()), QString());
}

// The countdown follows the state's clock, dims the code and stops ticking
// once the code has expired; a new code starts it again.
TEST(LeaderboardMoveCodeSheet, CountsDownFromTheClockAndStopsAtExpiry)
{
    QObject owner;
    LeaderboardScreenState* fixture
        = LeaderboardFixtures::joinedScreenState(LeaderboardSheet::moveCode, QString(), UIFixtures::standard(), &owner);
    auto now = std::make_shared<Instant>(Instant::fromUnix(1.8e9));
    LeaderboardScreenState state(fixture->model(), nullptr, LeaderboardScreenActions {}, Units::metric, [now]() { return *now; });
    state.setLinkCode(LinkCode { QStringLiteral("K7Q-M2X-TB"), *now + 125.7 });
    state.setSheet(LeaderboardSheet::moveCode);
    LeaderboardSheetHost host(&state, LeaderboardSheet::moveCode);
    host.rebuild();
    host.show();
    const auto valid = [&host]() {
        const QStringList texts = shownTexts(host, QStringLiteral("moveValid"));
        return texts.isEmpty() ? QString() : texts.first();
    };
    auto* code = host.findChild<QLabel*>(QStringLiteral("moveCode"));
    ASSERT_TRUE(code);
    EXPECT_EQ(code->text(), QStringLiteral("K7Q-M2X-TB")) << "shown as the service wrote it";
    EXPECT_EQ(code->accessibleName(), QStringLiteral("Link code: K7Q, M2X, TB"));
    EXPECT_EQ(valid(), QStringLiteral("Valid for 2:05"));
    EXPECT_TRUE(host.countdownRunning());

    *now = *now + 1.0;
    host.tickCountdown();
    EXPECT_EQ(valid(), QStringLiteral("Valid for 2:04"));
    EXPECT_GT(code->palette().color(QPalette::WindowText).alphaF(), 0.99);

    // The row keeps still as the digits change: "1:11" takes the room of "2:04".
    const int width = host.findChild<QWidget*>(QStringLiteral("moveValid"))->sizeHint().width();
    *now = *now + 53.0;
    host.tickCountdown();
    EXPECT_EQ(valid(), QStringLiteral("Valid for 1:11"));
    EXPECT_EQ(host.findChild<QWidget*>(QStringLiteral("moveValid"))->sizeHint().width(), width);

    *now = *now + 72.0; // past the expiry
    host.tickCountdown();
    EXPECT_FALSE(host.countdownRunning()) << "nothing ticks after expiry";
    EXPECT_NEAR(code->palette().color(QPalette::WindowText).alphaF(), 0.35, 0.01);
    auto* expired = host.findChild<QWidget*>(QStringLiteral("moveExpired"));
    ASSERT_TRUE(expired);
    EXPECT_FALSE(expired->isHidden());
    EXPECT_TRUE(host.findChild<QWidget*>(QStringLiteral("moveValid"))->isHidden());

    // A new code: the sheet builds again and counts down afresh.
    state.setLinkCode(LinkCode { QStringLiteral("Q2W-E3R-T4"), *now + 900.0 });
    ASSERT_TRUE(test::eventually([&] { return host.countdownRunning(); }));
    EXPECT_TRUE(test::eventually([&] { return valid() == QStringLiteral("Valid for 15:00"); })) << valid().toStdString();
}

// Escape and the dialog's close button dismiss the move-code sheet as any
// sheet is dismissed: the code stays held and nothing is asked; only Done
// puts the code away and reads the account.
TEST(LeaderboardMoveCodeSheet, EscapeAndCloseOnlyDismissDoneFinishes)
{
    enum class Close { escape, closeButton, done };
    for (const Close how : { Close::escape, Close::closeButton, Close::done }) {
        SCOPED_TRACE(int(how));
        QObject owner;
        LeaderboardScreenState* fixture
            = LeaderboardFixtures::joinedScreenState(LeaderboardSheet::moveCode, QString(), UIFixtures::standard(), &owner);
        auto intents = std::make_shared<AccountIntents>();
        MeAnswer me;
        me.player = Player { QStringLiteral("p-1"), QStringLiteral("Teal Otter"), QStringLiteral("4821"), false };
        me.devices = { device("d-1", true, "Mac") };
        intents->account = me;
        LeaderboardScreenState state(fixture->model(), intents, LeaderboardScreenActions {}, Units::metric);
        state.setMe(me);
        QWidget window;
        window.resize(800, 600);
        window.show();
        LeaderboardSheetPresenter presenter(&state, &window);
        state.setLinkCode(LinkCode { QStringLiteral("K7Q-M2X-TB"), state.now() + 600.0 });
        state.setSheet(LeaderboardSheet::moveCode);
        QDialog* dialog = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&]() {
            dialog = window.findChild<QDialog*>();
            return dialog && dialog->isVisible();
        }));
        const int asked = intents->meCalls;
        switch (how) {
        case Close::escape:
            QTest::keyClick(dialog, Qt::Key_Escape);
            break;
        case Close::closeButton:
            dialog->close();
            break;
        case Close::done: {
            auto* done = dialog->findChild<PushButton*>(QStringLiteral("moveDone"));
            ASSERT_TRUE(done);
            QTest::mouseClick(done, Qt::LeftButton);
            break;
        }
        }
        EXPECT_FALSE(state.sheet());
        QCoreApplication::processEvents();
        if (how == Close::done) {
            EXPECT_FALSE(state.linkCode()) << "Done puts the code away";
            EXPECT_TRUE(test::eventually([&] { return intents->meCalls == asked + 1; })) << "and reads the account";
        } else {
            ASSERT_TRUE(state.linkCode()) << "a dismissal keeps the code";
            EXPECT_EQ(state.linkCode()->code, QStringLiteral("K7Q-M2X-TB"));
            EXPECT_EQ(intents->meCalls, asked) << "and asks nothing";
        }
    }
}

// A code with under a second left shows as expired at once and never ticks.
TEST(LeaderboardMoveCodeSheet, UnderASecondLeftIsExpiredAtOnce)
{
    QObject owner;
    LeaderboardScreenState* state
        = LeaderboardFixtures::joinedScreenState(LeaderboardSheet::moveCode, QString(), UIFixtures::standard(), &owner);
    state->setLinkCode(LinkCode { QStringLiteral("K7Q-M2X-TB"), state->now() + 0.9 });
    LeaderboardSheetHost host(state, LeaderboardSheet::moveCode);
    host.rebuild();
    EXPECT_FALSE(host.countdownRunning());
    EXPECT_FALSE(host.findChild<QWidget*>(QStringLiteral("moveExpired"))->isHidden());
}

// The two sheets' button rows are 8 apart with a flexible space between
// their buttons, the row's spacing on both sides of it: laid out at their
// narrowest, the last button stays 16 points from the first.
TEST(LeaderboardSheetButtons, KeepBothSpacingsAcrossTheFlexibleSpace)
{
    const struct {
        LeaderboardSheet sheet;
        const char* first;
        const char* last;
    } cases[] = {
        { LeaderboardSheet::haveName, "haveNameBack", "linkThisMac" },
        { LeaderboardSheet::moveCode, "moveNew", "moveDone" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        QObject owner;
        LeaderboardScreenState* state
            = LeaderboardFixtures::joinedScreenState(c.sheet, QString(), UIFixtures::standard(), &owner);
        if (c.sheet == LeaderboardSheet::moveCode)
            state->setLinkCode(LinkCode { QStringLiteral("K7Q-M2X-TB"), state->now() + 600 });
        LeaderboardSheetHost host(state, c.sheet);
        host.rebuild();
        QWidget* first = host.findChild<QWidget*>(QString::fromLatin1(c.first));
        QWidget* last = host.findChild<QWidget*>(QString::fromLatin1(c.last));
        ASSERT_TRUE(first && last);
        QLayout* row = first->parentWidget()->layout();
        ASSERT_TRUE(row);
        row->setGeometry(QRect(QPoint(), row->minimumSize()));
        EXPECT_EQ(last->x() - (first->x() + first->width()), 16);
    }
}

} // namespace
