// The share sheet on the main window: presented for the card asked, fresh
// each time, told to the share host, replaced by a request for another card
// (another month too), kept for the same card, and once gone the request is
// cleared and the route it left behind performed.
#include "Stridelog/Share/ShareSheetHost.h"

#include "Stridelog/Share/ShareHost.h"
#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogUI/Navigation/MainWindowState.h"
#include "StridelogUI/Share/ShareSheetContent.h"
#include "TestSupport/Eventually.h"
#include "TestSupport/QtPrinters.h"

#include <QDialog>
#include <QWidget>

#include <gtest/gtest.h>

using namespace stridelog;

namespace sharesheethost {

// Tests steer the sheet host through the window state alone and read the result from its dialog.
// Members are destroyed in reverse order, so the window goes while the state, the share host and
// the list of routes are still there.
class ShareSheetHostFixture : public testing::Test {
protected:
    std::shared_ptr<MainWindowState> state { MainWindowState::makeDefault() };
    // No ports are set: these tests ask the share host for its active sheet and nothing else.
    ShareHost share { ShareHost::Ports {}, QString() };
    std::vector<Route> performed;
    QWidget window;
    ShareSheetHost* host = nullptr;

    void SetUp() override
    {
        window.resize(900, 600);
        window.show();
        host = new ShareSheetHost(&window,
            ShareSheetHost::Inputs { state, nullptr, nullptr, &share, [this](const Route& r) { performed.push_back(r); } });
    }
};

TEST_F(ShareSheetHostFixture, AskedForAWeekShowsAFreshSquareDarkSheet)
{
    // Setting the request is all it takes; the sheet comes up later, through the event loop, hence
    // the wait.
    state->setShareSheet(ShareCardType::week());
    ASSERT_TRUE(test::eventually([&] { return host->dialog() && host->dialog()->isVisible(); }));
    ShareSheetState* sheet = host->presented();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->type(), ShareCardType::week());
    EXPECT_EQ(sheet->format(), ShareCardFormat::square);
    EXPECT_EQ(sheet->appearance(), CardAppearance::dark);
    EXPECT_EQ(sheet->options(), (ShareCardOptions { true, true, true }));
    EXPECT_EQ(share.activeSheet(), sheet);
    EXPECT_EQ(host->dialog()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(host->dialog()->parentWidget(), &window);
}

TEST_F(ShareSheetHostFixture, ClosingClearsTheRequestThenPerformsTheRouteLeftBehind)
{
    state->setShareSheet(ShareCardType::today());
    ASSERT_TRUE(test::eventually([&] { return host->dialog() != nullptr; }));
    QPointer<QDialog> dialog = host->dialog();
    host->presented()->setAfterClose(Route::openSettings(SettingsPane::privacy));
    // The user changes the card in the sheet; the request still ends.
    host->presented()->setType(ShareCardType::lifetime());
    // The checks that follow run without the event loop, so the request, the active sheet and the
    // route must all be settled when reject() returns.
    dialog->reject();
    EXPECT_FALSE(state->shareSheet());
    EXPECT_EQ(share.activeSheet(), nullptr);
    ASSERT_EQ(performed.size(), 1u);
    EXPECT_EQ(performed[0].kind(), Route::Kind::openSettings);
    EXPECT_EQ(host->dialog(), nullptr);

    // A second Share opens a fresh sheet.
    state->setShareSheet(ShareCardType::today());
    ASSERT_TRUE(test::eventually([&] { return host->dialog() != nullptr; }));
    EXPECT_EQ(host->presented()->type(), ShareCardType::today());
    // The route belonged to the sheet that closed; left over, it would be performed again when
    // this one closes.
    EXPECT_FALSE(host->presented()->afterClose());
}

TEST_F(ShareSheetHostFixture, ClosingWithoutARoutePerformsNone)
{
    state->setShareSheet(ShareCardType::today());
    ASSERT_TRUE(test::eventually([&] { return host->dialog() != nullptr; }));
    host->dialog()->reject();
    EXPECT_TRUE(performed.empty());
    EXPECT_EQ(host->presented(), nullptr);
}

TEST_F(ShareSheetHostFixture, AnotherCardReplacesTheSheetTheSameCardKeepsIt)
{
    state->setShareSheet(ShareCardType::challenge(*MonthKey::fromString(u"2026-09")));
    ASSERT_TRUE(test::eventually([&] { return host->dialog() != nullptr; }));
    // A QPointer turns null when its object is deleted, so the test can wait for the old dialog to
    // be really gone, not just replaced.
    QPointer<QDialog> first = host->dialog();
    QPointer<ShareSheetState> firstState = host->presented();

    state->setShareSheet(ShareCardType::challenge(*MonthKey::fromString(u"2026-10")));
    // Same kind of card, September against October: the month is part of what is compared.
    ASSERT_TRUE(test::eventually([&] { return host->dialog() && host->dialog() != first.data(); }));
    EXPECT_EQ(host->presented()->type(), ShareCardType::challenge(*MonthKey::fromString(u"2026-10")));
    // The old sheet ends after the new one is known. Its cleanup may therefore clear neither the
    // active sheet nor the request, both of which already belong to October.
    EXPECT_EQ(share.activeSheet(), host->presented()) << "the old sheet's going left the new one";
    EXPECT_TRUE(state->shareSheet()) << "the newer request stays";
    EXPECT_TRUE(test::eventually([&] { return !first; }));

    QPointer<QDialog> second = host->dialog();
    // Two requests with no event loop between them, away to today and back to the October card on
    // show; a dialog must still be there.
    state->setShareSheet(ShareCardType::today());
    state->setShareSheet(ShareCardType::challenge(*MonthKey::fromString(u"2026-10")));
    EXPECT_TRUE(host->dialog());
}

TEST_F(ShareSheetHostFixture, WaitsForTheWindowToShow)
{
    window.hide();
    state->setShareSheet(ShareCardType::today());
    // Gives the host the chance to present; with the window hidden it must let it pass and keep
    // the request.
    QCoreApplication::processEvents();
    EXPECT_EQ(host->dialog(), nullptr);
    // No second request is made: the window's appearing is enough to bring up the one that waited.
    window.show();
    EXPECT_TRUE(test::eventually([&] { return host->dialog() && host->dialog()->isVisible(); }));
}

} // namespace sharesheethost
