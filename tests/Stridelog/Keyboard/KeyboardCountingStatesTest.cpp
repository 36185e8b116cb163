// What the composition root keeps of keyboard counting as the user's steps
// move it through its states: the "keyboardCountingEnabled" setting follows
// on and requesting (a request still waiting for the permission already
// counts as turned on, so the next start asks again) and off, and leaves it
// alone in between; "keyboardCountingSince" is written when counting is first
// seen on and a date already there is kept. The root runs over a real SQLite
// file with a fake key source and permission.
#include "../RootLaunch.h"

#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogFeatures/Settings/SettingKeys.h"
#include "OdometerSampling/InMemory/FakeSources.h"
#include "TestSupport/Eventually.h"

#include <gtest/gtest.h>

namespace stridelog::keyboardstates {
namespace {

using Case = KeyboardPermissionState::Case;

// A date long before any run of the suite, so that a kept one cannot be
// mistaken for one the case wrote.
constexpr Instant kEarlierSince(800000000.0);

struct StepsCase {
    const char* name;
    bool granted; // the permission, as its preflight answers
    std::vector<KeyboardEvent> steps;
    bool enabledBefore;
    bool sinceBefore;
    Case state;
    bool enabledAfter;
    // none: no date; kEarlierSince: kept; any other: written by the case
    enum class Since { none, kept, written } since;
};

class KeyboardCountingStates : public ::testing::Test, protected test::RootLaunch {
protected:
    void start(const StepsCase& c)
    {
        keyboardAvailable = true;
        permission_ = std::make_shared<FakePermission>(c.granted, c.granted, false);
        changeInput = [permission = permission_](LaunchInput& input, const std::shared_ptr<const TimeSource>&) {
            input.keyboard = LaunchInput::Keyboard { std::make_shared<FakeKeySource>(), permission };
        };
        // Off at launch in every case: the steps turn it on.
        settings->set(false, SettingKeys::keyboardCountingEnabled);
        if (c.sinceBefore)
            settings->set(std::optional<Instant>(kEarlierSince), SettingKeys::keyboardCountingSince);
        environment_ = launch();
        ASSERT_TRUE(test::eventually([&] { return state() == Case::off; })) << "starts off";
        if (c.enabledBefore)
            settings->set(true, SettingKeys::keyboardCountingEnabled);
    }
    void TearDown() override
    {
        if (environment_)
            environment_->shutDown();
    }
    Case state() const
    {
        const std::optional<LiveSnapshot>& snapshot = environment_->live().snapshot();
        return snapshot ? snapshot->keyboard.kind() : Case::unavailable;
    }

    std::shared_ptr<FakePermission> permission_;
    std::unique_ptr<AppEnvironment> environment_;
};

class KeyboardCountingSteps : public KeyboardCountingStates, public ::testing::WithParamInterface<StepsCase> { };

TEST_P(KeyboardCountingSteps, SettingsFollowTheStateReached)
{
    const StepsCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(start(c));
    const Instant before = environment_->time()->now();
    for (const KeyboardEvent& step : c.steps)
        test::await(environment_->setKeyboardCounting(step));
    const Instant after = environment_->time()->now();

    EXPECT_TRUE(test::eventually([&] { return state() == c.state; })) << "state " << int(state());
    EXPECT_EQ(settings->value(SettingKeys::keyboardCountingEnabled), c.enabledAfter);
    const std::optional<Instant> since = settings->value(SettingKeys::keyboardCountingSince);
    switch (c.since) {
    case StepsCase::Since::none:
        EXPECT_FALSE(since.has_value());
        break;
    case StepsCase::Since::kept:
        ASSERT_TRUE(since.has_value());
        EXPECT_EQ(since->secondsSinceReference, kEarlierSince.secondsSinceReference);
        break;
    case StepsCase::Since::written:
        ASSERT_TRUE(since.has_value());
        EXPECT_GE(since->secondsSinceReference, before.secondsSinceReference);
        EXPECT_LE(since->secondsSinceReference, after.secondsSinceReference);
        break;
    }
}

using Since = StepsCase::Since;
const KeyboardEvent turnOn = KeyboardEvent::userTurnsOn(false);
const KeyboardEvent turnOnGranted = KeyboardEvent::userTurnsOn(true);
const KeyboardEvent agree = KeyboardEvent::userConfirmsConsent();
const KeyboardEvent decline = KeyboardEvent::userDeclinesConsent();

INSTANTIATE_TEST_SUITE_P(Steps, KeyboardCountingSteps,
    ::testing::Values(
        // Asked for consent: nothing is decided yet.
        StepsCase { "consentingLeavesTheSettingOff", false, { turnOn }, false, false, Case::consenting, false, Since::none },
        // Agreed, the permission not granted yet: the request waits, and
        // counting already counts as on; no date, nothing was counted.
        StepsCase { "requestingTurnsTheSettingOn", false, { turnOn, agree }, false, false, Case::requesting, true, Since::none },
        StepsCase { "requestingKeepsAnEarlierDateAsItIs", false, { turnOn, agree }, false, true, Case::requesting, true, Since::kept },
        StepsCase { "requestingWithTheSettingOnKeepsIt", false, { turnOn, agree }, true, false, Case::requesting, true, Since::none },
        // The permission granted meanwhile: counting starts and the date is
        // written once.
        StepsCase { "grantedOnReturnWritesTheDate", false, { turnOn, agree, KeyboardEvent::appActivated(true) }, false, false,
            Case::on, true, Since::written },
        StepsCase { "grantedAtOnceWritesTheDate", true, { turnOnGranted }, false, false, Case::on, true, Since::written },
        StepsCase { "onKeepsAnEarlierDate", true, { turnOnGranted }, false, true, Case::on, true, Since::kept },
        // Declined or turned off: the setting goes off, the date stays (only
        // an erase or a deletion of the key counts removes it).
        StepsCase { "declinedTurnsTheSettingOff", false, { turnOn, decline }, true, true, Case::off, false, Since::kept },
        StepsCase { "offAfterOnKeepsTheDate", true, { turnOnGranted, KeyboardEvent::userTurnsOff() }, false, false, Case::off,
            false, Since::written }),
    [](const ::testing::TestParamInfo<StepsCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace stridelog::keyboardstates
