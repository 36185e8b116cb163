/*
 * Plays the welcome mixer through Qt Multimedia by letting an audio sink pull from a small
 * read-only device that renders the mixer on demand. Starting checks the default device and its
 * format first, then builds the device watcher, the source and the sink in that order. Stopping
 * releases them so that the sink goes before the source it reads, and a failed start passes
 * through the same path. The mixer is held by reference, so it must outlive a started output.
 */
#include "Stridelog/Welcome/WelcomeAudioOutput.h"

#include "Stridelog/Welcome/WelcomeMixer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QPointer>

namespace stridelog {

namespace {

// The mixer as a sequential source the sink reads from.
class MixerDevice final : public QIODevice {
public:
    explicit MixerDevice(WelcomeMixer& mixer)
        : mixer_(mixer)
    {
    }
    bool isSequential() const override { return true; }
    // Reports a constant 4800 frames (19200 bytes, 0.1 s at 48 kHz) on top of the base class's
    // buffer, so the source never looks empty to the sink, even when the mix is silence.
    qint64 bytesAvailable() const override { return 4800 * qint64(sizeof(float)) + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // Only whole frames are written: a request for 4098 bytes renders 1024 frames and returns
        // 4096.
        const qint64 frames = maxSize / qint64(sizeof(float));
        mixer_.render(reinterpret_cast<float*>(data), frames);
        return frames * qint64(sizeof(float));
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    WelcomeMixer& mixer_;
};

class SystemAudioOutput final : public WelcomeAudioOutput {
public:
    ~SystemAudioOutput() override { stop(); }

    bool start(WelcomeMixer& mixer, QString& error) override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) {
            error = QStringLiteral("no default audio output");
            return false;
        }
        QAudioFormat format;
        format.setSampleRate(48000);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Float);
        if (!device.isFormatSupported(format)) {
            error = QStringLiteral("the output does not take 48 kHz mono float");
            return false;
        }
        devices_ = std::make_unique<QMediaDevices>();
        source_ = std::make_unique<MixerDevice>(mixer);
        source_->open(QIODevice::ReadOnly);
        sink_ = std::make_unique<QAudioSink>(device, format);
        // 48000 / 20 is 2400 frames, or 9600 bytes: about 50 ms of sound. The size is set before
        // the start because the sink applies it when it starts.
        sink_->setBufferSize(48000 / 20 * int(sizeof(float)));
        sink_->start(source_.get());
        if (sink_->error() != QAudio::NoError) {
            error = QStringLiteral("the audio output did not start (error %1)").arg(int(sink_->error()));
            stop();
            return false;
        }
        QObject::connect(devices_.get(), &QMediaDevices::audioOutputsChanged, devices_.get(), [this] {
            if (changed_) {
                // The handler is moved out and cleared before it runs, so a second signal finds
                // none, and a handler registered during the call is kept.
                const std::function<void()> changed = std::move(changed_);
                changed_ = nullptr;
                changed();
            }
        });
        return true;
    }

    // An idle sink counts as running; only a suspended or stopped one does not.
    bool isRunning() const override { return sink_ && sink_->state() != QAudio::SuspendedState && sink_->state() != QAudio::StoppedState; }
    void suspend() override
    {
        if (sink_)
            sink_->suspend();
    }
    bool resume() override
    {
        if (!sink_)
            return false;
        sink_->resume();
        return sink_->error() == QAudio::NoError;
    }
    void stop() override
    {
        if (sink_)
            sink_->stop();
        sink_.reset();
        source_.reset();
        devices_.reset();
    }
    void onDeviceChange(std::function<void()> changed) override { changed_ = std::move(changed); }

private:
    std::unique_ptr<QMediaDevices> devices_;
    std::unique_ptr<MixerDevice> source_;
    std::unique_ptr<QAudioSink> sink_;
    std::function<void()> changed_;
};

} // namespace

std::unique_ptr<WelcomeAudioOutput> makeSystemAudioOutput()
{
    return std::make_unique<SystemAudioOutput>();
}

} // namespace stridelog
