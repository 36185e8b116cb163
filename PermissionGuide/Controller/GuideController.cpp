/*
 * Guides the user to grant a permission, with a panel that follows a window of the application.
 * start() arms two timers: one asks the ProbeRace for the permission's status, the other looks for
 * the window and moves the panel by a spring. Results go into the GuideModel shared with the view,
 * and a change of status drops the cached heights and speeds up the frame timer. Granting, giving
 * up and closing all end in finish(), which stops the timers, hides the panel and reports once
 * through onFinish.
 */
#include "PermissionGuide/Controller/GuideController.h"

#include "PermissionGuide/Panel/GuidePanel.h"
#include "PermissionGuide/Probe/ProbeRace.h"
#include "PermissionGuide/View/PermissionGuideView.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPropertyAnimation>
#include <QScreen>

#include <cmath>

namespace stridelog {

namespace {

void fadeTo(QWidget* panel, double opacity, int milliseconds)
{
    // Seen only where a compositor draws window opacity; elsewhere the panel
    // simply appears and goes.
    auto* fade = new QPropertyAnimation(panel, "windowOpacity", panel);
    fade->setDuration(milliseconds);
    // Starting from the present opacity lets a show interrupt a hide without a jump: a panel faded
    // down to 0.4 climbs again from 0.4.
    fade->setStartValue(panel->windowOpacity());
    fade->setEndValue(opacity);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

// Fills the hooks with the running application's own. It sets neither announce nor reducesMotion;
// where those are empty the controller uses a QAccessible alert and the panel's ViewEnvironment.
GuideDesktop GuideDesktop::application(std::function<bool(const QUrl&)> open, std::function<void(QWidget*)> host)
{
    GuideDesktop desktop;
    desktop.clock = ShellClock::system();
    desktop.findWindow = [](const QWidget* panel) {
        return GuideWindowFinder::choose(GuideWindowFinder::applicationWindows(panel));
    };
    desktop.isOpen = GuideWindowFinder::isOpen;
    desktop.screens = []() {
        std::vector<GuidePlacement::Screen> screens;
        for (const QScreen* screen : QGuiApplication::screens())
            screens.push_back({ QRectF(screen->geometry()), QRectF(screen->availableGeometry()) });
        return screens;
    };
    desktop.follows = []() { return QGuiApplication::applicationState() == Qt::ApplicationActive; };
    desktop.open = std::move(open);
    // Opens the folder and not the file itself: for /opt/app/bin/tool it opens /opt/app/bin.
    desktop.showFile = [](const QUrl& file) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file.toLocalFile()).absolutePath()));
    };
    desktop.host = std::move(host);
    desktop.watchActivation = [](QObject* context, std::function<void(bool)> changed) {
        auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        if (!application)
            return;
        // The connection lives as long as the context object, so deleting the context is how the
        // watch is ended.
        QObject::connect(application, &QGuiApplication::applicationStateChanged, context,
            [changed = std::move(changed)](Qt::ApplicationState state) { changed(state == Qt::ApplicationActive); });
    };
    desktop.programFile = QUrl::fromLocalFile(QCoreApplication::applicationFilePath());
    return desktop;
}

GuideController::GuideController(GuidedPermission permission, PermissionGuideStyle style, GuideDesktop desktop)
    : m_permission(std::move(permission))
    , m_style(std::move(style))
    , m_desktop(std::move(desktop))
    , m_model(std::make_shared<GuideModel>())
    , m_context(std::make_unique<QObject>())
{
    // Must come first, as the race and the four timers below are made from this clock.
    if (!m_desktop.clock)
        m_desktop.clock = ShellClock::system();
    m_race = std::make_unique<ProbeRace>(m_permission.probe, m_desktop.clock, probeTimeout);
    m_frameTimer = m_desktop.clock->makeTimer();
    // Re-armed before the tick runs, so that the tick has the last word: finish() can stop the
    // timer and setFrameTimer() can change its pace. The other way round, a finished guide would
    // start ticking again.
    m_frameTimer->fired = [this]() {
        m_frameTimer->start(m_fastCadence ? fastInterval : slowInterval);
        frameTick();
    };
    m_probeTimer = m_desktop.clock->makeTimer();
    m_probeTimer->fired = [this]() {
        m_probeTimer->start(probeInterval);
        runProbe();
    };
    m_finishWork = m_desktop.clock->makeTimer();
    m_finishWork->fired = [this]() { finish(true); };
    m_fadeOut = m_desktop.clock->makeTimer();
    // Say hide() sets both numbers to 2. A show() before the timer fires raises the generation to
    // 3, the two differ, and the panel stays.
    m_fadeOut->fired = [this]() {
        // A show since this fade began keeps the panel on screen.
        if (m_panel && m_fadeGeneration == m_fadeTarget)
            m_panel->hide();
    };
    m_lastTick = m_desktop.clock->now();
    m_startedAt = m_lastTick;
}

// The timers' callbacks and the activation watch capture this, so they go before the panel they
// work on. Destruction does not call onFinish; a caller who wants the report uses close() first.
GuideController::~GuideController()
{
    m_race.reset();
    m_frameTimer.reset();
    m_probeTimer.reset();
    m_finishWork.reset();
    m_fadeOut.reset();
    m_context.reset();
    m_panel.reset();
}

// Null until the guide first needs a panel. The controller keeps ownership.
GuidePanel* GuideController::panel() const
{
    return m_panel.get();
}

// The view is a child of the panel, so the pointer is good only while the panel lives.
PermissionGuideView* GuideController::view() const
{
    return m_view;
}

bool GuideController::hasFrameTimer() const
{
    return m_frameTimer->isActive();
}

void GuideController::start(bool opensSettings)
{
    // A second start during a run only opens the settings if asked; the time limits keep counting
    // from the first.
    if (m_active) {
        if (opensSettings)
            openSettings();
        return;
    }
    // Set before the calls below, since setFrameTimer() and runProbe() do nothing while inactive.
    m_active = true;
    m_startedAt = m_desktop.clock->now();
    m_model->setPhase(GuideModel::Phase::guiding);
    m_model->setStatus(std::nullopt);
    m_model->setShowsRestartHint(false);
    m_model->setStepIndex(0);
    // finish() deletes the context, so a guide started again needs a new one.
    if (!m_context)
        m_context = std::make_unique<QObject>();
    if (m_desktop.watchActivation) {
        m_desktop.watchActivation(m_context.get(), [this](bool active) {
            // Another application in front, or this one back: look again at
            // once; coming back also checks the permission.
            setFrameTimer(true);
            if (active)
                runProbe();
        });
    }
    if (opensSettings)
        openSettings();
    setFrameTimer(false);
    // Armed before the first probe, because runProbe() can end the guide and finish() must find
    // this timer to stop.
    m_probeTimer->start(probeInterval);
    runProbe();
}

// Closing during the celebration still reports the permission as granted.
void GuideController::close()
{
    finish(m_model->phase() == GuideModel::Phase::granted);
}

void GuideController::openSettings()
{
    if (!m_desktop.open)
        return;
    // The fallback is tried only when the first address is refused, and its own result is ignored.
    if (!m_desktop.open(m_permission.settingsURL))
        m_desktop.open(m_permission.fallbackURL);
}

void GuideController::finish(bool granted)
{
    // The first ending wins: closing the panel while the linger timer is pending gives one report,
    // not two.
    if (!m_active)
        return;
    m_active = false;
    m_finishWork->stop();
    m_probeTimer->stop();
    m_frameTimer->stop();
    m_race->cancel();
    // The cancelled probe may bring no answer, and a flag left set would make runProbe() return at
    // once in the next run.
    m_probing = false;
    // Drops the activation watch.
    m_context.reset();
    // Faded out over 0.18 s and then ordered out, as any hide.
    hide(true);
    if (onFinish) {
        // The callback may destroy this controller and with it onFinish, so a copy is called and
        // no member is touched afterwards.
        const std::function<void(bool)> report = onFinish;
        report(granted);
    }
}

void GuideController::setFrameTimer(bool fast)
{
    if (!m_active)
        return;
    // Ticks ask for the same pace again and again; returning here keeps the running countdown and
    // the count of quiet ticks.
    if (m_frameTimer->isActive() && m_fastCadence == fast)
        return;
    m_fastCadence = fast;
    m_quietTicks = 0;
    // The next step of the spring then covers the time since this change, not a long pause before
    // it.
    m_lastTick = m_desktop.clock->now();
    m_frameTimer->start(fast ? fastInterval : slowInterval);
}

void GuideController::runProbe()
{
    if (!m_active || m_probing || m_model->phase() != GuideModel::Phase::guiding)
        return;
    const double elapsed = m_desktop.clock->now() - m_startedAt;
    // Two limits: one for the whole run, and one that applies only while no window has been found.
    if (elapsed > overallLimit || (elapsed > unseenLimit && !m_everSeen)) {
        finish(false);
        return;
    }
    if (m_permission.requiresRestart && !m_model->showsRestartHint() && elapsed > restartHintAfter) {
        m_model->setShowsRestartHint(true);
        // The hint can change the view's height, so it is measured again, and fast ticks move the
        // panel to its new frame.
        m_heightCache.clear();
        m_quietTicks = 0;
        setFrameTimer(true);
    }
    // Set before the call, so that an answer arriving inside check() is not overwritten and left
    // as a probe that never ends.
    m_probing = true;
    m_race->check([this](PermissionStatus status) { applyProbeResult(status); });
}

void GuideController::applyProbeResult(PermissionStatus status)
{
    // Cleared even when the answer is then ignored, or no later probe could start.
    m_probing = false;
    if (!m_active || m_model->phase() != GuideModel::Phase::guiding)
        return;
    if (status == PermissionStatus::granted && !m_everShown) {
        // Granted before anything showed: end unseen and unannounced.
        m_model->setStatus(status);
        finish(true);
        return;
    }
    // The status starts out empty, so the first answer counts as a change whatever it is.
    if (m_model->status() != status) {
        m_model->setStatus(status);
        m_heightCache.clear();
        m_quietTicks = 0;
        setFrameTimer(true);
    }
    if (status == PermissionStatus::granted)
        celebrate();
}

// The granted phase stops further probes and the time limits with them, while frame ticks keep the
// panel beside its window until the linger timer calls finish(true).
void GuideController::celebrate()
{
    m_model->setPhase(GuideModel::Phase::granted);
    m_heightCache.clear();
    m_quietTicks = 0;
    setFrameTimer(true);
    const QString text = m_permission.copy.doneTitle + QStringLiteral(". ") + m_permission.copy.doneBody;
    if (m_desktop.announce) {
        m_desktop.announce(m_panel.get(), text);
    } else if (m_panel) {
        // The description is set before the alert, so that a screen reader asking for it finds the
        // new text.
        m_panel->setAccessibleDescription(text);
        QAccessibleEvent alert(m_panel.get(), QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
    m_finishWork->start(grantedLinger);
}

// One look at the window: a hidden panel waits for it to hold still and is then shown, a visible
// one is moved a step towards it, and one whose window is missing is hidden after a grace period.
void GuideController::frameTick()
{
    if (!m_active)
        return;
    const double now = m_desktop.clock->now();
    const double dt = now - m_lastTick;
    m_lastTick = now;

    // The window that asked has closed: the guide has nobody to stand
    // beside any more.
    if (m_followed != 0 && m_model->phase() == GuideModel::Phase::guiding && m_desktop.isOpen
        && !m_desktop.isOpen(m_followed)) {
        finish(false);
        return;
    }

    std::optional<GuideWindow> found;
    // With the application in the background nothing is looked for, so the panel goes the same way
    // as when the window is missing.
    if (m_desktop.follows && m_desktop.follows() && m_desktop.findWindow)
        found = m_desktop.findWindow(m_panel.get());

    if (found) {
        m_missingSince.reset();
        m_everSeen = true;
        m_followed = found->number;
        const bool same = m_lastSeen && *m_lastSeen == *found;
        m_lastSeen = found;
        if (!m_shown) {
            // A window being dragged differs at each tick, which keeps setting this to now; the
            // wait below passes only once it has rested for holdStill.
            if (!same || !m_stableSince)
                m_stableSince = now;
            setFrameTimer(true);
            if (now - *m_stableSince < holdStill)
                return;
            if (!m_everShown && m_model->status() == PermissionStatus::granted)
                return;
            show(*found);
            return;
        }
        const QRectF target = targetFrame(found->frame);
        const bool reduces = m_desktop.reducesMotion ? m_desktop.reducesMotion()
                                                     : !ViewEnvironment::of(m_panel.get()).displayPreferences.allowsMotion();
        if (reduces) {
            m_spring.value = target;
            m_spring.velocity = { 0, 0, 0, 0 };
        } else {
            // The step is capped at a thirtieth of a second: after a slow tick of, say, half a
            // second the spring moves by 0.033 s and does not leap.
            m_spring.step(target, std::min(dt, 1.0 / 30));
        }
        placePanel(m_spring.value);
        if (same && m_spring.isSettled(target)) {
            ++m_quietTicks;
            // With a limit of 3, quiet ticks 1 to 3 stay fast and the fourth slows the timer.
            if (m_quietTicks <= quietTicksBeforeSlow)
                return;
            setFrameTimer(false);
            return;
        }
        m_quietTicks = 0;
        setFrameTimer(true);
        return;
    }

    // A window that comes back must hold still afresh before a hidden panel is shown.
    m_stableSince.reset();
    m_lastSeen.reset();
    if (m_shown) {
        if (!m_missingSince)
            m_missingSince = now;
        // A short absence leaves the panel where it is, so that it does not flicker.
        if (now - *m_missingSince >= missingHide)
            hide(true);
    }
    setFrameTimer(m_shown);
}

void GuideController::show(const GuideWindow& window)
{
    // The panel must exist before the motion setting is read from its environment.
    ensurePanel();
    m_heightCache.clear();
    const QRectF target = targetFrame(window.frame);
    const bool reduces = m_desktop.reducesMotion ? m_desktop.reducesMotion()
                                                 : !ViewEnvironment::of(m_panel.get()).displayPreferences.allowsMotion();
    // The panel rises into place from 10 points lower (y points down).
    const QRectF from = reduces ? target : target.translated(0, riseOffset);
    // Only the starting place is set here. The spring rests at it, and the following ticks carry
    // the panel up to the target.
    m_spring.value = from;
    m_spring.velocity = { 0, 0, 0, 0 };
    placePanel(from);
    m_shown = true;
    m_everShown = true;
    // Disarms a fade-out still pending from an earlier hide.
    ++m_fadeGeneration;
    m_panel->show();
    m_panel->raise();
    fadeTo(m_panel.get(), 1, reduces ? 150 : 220);
}

void GuideController::hide(bool fades)
{
    if (!m_panel || !m_shown)
        return;
    m_shown = false;
    m_stableSince.reset();
    m_missingSince.reset();
    // Ties this fade-out to the present generation; the timer hides the panel only if no show()
    // has come since.
    m_fadeTarget = ++m_fadeGeneration;
    if (fades) {
        fadeTo(m_panel.get(), 0, 180);
        // In seconds, and equal to the 180 milliseconds of the fade; if it were shorter, the panel
        // would vanish half faded.
        m_fadeOut->start(0.18);
    } else {
        m_panel->setWindowOpacity(0);
        m_panel->hide();
    }
}

// A frame at x 10.4 and 200.2 wide ends at 210.6, so the panel covers 10 to 211, a width of 201.
void GuideController::placePanel(const QRectF& frame)
{
    // Outward to whole points.
    const QRect whole = frame.toAlignedRect();
    if (m_panel && m_panel->geometry() != whole)
        m_panel->setGeometry(whole);
}

QRectF GuideController::targetFrame(const QRectF& window)
{
    const std::vector<GuidePlacement::Screen> screens
        = m_desktop.screens ? m_desktop.screens() : std::vector<GuidePlacement::Screen> {};
    // The placement picks the width and asks for the height that goes with it, so the height is
    // measured on demand.
    return GuidePlacement::frame(window, screens, [this](double width) { return panelHeight(width); });
}

double GuideController::panelHeight(double width)
{
    const long key = std::lround(width);
    if (const auto cached = m_heightCache.find(key); cached != m_heightCache.end())
        return cached->second;
    ensurePanel();
    // Measured at the width rounded down, 300 for 300.6, so that wrapped text is not measured at
    // more room than it gets.
    double height = m_view ? m_view->heightForWidth(int(std::floor(width))) : 120;
    // QWidget gives -1 when a widget has no height for a width; 120 stands in for it.
    if (height <= 0)
        height = 120;
    height = std::ceil(height);
    // Kept until the text may have changed: a new status, the restart hint, the celebration and
    // each show clear the cache.
    m_heightCache[key] = height;
    return height;
}

void GuideController::ensurePanel()
{
    if (m_panel)
        return;
    m_panel = std::make_unique<GuidePanel>(m_style.cornerRadius);
    // The view's actions come back through the event loop: a finish report
    // may let the client drop this controller, with the panel and the button
    // that was pressed.
    QObject* guard = m_panel.get();
    PermissionGuideView::Actions actions;
    actions.close = [this, guard]() {
        // The panel is the receiver, so if it is destroyed before the event loop gets here, Qt
        // drops the call.
        QMetaObject::invokeMethod(guard, [this]() { close(); }, Qt::QueuedConnection);
    };
    actions.openPane = [this]() { openSettings(); };
    actions.showInFinder = [this]() {
        if (m_desktop.showFile)
            m_desktop.showFile(m_desktop.programFile);
    };
    // The panel owns the view as its parent; m_view only points to it.
    m_view = new PermissionGuideView(m_model, m_permission, m_style, m_desktop.programFile, std::move(actions),
        m_desktop.clock, std::nullopt, m_panel.get());
    m_panel->setView(m_view);
    m_panel->setAccessibleName(m_permission.copy.panelLabel);
    m_panel->setWindowTitle(m_permission.copy.panelLabel);
    // Comes last, so the host receives a panel that already has its view, name and title.
    if (m_desktop.host)
        m_desktop.host(m_panel.get());
}

} // namespace stridelog
