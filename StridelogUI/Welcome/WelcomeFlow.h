#pragma once
// The state of one run of the welcome tour: its pages, the current page,
// that page's animation progress (0...1), the sound toggle and whether the
// tour was closed. It drives each page's progress with a ticker, tells the
// sound player about interactions and page changes, stores the sound toggle
// and runs the four actions the window hands it. A frozen flow (for still
// images) has no ticker, no player and no effect: it never starts a timer,
// plays, writes the store or runs an action.
//
// Main thread only. The flow keeps its ticker and store; it holds the sound
// player weakly (the window's session owns it), and the tick handler holds
// the flow weakly.
#include "StridelogUI/Welcome/WelcomeTimeline.h"

#include <QObject>

#include <functional>
#include <memory>

namespace stridelog {

class SettingsStore;

// The page animation's clock.
class WelcomeTicking {
public:
    virtual ~WelcomeTicking() = default;
    // Calls `onTick` on the main thread with the seconds since this call
    // (at once with 0); a start while ticking restarts the count.
    virtual void start(std::function<void(double)> onTick) = 0;
    // Harmless when not ticking.
    virtual void stop() = 0;
};

class WelcomeSoundPlaying {
public:
    virtual ~WelcomeSoundPlaying() = default;
    // The user pressed something: sound may play from now on.
    virtual void noteInteraction() = 0;
    // The page's clip, or only its chord under reduced motion.
    virtual void play(WelcomePage page, bool reduceMotion) = 0;
    // Fades out and stops whatever plays.
    virtual void stop() = 0;
    virtual void setSoundOn(bool on) = 0;
};

// What the window's buttons end in; each runs on the main thread.
struct WelcomeActions {
    std::function<void()> finish;
    std::function<void()> skip;
    std::function<void()> confirmKeyboardConsent;
    std::function<void()> declineKeyboardConsent;

    static WelcomeActions none();
};

class WelcomeFlow final : public QObject {
    Q_OBJECT
public:
    // A live flow: index 0, progress 0, the toggle read from the store.
    // Starts nothing.
    WelcomeFlow(bool keyboardAvailable, std::shared_ptr<SettingsStore> store, std::shared_ptr<WelcomeTicking> ticker,
        std::weak_ptr<WelcomeSoundPlaying> sound, WelcomeActions actions, QObject* parent = nullptr);
    // A frozen flow on `page` (the first page when the run lacks it) at
    // `progress` clamped to 0...1 (not a number: 0).
    WelcomeFlow(WelcomePage page, bool keyboardAvailable, bool soundOn, double progress, QObject* parent = nullptr);
    ~WelcomeFlow() override;

    const std::vector<WelcomePage>& pages() const { return pages_; }
    int index() const { return index_; }
    double progress() const { return progress_; }
    bool soundOn() const { return soundOn_; }
    bool isClosed() const { return closed_; }
    bool isFrozen() const { return frozen_; }

    WelcomePage currentPage() const { return pages_[size_t(index_)]; }
    bool hasKeyboardPages() const;
    int stepIndex() const { return WelcomePages::stepIndex(currentPage(), hasKeyboardPages()); }
    int stepCount() const { return WelcomePages::stepCount(hasKeyboardPages()); }
    bool isFirstPage() const { return index_ == 0; }

    void startPage(bool reduceMotion);
    void next(bool reduceMotion);
    void back(bool reduceMotion);
    void confirmKeyboardConsent(bool reduceMotion);
    void declineKeyboardConsent(bool reduceMotion);
    void skip();
    void finish();
    void close();
    void toggleSound();
    void noteInteraction();

Q_SIGNALS:
    void indexChanged();
    void progressChanged();
    void soundOnChanged();
    void closedChanged();

private:
    void go(int target, bool reduceMotion);
    void setProgress(double progress);
    std::shared_ptr<WelcomeSoundPlaying> player() const;
    void answerConsent(const std::function<void()>& action, bool reduceMotion);

    std::vector<WelcomePage> pages_;
    int index_ = 0;
    double progress_ = 0;
    bool soundOn_ = true;
    bool closed_ = false;
    bool frozen_ = false;
    std::shared_ptr<SettingsStore> store_;
    std::shared_ptr<WelcomeTicking> ticker_;
    std::weak_ptr<WelcomeSoundPlaying> sound_;
    WelcomeActions actions_;
};

} // namespace stridelog
