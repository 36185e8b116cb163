// The provider seams: none in a fresh environment, the default keyboard
// actions do nothing, post() returns before send runs, the texts and their
// counted forms, and a challenges handle that knows only its own class.
#include "StridelogUI/Providers/InterfaceProviders.h"

#include "StridelogUI/Foundation/ViewEnvironment.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

// Checks the seams through which optional parts of the interface plug in: empty provider pointers,
// keyboard actions stored as replaceable functions, raw values of a placement, texts made of a key
// and a default, and a handle to a state object of unknown class. The asynchronous actions are
// either waited for with QCoro or left to the event loop, which the test then has to run itself.
TEST(InterfaceProviders, AFreshEnvironmentHasNone)
{
    const ViewEnvironment environment = ViewEnvironment::standard();
    EXPECT_FALSE(environment.challengesUI);
    EXPECT_FALSE(environment.keyboardUI);
    EXPECT_FALSE(environment.leaderboardUI);
    const std::vector<KeyboardEffect> effects
        = QCoro::waitFor(environment.keyboardActions.send(KeyboardEvent::userTurnsOff()));
    EXPECT_TRUE(effects.empty());
    EXPECT_FALSE(QCoro::waitFor(environment.keyboardActions.deleteCounts()));
    EXPECT_EQ(paneSymbol(environment.keyboardUI.get()), QStringLiteral("questionmark"));
    EXPECT_EQ(paneSymbol(environment.leaderboardUI.get()), QStringLiteral("questionmark"));
}

TEST(KeyboardActions, PostReturnsBeforeSendRuns)
{
    std::vector<KeyboardEvent> sent;
    KeyboardActions actions = KeyboardActions::none();
    // The coroutine takes the event by value, so its frame owns a copy after post() has returned.
    // It reaches the list through the lambda's capture, which means actions and sent must both
    // outlive the run.
    actions.send = [&sent](KeyboardEvent event) -> QCoro::Task<std::vector<KeyboardEffect>> {
        sent.push_back(event);
        co_return std::vector<KeyboardEffect> { KeyboardEffect::startTap };
    };
    actions.post(KeyboardEvent::userConfirmsConsent());
    EXPECT_TRUE(sent.empty());
    // Nothing is delivered until events are processed. The loop ends at the first delivery, and
    // its limit turns an event that does not arrive into a failed comparison instead of a hang.
    for (int round = 0; round < 10000 && sent.empty(); ++round)
        QCoreApplication::processEvents();
    EXPECT_EQ(sent, (std::vector<KeyboardEvent> { KeyboardEvent::userConfirmsConsent() }));
}

struct PlacementCase {
    const char* name;
    const char* raw;
    // Empty for text that must be refused. Matching is case-sensitive, so "Onboarding" is refused
    // although "onboarding" is accepted.
    std::optional<ConsentContext::Placement> expected;
};

class ConsentPlacement : public testing::TestWithParam<PlacementCase> { };

TEST_P(ConsentPlacement, AcceptsExactlyTheTwoRawValues)
{
    const PlacementCase& c = GetParam();
    EXPECT_EQ(ConsentContext::placementFromRaw(QString::fromLatin1(c.raw)), c.expected);
    // The way back exists only for accepted values, and it must return the same spelling.
    if (c.expected) {
        EXPECT_EQ(ConsentContext::rawValue(*c.expected), QString::fromLatin1(c.raw));
    }
}

INSTANTIATE_TEST_SUITE_P(Raw, ConsentPlacement,
    testing::Values(PlacementCase { "Onboarding", "onboarding", ConsentContext::Placement::onboarding },
        PlacementCase { "SettingsSheet", "settingsSheet", ConsentContext::Placement::settingsSheet },
        PlacementCase { "WrongCase", "Onboarding", std::nullopt }, PlacementCase { "Empty", "", std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyboardString, CountedTextsTakeTheSingularAtOne)
{
    EXPECT_EQ(KeyboardString::keyPressesSpoken(1).copyText().defaultValue, QStringLiteral("1 key press"));
    EXPECT_EQ(KeyboardString::keyPressesSpoken(3).copyText().defaultValue, QStringLiteral("3 key presses"));
    EXPECT_EQ(KeyboardString::unit(1).copyText().defaultValue, QStringLiteral("key"));
    const CopyText since = KeyboardString::historySince(QStringLiteral("March 3")).copyText();
    EXPECT_EQ(since.key, QStringLiteral("history.keys.since"));
    EXPECT_EQ(since.defaultValue, QStringLiteral("Keyboard counting since March 3"));
    // Two keys share one English text.
    EXPECT_EQ(KeyboardString::of(KeyboardString::Case::historyOffTitle).copyText().defaultValue,
        KeyboardString::of(KeyboardString::Case::lifetimeOff).copyText().defaultValue);
    // The keys must stay apart although the English is equal; merging the two cases would break
    // this check.
    EXPECT_NE(KeyboardString::of(KeyboardString::Case::historyOffTitle).copyText().key,
        KeyboardString::of(KeyboardString::Case::lifetimeOff).copyText().key);
    EXPECT_EQ(copyText(ChallengesString::badgeCard).key, QStringLiteral("badges.share.card"));
    EXPECT_EQ(copyText(LeaderboardString::settingsTab).defaultValue, QStringLiteral("Leaderboard"));
}

// These classes have no Q_OBJECT, so their meta-object is that of QObject and cannot tell them
// apart.
class ChallengeState : public QObject { };
class OtherState : public QObject { };
class DerivedState : public ChallengeState { };

TEST(ChallengesHandle, KnowsOnlyItsOwnClass)
{
    ChallengesHandle handle(std::make_shared<ChallengeState>());
    EXPECT_NE(handle.state<ChallengeState>(), nullptr);
    handle.setBase(std::make_shared<OtherState>());
    EXPECT_EQ(handle.state<ChallengeState>(), nullptr);
    handle.setBase(std::make_shared<DerivedState>());
    // The match is on the exact class: a dynamic_cast would accept the derived object, the handle
    // must not.
    EXPECT_EQ(handle.state<ChallengeState>(), nullptr);
    handle.setBase(nullptr);
    EXPECT_EQ(handle.state<ChallengeState>(), nullptr);
}

} // namespace
