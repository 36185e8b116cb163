// The running root under an X server: the main window's Feedback destination
// in a build without the support kit shows the e-mail page, and a click on
// "Write to Us" routes one mail link through the application router to the
// desktop. The edition's updater stays inert in the test process and its
// provider reaches the hosted windows.
#include "RootLaunch.h"
#include "Stridelog/Updates/EditionServices.h"
#include "StridelogUI/Feedback/FeedbackUnavailableView.h"
#include "StridelogUI/MainWindow/MainWindow.h"
#include "StridelogUI/Navigation/Destination.h"
#include "TestSupport/Eventually.h"

#include <QAbstractButton>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace stridelog {
namespace {

TEST(FeedbackPage, WriteToUsRoutesOneMailLinkAndTheUpdaterStaysInert)
{
    test::RootLaunch fixture;
    QList<QUrl> opened;
    fixture.router = std::make_shared<AppRouter>(*fixture.windowState,
        AppRouter::Desktop { [&opened](const QUrl& url, const AppRouter::Answer& answer) {
                                opened << url;
                                answer(true);
                            },
            [](const QString&, const AppRouter::Answer& answer) { answer(true); }, [] {} });
    std::unique_ptr<AppEnvironment> environment = fixture.launch();

    // The edition's services: built, inert here, and in every hosted window.
    ASSERT_TRUE(environment->services().channel);
    const auto& updates = environment->services().channel->updates;
    ASSERT_TRUE(updates);
    EXPECT_TRUE(updates->issue().has_value());
    EXPECT_FALSE(updates->hasUpdater());
    EXPECT_EQ(updates->updateState().kind(), AppUpdateState::Kind::unavailable);
    EXPECT_TRUE(environment->viewEnvironment().directUI);

    MainWindow* window = environment->mainWindow();
    ASSERT_NE(window, nullptr);
    fixture.windowState->setDestination(Destination::feedback());
    window->show();
    FeedbackUnavailableView* page = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        page = dynamic_cast<FeedbackUnavailableView*>(window->findChild<QWidget*>(QStringLiteral("feedbackUnavailable")));
        return page && page->isVisible();
    }));
    QAbstractButton* write = nullptr;
    ASSERT_TRUE(test::eventually([&] {
        for (QAbstractButton* button : page->findChildren<QAbstractButton*>())
            if (button->isVisible() && button->text() == QStringLiteral("Write to Us"))
                write = button;
        return write != nullptr;
    }));
    write->click();
    ASSERT_TRUE(test::eventually([&] { return !opened.isEmpty(); }));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().scheme(), QStringLiteral("mailto"));
    EXPECT_TRUE(opened.first().toString(QUrl::FullyEncoded).contains(QStringLiteral("body=%0D%0A%0D%0A%0D%0A")));
    window->hide();
}

} // namespace
} // namespace stridelog
