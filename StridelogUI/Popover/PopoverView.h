#pragma once
// The popover's content: today's distance on the rolling drum with the
// comparison under it, the tape to the next landmark, the clicks and scroll
// rows with today's hours, the keys tile, the warnings and hints, the last
// seven days as a road, and a footer with the open, pause and more controls
// (Return opens the main window while no control has the keyboard focus,
// Ctrl+, the settings, Ctrl+Q quits).
//
// Built once and kept for the life of the tray. It draws the frame the
// presence gives: the live state while open, the frame frozen at the last
// close while shut. While shut it does not listen to the live state's
// publishes at all, so a closed popover costs nothing per publish; it still
// follows the units, locale and calendar. Routes go to the environment's
// router, pause and login-hint choices to the actions given here.
//
// Main thread.
#include "StridelogFeatures/Settings/PauseSchedule.h"
#include "StridelogUI/Foundation/ViewEnvironment.h"
#include "StridelogUI/Navigation/Router.h"
#include "StridelogUI/Popover/PopoverContent.h"
#include "StridelogUI/Popover/PopoverInstruments.h"
#include "StridelogUI/Popover/PopoverRows.h"

#include <QMetaObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QSpacerItem;
class QVBoxLayout;

namespace stridelog {

class LiveState;
class PopoverPresence;
class TextView;

class PopoverView final : public EnvironmentWidget, public PopoverEnvironmentHost {
public:
    struct Actions {
        std::function<void(PauseChoice)> onPause;
        std::function<void()> onResume;
        std::function<bool()> showsLoginHint;
        std::function<void()> onLoginHint;

        // Nothing happens; no login hint.
        static Actions none();
    };

    enum class Shortcut { open, settings, quit };

    // `live` and `presence` must outlive the view.
    PopoverView(LiveState& live, PopoverPresence& presence, Actions actions, AnimationClock clock = {},
        QWidget* parent = nullptr);
    ~PopoverView() override;

    const PopoverEnvironment& popoverEnvironment() const override { return popoverEnvironment_; }

    // What the view shows now.
    const PopoverContent& content() const { return content_; }
    // Builds the content again from the presence's frame and applies it.
    void refresh();
    // How many times the content was built (what a publish costs).
    int64_t builds() const { return builds_; }

    // The key equivalent's action of each shortcut.
    QAction* shortcutAction(Shortcut shortcut) const;
    // The route each shortcut sends.
    static Route route(Shortcut shortcut);
    // The help page's route, built once.
    static const Route& helpRoute();

    DrumCounterView* drumCounter() const { return drum_; }
    // The old look fading out over the new one after a pause or a resume
    // (ease-out, 0.2 s); its opacity now, or none when no fade runs.
    std::optional<double> pauseFadeOpacity() const;
    LandmarkTapeView* tape() const { return tape_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void environmentChanged() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void followLive(bool open);
    void apply(const PopoverContent& content, bool force);
    void buildFooter();
    // The Tab order as the sections are read, top to bottom.
    void followReadingOrder();
    // Gives the keyboard to the first stop after `section`.
    void focusAfter(QWidget* section);
    void buildChallengeStrip();
    void showChallengeStrip();
    void sendRoute(const Route& route);
    QWidget* fixRow(const PopoverContent::FixRow& row);

    LiveState& live_;
    PopoverPresence& presence_;
    AnimationClock clock_;
    QWidget* fade_ = nullptr;
    Actions actions_;
    PopoverContent content_;
    PopoverEnvironment popoverEnvironment_;
    bool applied_ = false;
    // A footer rebuild waits for the event loop.
    bool footerQueued_ = false;
    int64_t builds_ = 0;
    std::vector<QMetaObject::Connection> liveConnections_;

    QVBoxLayout* contentLayout_ = nullptr;
    QWidget* header_ = nullptr;
    QWidget* banner_ = nullptr;
    QWidget* bannerTitle_ = nullptr;
    QWidget* comparisonLine_ = nullptr;
    TextView* bannerDetail_ = nullptr;
    QWidget* bannerButtonHolder_ = nullptr;
    QWidget* drumHolder_ = nullptr;
    DrumCounterView* drum_ = nullptr;
    QWidget* comparison_ = nullptr;
    QWidget* firstRunHolder_ = nullptr;
    TextView* firstRunText_ = nullptr;
    QWidget* tapeHolder_ = nullptr;
    LandmarkTapeView* tape_ = nullptr;
    QWidget* challengeHolder_ = nullptr;
    // Between the strip and the input rows: minus what the strip reaches
    // into the space below it, nothing while it is hidden.
    QSpacerItem* challengeReach_ = nullptr;
    QWidget* inputsHolder_ = nullptr;
    std::vector<PopoverInputRow*> rows_;
    QWidget* keysHolder_ = nullptr;
    QWidget* storeHolder_ = nullptr;
    QWidget* weekHolder_ = nullptr;
    QWidget* weekTitle_ = nullptr;
    WeekRoadView* road_ = nullptr;
    QWidget* footer_ = nullptr;
    std::vector<QAction*> shortcuts_;
    std::shared_ptr<ChallengesUIProvider> builtChallenges_;
    QPointer<QWidget> challengeStrip_;
    ChallengesUIProvider* observedChallenges_ = nullptr;
};

} // namespace stridelog
