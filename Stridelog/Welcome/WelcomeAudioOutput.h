#pragma once
// Where the welcome sound's mixer plays: started once (or failing with a
// reason), suspended while nothing sounds and resumed when needed, torn
// down when the output device changes (it calls the handler it was given,
// on the main thread). The application's output is one QAudioSink (48 kHz,
// mono, float) on the default device pulling frames from the mixer; tests
// use one that pulls when told. Main thread.
#include <QString>

#include <functional>
#include <memory>

namespace stridelog {

class WelcomeMixer;

class WelcomeAudioOutput {
public:
    virtual ~WelcomeAudioOutput() = default;
    // Starts pulling from `mixer`; false with the reason when it cannot.
    virtual bool start(WelcomeMixer& mixer, QString& error) = 0;
    // Pulling now (started and not suspended).
    virtual bool isRunning() const = 0;
    virtual void suspend() = 0;
    // False when it cannot run again.
    virtual bool resume() = 0;
    virtual void stop() = 0;
    // Called once when the default output device changes.
    virtual void onDeviceChange(std::function<void()> changed) = 0;
};

using WelcomeAudioOutputFactory = std::function<std::unique_ptr<WelcomeAudioOutput>()>;

// The default device through Qt Multimedia.
std::unique_ptr<WelcomeAudioOutput> makeSystemAudioOutput();

} // namespace stridelog
