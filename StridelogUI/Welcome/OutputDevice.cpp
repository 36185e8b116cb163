/*
 * Combines the main reading with the channels, filling mute and volume separately from the
 * channels where the main one lacks them.
 */
#include "StridelogUI/Welcome/OutputDevice.h"

#include <algorithm>

namespace stridelog {

OutputDeviceState OutputDeviceState::fromReadings(const ElementReading& main, const std::vector<ElementReading>& channels)
{
    OutputDeviceState state { main.isMuted, main.volume };
    if (!state.isMuted) {
        for (const ElementReading& channel : channels) {
            if (channel.isMuted)
                state.isMuted = state.isMuted.value_or(false) || *channel.isMuted;
        }
    }
    if (!state.volume) {
        for (const ElementReading& channel : channels) {
            // Channels at 0.3 and 0.7 give 0.7; with no channel volume known it stays absent.
            if (channel.volume)
                state.volume = std::max(state.volume.value_or(*channel.volume), *channel.volume);
        }
    }
    return state;
}

} // namespace stridelog
