// The guide controller on a fake clock, beside a window the test moves: when
// the panel shows, follows, hides and ends, what it reports and announces,
// and that no timer runs after the end.
#include "GuideFixtures.h"

#include "PermissionGuide/Controller/GuideController.h"
#include "PermissionGuide/Panel/GuidePanel.h"
#include "PermissionGuide/View/PermissionGuideView.h"
#include "StridelogUI/Controls/PushButton.h"
#include "TestSupport/Eventually.h"
#include "TestSupport/FakeShellClock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cmath>

namespace stridelog {
namespace {

using Phase = GuideModel::Phase;

const GuidePlacement::Screen controllerDesk { QRectF(0, 0, 1920, 1080), QRectF(0, 30, 1920, 1050) };

// Wires a controller to fields the test changes at will. The desktop functions capture this and
// read the fields at each call, so a change counts from the next call on, and a Rig must stay
// where it was built. The controller is declared last and so destroyed first, while the fields its
// functions read still exist.
struct Rig {
    std::shared_ptr<test::FakeShellClock> clock = std::make_shared<test::FakeShellClock>();
    // Atomic because the probe may read it on another thread while the test writes.
    std::shared_ptr<std::atomic<PermissionStatus>> answer
        = std::make_shared<std::atomic<PermissionStatus>>(PermissionStatus::notGranted);
    std::optional<GuideWindow> window = GuideWindow { 7, QRectF(500, 100, 700, 500) };
    // False makes the window both impossible to find and closed. Resetting window alone gives one
    // that is not found but never reported closed.
    bool windowOpen = true;
    bool follows = true;
    bool reduced = false;
    bool refuses = false;
    std::vector<QUrl> opened;
    std::vector<QString> announced;
    std::vector<bool> finishes;
    std::unique_ptr<GuideController> controller;

    explicit Rig(PermissionGrantKind kind = PermissionGrantKind::toggle, bool requiresRestart = true)
    {
        GuideDesktop desktop;
        desktop.clock = clock;
        desktop.findWindow = [this](const QWidget*) { return windowOpen ? window : std::nullopt; };
        desktop.isOpen = [this](std::uint64_t) { return windowOpen; };
        desktop.screens = []() { return std::vector<GuidePlacement::Screen> { controllerDesk }; };
        desktop.follows = [this]() { return follows; };
        desktop.reducesMotion = [this]() { return reduced; };
        // Records the address even when it is refused, so opened lists attempts, not successes.
        desktop.open = [this](const QUrl& url) {
            opened.push_back(url);
            return !refuses;
        };
        desktop.announce = [this](QWidget*, const QString& text) { announced.push_back(text); };
        controller = std::make_unique<GuideController>(
            test::guidedPermission(answer, kind, requiresRestart), PermissionGuideStyle {}, desktop);
        controller->onFinish = [this](bool granted) { finishes.push_back(granted); };
    }

    // Lets a check in flight answer (the probe answers at once).
    void settle()
    {
        // The probe answers in real time although the clock is fake, so this really waits. A
        // failed assertion leaves only settle(); the calling test goes on.
        ASSERT_TRUE(test::eventually([this] { return !controller->isChecking(); }));
    }
    // Moves time in small steps, each check answered before the next.
    void run(double seconds, double step = 1.0 / 60)
    {
        const double end = clock->now() + seconds;
        // The tolerance keeps rounding in the summed steps from adding a tiny extra one. The last
        // step is cut to fit: run(0.17) makes ten of 1/60 and one of about 0.003.
        while (clock->now() + 1e-9 < end) {
            clock->advance(std::min(step, end - clock->now()));
            settle();
        }
    }
    void start(bool opens = false)
    {
        controller->start(opens);
        settle();
    }
    bool panelVisible() const { return controller->panel() && controller->panel()->isVisible(); }
    // Needs a panel to exist; panelVisible() copes without one.
    QRect panelFrame() const { return controller->panel()->geometry(); }
};

TEST(GuideController, AGrantBeforeThePanelShowedEndsAtOnceUnseen)
{
    // The grant is stored before start(), whose settle() waits for the first check, so the end
    // comes without the clock moving.
    Rig rig;
    rig.answer->store(PermissionStatus::granted);
    rig.start();
    EXPECT_EQ(rig.finishes, std::vector<bool> { true });
    EXPECT_FALSE(rig.controller->isActive());
    EXPECT_FALSE(rig.panelVisible());
    EXPECT_TRUE(rig.announced.empty());
    EXPECT_EQ(rig.clock->pending(), 0) << "no timer after the end";
}

TEST(GuideController, AGrantWhileShownCelebratesOnceAndEndsThreeSecondsLater)
{
    Rig rig;
    rig.start();
    rig.run(0.7);
    ASSERT_TRUE(rig.panelVisible());
    EXPECT_EQ(rig.controller->model().status(), PermissionStatus::notGranted);

    rig.answer->store(PermissionStatus::granted);
    // The check that sees the grant falls somewhere within this second, so the end is due between
    // 3 and 4 s after the store. The runs below look at 2.5 s, before any possible end, and at 4.1
    // s, after the latest.
    rig.run(1.0);
    ASSERT_EQ(rig.controller->model().phase(), Phase::granted);
    EXPECT_TRUE(rig.controller->view()->showsDoneRow());
    // The done title and the done text of guideCopy(), joined into one sentence pair.
    EXPECT_EQ(rig.announced, std::vector<QString> { QStringLiteral("You’re all set. Counting key presses now.") });
    rig.run(1.5);
    EXPECT_TRUE(rig.finishes.empty());
    rig.run(1.6);
    EXPECT_EQ(rig.finishes, std::vector<bool> { true });
    EXPECT_EQ(rig.announced.size(), 1u);
    // The panel fades out over 0.18 s, then is ordered out.
    rig.run(0.2);
    EXPECT_FALSE(rig.panelVisible());
    EXPECT_EQ(rig.clock->pending(), 0);
}

TEST(GuideController, CloseEndsOnceAsGrantedOnlyInTheGrantedState)
{
    {
        Rig rig;
        rig.start();
        rig.run(0.7);
        rig.controller->close();
        rig.controller->close();
        // The result is reported by close() itself, before the fade; the second close() adds
        // nothing.
        EXPECT_EQ(rig.finishes, std::vector<bool> { false });
        // An ending fades the panel out over 0.18 s before ordering it out.
        EXPECT_TRUE(rig.panelVisible());
        rig.run(0.17);
        EXPECT_TRUE(rig.panelVisible());
        rig.run(0.02);
        EXPECT_FALSE(rig.panelVisible());
        EXPECT_EQ(rig.clock->pending(), 0);
    }
    {
        Rig rig;
        rig.start();
        rig.run(0.7);
        rig.answer->store(PermissionStatus::granted);
        rig.run(1.0);
        rig.controller->close();
        // Runs past the three-second end that the grant had set going, which must not report a
        // second time.
        rig.run(5);
        EXPECT_EQ(rig.finishes, std::vector<bool> { true });
    }
}

TEST(GuideController, ThePanelsButtonsOpenThePaneAndClose)
{
    Rig rig;
    rig.start();
    rig.run(0.7);
    ASSERT_TRUE(rig.panelVisible());
    rig.controller->view()->openPaneButton()->click();
    EXPECT_EQ(rig.opened, std::vector<QUrl> { rig.controller->permission().settingsURL });
    // Refused: the coarser address.
    rig.refuses = true;
    // A refused address is recorded too, so only the last one tried is compared.
    rig.controller->view()->openPaneButton()->click();
    EXPECT_EQ(rig.opened.back(), rig.controller->permission().fallbackURL);

    rig.controller->view()->closeButton()->click();
    // The wait allows the close to be reported after click() has returned.
    ASSERT_TRUE(test::eventually([&] { return !rig.finishes.empty(); }));
    EXPECT_EQ(rig.finishes, std::vector<bool> { false });
}

TEST(GuideController, StartingAnActiveGuideOnlyOpensThePaneWhenAsked)
{
    Rig rig;
    rig.start(false);
    EXPECT_TRUE(rig.opened.empty());
    // A second start() neither restarts nor ends the running guide; its argument alone decides
    // whether the pane opens.
    rig.controller->start(false);
    EXPECT_TRUE(rig.opened.empty());
    rig.controller->start(true);
    EXPECT_EQ(rig.opened.size(), 1u);
    EXPECT_TRUE(rig.controller->isActive());
    EXPECT_TRUE(rig.finishes.empty());
}

struct LimitCase {
    const char* name;
    bool windowShown;
    // Seconds from the start to the expected end, tested half a second to either side: 121 means
    // still running at 120.5 and ended by 121.5.
    double endsAfter;
};

class GuideLimits : public ::testing::TestWithParam<LimitCase> { };

TEST_P(GuideLimits, EndNotGrantedAtTheFirstCheckPastTheLimit)
{
    Rig rig;
    if (!GetParam().windowShown)
        rig.window.reset();
    rig.start();
    // Coarse steps keep the long case quick: 900.5 s takes 3602 steps of 0.25, against 54030 of
    // 1/60.
    rig.run(GetParam().endsAfter - 0.5, 0.25);
    EXPECT_TRUE(rig.finishes.empty());
    rig.run(1.0, 0.25);
    EXPECT_EQ(rig.finishes, std::vector<bool> { false });
    EXPECT_EQ(rig.clock->pending(), 0);
}

// The last argument names each case after its name field, which must therefore be unique and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(GuideController, GuideLimits,
    ::testing::Values(LimitCase { "windowNeverSeen", false, 121 }, LimitCase { "overall", true, 901 }),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

TEST(GuideController, TheRestartHintComesAfterThirtySecondsOnlyWhenARestartIsNeeded)
{
    for (const bool requiresRestart : { true, false }) {
        Rig rig(PermissionGrantKind::toggle, requiresRestart);
        rig.start();
        // The hint is absent at 30.5 s and due by 31.5 s. The further minute shows that it neither
        // goes away nor turns up late where no restart is needed.
        rig.run(30.5, 0.25);
        EXPECT_FALSE(rig.controller->model().showsRestartHint());
        rig.run(1.0, 0.25);
        EXPECT_EQ(rig.controller->model().showsRestartHint(), requiresRestart);
        rig.run(60, 0.25);
        EXPECT_EQ(rig.controller->model().showsRestartHint(), requiresRestart);
    }
}

TEST(GuideController, ShowsBelowTheWindowAfterItHeldStillAndRisesIntoPlace)
{
    Rig rig;
    rig.start();
    // The first answer changed the status: the ticks come fast, and the
    // window must hold still for 0.2 s.
    const double started = rig.clock->now();
    // Steps one frame at a time to catch the first visible one; the 2 s bound ends the loop if the
    // panel never shows. The accepted span of 0.2 to 0.25 s is 12 to 15 frames.
    while (!rig.panelVisible() && rig.clock->now() - started < 2)
        rig.run(1.0 / 60);
    ASSERT_TRUE(rig.panelVisible());
    EXPECT_GE(rig.clock->now() - started, 0.2);
    EXPECT_LT(rig.clock->now() - started, 0.25);
    // QRectF's bottom is y plus height, here 600, so the panel's resting top is 608. A QRect would
    // give one less.
    const QRectF window = rig.window->frame;
    // Started 10 points low, it rises onto its place below the window.
    EXPECT_GT(rig.panelFrame().top(), window.bottom() + 8);
    rig.run(0.5);
    const QRect frame = rig.panelFrame();
    EXPECT_EQ(frame.top(), int(window.bottom() + 8)) << "below, 8 points apart";
    EXPECT_EQ(frame.left(), int(window.left()));
    EXPECT_EQ(frame.width(), int(window.width()));
    EXPECT_EQ(frame.height(), rig.controller->view()->heightForWidth(frame.width()));
}

TEST(GuideController, HidesWhenAnotherApplicationIsInFrontAndComesBack)
{
    Rig rig;
    rig.start();
    rig.run(0.7);
    ASSERT_TRUE(rig.panelVisible());
    // Hiding has two stages: isShown() turns false once the 0.12 s delay is over, while the panel
    // itself stays visible until it has faded. The checks at 0.1 and 0.15 s lie on either side of
    // the delay.
    rig.follows = false;
    rig.run(0.1);
    EXPECT_TRUE(rig.panelVisible());
    EXPECT_TRUE(rig.controller->isShown());
    rig.run(0.05);
    EXPECT_FALSE(rig.controller->isShown()) << "hidden 0.12 s after";
    rig.run(0.3);
    EXPECT_FALSE(rig.panelVisible()) << "faded out";
    EXPECT_FALSE(rig.controller->isFastCadence());

    rig.follows = true;
    // Coming back is not immediate either: nothing shows after 0.15 s, but the panel is there by
    // 0.5 s.
    rig.run(0.15);
    EXPECT_FALSE(rig.panelVisible());
    rig.run(0.35);
    EXPECT_TRUE(rig.panelVisible());
}

TEST(GuideController, FollowsAMovingWindowFastThenSlowsDownAtRest)
{
    Rig rig;
    rig.start();
    rig.run(1.5);
    ASSERT_TRUE(rig.panelVisible());
    EXPECT_FALSE(rig.controller->isFastCadence()) << "4 a second after 31 quiet ticks";

    rig.window->frame.translate(200, 80);
    // At four ticks a second the move may go unseen for 0.25 s, so 0.3 s is sure to include a tick
    // that notices it.
    rig.run(0.3);
    EXPECT_TRUE(rig.controller->isFastCadence());
    // Now 0.4 s after the move, at most 24 fast ticks have passed, fewer than the 31 quiet ones
    // needed to slow down.
    rig.run(0.1);
    EXPECT_TRUE(rig.controller->isFastCadence()) << "still 60 a second while settling";
    rig.run(1.0);
    EXPECT_FALSE(rig.controller->isFastCadence());
    const QRectF window = rig.window->frame;
    // The window moved to (700, 180), so its bottom is 680 and the panel belongs at top 688, left
    // 700.
    EXPECT_EQ(rig.panelFrame().top(), int(window.bottom() + 8));
    EXPECT_EQ(rig.panelFrame().left(), int(window.left()));
}

TEST(GuideController, WithReducedMotionThePanelJumpsToItsPlace)
{
    Rig rig;
    rig.reduced = true;
    rig.start();
    rig.run(0.5);
    ASSERT_TRUE(rig.panelVisible());
    EXPECT_EQ(rig.panelFrame().top(), int(rig.window->frame.bottom() + 8)) << "no rise";
    rig.window->frame.translate(0, 50);
    // Two frames must do for the whole 50 points, from 608 to 658; a spring would still be on its
    // way.
    rig.run(1.0 / 60);
    rig.run(1.0 / 60);
    EXPECT_EQ(rig.panelFrame().top(), int(rig.window->frame.bottom() + 8)) << "no spring";
}

TEST(GuideController, TheFollowedWindowClosingEndsTheGuide)
{
    Rig rig;
    rig.start();
    rig.run(0.7);
    rig.windowOpen = false;
    // Long enough for a tick even at the slow four a second. A closed window ends the guide,
    // whereas another application in front only hides the panel.
    rig.run(0.3);
    EXPECT_EQ(rig.finishes, std::vector<bool> { false });
}

TEST(GuideController, UnknownNeverCountsAsGranted)
{
    Rig rig;
    rig.answer->store(PermissionStatus::unknown);
    rig.start();
    // Time for repeated checks, none of which may end the guide or move it out of the guiding
    // phase.
    rig.run(10, 0.25);
    EXPECT_TRUE(rig.controller->isActive());
    EXPECT_EQ(rig.controller->model().status(), PermissionStatus::unknown);
    EXPECT_EQ(rig.controller->model().phase(), Phase::guiding);
}

} // namespace
} // namespace stridelog
