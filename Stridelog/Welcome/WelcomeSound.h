#pragma once
// The welcome window's sound engine. It renders the cue bank once per
// window off the main thread, and plays a page's clip (its chord under
// reduced motion) 30 ms after the request on one of two page voices while
// the previous clip fades out (6 steps of 10 ms), and the sound-on cue
// 0.16 s after sound is switched on. Nothing sounds before the user has
// pressed something, with the toggle off, or unless the output device is
// known audible (the gate asks the probe each time). A clip asked for
// before the bank is ready starts late, cut by its lateness, or not at all.
// The output is suspended whenever nothing sounds, torn down when the
// output device changes and built again at the next need; an output that
// cannot start is logged ("no output for the welcome sound: …") and the
// tour stays silent.
//
// Main thread; the bank's rendering and one warm-up reading of the probe
// run on the thread pool and hand their results back by value.
#include "Stridelog/Welcome/WelcomeAudioOutput.h"
#include "Stridelog/Welcome/WelcomeMixer.h"
#include "StridelogUI/Welcome/WelcomeCueBank.h"
#include "StridelogUI/Welcome/WelcomeFlow.h"
#include "StridelogUI/Welcome/WelcomeSoundGate.h"

#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace stridelog {

const QLoggingCategory& welcomeSoundLog();

// Seconds on a monotonic clock (the host time clips are scheduled against).
using WelcomeSoundClock = std::function<double()>;

class WelcomeSound final : public QObject, public WelcomeSoundPlaying {
    Q_OBJECT
public:
    struct Options {
        std::shared_ptr<OutputDeviceProbing> probe;
        WelcomeAudioOutputFactory output = makeSystemAudioOutput;
        // None: the process's monotonic clock.
        WelcomeSoundClock clock;
        // None: render the bank at 48 kHz on the thread pool.
        std::function<WelcomeCueBank()> renderBank;
    };

    WelcomeSound(bool soundOn, Options options, QObject* parent = nullptr);
    ~WelcomeSound() override;

    void noteInteraction() override;
    void play(WelcomePage page, bool reduceMotion) override;
    void stop() override;
    void setSoundOn(bool on) override;
    // Ends everything: the output goes, the clips are dropped.
    void shutdown();

    bool hasInteracted() const { return hasInteracted_; }
    bool soundOn() const { return soundOn_; }
    bool hasOutput() const { return bool(output_); }
    bool isOutputRunning() const { return output_ && output_->isRunning(); }
    bool clipsReady() const { return clips_.has_value(); }
    int generation() const { return generation_; }
    WelcomeMixer& mixer() { return mixer_; }
    // The page voice that holds the current clip; -1: none.
    int activeVoice() const { return activeVoice_; }
    int lastVoice() const { return lastVoice_; }
    bool isFading(int voice) const;

    // Hands over a rendered bank (the background rendering calls it).
    void takeBank(const WelcomeCueBank& bank);

Q_SIGNALS:
    void clipsLoaded();

private:
    struct Clips {
        std::map<WelcomePage, WelcomeMixer::Samples> pages;
        std::map<WelcomePage, WelcomeMixer::Samples> chords;
        WelcomeMixer::Samples soundOn;
    };
    struct Ramp;
    struct PendingPlay {
        int generation;
        WelcomePage page;
        bool reduceMotion;
        double start;
    };

    double now() const;
    WelcomeMixer::Samples clipFor(WelcomePage page, bool reduceMotion) const;
    void schedule(WelcomeMixer::Samples clip, double start);
    void fadeOutActive();
    void pauseIfIdle();
    bool ensureOutput();
    void teardownOutput();
    void startSoundOnCue();
    void playSoundOnCue();
    // Steps `set` from `from` to `to` in `steps` steps 10 ms apart, then
    // calls `done`; cancelled by deleting the returned ramp.
    std::unique_ptr<Ramp> ramp(int steps, float from, float to, std::function<void(float)> set,
        std::function<void()> done);

    WelcomeSoundGate gate_;
    bool soundOn_;
    bool hasInteracted_ = false;
    int generation_ = 0;
    int activeVoice_ = -1;
    int lastVoice_ = 1;
    WelcomeMixer mixer_;
    WelcomeAudioOutputFactory outputFactory_;
    WelcomeSoundClock clock_;
    std::unique_ptr<WelcomeAudioOutput> output_;
    std::unique_ptr<Ramp> fades_[WelcomeMixer::pageVoices];
    std::unique_ptr<Ramp> masterRamp_;
    std::unique_ptr<QTimer> idlePause_;
    std::unique_ptr<QTimer> soundOnStop_;
    std::optional<Clips> clips_;
    std::optional<PendingPlay> pending_;
    bool soundOnCueWaiting_ = false;
    bool shutDown_ = false;
};

} // namespace stridelog
