/*
 * Turns page requests and the sound switch into scheduled voices on the mixer, and runs the audio
 * output only while something needs it. A play request fades the current clip, passes the gate,
 * and is then scheduled at once or kept until the bank arrives from the thread pool. Fades, the
 * idle timer and the cue's timer all end in the same idle check, which suspends the output. A
 * generation counter marks older requests as outdated, and shutting down closes every later way to
 * sound.
 */
#include "Stridelog/Welcome/WelcomeSound.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <cmath>

namespace stridelog {

const QLoggingCategory& welcomeSoundLog()
{
    static const QLoggingCategory category("com.orvoworks.stridelog.welcome-sound");
    return category;
}

namespace {
constexpr double mixerRate = WelcomeCueSynth::sampleRate;

// Set while the application object is being destroyed, before it waits for
// the global thread pool: a cue-bank render still running there (seconds of
// work on a slow machine) then stops within a note instead of holding the
// quit until it is done.
std::atomic<bool>& rendersAbandoned()
{
    static std::atomic<bool> flag { false };
    return flag;
}

void abandonRenders()
{
    // Relaxed order is enough: the flag only says to stop and publishes no other data.
    rendersAbandoned().store(true, std::memory_order_relaxed);
}
} // namespace

// A stepped change of one level, 10 ms a step, on the main thread.
struct WelcomeSound::Ramp {
    QTimer* timer = new QTimer;
    ~Ramp()
    {
        // The destructor can run inside the timer's own timeout, when a finished fade clears its
        // slot, so the timer is disconnected now and deleted later.
        timer->stop();
        timer->disconnect();
        timer->deleteLater();
    }
};

WelcomeSound::WelcomeSound(bool soundOn, Options options, QObject* parent)
    : QObject(parent)
    , gate_(options.probe)
    , soundOn_(soundOn)
    , outputFactory_(std::move(options.output))
    , clock_(std::move(options.clock))
{
    // Once per application object: its post routines run when it ends.
    qRemovePostRoutine(abandonRenders);
    qAddPostRoutine(abandonRenders);
    // The flag outlives an application object, so one that ended earlier in this process would
    // have left it set.
    rendersAbandoned().store(false, std::memory_order_relaxed);
    std::function<WelcomeCueBank()> render = options.renderBank;
    if (!render)
        render = [] { return WelcomeCueBank(WelcomeCueSynth::sampleRate, &rendersAbandoned()); };
    QPointer<WelcomeSound> self(this);
    QThreadPool::globalInstance()->start([self, render] {
        auto bank = std::make_shared<const WelcomeCueBank>(render());
        // The application is ending: there is no one left to hand it to.
        if (rendersAbandoned().load(std::memory_order_relaxed))
            return;
        // The bank is posted to the application object because this one may be gone by then; the
        // guarded pointer is tested on the main thread, where this object lives.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, bank] {
                if (self)
                    self->takeBank(*bank);
            },
            Qt::QueuedConnection);
    });
    // The first reading of a sound server can take a moment; do it now, away
    // from the main thread, so the one the first play asks for is quick.
    if (std::shared_ptr<OutputDeviceProbing> probe = options.probe)
        QThreadPool::globalInstance()->start([probe] { probe->currentState(); });
}

WelcomeSound::~WelcomeSound()
{
    shutdown();
}

double WelcomeSound::now() const
{
    if (clock_)
        return clock_();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool WelcomeSound::isFading(int voice) const
{
    // The range check comes first because callers may pass -1, the value for no active voice.
    return voice >= 0 && voice < WelcomeMixer::pageVoices && fades_[voice];
}

void WelcomeSound::noteInteraction()
{
    hasInteracted_ = true;
}

WelcomeMixer::Samples WelcomeSound::clipFor(WelcomePage page, bool reduceMotion) const
{
    if (!clips_)
        return nullptr;
    const std::map<WelcomePage, WelcomeMixer::Samples>& from = reduceMotion ? clips_->chords : clips_->pages;
    const auto found = from.find(page);
    return found == from.end() ? nullptr : found->second;
}

void WelcomeSound::play(WelcomePage page, bool reduceMotion)
{
    const int generation = ++generation_;
    // The fade comes before the gate, so a request that is not allowed to sound still silences the
    // previous page.
    fadeOutActive();
    if (shutDown_ || !gate_.allowsSound(soundOn_, hasInteracted_))
        return;
    const double start = now() + WelcomeSoundLevel::startLead;
    if (clips_) {
        schedule(clipFor(page, reduceMotion), start);
        return;
    }
    // A newer request overwrites the waiting one. The start time stays that of the request, so
    // waiting for the bank counts as lateness.
    pending_ = PendingPlay { generation, page, reduceMotion, start };
}

void WelcomeSound::takeBank(const WelcomeCueBank& bank)
{
    // The first bank wins; a later one, or one that arrives after shutdown, is ignored.
    if (shutDown_ || clips_)
        return;
    Clips clips;
    const auto share = [](const std::vector<float>* samples) -> WelcomeMixer::Samples {
        if (!samples || samples->empty())
            return nullptr;
        // The samples are copied into shared storage, so a playing voice can hold its clip after
        // the bank is gone. Missing and empty clips are not stored, and a lookup for them gives
        // null.
        return std::make_shared<const std::vector<float>>(*samples);
    };
    for (WelcomePage page : allCases<WelcomePage>()) {
        if (WelcomeMixer::Samples clip = share(bank.samples(page, false)))
            clips.pages.emplace(page, std::move(clip));
        if (WelcomeMixer::Samples chord = share(bank.samples(page, true)))
            clips.chords.emplace(page, std::move(chord));
    }
    clips.soundOn = share(bank.soundOnSamples());
    // The clips must be in place before the waiting play and cue below, since both read them.
    clips_ = std::move(clips);
    if (pending_) {
        const PendingPlay play = *pending_;
        pending_.reset();
        // A play or stop made since the request has raised the generation, and the waiting clip is
        // then dropped.
        if (play.generation == generation_)
            schedule(clipFor(play.page, play.reduceMotion), play.start);
    }
    if (soundOnCueWaiting_) {
        soundOnCueWaiting_ = false;
        playSoundOnCue();
    }
    Q_EMIT clipsLoaded();
}

void WelcomeSound::schedule(WelcomeMixer::Samples clip, double start)
{
    if (!clip || !ensureOutput())
        return;
    const double current = now();
    const double lateness = start < current ? current - start : 0;
    // A start at 10.00 s reached at 10.25 s gives a lateness of 0.25 s; the result is the first
    // frame to play, or nothing when the clip should not play.
    const std::optional<int64_t> skip = WelcomeCueBank::startFrame(lateness, mixerRate, int64_t(clip->size()));
    if (!skip) {
        // Getting the output may have resumed it, so it is suspended again if nothing else sounds.
        pauseIfIdle();
        return;
    }
    if (*skip > 0)
        start = current;
    idlePause_.reset();
    // The page voices alternate, beginning with 0 because the last voice starts as 1. The new clip
    // therefore starts on one while the previous one fades on the other.
    lastVoice_ = (lastVoice_ + 1) % WelcomeMixer::pageVoices;
    const int voice = lastVoice_;
    // After quick page changes this voice may still be fading. Its ramp must go first, or its end
    // would stop the new clip.
    fades_[voice].reset();
    mixer_.stop(voice);
    mixer_.setVolume(voice, 1.0f);
    const double lead = std::max(0.0, start - current);
    // The wall-clock lead becomes mixer frames: 30 ms is 1440 frames after the mixer's current
    // clock.
    mixer_.schedule(voice, clip, *skip, mixer_.clock() + int64_t(std::llround(lead * mixerRate)));
    if (output_ && output_->isRunning()) {
        activeVoice_ = voice;
        // Covers the rest of the clip, the lead and a 0.2 s margin: a full clip of 48000 frames
        // with a 30 ms lead gives about 1.23 s.
        const double seconds = double(int64_t(clip->size()) - *skip) / mixerRate + lead + 0.2;
        idlePause_ = std::make_unique<QTimer>();
        idlePause_->setSingleShot(true);
        idlePause_->setTimerType(Qt::PreciseTimer);
        // The mixer does not announce a clip's end, so this timer does. The fade it starts is
        // inaudible by then, but it clears the active voice and leads to the idle check.
        connect(idlePause_.get(), &QTimer::timeout, this, [this, voice] {
            if (activeVoice_ == voice)
                fadeOutActive();
        });
        idlePause_->start(int(std::ceil(seconds * 1000)));
    } else {
        fades_[voice].reset();
        mixer_.stop(voice);
    }
}

// The first change comes one interval after the call, and the last step sets the target itself,
// free of rounding. From 1 to 0 in 6 steps the levels are 5/6, 4/6, 3/6, 2/6, 1/6 and 0, over 60
// ms.
std::unique_ptr<WelcomeSound::Ramp> WelcomeSound::ramp(
    int steps, float from, float to, std::function<void(float)> set, std::function<void()> done)
{
    auto ramp = std::make_unique<Ramp>();
    ramp->timer->setTimerType(Qt::PreciseTimer);
    ramp->timer->setInterval(10);
    auto step = std::make_shared<int>(0);
    const int count = std::max(1, steps);
    QObject::connect(ramp->timer, &QTimer::timeout, this, [timer = ramp->timer, step, count, from, to, set, done] {
        ++*step;
        if (*step < count) {
            set(from + float(*step) * (to - from) / float(count));
            return;
        }
        // The timer stops before the callback, which may destroy the ramp that owns it.
        timer->stop();
        set(to);
        if (done)
            done();
    });
    ramp->timer->start();
    return ramp;
}

void WelcomeSound::fadeOutActive()
{
    if (activeVoice_ < 0)
        return;
    const int voice = activeVoice_;
    // Cleared at once, so a second call during the fade does nothing and the voice no longer
    // counts as active.
    activeVoice_ = -1;
    fades_[voice].reset();
    QPointer<WelcomeSound> self(this);
    fades_[voice] = ramp(
        6, mixer_.volume(voice), 0.0f, [this, voice](float level) { mixer_.setVolume(voice, level); },
        [self, voice] {
            if (!self)
                return;
            // Leaves the finished ramp's timer to its own deferred delete.
            self->fades_[voice].reset();
            self->mixer_.stop(voice);
            // The fade's slot must be empty by now, because the idle check takes a filled slot for
            // sound still playing.
            self->pauseIfIdle();
        });
}

void WelcomeSound::pauseIfIdle()
{
    // The output stays on while a page voice is active, a fade runs or the cue still has samples.
    if (!output_ || !output_->isRunning() || activeVoice_ >= 0)
        return;
    for (const std::unique_ptr<Ramp>& fade : fades_) {
        if (fade)
            return;
    }
    if (mixer_.isPlaying(WelcomeMixer::cueVoice))
        return;
    output_->suspend();
}

// Tries the cheapest way first: an output already running, then resuming it, then building a new
// one. True means the output was running, resumed or started.
bool WelcomeSound::ensureOutput()
{
    if (shutDown_)
        return false;
    if (output_) {
        if (output_->isRunning() || output_->resume())
            return true;
    }
    // An output that cannot resume is discarded with its voices and ramps before it is replaced.
    teardownOutput();
    std::unique_ptr<WelcomeAudioOutput> output = outputFactory_ ? outputFactory_() : nullptr;
    if (!output)
        return false;
    // Set before the start, so the first frames pulled already have the right level.
    mixer_.setMaster(soundOn_ ? float(WelcomeSoundLevel::masterGain()) : 0.0f);
    QString error;
    if (!output->start(mixer_, error)) {
        qCInfo(welcomeSoundLog()).noquote() << "no output for the welcome sound:" << error;
        return false;
    }
    QPointer<WelcomeSound> self(this);
    output->onDeviceChange([self] {
        // Not inside the output's own notification.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self] {
                if (self)
                    self->teardownOutput();
            },
            Qt::QueuedConnection);
    });
    // Stored only after a successful start, so a failed one leaves no output and the next need
    // tries again.
    output_ = std::move(output);
    return true;
}

void WelcomeSound::teardownOutput()
{
    // The ramps go first, so none of them changes a level or calls back after the output is gone.
    // The mixer itself stays and keeps its clock.
    masterRamp_.reset();
    soundOnStop_.reset();
    for (std::unique_ptr<Ramp>& fade : fades_)
        fade.reset();
    if (output_)
        output_->stop();
    output_.reset();
    activeVoice_ = -1;
    for (int voice = 0; voice <= WelcomeMixer::cueVoice; ++voice)
        mixer_.stop(voice);
}

void WelcomeSound::setSoundOn(bool on)
{
    soundOn_ = on;
    if (on && !output_) {
        // The choice is already stored above, so a refusal here only means that no output is built
        // yet.
        if (!gate_.allowsSound(true, hasInteracted_) || !ensureOutput())
            return;
        // A new output starts at the full level; zero lets the ramp below raise it from silence.
        mixer_.setMaster(0.0f);
    }
    if (!output_)
        return;
    // 15 steps of 10 ms take 150 ms, starting from the present level, so a quick toggle continues
    // without a jump.
    masterRamp_ = ramp(15, mixer_.master(), on ? float(WelcomeSoundLevel::masterGain()) : 0.0f,
        [this](float level) { mixer_.setMaster(level); }, nullptr);
    if (on) {
        startSoundOnCue();
    } else {
        // Outdates a page still waiting for the bank, so it does not start once sound is off.
        ++generation_;
        fadeOutActive();
    }
}

void WelcomeSound::startSoundOnCue()
{
    QPointer<WelcomeSound> self(this);
    QTimer::singleShot(int(WelcomeSoundLevel::soundOnDelay * 1000), Qt::PreciseTimer, this, [self] {
        // Checked again after the delay, as the switch or the output device may have changed
        // meanwhile.
        if (!self || !self->soundOn_ || !self->hasInteracted_ || !self->gate_.allowsSound(true, true))
            return;
        if (!self->clips_) {
            self->soundOnCueWaiting_ = true;
            return;
        }
        self->playSoundOnCue();
    });
}

void WelcomeSound::playSoundOnCue()
{
    if (!clips_ || !clips_->soundOn || !soundOn_ || !ensureOutput())
        return;
    mixer_.stop(WelcomeMixer::cueVoice);
    // Scheduled at the current clock, the cue begins with the next frames rendered.
    mixer_.schedule(WelcomeMixer::cueVoice, clips_->soundOn, 0, mixer_.clock());
    if (!output_ || !output_->isRunning()) {
        mixer_.stop(WelcomeMixer::cueVoice);
        return;
    }
    // Replacing the timer cancels the one from an earlier cue, which would otherwise cut this one
    // short.
    soundOnStop_ = std::make_unique<QTimer>();
    soundOnStop_->setSingleShot(true);
    connect(soundOnStop_.get(), &QTimer::timeout, this, [this] {
        mixer_.stop(WelcomeMixer::cueVoice);
        pauseIfIdle();
    });
    // Ends the cue after 600 ms at the latest and then lets the output pause.
    soundOnStop_->start(600);
}

void WelcomeSound::stop()
{
    // The new generation also drops a play still waiting for its clips.
    ++generation_;
    fadeOutActive();
}

void WelcomeSound::shutdown()
{
    ++generation_;
    idlePause_.reset();
    teardownOutput();
    clips_.reset();
    pending_.reset();
    soundOnCueWaiting_ = false;
    // From here on, plays, a late bank and requests for an output return early. The destructor
    // calls this again, and by then there is nothing left to release.
    shutDown_ = true;
}

} // namespace stridelog
