// Windows hosted by the composition root: the views inside read the root's
// environment (its router, the language's locale) and are told again when the
// language is applied; routes that came before any window run once the first
// one registers, and a window that went away takes its scene with it.
#include "RootLaunch.h"

#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogFeatures/LiveState/WindowLiveFeed.h"
#include "TestSupport/Eventually.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"
#include "StridelogUI/Navigation/Router.h"

#include <gtest/gtest.h>

namespace stridelog {
namespace {

class ChangeCounter final : public QObject {
public:
    int changes = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == ViewEnvironment::changeEventType())
            ++changes;
        return false;
    }
};

TEST(WindowHosting, AHostedWindowSeesTheRootAndOpensForTheRoutesThatWaited)
{
    test::RootLaunch fixture;
    fixture.router->route(Route::openMainWindow(DeepLink::Tab::history));
    std::unique_ptr<AppEnvironment> environment = fixture.launch();
    ASSERT_EQ(fixture.router->pending().size(), 2u) << "no window yet (the main window's route, then the welcome)";

    auto window = std::make_unique<QWidget>();
    auto* view = new QWidget(window.get());
    ChangeCounter counter;
    view->installEventFilter(&counter);
    environment->registerWindow(SceneID::main, window.get());

    EXPECT_TRUE(window->isVisible()) << "the waiting route opened the window";
    EXPECT_EQ(fixture.router->pending().size(), 1u) << "the welcome waits for its own window";
    EXPECT_EQ(fixture.windowState->dataTab(), DeepLink::Tab::history);
    QWidget welcome;
    environment->registerWindow(SceneID::welcome, &welcome);
    EXPECT_TRUE(welcome.isVisible());
    EXPECT_TRUE(fixture.router->pending().empty());
    const ViewEnvironment& seen = ViewEnvironment::of(view);
    EXPECT_EQ(seen.router.get(), static_cast<Router*>(fixture.router.get())) << "not a router of its own";
    EXPECT_EQ(seen.locale.identifier(), environment->live().locale().identifier());

    const int before = counter.changes;
    environment->applyLanguage();
    EXPECT_GT(counter.changes, before) << "a language change reaches the window";

    // The main window paces the window feed: live while it is in front,
    // paused once hidden.
    window->activateWindow();
    EXPECT_TRUE(test::eventually([&] { return environment->windowFeed().cadence() == WindowLiveCadence::live; }));
    window->hide();
    EXPECT_EQ(environment->windowFeed().cadence(), WindowLiveCadence::paused);

    window.reset();
    EXPECT_FALSE(fixture.scenes.isRegistered(SceneID::main));
    environment->shutDown();
}

} // namespace
} // namespace stridelog
