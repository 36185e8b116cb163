/*
 * Decides whether a sound may play: the setting must be on, the user must have interacted, and
 * only then is the output device asked; without a probe the answer is no.
 */
#include "StridelogUI/Welcome/WelcomeSoundGate.h"

#include "StridelogFeatures/Settings/SettingKeys.h"

namespace stridelog {

namespace WelcomeSoundPolicy {

bool isAudible(const OutputDeviceState& state)
{
    // A mute flag or volume that is not known counts as silent.
    if (!state.isMuted || !state.volume || *state.isMuted)
        return false;
    return *state.volume > 0;
}

bool shouldPlay(bool soundOn, bool hasInteracted, const OutputDeviceState& state)
{
    return soundOn && hasInteracted && isAudible(state);
}

} // namespace WelcomeSoundPolicy

bool WelcomeSoundGate::allowsSound(bool soundOn, bool hasInteracted) const
{
    if (!soundOn || !hasInteracted || !probe_)
        return false;
    return WelcomeSoundPolicy::isAudible(probe_->currentState());
}

namespace WelcomeSettings {
const SettingKey<bool>& soundOn()
{
    static const SettingKey<bool> key = SettingKeys::welcomeSoundOn;
    return key;
}
} // namespace WelcomeSettings

} // namespace stridelog
