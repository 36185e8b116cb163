// The welcome sound's scheduling on an output and a clock of the test's
// own: no sound device is needed.
#include "Stridelog/Welcome/WelcomeSound.h"
#include "Stridelog/Welcome/WelcomeTicker.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

// Kept apart from the output because the engine owns that object and may discard and rebuild it.
// The counters and the stored callback survive here, shared by successive outputs.
struct WelcomeFakeOutputState {
    int starts = 0;
    bool failStart = false;
    bool running = false;
    int suspends = 0;
    std::function<void()> deviceChanged;
};

class WelcomeFakeOutput final : public WelcomeAudioOutput {
public:
    explicit WelcomeFakeOutput(std::shared_ptr<WelcomeFakeOutputState> state)
        : state_(std::move(state))
    {
    }
    bool start(WelcomeMixer&, QString& error) override
    {
        // Counts attempts, failed ones included, so a retry after a failure shows as 2.
        ++state_->starts;
        if (state_->failStart) {
            error = QStringLiteral("no device here");
            return false;
        }
        state_->running = true;
        return true;
    }
    bool isRunning() const override { return state_->running; }
    void suspend() override
    {
        ++state_->suspends;
        state_->running = false;
    }
    bool resume() override
    {
        state_->running = true;
        return true;
    }
    void stop() override { state_->running = false; }
    // Keeps the engine's callback so that a test can play the part of the device and call it.
    void onDeviceChange(std::function<void()> changed) override { state_->deviceChanged = std::move(changed); }

private:
    std::shared_ptr<WelcomeFakeOutputState> state_;
};

class WelcomeFixedProbe final : public OutputDeviceProbing {
public:
    OutputDeviceState currentState() override { return state; }
    // Public and changeable, so a test can alter what the next probe reports. An empty first value
    // means that the muted state is unknown.
    OutputDeviceState state { false, 0.8f };
};

// A small bank (4.8 kHz samples, played as 48 kHz frames: clips ten times
// shorter) is enough for the scheduling.
WelcomeCueBank welcomeSmallBank()
{
    // Built on the first call and then copied out, so the many rigs do not each render a bank.
    static const WelcomeCueBank bank(4800);
    return bank;
}

// The clock captures this, so a rig must not be copied or moved. The sound is declared last and
// thus destroyed first, while the clock value, probe and output state it uses still exist.
struct WelcomeSoundRig {
    WelcomeSoundRig()
        : output(std::make_shared<WelcomeFakeOutputState>())
        , probe(std::make_shared<WelcomeFixedProbe>())
    {
        WelcomeSound::Options options;
        options.probe = probe;
        // Each call makes a new output on the same shared state, which lets the tests see a
        // rebuild as another start.
        options.output = [state = output] { return std::make_unique<WelcomeFakeOutput>(state); };
        options.clock = [this] { return now; };
        options.renderBank = [] { return welcomeSmallBank(); };
        sound = std::make_unique<WelcomeSound>(true, std::move(options));
    }
    bool waitForBank()
    {
        if (sound->clipsReady())
            return true;
        // The wait turns the event loop, through which the loaded clips arrive. Plays made before
        // this call therefore still find no bank.
        QSignalSpy loaded(sound.get(), &WelcomeSound::clipsLoaded);
        return loaded.wait(20000);
    }
    // The next `frames` of the mix.
    std::vector<float> pull(int64_t frames)
    {
        std::vector<float> out(static_cast<size_t>(frames), 0.0f);
        sound->mixer().render(out.data(), frames);
        return out;
    }
    std::shared_ptr<WelcomeFakeOutputState> output;
    std::shared_ptr<WelcomeFixedProbe> probe;
    double now = 100;
    std::unique_ptr<WelcomeSound> sound;
};

bool welcomeSilent(const std::vector<float>& samples)
{
    return std::all_of(samples.begin(), samples.end(), [](float s) { return s == 0; });
}

TEST(WelcomeSoundEngine, NothingBeforeAnInteractionOrOnAMutedDevice)
{
    WelcomeSoundRig rig;
    ASSERT_TRUE(rig.waitForBank());
    rig.sound->play(WelcomePage::trail, false);
    rig.sound->setSoundOn(true);
    EXPECT_EQ(rig.output->starts, 0);
    EXPECT_EQ(rig.sound->generation(), 1);
    // From here on the interaction condition is met, so the silence that follows is due to the
    // device state alone.
    rig.sound->noteInteraction();
    rig.probe->state = { true, 0.8f };
    rig.sound->play(WelcomePage::trail, false);
    EXPECT_EQ(rig.output->starts, 0);
    // An unknown muted state is treated like a muted one: nothing is started.
    rig.probe->state = { std::nullopt, 0.8f };
    rig.sound->play(WelcomePage::trail, false);
    EXPECT_EQ(rig.output->starts, 0);
}

TEST(WelcomeSoundEngine, AClipStartsThirtyMillisecondsAfterTheRequest)
{
    WelcomeSoundRig rig;
    ASSERT_TRUE(rig.waitForBank());
    rig.sound->noteInteraction();
    rig.sound->play(WelcomePage::trail, false);
    EXPECT_EQ(rig.output->starts, 1);
    EXPECT_EQ(rig.sound->activeVoice(), 0);
    // At 48,000 frames a second, 0.03 s is 1440 frames. The clip must be heard in the 4800 frames
    // after them.
    EXPECT_TRUE(welcomeSilent(rig.pull(1440))) << "30 ms of lead";
    EXPECT_FALSE(welcomeSilent(rig.pull(4800)));
    // The master level is −18 dB: no sample above it times the clip's peak.
    EXPECT_FLOAT_EQ(rig.sound->mixer().master(), float(WelcomeSoundLevel::masterGain()));
}

TEST(WelcomeSoundEngine, ANewPageFadesTheOldClipOnTheOtherVoice)
{
    WelcomeSoundRig rig;
    ASSERT_TRUE(rig.waitForBank());
    rig.sound->noteInteraction();
    rig.sound->play(WelcomePage::trail, false);
    rig.sound->play(WelcomePage::clicks, false);
    // Clips alternate between voices 0 and 1, so the new one can begin at full volume while the
    // old one is still fading.
    EXPECT_EQ(rig.sound->activeVoice(), 1);
    EXPECT_TRUE(rig.sound->isFading(0));
    EXPECT_EQ(rig.sound->mixer().volume(1), 1.0f);
    // Six steps of 10 ms, then the faded voice stops.
    QTRY_VERIFY_WITH_TIMEOUT(!rig.sound->isFading(0), 20000);
    EXPECT_FALSE(rig.sound->mixer().isPlaying(0));
    EXPECT_EQ(rig.sound->mixer().volume(0), 0.0f);
    // A third play takes the first voice again.
    rig.sound->play(WelcomePage::scroll, false);
    EXPECT_EQ(rig.sound->activeVoice(), 0);
}

TEST(WelcomeSoundEngine, PlaysBeforeTheBankAreLateOrDropped)
{
    WelcomeSoundRig rig;
    rig.sound->noteInteraction();
    // Two requests before the bank: only the later one counts.
    rig.sound->play(WelcomePage::trail, false);
    rig.sound->play(WelcomePage::hero, false);
    // The bank arrives after the whole hero clip would have played.
    rig.now += 60;
    ASSERT_TRUE(rig.waitForBank());
    EXPECT_EQ(rig.sound->activeVoice(), -1);
    EXPECT_EQ(rig.sound->lastVoice(), 1) << "nothing was scheduled";

    // A little late: the clip starts at once, cut by its lateness.
    WelcomeSoundRig late;
    late.sound->noteInteraction();
    late.sound->play(WelcomePage::choices, false);
    // The start was due 0.03 s after the request, so the bank comes 0.01 s too late. A fresh lead
    // would keep the first 1440 frames silent, and sound within the first 480 shows that none was
    // added.
    late.now += 0.03 + 0.01;
    ASSERT_TRUE(late.waitForBank());
    EXPECT_EQ(late.sound->activeVoice(), 0);
    EXPECT_FALSE(welcomeSilent(late.pull(480))) << "no lead: it is already late";
}

TEST(WelcomeSoundEngine, AnIdleOutputIsSuspendedAfterTheClip)
{
    WelcomeSoundRig rig;
    ASSERT_TRUE(rig.waitForBank());
    rig.sound->noteInteraction();
    rig.sound->play(WelcomePage::choices, false); // 0.28 s at this bank
    ASSERT_TRUE(rig.output->running);
    QTRY_VERIFY_WITH_TIMEOUT(!rig.output->running, 20000);
    EXPECT_EQ(rig.output->suspends, 1);
    // The next play resumes it.
    rig.sound->play(WelcomePage::hero, false);
    EXPECT_TRUE(rig.output->running);
    // Still one start: the output was suspended and resumed, not built again.
    EXPECT_EQ(rig.output->starts, 1);
}

TEST(WelcomeSoundEngine, SwitchingOffRampsTheMasterAndOnPlaysTheCue)
{
    WelcomeSoundRig rig;
    ASSERT_TRUE(rig.waitForBank());
    rig.sound->noteInteraction();
    rig.sound->play(WelcomePage::trail, false);
    rig.sound->setSoundOn(false);
    // Switching off fades the clip's voice as well as ramping the master level, and both proceed
    // while events are processed.
    EXPECT_TRUE(rig.sound->isFading(0));
    QTRY_COMPARE_WITH_TIMEOUT(rig.sound->mixer().master(), 0.0f, 20000);
    rig.sound->setSoundOn(true);
    QTRY_COMPARE_WITH_TIMEOUT(rig.sound->mixer().master(), float(WelcomeSoundLevel::masterGain()), 20000);
    // The cue has a voice of its own and follows the switch after a short pause, so it is waited
    // for.
    QTRY_VERIFY_WITH_TIMEOUT(rig.sound->mixer().isPlaying(WelcomeMixer::cueVoice), 20000);
    // Switching off within the pause plays no cue.
    WelcomeSoundRig quick;
    ASSERT_TRUE(quick.waitForBank());
    quick.sound->noteInteraction();
    quick.sound->play(WelcomePage::trail, false);
    quick.sound->setSoundOn(true);
    quick.sound->setSoundOn(false);
    // Something that must not happen cannot be waited for by a condition, so a fixed time passes
    // with events being processed.
    QTest::qWait(300);
    EXPECT_FALSE(quick.sound->mixer().isPlaying(WelcomeMixer::cueVoice));
}

// Collects messages of whatever category, so the handler is installed around the one play call and
// removed straight after it.
QStringList welcomeCapturedLines;
void welcomeCaptureLine(QtMsgType, const QMessageLogContext&, const QString& message)
{
    welcomeCapturedLines.append(message);
}

TEST(WelcomeSoundEngine, WithoutAnOutputItLogsAndStaysSilentThenTriesAgain)
{
    WelcomeSoundRig rig;
    ASSERT_TRUE(rig.waitForBank());
    rig.output->failStart = true;
    rig.sound->noteInteraction();
    welcomeCapturedLines.clear();
    QLoggingCategory::setFilterRules(QStringLiteral("com.orvoworks.stridelog.welcome-sound.info=true"));
    const QtMessageHandler previous = qInstallMessageHandler(welcomeCaptureLine);
    rig.sound->play(WelcomePage::trail, false);
    qInstallMessageHandler(previous);
    EXPECT_FALSE(rig.sound->hasOutput());
    ASSERT_EQ(welcomeCapturedLines.size(), 1);
    // The end of the line is the error text set by the fake's start, which shows that the output's
    // reason reaches the log.
    EXPECT_EQ(welcomeCapturedLines.first(), QStringLiteral("no output for the welcome sound: no device here"));
    rig.output->failStart = false;
    rig.sound->play(WelcomePage::clicks, false);
    // A failed start is not remembered as final: the next play makes a second attempt, which now
    // succeeds.
    EXPECT_EQ(rig.output->starts, 2);
    EXPECT_TRUE(rig.sound->hasOutput());
}

TEST(WelcomeSoundEngine, ADeviceChangeSilencesAtOnceAndTheNextPlayRebuilds)
{
    WelcomeSoundRig rig;
    ASSERT_TRUE(rig.waitForBank());
    rig.sound->noteInteraction();
    rig.sound->play(WelcomePage::trail, false);
    // Guards the call below, as invoking an empty std::function throws.
    ASSERT_TRUE(rig.output->deviceChanged);
    rig.output->deviceChanged();
    QTRY_VERIFY_WITH_TIMEOUT(!rig.sound->hasOutput(), 20000);
    EXPECT_FALSE(rig.sound->mixer().isPlaying(0));
    rig.sound->play(WelcomePage::clicks, false);
    // The old output is gone after the change, so this play has to start a new one, counted in the
    // same shared state.
    EXPECT_EQ(rig.output->starts, 2);
}

TEST(WelcomeSoundEngine, ReducedMotionPlaysOnlyTheChord)
{
    WelcomeSoundRig rig;
    ASSERT_TRUE(rig.waitForBank());
    rig.sound->noteInteraction();
    // The second argument asks for reduced motion. The choices page still has a chord to play,
    // while the consent page has none and leaves no voice active.
    rig.sound->play(WelcomePage::choices, true);
    EXPECT_EQ(rig.sound->activeVoice(), 0);
    rig.sound->play(WelcomePage::consent, true);
    EXPECT_EQ(rig.sound->activeVoice(), -1) << "a page without a chord plays nothing";
}

TEST(WelcomeTicker, StartsAtZeroAndCountsFromTheStart)
{
    WelcomeTicker ticker;
    std::vector<double> first;
    ticker.start([&](double elapsed) { first.push_back(elapsed); });
    // The first call comes from within start, before any event is processed, and reports exactly
    // zero.
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first.front(), 0.0);
    QTRY_VERIFY_WITH_TIMEOUT(first.size() >= 3, 20000);
    EXPECT_GT(first.back(), first[1]);
    std::vector<double> second;
    // Starting again while running replaces the callback and resets the elapsed time, so the
    // second list begins at zero as well.
    ticker.start([&](double elapsed) { second.push_back(elapsed); });
    const size_t firstCount = first.size();
    QTRY_VERIFY_WITH_TIMEOUT(second.size() >= 3, 20000);
    EXPECT_EQ(first.size(), firstCount) << "the old callback is never called again";
    EXPECT_EQ(second.front(), 0.0);
    ticker.stop();
    // Stopping a ticker that is already stopped is allowed and has no effect.
    ticker.stop();
    EXPECT_FALSE(ticker.isRunning());
}

} // namespace
