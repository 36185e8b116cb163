#pragma once
// The default sound output as far as it could be read: whether it is muted
// and its volume (0...1). An absent value means the device did not report it,
// which the welcome sounds treat as silence. OutputDeviceProbing reads it
// afresh on every call; the application's probe asks the sound server.
#include <optional>
#include <vector>

namespace stridelog {

struct OutputDeviceState {
    // The reading of the whole device or of one of its channels.
    struct ElementReading {
        std::optional<bool> isMuted;
        std::optional<float> volume;
        bool operator==(const ElementReading&) const = default;
    };

    std::optional<bool> isMuted;
    std::optional<float> volume;

    // Nothing known: no default output device.
    static OutputDeviceState unavailable() { return {}; }

    // The main reading's values where known; otherwise muted when any channel
    // says muted, and the loudest known channel volume.
    static OutputDeviceState fromReadings(const ElementReading& main, const std::vector<ElementReading>& channels);

    bool operator==(const OutputDeviceState&) const = default;
};

class OutputDeviceProbing {
public:
    virtual ~OutputDeviceProbing() = default;
    // Synchronous; never fails (what cannot be read is absent).
    virtual OutputDeviceState currentState() = 0;
};

} // namespace stridelog
