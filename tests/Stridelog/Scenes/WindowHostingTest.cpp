// Windows hosted by the composition root: the views inside read the root's
// environment (its router, the language's locale) and are told again when the
// language is applied; routes that came before any window run once the first
// one registers, and a window that went away takes its scene with it. The
// main window counts as a surface while it is up.
#include "RootLaunch.h"

#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogFeatures/LiveState/WindowLiveFeed.h"
#include "TestSupport/Eventually.h"
#include "StridelogUI/MainWindow/MainWindow.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"
#include "StridelogUI/Navigation/Router.h"
#include "StridelogUI/Settings/AppLanguageController.h"
#include "StridelogUI/WidgetsPage/WidgetPreviews.h"

#include "StridelogWidgetUI/Views/WidgetView.h"

#include <QCoreApplication>
#include <QLocale>
#include <QProcess>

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
    ASSERT_EQ(fixture.router->pending().size(), 1u) << "no window before the launch";
    std::unique_ptr<AppEnvironment> environment = fixture.launch();

    // The launch registers the main window: the route that waited opens it.
    QWidget* window = environment->mainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible()) << "the waiting route opened the window";
    EXPECT_TRUE(fixture.router->pending().empty()) << "the welcome route opened the tour's window";
    EXPECT_TRUE(fixture.scenes.isRegistered(SceneID::welcome));
    EXPECT_EQ(fixture.windowState->dataTab(), DeepLink::Tab::history);
    auto* view = new QWidget(window);
    ChangeCounter counter;
    view->installEventFilter(&counter);

    auto welcome = std::make_unique<QWidget>();
    environment->registerWindow(SceneID::welcome, welcome.get());
    fixture.router->route(Route::welcome());
    EXPECT_TRUE(welcome->isVisible());
    EXPECT_TRUE(fixture.router->pending().empty());
    const ViewEnvironment& seen = ViewEnvironment::of(view);
    EXPECT_EQ(seen.router.get(), static_cast<Router*>(fixture.router.get())) << "not a router of its own";
    EXPECT_EQ(seen.locale.identifier(), environment->live().locale().identifier());

    const int before = counter.changes;
    environment->applyLanguage();
    EXPECT_GT(counter.changes, before) << "a language change reaches the window";

    // The shell paces the window feed by the main window: live while it is
    // in front, paused once hidden.
    window->activateWindow();
    EXPECT_TRUE(test::eventually([&] { return environment->windowFeed().cadence() == WindowLiveCadence::live; }));
    window->hide();
    EXPECT_EQ(environment->windowFeed().cadence(), WindowLiveCadence::paused);

    welcome.reset();
    EXPECT_FALSE(fixture.scenes.isRegistered(SceneID::welcome));
    EXPECT_TRUE(fixture.scenes.isRegistered(SceneID::main));
    environment->shutDown();
}


TEST(WindowHosting, TheMainWindowIsASurfaceWhileItIsUp)
{
    test::RootLaunch fixture;
    std::unique_ptr<AppEnvironment> environment = fixture.launch();
    QWidget* window = environment->mainWindow();
    ASSERT_NE(window, nullptr);
    const auto up = [&] { return environment->activeSurfaces().count(ActiveSurface::window) == 1; };
    // Without a tray item the launch opens the main window.
    ASSERT_TRUE(test::eventually([&] { return window->isVisible(); }));
    EXPECT_TRUE(up());
    window->showMinimized();
    EXPECT_TRUE(test::eventually([&] { return !up(); })) << "minimised";
    window->showNormal();
    EXPECT_TRUE(test::eventually(up)) << "restored";
    window->hide();
    EXPECT_FALSE(up());
    environment->shutDown();
}

// The Widgets page of a hosted window draws the desktop widgets' own views at
// their sizes (not the skeletons it shows without previews).
TEST(WindowHosting, HostedWindowsGetTheLiveWidgetPreviews)
{
    test::RootLaunch fixture;
    std::unique_ptr<AppEnvironment> environment = fixture.launch();
    QWidget* window = environment->mainWindow();
    ASSERT_NE(window, nullptr);
    const ViewEnvironment& seen = ViewEnvironment::of(window);
    ASSERT_TRUE(seen.widgetPreviews && seen.widgetPreviews->view);
    for (const WidgetPreviewSize size : WidgetPreviewSizes::all) {
        const std::unique_ptr<QWidget> view = seen.widgetPreviews->view(size);
        ASSERT_NE(view, nullptr) << rawValue(size).toStdString();
        EXPECT_EQ(QSizeF(view->size()), WidgetPreviewSizes::pointSize(size)) << rawValue(size).toStdString();
    }
}

// A system language the program does not ship (Polish here) with German
// next among the preferred languages: the program speaks German, and so do
// the widget previews, whose numbers still follow the system's locale. Run
// in a child process whose locale variables say so.
TEST(WindowHosting, PreviewsSpeakTheInterfaceLanguageWhenTheSystemsIsNotShipped)
{
    if (!qEnvironmentVariableIsSet("STRIDELOG_POLISH_CHILD")) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("STRIDELOG_POLISH_CHILD"), QStringLiteral("1"));
        env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("pl:de"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("pl_PL.UTF-8"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("pl_PL.UTF-8"));
        child.setProcessEnvironment(env);
        child.setProgram(QCoreApplication::applicationFilePath());
        child.setArguments({ QStringLiteral("--gtest_filter=WindowHosting.PreviewsSpeakTheInterfaceLanguageWhenTheSystemsIsNotShipped") });
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start();
        ASSERT_TRUE(child.waitForFinished(120'000));
        const QByteArray output = child.readAll();
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        return;
    }
    // The test runner pins the default locale to American English; this
    // child stands for a Polish desktop.
    QLocale::setDefault(QLocale(QStringLiteral("pl_PL")));
    test::RootLaunch fixture;
    std::unique_ptr<AppEnvironment> environment = fixture.launch();
    ASSERT_EQ(environment->live().locale().languageCode(), QStringLiteral("pl"));
    ASSERT_EQ(environment->language().lookupLocale().languageCode(), QStringLiteral("de"));
    QWidget* window = environment->mainWindow();
    ASSERT_NE(window, nullptr);
    const ViewEnvironment& seen = ViewEnvironment::of(window);
    ASSERT_TRUE(seen.widgetPreviews && seen.widgetPreviews->view);
    for (const WidgetPreviewSize size : WidgetPreviewSizes::all) {
        const std::unique_ptr<QWidget> view = seen.widgetPreviews->view(size);
        ASSERT_NE(view, nullptr) << rawValue(size).toStdString();
        EXPECT_TRUE(view->accessibleName().startsWith(QStringLiteral("Heute ")))
            << rawValue(size).toStdString() << ": " << view->accessibleName().toStdString();
    }
    environment->shutDown();
}

} // namespace
} // namespace stridelog
