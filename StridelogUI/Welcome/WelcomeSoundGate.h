#pragma once
// Whether the welcome tour may make a sound: the tour's toggle is on, the
// user has already pressed something in the tour, and the default output is
// known to be audible (known unmuted, with a known volume above zero). What
// cannot be read counts as silence. The gate asks its probe only when the
// two flags allow sound, afresh on each call. Main thread.
#include "StridelogFeatures/Settings/SettingKey.h"
#include "StridelogUI/Welcome/OutputDevice.h"

#include <memory>

namespace stridelog {

namespace WelcomeSoundPolicy {
bool isAudible(const OutputDeviceState& state);
bool shouldPlay(bool soundOn, bool hasInteracted, const OutputDeviceState& state);
} // namespace WelcomeSoundPolicy

class WelcomeSoundGate {
public:
    explicit WelcomeSoundGate(std::shared_ptr<OutputDeviceProbing> probe)
        : probe_(std::move(probe))
    {
    }
    const std::shared_ptr<OutputDeviceProbing>& probe() const { return probe_; }
    // No probe is an unknown device: silence.
    bool allowsSound(bool soundOn, bool hasInteracted) const;

private:
    std::shared_ptr<OutputDeviceProbing> probe_;
};

namespace WelcomeSettings {
// The tour's sound toggle: "welcomeSoundOn", default on.
const SettingKey<bool>& soundOn();
} // namespace WelcomeSettings

} // namespace stridelog
