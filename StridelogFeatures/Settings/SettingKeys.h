#pragma once
// Every user setting and every small piece of remembered state, one typed key
// each; the entry's name in the settings file equals the key's name. Nothing
// outside this file spells a setting's name.
#include "ActivityModel/App/PauseState.h"
#include "ActivityModel/Coding/RawValue.h"
#include "ActivityModel/Formatting/Units.h"
#include "Platform/Instant.h"
#include "StridelogFeatures/Settings/MenuBarChoice.h"
#include "StridelogFeatures/Settings/SettingKey.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace stridelog {

// The names of the challenge and leaderboard settings, which those subsystems
// also use on their own.
enum class ChallengeSettingName {
    challengesEnabled,
    challengeNotifications,
    challengeNotificationsSent,
    challengePersonalGoal,
    leaderboardLastPostAt,
    leaderboardLastPosted,
    leaderboardPercentileOnCards,
    leaderboardMigratedNoteShown,
    leaderboardLeaving,
};

template <>
struct RawValues<ChallengeSettingName> {
    static constexpr std::array<std::pair<ChallengeSettingName, const char*>, 9> table { {
        { ChallengeSettingName::challengesEnabled, "challengesEnabled" },
        { ChallengeSettingName::challengeNotifications, "challengeNotifications" },
        { ChallengeSettingName::challengeNotificationsSent, "challengeNotificationsSent" },
        { ChallengeSettingName::challengePersonalGoal, "challengePersonalGoal" },
        { ChallengeSettingName::leaderboardLastPostAt, "leaderboardLastPostAt" },
        { ChallengeSettingName::leaderboardLastPosted, "leaderboardLastPosted" },
        { ChallengeSettingName::leaderboardPercentileOnCards, "leaderboardPercentileOnCards" },
        { ChallengeSettingName::leaderboardMigratedNoteShown, "leaderboardMigratedNoteShown" },
        { ChallengeSettingName::leaderboardLeaving, "leaderboardLeaving" },
    } };
};

// The built-in defaults the keys below use.
namespace SettingsDefaults {
inline constexpr bool menuBarShortNumbers = true;
inline constexpr bool launchAtLoginIntent = false;
inline constexpr bool keyboardCountingEnabled = false;
inline constexpr bool showInDock = false;
inline constexpr MenuBarChoice menuBarText = MenuBarChoice::distance;
inline constexpr bool challengesEnabled = true;
inline constexpr bool challengeNotifications = false;
inline constexpr bool leaderboardPercentileOnCards = false;
inline constexpr PauseState pause = PauseState::none();
} // namespace SettingsDefaults

namespace SettingKeys {

// Distance units; empty follows the locale (SettingsDefaults::resolvedUnits).
inline const SettingKey<std::optional<Units>> units { QStringLiteral("units"), std::nullopt };
// The figure shown beside the menu-bar glyph.
inline const SettingKey<MenuBarChoice> menuBarText { QStringLiteral("menuBarText"), SettingsDefaults::menuBarText };
// Short number form of the menu-bar figure.
inline const SettingKey<bool> menuBarShortNumbers { QStringLiteral("menuBarShortNumbers"),
    SettingsDefaults::menuBarShortNumbers };
// Whether the application shows a task-bar/dock entry besides its tray icon.
inline const SettingKey<bool> showInDock { QStringLiteral("showInDock"), SettingsDefaults::showInDock };
// The user wants the application opened at login.
inline const SettingKey<bool> launchAtLoginIntent { QStringLiteral("launchAtLoginIntent"),
    SettingsDefaults::launchAtLoginIntent };
// Key presses are counted.
inline const SettingKey<bool> keyboardCountingEnabled { QStringLiteral("keyboardCountingEnabled"),
    SettingsDefaults::keyboardCountingEnabled };
// The current pause, as JSON.
inline const SettingKey<PauseState> pause { QStringLiteral("pause"), SettingsDefaults::pause };
// The welcome flow was finished.
inline const SettingKey<bool> onboardingCompleted { QStringLiteral("onboardingCompleted"), false };
// The notice about a repaired store was shown.
inline const SettingKey<bool> corruptionNoticeShown { QStringLiteral("corruptionNoticeShown"), false };
// The check that the menu-bar item is visible was made.
inline const SettingKey<bool> menuBarHintShown { QStringLiteral("menuBarHintShown"), false };
// The welcome flow plays its sounds.
inline const SettingKey<bool> welcomeSoundOn { QStringLiteral("welcomeSoundOn"), true };
// Since when key presses are counted.
inline const SettingKey<std::optional<Instant>> keyboardCountingSince { QStringLiteral("keyboardCountingSince"),
    std::nullopt };
// An earlier launch happened.
inline const SettingKey<bool> hasLaunchedBefore { QStringLiteral("hasLaunchedBefore"), false };
// The open-at-login hint was shown.
inline const SettingKey<bool> loginHintShown { QStringLiteral("loginHintShown"), false };
// First day of the week, 1 (Sunday) to 7 (Saturday); empty keeps the
// calendar's own.
inline const SettingKey<std::optional<int>> weekStartsOn { QStringLiteral("weekStartsOn"), std::nullopt };
// Identifier of the chosen interface language; empty follows the system.
inline const SettingKey<std::optional<QString>> appLanguage { QStringLiteral("appLanguage"), std::nullopt };

// Monthly challenges are shown.
inline const SettingKey<bool> challengesEnabled { rawValue(ChallengeSettingName::challengesEnabled),
    SettingsDefaults::challengesEnabled };
// Challenge notifications are sent.
inline const SettingKey<bool> challengeNotifications { rawValue(ChallengeSettingName::challengeNotifications),
    SettingsDefaults::challengeNotifications };
// Identifiers of the challenge notifications already delivered, as JSON.
inline const SettingKey<QStringList> challengeNotificationsSent { rawValue(ChallengeSettingName::challengeNotificationsSent), {} };
// The user's personal monthly goal is stored as JSON under
// ChallengeSettingName::challengePersonalGoal; its typed key lives with
// PersonalGoal.
// When monthly totals were last posted to the leaderboard.
inline const SettingKey<std::optional<Instant>> leaderboardLastPostAt { rawValue(ChallengeSettingName::leaderboardLastPostAt),
    std::nullopt };
// The scores last posted, as the leaderboard's own JSON bytes.
inline const SettingKey<std::optional<QByteArray>> leaderboardLastPosted { rawValue(ChallengeSettingName::leaderboardLastPosted),
    std::nullopt };
// Share cards show the leaderboard percentile.
inline const SettingKey<bool> leaderboardPercentileOnCards { rawValue(ChallengeSettingName::leaderboardPercentileOnCards),
    SettingsDefaults::leaderboardPercentileOnCards };
// The note about a player moved to this machine was dismissed.
inline const SettingKey<bool> leaderboardMigratedNoteShown { rawValue(ChallengeSettingName::leaderboardMigratedNoteShown), false };
// The device of the player the user is leaving, until the service answered.
inline const SettingKey<std::optional<QByteArray>> leaderboardLeaving { rawValue(ChallengeSettingName::leaderboardLeaving),
    std::nullopt };

// The interface languages the next launch prefers, written beside the
// language choice; not one of the application's own settings, so not listed
// in allNames().
inline const SettingKey<std::optional<QStringList>> preferredLanguages { QStringLiteral("AppleLanguages"),
    std::nullopt };

// Every key's name: the sixteen application settings in catalogue order, then
// the challenge and leaderboard names in case order (25 names).
const QStringList& allNames();

} // namespace SettingKeys

} // namespace stridelog
