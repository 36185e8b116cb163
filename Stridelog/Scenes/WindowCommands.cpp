/*
 * Ties the main window to the application root through callbacks that hold guarded pointers.
 * attach hangs a holder and a menu bar under the window; the holder owns the commands and the host
 * object through which they ask the root for its calendar, pause and challenge state. One populate
 * function fills the bar at once and again when a signal or the challenges' observer reports a
 * change that the menus show. followFeedback works in the same way with its own function, which
 * picks a surface and a conversation and hands both to the window.
 */
#include "Stridelog/Scenes/WindowCommands.h"

#include "Stridelog/Challenges/ChallengesSurfaces.h"
#include "Stridelog/Keyboard/KeyboardSurfaces.h"
#include "Stridelog/Root/AppEnvironment.h"
#include "Stridelog/Routing/AppRouter.h"
#include "Stridelog/Scenes/StridelogCommands.h"
#include "Stridelog/SupportKit/DiagnosticsService.h"

#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogFeatures/Settings/PauseSchedule.h"
#include "StridelogUI/MainWindow/MainWindow.h"
#include "StridelogUI/Providers/InterfaceProviders.h"

#include <QMenuBar>
#include <QPointer>

namespace stridelog {

namespace {

// The commands' view of the root, which outlives the window (it owns it).
class RootCommandsHost final : public StridelogCommandsHost {
public:
    explicit RootCommandsHost(AppEnvironment& root)
        : root_(&root)
    {
    }
    Calendar calendar() const override { return root_ ? root_->live().calendar() : Calendar(TimeZone::current()); }
    DayKey trackingSince() const override { return root_ ? root_->trackingSince() : DayKey(); }
    // The Go menu lists the Challenges tab exactly when the sidebar does:
    // while the root's challenge screens are switched on.
    bool challengesEnabled() const override
    {
        // The challenge screens may be absent, or present but switched off; both answer false.
        return root_ && root_->challengesUI() && root_->challengesUI()->isEnabled();
    }
    QString challengesTitle() const override
    {
        // The title needs the screens to exist, not to be enabled, so it resolves even while they
        // are switched off.
        if (!root_ || !root_->challengesUI())
            return QString();
        return root_->localizer().resolve(root_->challengesUI()->text(ChallengesString::sidebarTab));
    }
    bool isPausedForMenu() const override { return root_ && root_->live().isPausedForMenu(); }
    void resumeCounting() override
    {
        if (root_)
            root_->applyPause(PauseSchedule::resume());
    }

private:
    QPointer<AppEnvironment> root_;
};

// Holds the commands and their host for as long as the window lives.
class CommandsHolder final : public QObject {
public:
    CommandsHolder(AppEnvironment& root, MainWindow& window)
        : QObject(&window)
        , host(std::make_shared<RootCommandsHost>(root))
    {
        QPointer<AppEnvironment> guarded(&root);
        // The localizer is passed as a function, not as a value, so that menus filled after a
        // language change can take the new texts.
        commands = std::make_unique<StridelogCommands>(*root.router(), *root.windowState(), root.time(),
            [guarded] { return guarded ? guarded->localizer() : Localizer::defaults(); },
            [guarded]() -> std::optional<QString> {
                // Without keyboard screens the answer is nullopt, which differs from an empty
                // title.
                if (!guarded || !guarded->keyboardUI())
                    return std::nullopt;
                return guarded->localizer().resolve(
                    guarded->keyboardUI()->text(KeyboardString::of(KeyboardString::Case::sidebarTab)));
            });
        commands->setHost(host);
    }

    std::shared_ptr<RootCommandsHost> host;
    // Declared after host and so destroyed before it: the holder still has the host while the
    // commands go.
    std::unique_ptr<StridelogCommands> commands;
};

} // namespace

namespace WindowCommands {

StridelogCommands& attach(AppEnvironment& root, MainWindow& window)
{
    auto* holder = new CommandsHolder(root, window);
    auto* bar = new QMenuBar(&window);
    bar->setObjectName(QStringLiteral("mainMenuBar"));
    QPointer<QMenuBar> guardedBar(bar);
    // holder is captured as a bare pointer; the signal connections below name it as their context,
    // so Qt drops them when it is destroyed. The bar has its own guard because it may be deleted
    // before the holder.
    const auto populate = [holder, guardedBar] {
        if (guardedBar)
            holder->commands->populate(*guardedBar);
    };
    populate();
    window.setMenuBar(bar);
    QObject::connect(&root, &AppEnvironment::localizerChanged, holder, populate);
    QObject::connect(&root.live(), &LiveState::isPausedForMenuChanged, holder, populate);
    // Challenges switched on or off add or take away their Go entry; the
    // provider also calls for every change of its page, which the menus
    // leave alone.
    if (const std::shared_ptr<ChallengesSurfaces>& challenges = root.challengesUI()) {
        QPointer<QObject> guardedHolder(holder);
        // What the menus last showed. While this is true, a page change with challenges still
        // enabled gives now == true and nothing is rebuilt; switching them off gives false, which
        // is stored and the menus are filled again.
        auto listed = std::make_shared<bool>(holder->host->challengesEnabled());
        challenges->observe(holder, [guardedHolder, holder, listed, populate] {
            if (!guardedHolder)
                return;
            const bool now = holder->host->challengesEnabled();
            if (now == *listed)
                return;
            *listed = now;
            populate();
        });
    }
    return *holder->commands;
}

void followFeedback(AppEnvironment& root, MainWindow& window, AppRouter* appRouter)
{
    QPointer<AppEnvironment> guardedRoot(&root);
    QPointer<MainWindow> guardedWindow(&window);
    QPointer<AppRouter> router(appRouter);
    const auto follow = [guardedRoot, guardedWindow, router] {
        if (!guardedRoot || !guardedWindow)
            return;
        // An override wins over the service's surface, while the conversation comes from the
        // router whichever surface is chosen. Without an override and without diagnostics the
        // window is given a null surface.
        std::shared_ptr<FeedbackSurface> surface = router ? router->feedbackOverride() : nullptr;
        if (!surface && guardedRoot->services().diagnostics)
            surface = guardedRoot->services().diagnostics->feedback();
        guardedWindow->setFeedback(std::move(surface),
            router ? router->feedbackConversation() : std::optional<QString>());
    };
    // The signals tell only of later changes, so the state of this moment is taken by a direct
    // call.
    follow();
    if (appRouter) {
        QObject::connect(appRouter, &AppRouter::feedbackOverrideChanged, &window, follow);
        QObject::connect(appRouter, &AppRouter::feedbackConversationChanged, &window, follow);
    }
    if (const std::shared_ptr<DiagnosticsService>& diagnostics = root.services().diagnostics)
        QObject::connect(diagnostics.get(), &DiagnosticsService::feedbackChanged, &window, follow);
}

} // namespace WindowCommands

} // namespace stridelog
