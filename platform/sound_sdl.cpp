// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound_sdl.h"

#include "base/resources.h"
#include "platform/sdl_library.h"
#include "platform/wave_convert.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace mivora {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Larger files are refused (they would be several minutes long): one sound is held whole in memory.
constexpr int kChannels = 2;

qint16 Saturated(int v) {
    return qint16(std::clamp(v, -32768, 32767));
}

void SayNoDeviceOnce(const char* why) {
    static std::atomic_flag said = ATOMIC_FLAG_INIT;
    if (!said.test_and_set())
        std::fprintf(stderr, "mivora: no audio device, the clock stays silent (%s)\n", why);
}

} // namespace

struct SdlSound::Device {
    // Open and close run outside the mutex (closing joins SDL's audio thread, which takes it in
    // Fill); the state says which thread is doing either, and everyone else waits on `changed`.
    enum class State { Closed, Opening, Open, Closing };

    mutable std::mutex mutex;
    std::condition_variable changed;
    State state = State::Closed;
    int holds = 0; // requests that have the device open and have not started their sound yet
    bool quitting = false;
    bool noLibrary = false;
    int openings = 0;
    SteadyClock::time_point quietSince{};
    SDL_AudioSpec spec{}; // of the last device opened
    QByteArray chime;     // the default sound in that device's format
    int chimeRate = 0;

    QByteArray pcm;
    qsizetype pos = 0;
    bool playing = false; // from the request until its last frame has left the device
    bool loop = false;
    quint64 serial = 0;               // of the most recent sound
    quint64 doneSerial = 0;           // of the last sound heard to its end or cut off
    quint64 lastOutSerial = 0;        // of the last sound whose final frame has gone to the device
    SteadyClock::time_point endsAt{}; // when that frame is heard
    SteadyClock::time_point requested{};
    SteadyClock::time_point firstFrame{};
    bool firstPending = false;

    // The music: a ring of kMusicQueueFrames at kMusicRate, resampled to the device's rate as it
    // is mixed. `musicPrev` is the frame last taken off the ring and `musicPhase` how far the
    // output has moved from it towards the ring's first frame.
    bool music = false; // from StartMusic to StopMusic
    std::vector<qint16> ring = std::vector<qint16>(size_t(kMusicQueueFrames) * kChannels);
    qsizetype ringHead = 0;   // first queued frame
    qsizetype ringFrames = 0; // queued frames
    qint64 musicPlayed = 0;   // frames taken off the ring since StartMusic
    qint16 musicPrev[kChannels]{};
    double musicPhase = 0;

    // Only the thread that moved the state to Opening or Closing touches these, and Start while
    // its sound keeps the device from closing.
    const sdl::Library* lib = nullptr;
    SDL_AudioDeviceID id = 0;
    bool paused = false; // opened and not started yet (under the mutex)
    std::thread closer;

    static void SDLCALL Callback(void* self, Uint8* stream, int len) {
        static_cast<Device*>(self)->Fill(stream, len);
    }

    // Under the mutex: nothing plays from now on.
    void Quiet(SteadyClock::time_point now) {
        playing = false;
        doneSerial = serial;
        quietSince = now;
        changed.notify_all();
    }

    // Runs on SDL's audio thread. The buffer handed over now is played from about now on, so the
    // last frame of a sound is heard `filled` bytes' worth of time after the callback that
    // carried it.
    void Fill(Uint8* stream, int len) {
        const auto now = SteadyClock::now();
        int filled = 0;
        {
            const std::lock_guard lock(mutex);
            if (playing) {
                if (pos >= pcm.size()) {
                    // A whole buffer has passed since the last frame went out.
                    Quiet(now);
                } else {
                    while (filled < len && pos < pcm.size()) {
                        const int n = int(std::min<qsizetype>(len - filled, pcm.size() - pos));
                        std::memcpy(stream + filled, pcm.constData() + pos, size_t(n));
                        filled += n;
                        pos += n;
                        if (loop && pos >= pcm.size())
                            pos = 0;
                    }
                    if (firstPending) {
                        firstFrame = now;
                        firstPending = false;
                    }
                    if (pos >= pcm.size()) {
                        endsAt = now + std::chrono::microseconds(qint64(filled) * 1000000 /
                                                                 (2 * spec.channels * spec.freq));
                        lastOutSerial = serial;
                        changed.notify_all();
                    }
                }
            }
            std::memset(stream + filled, 0, size_t(len - filled));
            if (music)
                MixMusic(reinterpret_cast<qint16*>(stream), len / int(kChannels * sizeof(qint16)));
        }
    }

    // Under the mutex, on SDL's audio thread: adds the music to `frames` of the sounds. A ring
    // that runs dry leaves silence; the feeder catches up.
    void MixMusic(qint16* out, int frames) {
        const double step = double(kMusicRate) / spec.freq;
        const qsizetype before = ringFrames;
        for (int i = 0; i < frames; ++i) {
            for (; musicPhase >= 1.0 && ringFrames > 0; musicPhase -= 1.0) {
                std::memcpy(musicPrev, &ring[size_t(ringHead) * kChannels], sizeof musicPrev);
                ringHead = (ringHead + 1) % kMusicQueueFrames;
                --ringFrames;
                ++musicPlayed;
            }
            if (musicPhase >= 1.0 || ringFrames == 0)
                break;
            const qint16* next = &ring[size_t(ringHead) * kChannels];
            for (int c = 0; c < kChannels; ++c) {
                const int v = musicPrev[c] + int(std::lround((next[c] - musicPrev[c]) * musicPhase));
                out[i * kChannels + c] = Saturated(out[i * kChannels + c] + v);
            }
            musicPhase += step;
        }
        if (ringFrames != before)
            changed.notify_all();
    }

    // Under the mutex, with the device opened by Acquire and kept open by a sound or the music:
    // lets SDL pull from it.
    void Unpause(std::unique_lock<std::mutex>& lock) {
        if (!paused)
            return;
        paused = false;
        lock.unlock();
        lib->PauseAudioDevice(id, 0);
        lock.lock();
    }

    // Opens a device, paused. Outside the mutex, in state Opening.
    bool OpenDevice(SDL_AudioSpec& got) {
        if (!lib) {
            const char* why = nullptr;
            lib = sdl::Load(&why);
            if (!lib) {
                SayNoDeviceOnce(why);
                return false;
            }
            // SIGINT and SIGTERM belong to the clock's own shut-down.
            lib->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
            lib->SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Mivora");
        }
        // The whole audio subsystem goes with the device: kept, a sound server's client thread
        // would go on waking the clock while nothing plays.
        if (lib->InitSubSystem(SDL_INIT_AUDIO) != 0) {
            SayNoDeviceOnce(lib->GetError());
            return false;
        }
        SDL_AudioSpec want{};
        want.freq = kDeviceRate;
        want.format = AUDIO_S16SYS;
        want.channels = kChannels;
        want.samples = kDeviceBufferFrames;
        want.callback = &Device::Callback;
        want.userdata = this;
        id = lib->OpenAudioDevice(nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (id == 0) {
            SayNoDeviceOnce(lib->GetError());
            lib->QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        return true;
    }

    // Outside the mutex, in state Closing (or at the end, with no other user left).
    void CloseDevice() {
        if (id == 0)
            return;
        lib->CloseAudioDevice(id);
        id = 0;
        lib->QuitSubSystem(SDL_INIT_AUDIO);
    }

    // Waits until the device is open and holds it open for a sound about to start. False without
    // a device.
    bool Acquire() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return state == State::Open || state == State::Closed; });
        if (state == State::Open) {
            ++holds;
            return true;
        }
        if (noLibrary)
            return false;
        state = State::Opening;
        lock.unlock();
        SDL_AudioSpec got{};
        const bool ok = OpenDevice(got);
        lock.lock();
        noLibrary = !lib;
        state = ok ? State::Open : State::Closed;
        if (ok) {
            spec = got;
            ++holds;
            ++openings;
            paused = true;
            if (!closer.joinable())
                closer = std::thread([this] { CloseWhenQuiet(); });
        }
        changed.notify_all();
        return ok;
    }

    // Under the mutex: a hold taken by Acquire ends without a sound.
    void Release() {
        --holds;
        quietSince = SteadyClock::now();
        changed.notify_all();
    }

    // The closer thread: sleeps while the device is closed or in use, and closes it once it has
    // been quiet for kDeviceLinger.
    void CloseWhenQuiet() {
        std::unique_lock lock(mutex);
        while (!quitting) {
            if (state != State::Open || holds > 0 || playing || music) {
                changed.wait(lock);
                continue;
            }
            const auto deadline = quietSince + kDeviceLinger;
            if (SteadyClock::now() < deadline) {
                changed.wait_until(lock, deadline);
                continue;
            }
            state = State::Closing;
            lock.unlock();
            CloseDevice();
            lock.lock();
            state = State::Closed;
            changed.notify_all();
        }
    }

    // Under the mutex, with the device open.
    const QByteArray& Chime() {
        if (chimeRate != spec.freq) {
            const WaveResult parsed =
                ParseWave(FindResource(QStringLiteral("Sound"), QStringLiteral("Chime")));
            chime = parsed.image ? ConvertToDevice(*parsed.image, spec.freq, spec.channels) : QByteArray();
            chimeRate = spec.freq;
        }
        return chime;
    }

    // How long a sound of `bytes` may take before we stop waiting for a device that has stalled.
    [[nodiscard]] std::chrono::milliseconds Patience(qsizetype bytes) const {
        const qint64 frames = bytes / (2 * spec.channels);
        return std::chrono::milliseconds(frames * 1000 / spec.freq +
                                         4 * qint64(spec.samples) * 1000 / spec.freq + 2000);
    }
};

SdlSound::SdlSound() : d_(std::make_unique<Device>()) {}

SdlSound::~SdlSound() {
    Device& d = *d_;
    {
        std::unique_lock lock(d.mutex);
        if (d.playing && !d.loop) {
            const quint64 mine = d.serial;
            d.changed.wait_for(lock, std::chrono::milliseconds(1500), [&] { return d.doneSerial >= mine; });
        }
        d.quitting = true;
        d.changed.notify_all();
    }
    if (d.closer.joinable())
        d.closer.join();
    d.CloseDevice();
}

bool SdlSound::Available() {
    if (!d_->Acquire())
        return false;
    const std::lock_guard lock(d_->mutex);
    d_->Release();
    return true;
}

bool SdlSound::Playing() const {
    const std::lock_guard lock(d_->mutex);
    return d_->playing;
}

bool SdlSound::DeviceOpen() const {
    const std::lock_guard lock(d_->mutex);
    return d_->state == Device::State::Open;
}

int SdlSound::DeviceOpenings() const {
    const std::lock_guard lock(d_->mutex);
    return d_->openings;
}

void SdlSound::Stop() {
    const std::lock_guard lock(d_->mutex);
    d_->pcm.clear();
    d_->pos = 0;
    d_->Quiet(SteadyClock::now());
}

int SdlSound::DeviceRate() const {
    const std::lock_guard lock(d_->mutex);
    return d_->spec.freq;
}

int SdlSound::DeviceChannels() const {
    const std::lock_guard lock(d_->mutex);
    return d_->spec.channels;
}

int SdlSound::DeviceBufferFrames() const {
    const std::lock_guard lock(d_->mutex);
    return d_->spec.samples;
}

std::chrono::nanoseconds SdlSound::LastStartLatency() const {
    const std::lock_guard lock(d_->mutex);
    if (d_->firstPending || d_->serial == 0)
        return {};
    return d_->firstFrame - d_->requested;
}

// `wave` is a RIFF image; one that cannot be played, an empty one included, gives the chime unless
// SND_NODEFAULT asks for silence.
bool SdlSound::Play(const QByteArray& wave, unsigned flags) {
    Device& d = *d_;
    const auto requested = SteadyClock::now();
    if (!d.Acquire())
        return false;
    int rate = 0, channels = 0;
    {
        const std::lock_guard lock(d.mutex);
        rate = d.spec.freq;
        channels = d.spec.channels;
    }
    // Decoded outside the lock: the audio thread must not wait for a conversion.
    QByteArray pcm;
    if (const WaveResult parsed = ParseWave(wave); parsed.image)
        pcm = ConvertToDevice(*parsed.image, rate, channels);

    std::unique_lock lock(d.mutex);
    if (pcm.isEmpty() && !(flags & SND_NODEFAULT))
        pcm = d.Chime();
    --d.holds;
    if ((flags & SND_NOSTOP) && d.playing) {
        d.changed.notify_all();
        return false;
    }
    d.pcm = std::move(pcm);
    d.pos = 0;
    d.loop = (flags & SND_ASYNC) && (flags & SND_LOOP);
    const quint64 mine = ++d.serial;
    if (d.pcm.isEmpty()) {
        d.Quiet(SteadyClock::now());
        return false;
    }
    d.playing = true;
    d.requested = requested;
    d.firstPending = true;
    d.changed.notify_all();
    // A playing sound keeps the closer away, so the device stays ours while unlocked.
    d.Unpause(lock);
    if (flags & SND_ASYNC)
        return true;
    // Wait for the final frame to go out, then for it to be heard; a later request cuts it off.
    const auto deadline = SteadyClock::now() + d.Patience(d.pcm.size());
    const auto cut = [&] { return d.serial != mine || d.doneSerial >= mine; };
    if (!d.changed.wait_until(lock, deadline, [&] { return cut() || d.lastOutSerial == mine; })) {
        // The device has stopped pulling samples: give up on this sound rather than hang.
        d.pcm.clear();
        d.Quiet(SteadyClock::now());
        return true;
    }
    if (!cut()) {
        const auto endsAt = d.endsAt;
        d.changed.wait_until(lock, endsAt, cut);
        if (!cut())
            d.Quiet(SteadyClock::now());
    }
    return true;
}

bool SdlSound::StartMusic() {
    Device& d = *d_;
    if (!d.Acquire())
        return false;
    std::unique_lock lock(d.mutex);
    --d.holds;
    d.music = true;
    d.ringHead = d.ringFrames = 0;
    d.musicPlayed = 0;
    std::fill(std::begin(d.musicPrev), std::end(d.musicPrev), qint16(0));
    d.musicPhase = 0;
    d.changed.notify_all();
    d.Unpause(lock);
    return true;
}

bool SdlSound::QueueMusic(const QByteArray& frames) {
    Device& d = *d_;
    const auto* from = reinterpret_cast<const qint16*>(frames.constData());
    qsizetype left = frames.size() / qsizetype(kChannels * sizeof(qint16));
    std::unique_lock lock(d.mutex);
    while (left > 0) {
        d.changed.wait(lock, [&] { return !d.music || d.quitting || d.ringFrames < kMusicQueueFrames; });
        if (!d.music || d.quitting)
            return false;
        const qsizetype tail = (d.ringHead + d.ringFrames) % kMusicQueueFrames;
        const qsizetype n = std::min({left, kMusicQueueFrames - d.ringFrames, kMusicQueueFrames - tail});
        std::memcpy(&d.ring[size_t(tail) * kChannels], from, size_t(n) * kChannels * sizeof(qint16));
        d.ringFrames += n;
        from += n * kChannels;
        left -= n;
    }
    return true;
}

void SdlSound::StopMusic() {
    Device& d = *d_;
    const std::lock_guard lock(d.mutex);
    if (!d.music)
        return;
    d.music = false;
    d.ringFrames = 0;
    d.musicPlayed = 0;
    if (!d.playing)
        d.quietSince = SteadyClock::now();
    d.changed.notify_all();
}

qint64 SdlSound::MusicQueuedFrames() const {
    const std::lock_guard lock(d_->mutex);
    return d_->ringFrames;
}

qint64 SdlSound::MusicPlayedFrames() const {
    const std::lock_guard lock(d_->mutex);
    return d_->musicPlayed;
}

} // namespace mivora
