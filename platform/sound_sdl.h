// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound service over SDL audio: one output device, opened when a sound or the music starts and
// closed again once nothing has played for kDeviceLinger, fed from a callback with a small buffer. A device
// kept open would wake the process a hundred times a second and more for the whole day; one opened per burst
// of sound costs that only while something is heard. Sound() is one of these unless a test installs another
// service; tests and benchmarks may make their own (one per SDL driver setting).
#include "platform/sound_device.h"

#include <chrono>
#include <memory>

namespace mivora {

// How long the device stays open after the last sound: long enough that the clips of one spoken
// time, the user's wave beside them and an alarm's chime right after share one opening, and no
// longer, since every 100 ms of it costs five wake-ups of the audio thread (twenty through a
// sound server) for nothing.
inline constexpr std::chrono::milliseconds kDeviceLinger{500};
// Frames per device callback at kDeviceRate: 20 ms. A sound requested while the device is open
// starts at the next callback, and back-to-back clips join across at most this much silence. A
// whole number of milliseconds, which SDL's test drivers pace by.
inline constexpr int kDeviceBufferFrames = 960;
inline constexpr int kDeviceRate = 48000;
// The music queue: enough to ride over a slow read of a real drive, little enough that the
// position shown is never far ahead of what is heard (the feeder subtracts it anyway).
inline constexpr int kMusicQueueFrames = kMusicRate / 2;

class SdlSound final : public SoundDevice {
public:
    SdlSound();
    ~SdlSound() override; // lets a sound that is still playing (the closing beep) finish, 1.5 s at most
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    bool StartMusic() override;
    bool QueueMusic(const QByteArray& frames) override;
    void StopMusic() override;
    [[nodiscard]] qint64 MusicQueuedFrames() const override;
    [[nodiscard]] qint64 MusicPlayedFrames() const override;

    // Opens the device (it closes again after kDeviceLinger of silence). False without any audio
    // device: requests are then silent, and one line on stderr has said why.
    [[nodiscard]] bool Available();
    [[nodiscard]] bool Playing() const override;
    // Whether the device is open now.
    [[nodiscard]] bool DeviceOpen() const;
    // How many times a device has been opened.
    [[nodiscard]] int DeviceOpenings() const;
    void Stop() override;
    // What the device plays: native-endian signed 16-bit frames; the last device opened, 0 before
    // the first.
    [[nodiscard]] int DeviceRate() const;
    [[nodiscard]] int DeviceChannels() const;
    [[nodiscard]] int DeviceBufferFrames() const;
    // For the most recent sound: from the play request to its first frame handed to the device.
    // Zero until that frame has been handed over.
    [[nodiscard]] std::chrono::nanoseconds LastStartLatency() const;

private:
    struct Device;
    bool Play(const QByteArray& wave, unsigned flags) override;
    std::unique_ptr<Device> d_;
};

} // namespace mivora
