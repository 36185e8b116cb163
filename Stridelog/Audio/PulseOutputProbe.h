#pragma once
// The application's probe of the default sound output: the default sink of
// the PulseAudio server of the session (PipeWire serves the same protocol)
// with its mute state and volume. Without a sound server, or without a
// default sink, both values are absent. Every call opens a short connection
// of its own (bounded by a timeout), so a call may run on any thread.
#include "StridelogUI/Welcome/OutputDevice.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace stridelog {

// What the server reports of one sink.
struct SinkReading {
    bool muted = false;
    // One raw volume per channel, PA_VOLUME_NORM (65536) being 100 %.
    std::vector<uint32_t> channelVolumes;
};

class PulseOutputProbe final : public OutputDeviceProbing {
public:
    // `server`: the server address to use (as $PULSE_SERVER); none: the
    // session's default. `timeout` bounds the whole exchange.
    explicit PulseOutputProbe(std::optional<QString> server = std::nullopt,
        std::chrono::milliseconds timeout = std::chrono::milliseconds(500));

    OutputDeviceState currentState() override;

    // The state of a sink reading: the whole sink is muted as the sink says,
    // its volume the loudest channel as a scalar (100 % and louder read 1);
    // the first two channels give the channel readings. No sink: unavailable.
    static OutputDeviceState stateOf(const std::optional<SinkReading>& sink);
    // One raw volume as a scalar 0...1.
    static float scalar(uint32_t volume);

    // The default sink as the server reports it; nothing without a server,
    // a default sink, or an answer within the timeout.
    std::optional<SinkReading> readDefaultSink() const;

private:
    std::optional<QString> server_;
    std::chrono::milliseconds timeout_;
};

} // namespace stridelog
