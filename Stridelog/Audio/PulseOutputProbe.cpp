/*
 * Asks the PulseAudio server for its default sink and turns the answer into an output state.
 * readDefaultSink() runs a private main loop on the calling thread, and the callbacks chain from
 * there: contextState requests the server info, serverInfo requests the named sink, sinkInfo
 * stores the reading. They share one Exchange on the caller's stack, whose phase ends the loop.
 * stateOf() then maps the reading, or its absence, to an OutputDeviceState.
 */
#include "Stridelog/Audio/PulseOutputProbe.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <string>

namespace stridelog {

namespace {

// One short conversation with the server: connect, ask for the default sink's
// name, then for that sink.
struct Exchange {
    enum class Phase { running, finished };
    Phase phase = Phase::running;
    std::optional<SinkReading> sink;
};

void finish(Exchange* exchange)
{
    exchange->phase = Exchange::Phase::finished;
}

// Runs once with the sink and again with a non-zero eol, which marks the end of the list or an
// error. Only that second call finishes the exchange.
void sinkInfo(pa_context*, const pa_sink_info* info, int eol, void* data)
{
    auto* exchange = static_cast<Exchange*>(data);
    if (eol != 0 || !info) {
        finish(exchange);
        return;
    }
    SinkReading reading;
    reading.muted = info->mute != 0;
    for (uint8_t channel = 0; channel < info->volume.channels; ++channel)
        reading.channelVolumes.push_back(info->volume.values[channel]);
    exchange->sink = std::move(reading);
}

void serverInfo(pa_context* context, const pa_server_info* info, void* data)
{
    auto* exchange = static_cast<Exchange*>(data);
    if (!info || !info->default_sink_name || !*info->default_sink_name) {
        finish(exchange);
        return;
    }
    pa_operation* operation = pa_context_get_sink_info_by_name(context, info->default_sink_name, &sinkInfo, data);
    if (!operation)
        finish(exchange);
    else
        pa_operation_unref(operation);
}

// States on the way to ready, such as connecting, fall to the default branch and keep the loop
// waiting.
void contextState(pa_context* context, void* data)
{
    auto* exchange = static_cast<Exchange*>(data);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY: {
        pa_operation* operation = pa_context_get_server_info(context, &serverInfo, data);
        if (!operation)
            finish(exchange);
        else
            pa_operation_unref(operation);
        break;
    }
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        finish(exchange);
        break;
    default:
        break;
    }
}

} // namespace

PulseOutputProbe::PulseOutputProbe(std::optional<QString> server, std::chrono::milliseconds timeout)
    : server_(std::move(server))
    , timeout_(timeout)
{
}

OutputDeviceState PulseOutputProbe::currentState()
{
    return stateOf(readDefaultSink());
}

float PulseOutputProbe::scalar(uint32_t volume)
{
    // Dividing as double keeps raw values exact: 32768 gives 0.5, while 98304 gives 1.5 and is
    // capped to 1.
    return std::min(1.0f, static_cast<float>(static_cast<double>(volume) / PA_VOLUME_NORM));
}

OutputDeviceState PulseOutputProbe::stateOf(const std::optional<SinkReading>& sink)
{
    if (!sink)
        return OutputDeviceState::unavailable();
    OutputDeviceState::ElementReading main { sink->muted, std::nullopt };
    if (!sink->channelVolumes.empty())
        main.volume = scalar(*std::max_element(sink->channelVolumes.begin(), sink->channelVolumes.end()));
    std::vector<OutputDeviceState::ElementReading> channels;
    // Two channel readings come out whatever the sink has. Volumes {32768, 16384} give main 0.5
    // and channels 0.5 and 0.25; a mono sink leaves the second without a volume.
    for (size_t channel = 0; channel < 2; ++channel) {
        OutputDeviceState::ElementReading reading;
        if (channel < sink->channelVolumes.size())
            reading.volume = scalar(sink->channelVolumes[channel]);
        channels.push_back(reading);
    }
    return OutputDeviceState::fromReadings(main, channels);
}

std::optional<SinkReading> PulseOutputProbe::readDefaultSink() const
{
    pa_mainloop* loop = pa_mainloop_new();
    if (!loop)
        return std::nullopt;
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "Stridelog");
    if (!context) {
        pa_mainloop_free(loop);
        return std::nullopt;
    }
    Exchange exchange;
    pa_context_set_state_callback(context, &contextState, &exchange);
    const std::string server = server_ ? server_->toStdString() : std::string();
    // Never start a sound server just to ask it something.
    if (pa_context_connect(context, server_ ? server.c_str() : nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        finish(&exchange);

    const auto deadline = std::chrono::steady_clock::now() + timeout_;
    // A failed connect has already finished the exchange, so the loop is skipped and the sink
    // stays empty.
    while (exchange.phase == Exchange::Phase::running) {
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            // A reading whose end marker has not arrived is dropped too, so a timeout yields
            // nothing.
            exchange.sink.reset();
            break;
        }
        // The poll waits at most the remaining time, given in microseconds, so a silent server
        // cannot hold the call past the deadline.
        if (pa_mainloop_prepare(loop, static_cast<int>(left.count())) < 0 || pa_mainloop_poll(loop) < 0
            || pa_mainloop_dispatch(loop) < 0) {
            exchange.sink.reset();
            break;
        }
    }

    // The callback goes first so that disconnecting no longer reaches the exchange. The context
    // uses the loop's API, so it is released before the loop is freed.
    pa_context_set_state_callback(context, nullptr, nullptr);
    pa_context_disconnect(context);
    pa_context_unref(context);
    pa_mainloop_free(loop);
    return exchange.sink;
}

} // namespace stridelog
