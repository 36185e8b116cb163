// The routes that reopen the tour and What's New (About's "Show Again",
// Updates' "Show…") reach the windows the root registered for them.
#include "RootLaunch.h"
#include "Stridelog/Welcome/WelcomeWindow.h"
#include "StridelogFeatures/Settings/SettingKeys.h"
#include "StridelogUI/Navigation/Router.h"
#include "StridelogUI/Welcome/WelcomeFlow.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

// Searches Qt's list of top-level widgets, which holds hidden ones too, so a window can be found
// before it is first shown. Null when no object name matches.
QWidget* topLevelNamed(const QString& name)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name)
            return widget;
    }
    return nullptr;
}

TEST(WelcomeRoutes, ShowAgainReopensTheTourOnItsFirstPageAndShowOpensWhatsNew)
{
    test::RootLaunch fixture;
    std::unique_ptr<AppEnvironment> environment = fixture.launch();
    // The cast gives null for a missing window and for one of another class, so the assertion
    // below catches both.
    auto* welcome = dynamic_cast<WelcomeWindow*>(topLevelNamed(QStringLiteral("welcomeWindow")));
    ASSERT_NE(welcome, nullptr);
    welcome->setAttribute(Qt::WA_DontShowOnScreen);
    EXPECT_TRUE(welcome->isVisible()) << "a first launch shows the tour";
    EXPECT_TRUE(environment->welcomeOpen());
    ASSERT_TRUE(welcome->flow());
    // Leaves the first page before skipping; otherwise finding hero after the reopening would not
    // show that the tour started over.
    welcome->flow()->next(true);
    welcome->flow()->skip();
    EXPECT_FALSE(welcome->isVisible());
    EXPECT_FALSE(environment->welcomeOpen());
    EXPECT_TRUE(fixture.settings->value(SettingKeys::onboardingCompleted));

    fixture.router->route(Route::welcome());
    EXPECT_TRUE(welcome->isVisible());
    // Asked for again instead of kept from before the skip, because each showing starts a session
    // of its own.
    ASSERT_TRUE(welcome->flow());
    EXPECT_EQ(welcome->flow()->currentPage(), WelcomePage::hero);

    QWidget* whatsNew = topLevelNamed(QStringLiteral("whatsNewWindow"));
    ASSERT_NE(whatsNew, nullptr);
    whatsNew->setAttribute(Qt::WA_DontShowOnScreen);
    // The window exists but is still hidden here, so its being visible afterwards is the route's
    // doing.
    EXPECT_FALSE(whatsNew->isVisible());
    fixture.router->route(Route::whatsNew());
    EXPECT_TRUE(whatsNew->isVisible());
    EXPECT_EQ(whatsNew->size(), QSize(560, 640));
    environment->shutDown();
}

} // namespace
