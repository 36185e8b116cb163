// The share sheet: its state (defaults, what tells observers, the file name,
// the model's keys), its content over fixture figures (what is offered,
// what is enabled, the PNG made only when a button is pressed and sent as a
// route, failures shown and cleared, never closing itself) and the sheet
// over a store (one read per showing, live figures laid over in memory).
#include "StridelogUI/Share/ShareSheet.h"
#include "StridelogUI/Share/ShareSheetContent.h"
#include "StridelogUI/Share/SharePreview.h"
#include "StridelogUI/Share/ShareSheetState.h"

#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogUI/Controls/PushButton.h"
#include "StridelogUI/Foundation/Accessibility.h"
#include "StridelogUI/Loaders/ShareLoader.h"
#include "StridelogUI/Navigation/Router.h"
#include "StridelogUI/Render/ShareFixtures.h"
#include "StridelogUI/Sources/ScreenSources.h"
#include "Loaders/LoaderStore.h"
#include "TestSupport/LayoutSearch.h"
#include "TestSupport/QtPrinters.h"
#include "UITestSupport.h"

#include <QBoxLayout>
#include <QBuffer>
#include <QImageReader>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace stridelog;
using stridelog::test::boxHolding;

namespace sharesheet {

// For literals known to parse: the optional is dereferenced unchecked, so a malformed text is
// undefined behaviour, not a failed test.
MonthKey month(QStringView text)
{
    return *MonthKey::fromString(text);
}

// --- State.

TEST(ShareSheetStateTest, FreshSheetIsSquareDarkEverythingOn)
{
    // fresh() returns a bare pointer without a parent, so the test has to own it. The content
    // tests below hand it to the content instead.
    std::unique_ptr<ShareSheetState> state(ShareSheetState::fresh(ShareCardType::week()));
    EXPECT_EQ(state->type(), ShareCardType::week());
    EXPECT_EQ(state->format(), ShareCardFormat::square);
    EXPECT_EQ(state->appearance(), CardAppearance::dark);
    EXPECT_EQ(state->options(), (ShareCardOptions { true, true, true }));
    EXPECT_EQ(state->challengeOptions(), (ChallengeShareModel::Options { true, true, false }));
    EXPECT_FALSE(state->failure());
    EXPECT_FALSE(state->afterClose());
}

TEST(ShareSheetStateTest, TellsOnlyOnChangeAndAFormatChoiceClearsAFailure)
{
    std::unique_ptr<ShareSheetState> state(ShareSheetState::fresh(ShareCardType::today()));
    // Both spies are attached before the first change, so their counts start at zero and cover
    // every call that follows.
    QSignalSpy formats(state.get(), &ShareSheetState::formatChanged);
    QSignalSpy types(state.get(), &ShareSheetState::typeChanged);
    state->setFormat(ShareCardFormat::story);
    // Setting the value it already has must stay silent: the count below is 1, not 2.
    state->setFormat(ShareCardFormat::story);
    EXPECT_EQ(formats.count(), 1);
    state->setFailure(ShareFailure::renderFailed);
    state->selectFormat(ShareCardFormat::story); // the same format still clears
    EXPECT_FALSE(state->failure());
    EXPECT_EQ(formats.count(), 1);
    // From today to 2026-09 is one change and from there to 2026-10 a second; the repeated 2026-10
    // is none. The comparison must take in the month, as by kind alone only the first would count.
    state->setType(ShareCardType::challenge(month(u"2026-09")));
    state->setType(ShareCardType::challenge(month(u"2026-10")));
    state->setType(ShareCardType::challenge(month(u"2026-10")));
    EXPECT_EQ(types.count(), 2) << "another month is another card";
}

// One card and the file name it must give. The title is what a provider's card would bring along;
// activity cards have none and take their name from the type.
struct NameRow {
    const char* name;
    ShareCardType type;
    std::optional<CopyText> title;
    QString expected;
};

class ShareSheetFileName : public testing::TestWithParam<NameRow> { };

TEST_P(ShareSheetFileName, EnglishNames)
{
    std::unique_ptr<ShareSheetState> state(ShareSheetState::fresh(GetParam().type));
    const Localizer english = Localizer::defaults();
    // The state gets its texts through the function passed in, so the name follows this English
    // localizer and not the language of the machine.
    EXPECT_EQ(state->suggestedFileName([&](const CopyText& text) { return english.resolve(text); }, GetParam().title),
        GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cards, ShareSheetFileName,
    testing::Values(NameRow { "today", ShareCardType::today(), std::nullopt, QStringLiteral("Stridelog Today") },
        NameRow { "week", ShareCardType::week(), std::nullopt, QStringLiteral("Stridelog This Week") },
        NameRow { "lifetime", ShareCardType::lifetime(), std::nullopt, QStringLiteral("Stridelog Lifetime") },
        NameRow { "badgeTitled", ShareCardType::badge(QStringLiteral("b")),
            CopyText { QStringLiteral("badges.share.card"), {}, std::nullopt, QStringLiteral("Badge") },
            QStringLiteral("Stridelog Badge") },
        // No title (a shared challenge or badge image): the format filled
        // with an empty title, its space kept.
        NameRow { "challengeUntitled", ShareCardType::challenge(month(u"2026-10")), std::nullopt,
            QStringLiteral("Stridelog ") }),
    [](const testing::TestParamInfo<NameRow>& info) { return info.param.name; });

TEST(ShareSheetStateTest, KeysStayChosenButLeaveTheModelWhileUnavailable)
{
    std::unique_ptr<ShareSheetState> state(ShareSheetState::fresh(ShareCardType::today()));
    const ShareCardData data = ShareFixtures::standard().data;
    const Calendar calendar(TimeZone::utc());
    // Lists the kinds of figure the model holds. The permission stays on in both calls, so the
    // availability flag alone accounts for a difference.
    auto kinds = [&](bool available) {
        std::vector<ShareCardStat::Kind> result;
        for (const auto& stat : state->model(data, KeyboardPermissionState::on(false), available, Units::metric,
                 calendar, Locale(QStringLiteral("en_US")))
                 .stats)
            result.push_back(stat.kind);
        return result;
    };
    // Keys are missing from the model here while the option, checked next, is still on. The choice
    // is not overwritten, so the third figure returns as soon as keys are available.
    EXPECT_EQ(kinds(false), (std::vector<ShareCardStat::Kind> { ShareCardStat::Kind::clicks, ShareCardStat::Kind::scroll }));
    EXPECT_TRUE(state->options().keys);
    EXPECT_EQ(kinds(true).size(), 3u);
    ASSERT_TRUE(state->usageEvent());
}

// --- Content.

class SceneKeyboard final : public KeyboardUIProvider {
public:
    // Null views are enough: these tests need only the presence of a provider, which together with
    // the permission decides whether Keys is offered.
    std::unique_ptr<QWidget> consentView(const ConsentContext&) override { return nullptr; }
    std::unique_ptr<QWidget> keyboardTab(const KeyboardTabModel&) override { return nullptr; }
    std::unique_ptr<QWidget> settingsPane(const KeyboardSettingsModel&) override { return nullptr; }
    std::unique_ptr<QWidget> keysTile(const KeysTile&) override { return nullptr; }
    std::unique_ptr<QWidget> todayKeysBox(const TodayModel&) override { return nullptr; }
    std::vector<RenderScene> renderScenes(const UIFixtures&) const override { return {}; }
};

// As long as host lives, state and content can be used; state is a child of content, and neither
// is deleted by a test.
struct Hosted {
    ShareSheetState* state;
    ShareSheetContent* content;
    std::unique_ptr<QWidget> host;
    std::shared_ptr<RecordingRouter> router;
};

// The defaults give the fullest sheet: today's card, with a keyboard provider and counting
// allowed. A test names just what it takes away. The type is a parameter because a badge or
// challenge can't be chosen later without a challenges provider.
Hosted hosted(bool withData, bool keyboard = true, KeyboardPermissionState permission = KeyboardPermissionState::on(false),
    ShareCardType type = ShareCardType::today())
{
    auto* state = ShareSheetState::fresh(type);
    ShareSheetContent::Inputs inputs;
    if (withData)
        inputs.data = ShareFixtures::standard().data;
    inputs.keyboard = permission;
    inputs.calendar = Calendar(TimeZone::utc());
    inputs.locale = Locale(QStringLiteral("en_US"));
    auto* content = new ShareSheetContent(state, inputs);
    // Ties the state's life to the content that uses it.
    state->setParent(content);
    Hosted h { state, content, nullptr, nullptr };
    h.host = uitest::host(content, ShareSheetContent::sheetWidth);
    // Added after hosting, so the include row must follow a change of environment. When it is left
    // out, Keys is not offered even with the permission on.
    if (keyboard)
        ViewEnvironment::modify(content, [](ViewEnvironment& e) { e.keyboardUI = std::make_shared<SceneKeyboard>(); });
    h.router = RenderScene::routerOf(h.host.get());
    return h;
}

TEST(ShareSheetContentTest, WithoutFiguresThePreviewWaitsAndNothingCanBeExported)
{
    Hosted h = hosted(false);
    EXPECT_TRUE(h.content->preview()->showsPlaceholder());
    EXPECT_FALSE(h.content->saveButton()->isEnabled());
    EXPECT_FALSE(h.content->shareButton()->isEnabled());
    // The disabled buttons would swallow clicks, so both methods are called directly to show that
    // they refuse by themselves.
    h.content->saveImage();
    h.content->shareImage();
    EXPECT_TRUE(h.router->routes().empty());
    EXPECT_FALSE(h.state->failure()) << "nothing to draw is no failure";
}

// Keys needs both a provider and a permission that is on; each row varies one of them and gives
// the full list of titles in order.
struct IncludeRow {
    const char* name;
    bool provider;
    KeyboardPermissionState permission;
    QStringList titles;
};

class ShareSheetInclude : public testing::TestWithParam<IncludeRow> { };

TEST_P(ShareSheetInclude, KeysOfferedOnlyWhileCounting)
{
    Hosted h = hosted(true, GetParam().provider, GetParam().permission);
    EXPECT_EQ(h.content->includeTitles(), GetParam().titles);
}

// The common start of each expected list. Keys, when offered, comes after these.
const QStringList threeSwitches { QStringLiteral("Distance, always included"), QStringLiteral("Clicks"),
    QStringLiteral("Scroll") };

// Secure input interrupts nothing here: the permission is still on, so Keys stays. Off,
// unavailable and a missing provider each remove it.
INSTANTIATE_TEST_SUITE_P(Keyboard, ShareSheetInclude,
    testing::Values(IncludeRow { "counting", true, KeyboardPermissionState::on(false),
                        threeSwitches + QStringList { QStringLiteral("Keys") } },
        IncludeRow { "secureInput", true, KeyboardPermissionState::on(true),
            threeSwitches + QStringList { QStringLiteral("Keys") } },
        IncludeRow { "off", true, KeyboardPermissionState::off(), threeSwitches },
        IncludeRow { "noSnapshotYet", true, KeyboardPermissionState::unavailable(), threeSwitches },
        IncludeRow { "noProvider", false, KeyboardPermissionState::on(false), threeSwitches }),
    [](const testing::TestParamInfo<IncludeRow>& info) { return info.param.name; });

// Without the challenges a badge card is drawn from the figures as the
// other cards are, so it offers the same include row.
TEST(ShareSheetContentTest, WithoutChallengesABadgeCardOffersTheIncludeRow)
{
    // The badge is set from the start, because chooseCard() would refuse it without a provider.
    Hosted h = hosted(true, true, KeyboardPermissionState::on(false), ShareCardType::badge(QStringLiteral("marathon")));
    EXPECT_EQ(h.content->includeTitles(), threeSwitches + QStringList { QStringLiteral("Keys") });
}

// The button row stands 38 below the main row: 24 outside the line and 14
// inside it, the line lying over the top of the inner padding.
TEST(ShareSheetContentTest, TheButtonRowStandsThirtyEightBelowTheMainRow)
{
    Hosted h = hosted(true);
    // The gap lies between two layouts, so the one holding the preview is looked up and its
    // geometry measured, not that of the preview, which may be shorter than its row.
    QWidget* body = h.content->preview()->parentWidget();
    QBoxLayout* main = boxHolding(body->layout(), h.content->preview());
    ASSERT_TRUE(main);
    QWidget* line = body->findChild<QWidget*>(QStringLiteral("shareSeparator"));
    ASSERT_TRUE(line);
    // QRect::bottom() is the last row inside the rectangle; adding 1 gives the first row below it.
    const int mainBottom = main->geometry().bottom() + 1;
    // Mapped into body, so that all three positions share one coordinate system whatever the
    // nesting.
    const int buttonsTop = h.content->saveButton()->mapTo(body, QPoint(0, 0)).y();
    EXPECT_EQ(line->mapTo(body, QPoint(0, 0)).y() - mainBottom, 24);
    // 24 down to the line and 14 more to the buttons make 38. Checking both sums shows which part
    // has moved.
    EXPECT_EQ(buttonsTop - mainBottom, 38);
}

QImage readPNG(const QByteArray& png)
{
    // Reads the image back from the bytes of the route, so the tests check what would be saved and
    // not what is on screen.
    QBuffer buffer;
    buffer.setData(png);
    return QImageReader(&buffer, "png").read();
}

TEST(ShareSheetContentTest, SaveSendsThePNGOfTheChosenCardWithItsNameAndStaysOpen)
{
    Hosted h = hosted(true);
    bool dismissed = false;
    h.content->setDismiss([&] { dismissed = true; });
    EXPECT_TRUE(h.router->routes().empty()) << "no image before a button is pressed";
    EXPECT_TRUE(h.content->preview()->accessibleDescription().startsWith(QStringLiteral("Today: ")))
        << h.content->preview()->accessibleDescription().toStdString();
    h.state->selectFormat(ShareCardFormat::story);
    // Set after selectFormat(), which would clear it. That way only the save itself can be what
    // removes the failure.
    h.state->setFailure(ShareFailure::saveFailed);
    QTest::mouseClick(h.content->saveButton(), Qt::LeftButton);
    ASSERT_EQ(h.router->routes().size(), 1u);
    const Route& route = h.router->routes().front();
    ASSERT_EQ(route.kind(), Route::Kind::saveImage);
    EXPECT_EQ(route.suggestedName(), QStringLiteral("Stridelog Today"));
    EXPECT_EQ(readPNG(route.imageData()).size(), QSize(1080, 1920));
    EXPECT_FALSE(h.state->failure()) << "a successful render clears the failure";
    EXPECT_FALSE(dismissed);

    QTest::mouseClick(h.content->shareButton(), Qt::LeftButton);
    ASSERT_EQ(h.router->routes().size(), 2u);
    const Route& shared = h.router->routes().back();
    // The kind is asserted before the anchor is dereferenced, so a wrong route ends the test here.
    ASSERT_EQ(shared.kind(), Route::Kind::shareImage);
    EXPECT_EQ(shared.anchor()->rect, h.content->shareButtonFrame());
    // The comparison above would also hold for two empty rectangles, so emptiness is ruled out
    // separately.
    EXPECT_FALSE(shared.anchor()->rect.isEmpty());
    EXPECT_FALSE(dismissed);
}

TEST(ShareSheetContentTest, FailureRowFollowsTheState)
{
    Hosted h = hosted(true);
    // A new sheet has no failure, so the row starts hidden; setting and clearing the state must
    // each update it without further calls.
    EXPECT_TRUE(h.content->failureRow()->isHidden());
    h.state->setFailure(ShareFailure::saveFailed);
    EXPECT_FALSE(h.content->failureRow()->isHidden());
    EXPECT_TRUE(h.content->chooseCard(ShareCardType::week()));
    EXPECT_FALSE(h.state->failure()) << "an accepted card clears the failure";
}

// Squeezed to its least length, a stack keeps its spacing on both sides of
// the flexible space: the failure row stays 16 + 16 above the note, Save
// Image… 8 + 8 before Cancel.
TEST(ShareSheetContentTest, TheFlexibleSpacesKeepTheSpacingOnBothSides)
{
    Hosted h = hosted(true);
    // The failure row has to be showing, or there would be no distance to measure.
    h.state->setFailure(ShareFailure::renderFailed);
    QWidget* failure = h.content->failureRow();
    QBoxLayout* controls = boxHolding(failure->parentWidget()->layout(), failure);
    ASSERT_TRUE(controls);
    // The last item is expected to be the note. widget() gives null for a nested layout or a
    // spacer, hence the check.
    QWidget* note = controls->itemAt(controls->count() - 1)->widget();
    ASSERT_TRUE(note);
    EXPECT_EQ(note->objectName(), QStringLiteral("shareNote"));
    const QRect column = controls->geometry();
    // Giving the layout its minimum height squeezes the flexible space to nothing, without
    // resizing the host. Position and width stay as they were.
    controls->setGeometry(QRect(column.topLeft(), QSize(column.width(), controls->minimumSize().height())));
    // bottom() is inclusive, so 1 is taken off: a row ending at 39 and a note starting at 72 are
    // 72 - 39 - 1 = 32 apart, that is 16 + 16.
    EXPECT_EQ(note->geometry().top() - failure->geometry().bottom() - 1, 32);

    PushButton* save = h.content->saveButton();
    PushButton* cancel = h.content->cancelButton();
    QBoxLayout* buttons = boxHolding(save->parentWidget()->layout(), save);
    ASSERT_TRUE(buttons);
    const QRect row = buttons->geometry();
    // The same squeeze sideways: least width, unchanged height.
    buttons->setGeometry(QRect(row.topLeft(), QSize(buttons->minimumSize().width(), row.height())));
    // right() is inclusive as well; 8 + 8 remain between the two buttons.
    EXPECT_EQ(cancel->geometry().left() - save->geometry().right() - 1, 16);
}

// A reader hears the failure once, title and message under one element,
// not again in its parts.
TEST(ShareSheetContentTest, TheFailureRowIsReadAsOneElement)
{
    Hosted h = hosted(true);
    h.state->setFailure(ShareFailure::saveFailed);
    QWidget* row = h.content->failureRow();
    EXPECT_EQ(Accessibility::role(row), QAccessible::StaticText);
    EXPECT_TRUE(row->accessibleName().startsWith(QStringLiteral("Couldn’t save the image. ")));
    // The search is recursive, so labels nested in inner containers are covered too.
    const QList<QWidget*> parts = row->findChildren<QWidget*>();
    // With no parts the loop would pass without checking anything.
    ASSERT_FALSE(parts.isEmpty());
    for (QWidget* part : parts)
        EXPECT_TRUE(Accessibility::isHidden(part)) << part->metaObject()->className();
}

TEST(ShareSheetContentTest, WithoutChallengesOnlyTheActivityCardsAreOffered)
{
    Hosted h = hosted(true);
    EXPECT_EQ(h.content->cardChoices(),
        (std::vector<ShareCardType> { ShareCardType::today(), ShareCardType::week(), ShareCardType::lifetime() }));
    EXPECT_FALSE(h.content->chooseCard(ShareCardType::badge(QStringLiteral("b"))));
    EXPECT_FALSE(h.content->chooseCard(ShareCardType::challenge(month(u"2026-10"))));
    // A refused choice must leave the current card in place, not just return false.
    EXPECT_EQ(h.state->type(), ShareCardType::today());
}

TEST(ShareSheetContentTest, EscapeCancelsReturnShares)
{
    Hosted h = hosted(true);
    // A counter and not a flag, so that Escape and the Cancel button can each be shown to dismiss
    // exactly once.
    int dismissed = 0;
    h.content->setDismiss([&] { ++dismissed; });
    // Return must act as the share button does: one route, of the sharing kind, and no dismissal.
    QTest::keyClick(h.content, Qt::Key_Return);
    ASSERT_EQ(h.router->routes().size(), 1u);
    EXPECT_EQ(h.router->routes().front().kind(), Route::Kind::shareImage);
    QTest::keyClick(h.content, Qt::Key_Escape);
    EXPECT_EQ(dismissed, 1);
    QTest::mouseClick(h.content->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(dismissed, 2);
    EXPECT_EQ(h.state->format(), ShareCardFormat::square) << "cancel changes no choice";
}

TEST(ShareSheetPreviewTest, ScaledSizes)
{
    // The sizes are fractional and compared with a tolerance, as values like 237.6 have no exact
    // double. The story preview is 0.22 of the exported 1080 x 1920: 237.6 by 422.4.
    EXPECT_NEAR(SharePreview::previewSize(ShareCardFormat::square).width(), 388.8, 1e-9);
    EXPECT_NEAR(SharePreview::previewSize(ShareCardFormat::square).height(), 388.8, 1e-9);
    EXPECT_NEAR(SharePreview::previewSize(ShareCardFormat::story).width(), 237.6, 1e-9);
    EXPECT_NEAR(SharePreview::previewSize(ShareCardFormat::story).height(), 422.4, 1e-9);
}

// --- The sheet over a store.

class ShareSheetOverStore : public test::LoaderStore { };

TEST_F(ShareSheetOverStore, ReadsOncePerShowingAndFollowsTheLiveFigures)
{
    // Just the store and the time are supplied; the other sources stay empty.
    ScreenSources sources { store, nullptr, time, nullptr, {} };
    LiveState live(time, Units::metric, Locale(QStringLiteral("en_US")), calendar, MenuBarChoice::distance, false,
        PausePlan::notPaused());
    auto* sheet = new ShareSheet(ShareCardType::today(), &live, &sources);
    // The sheet gets the addresses of live and sources. Declared after them, host is destroyed
    // first, so keep this order.
    auto host = uitest::host(sheet, ShareSheetContent::sheetWidth);
    host->show();
    // The figures arrive asynchronously after the sheet is shown, so the test waits for the loader
    // before it counts reads.
    ASSERT_TRUE(runUntil([&] { return sheet->loader()->data().has_value(); }));
    EXPECT_EQ(memory->readCount(QStringLiteral("days")), 1);
    ASSERT_TRUE(sheet->content()->inputs().data);
    // 120 is the stored distance before any live figures; the later comparison starts from it.
    EXPECT_DOUBLE_EQ(sheet->content()->inputs().data->todayTotals.distanceM, 120);

    // The new figures must be in the inputs as soon as receive() returns, as nothing waits in
    // between. The read count at the end shows that they didn't come from the store.
    live.receive(snapshotOf("2026-10-15T12:00:05Z", 480));
    ASSERT_TRUE(sheet->content()->inputs().data);
    EXPECT_GT(sheet->content()->inputs().data->todayTotals.distanceM, 120) << "live figures laid over";
    host->hide();
    host->show();
    EXPECT_EQ(memory->readCount(QStringLiteral("days")), 1) << "the store is not read again";
}

} // namespace sharesheet
