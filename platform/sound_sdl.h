#pragma once
// The sound service over SDL audio: one output device, opened on first use and kept until the
// service goes, fed from a callback with a small buffer. Sound() is one of these unless a test
// installs another service; tests and benchmarks may make their own (one per SDL driver setting).
#include "platform/sound.h"

#include <chrono>
#include <memory>

namespace mivora {

class SdlSound final : public SoundService {
public:
    SdlSound();
    ~SdlSound() override; // lets a sound that is still playing (the closing beep) finish, 1.5 s at most
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    bool PlayFile(const QString& name, unsigned flags) override;
    bool PlayMemory(const QByteArray& image, unsigned flags) override;
    void Beep() override;

    // Opens the device if that has not been tried yet. False without any audio device: every
    // request is then silent, and one line on stderr has said why.
    [[nodiscard]] bool Available();
    [[nodiscard]] bool Playing() const;
    void Stop();
    // What the device plays: native-endian signed 16-bit frames. 0 before a device is open.
    [[nodiscard]] int DeviceRate() const;
    [[nodiscard]] int DeviceChannels() const;
    [[nodiscard]] int DeviceBufferFrames() const;
    // For the most recent sound: from the play request to its first frame handed to the device.
    // Zero until that frame has been handed over.
    [[nodiscard]] std::chrono::nanoseconds LastStartLatency() const;

private:
    struct Device;
    bool Start(QByteArray pcm, unsigned flags);
    QByteArray Decode(QByteArrayView bytes) const;
    std::unique_ptr<Device> d_;
};

} // namespace mivora
