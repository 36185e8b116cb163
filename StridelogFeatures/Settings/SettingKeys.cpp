/*
 * Gathers the names of the settings into one list, built on the first call and shared by reference
 * afterwards.
 */
#include "StridelogFeatures/Settings/SettingKeys.h"

namespace stridelog::SettingKeys {

const QStringList& allNames()
{
    static const QStringList names = [] {
        // These are listed by hand, so a key added to the header is missing here until it is added
        // too; the challenge names below follow their enumeration.
        QStringList list {
            units.name,
            menuBarText.name,
            menuBarShortNumbers.name,
            showInDock.name,
            launchAtLoginIntent.name,
            keyboardCountingEnabled.name,
            pause.name,
            onboardingCompleted.name,
            corruptionNoticeShown.name,
            menuBarHintShown.name,
            welcomeSoundOn.name,
            keyboardCountingSince.name,
            hasLaunchedBefore.name,
            loginHintShown.name,
            weekStartsOn.name,
            appLanguage.name,
        };
        for (const ChallengeSettingName name : allCases<ChallengeSettingName>())
            list.append(rawValue(name));
        return list;
    }();
    return names;
}

} // namespace stridelog::SettingKeys
