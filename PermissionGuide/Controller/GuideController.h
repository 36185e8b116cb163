#pragma once
// Runs one permission guide from start to end: opens the permission's
// settings address (through the opener the application gives it), floats
// the panel beside the application's window that asked and follows it while
// the application is active, checks the permission once a second (each
// check ends within 2 seconds), and once the permission is granted shows the
// granted state, announces it and ends 3 seconds later. It also ends when
// the user closes the panel (or presses Escape), when the window it
// followed closes, and when time runs out: 120 seconds without ever seeing
// the window, 900 seconds in all. `onFinish` runs once per start.
//
// Frame ticks come 4 times a second at rest and 60 while the panel waits to
// appear, moves or changes; every delay runs on the `ShellClock` seam.
// Main thread; only the probe runs off it (on the race's own thread).
#include "PermissionGuide/Finder/GuideWindowFinder.h"
#include "PermissionGuide/Model/GuideModel.h"
#include "PermissionGuide/Model/GuidedPermission.h"
#include "PermissionGuide/Model/PermissionGuideController.h"
#include "PermissionGuide/Placement/CriticalSpring.h"
#include "PermissionGuide/Placement/GuidePlacement.h"
#include "Platform/ShellClock.h"

#include <QPointer>
#include <QUrl>

#include <map>
#include <memory>
#include <optional>

class QObject;
class QWidget;

namespace stridelog {

class GuidePanel;
class PermissionGuideView;
class ProbeRace;

// What the controller needs of the application and the desktop; tests give
// their own.
struct GuideDesktop {
    std::shared_ptr<ShellClock> clock;
    // The window to stand beside, leaving out the panel; none: not on screen.
    std::function<std::optional<GuideWindow>(const QWidget* panel)> findWindow;
    // Whether a window found earlier is still open (shown or minimised).
    std::function<bool(std::uint64_t number)> isOpen;
    std::function<std::vector<GuidePlacement::Screen>()> screens;
    // Whether the guide follows now: the application is active.
    std::function<bool()> follows;
    std::function<bool()> reducesMotion;
    // Opens an address; false when it was refused.
    std::function<bool(const QUrl&)> open;
    // Shows the program's file in the file manager.
    std::function<void(const QUrl&)> showFile;
    // Gives the panel its view environment (appearance, contrast, motion).
    std::function<void(QWidget* panel)> host;
    // Tells assistive technologies; the default posts an alert on the panel.
    std::function<void(QWidget* panel, const QString& text)> announce;
    // Tells the controller when the application becomes active or not.
    std::function<void(QObject* context, std::function<void(bool active)>)> watchActivation;
    // The program's file, dragged from the tile.
    QUrl programFile;

    // The application's own windows, screens and activation; `open` and
    // `host` come from the application (its router and its environment).
    static GuideDesktop application(std::function<bool(const QUrl&)> open, std::function<void(QWidget*)> host);
};

class GuideController final : public PermissionGuideController {
public:
    GuideController(GuidedPermission permission, PermissionGuideStyle style, GuideDesktop desktop);
    ~GuideController() override;

    bool isActive() const override { return m_active; }
    void start(bool opensSettings) override;
    void close() override;

    const GuideModel& model() const { return *m_model; }
    GuidePanel* panel() const;
    PermissionGuideView* view() const;
    // The panel is faded in (or fading in).
    bool isShown() const { return m_shown; }
    bool isFastCadence() const { return m_fastCadence; }
    // A status check is waiting for its answer.
    bool isChecking() const { return m_probing; }
    bool hasFrameTimer() const;
    const CriticalSpring& spring() const { return m_spring; }
    const GuidedPermission& permission() const { return m_permission; }

    inline static constexpr double probeInterval = 1.0;
    inline static constexpr double probeTimeout = 2.0;
    inline static constexpr double fastInterval = 1.0 / 60;
    inline static constexpr double slowInterval = 0.25;
    inline static constexpr double holdStill = 0.2;
    inline static constexpr double missingHide = 0.12;
    inline static constexpr double grantedLinger = 3.0;
    inline static constexpr double restartHintAfter = 30;
    inline static constexpr double unseenLimit = 120;
    inline static constexpr double overallLimit = 900;
    inline static constexpr int quietTicksBeforeSlow = 30;
    inline static constexpr double riseOffset = 10;

private:
    void finish(bool granted);
    void setFrameTimer(bool fast);
    void runProbe();
    void applyProbeResult(PermissionStatus status);
    void celebrate();
    void frameTick();
    void show(const GuideWindow& window);
    void hide(bool fades);
    QRectF targetFrame(const QRectF& window);
    double panelHeight(double width);
    void ensurePanel();
    void openSettings();
    void placePanel(const QRectF& frame);
    void changed();

    GuidedPermission m_permission;
    PermissionGuideStyle m_style;
    GuideDesktop m_desktop;
    std::shared_ptr<GuideModel> m_model;
    std::unique_ptr<ProbeRace> m_race;
    std::unique_ptr<QObject> m_context;
    std::unique_ptr<GuidePanel> m_panel;
    PermissionGuideView* m_view = nullptr;
    std::map<long, double> m_heightCache;
    std::unique_ptr<ShellTimer> m_frameTimer;
    std::unique_ptr<ShellTimer> m_probeTimer;
    std::unique_ptr<ShellTimer> m_finishWork;
    std::unique_ptr<ShellTimer> m_fadeOut;
    bool m_active = false;
    bool m_fastCadence = false;
    bool m_frameRunning = false;
    double m_lastTick = 0;
    std::optional<GuideWindow> m_lastSeen;
    std::uint64_t m_followed = 0;
    std::optional<double> m_stableSince;
    std::optional<double> m_missingSince;
    CriticalSpring m_spring;
    bool m_shown = false;
    bool m_everShown = false;
    int m_fadeGeneration = 0;
    int m_fadeTarget = 0;
    int m_quietTicks = 0;
    bool m_probing = false;
    double m_startedAt = 0;
    bool m_everSeen = false;
};

} // namespace stridelog
