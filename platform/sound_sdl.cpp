#include "platform/sound_sdl.h"

#include "platform/resources.h"
#include "platform/sdl_library.h"
#include "platform/wave.h"

#include <QFile>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace mivora {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Larger files are refused (they would be several minutes long): one sound is held whole in memory.
constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;
constexpr int kWantedRate = 48000;
constexpr int kChannels = 2;
// 10 ms: low latency, and a whole number of milliseconds, which the test drivers pace by.
constexpr int kBufferFrames = 480;

void SayNoDeviceOnce(const char* why)
{
    static std::atomic_flag said = ATOMIC_FLAG_INIT;
    if (!said.test_and_set())
        std::fprintf(stderr, "mivora: no audio device, the clock stays silent (%s)\n", why);
}

} // namespace

struct SdlSound::Device {
    bool tried = false;
    const sdl::Library* lib = nullptr;
    bool subsystem = false;
    SDL_AudioDeviceID id = 0;
    SDL_AudioSpec spec{};
    QByteArray chime; // the default sound, converted once

    mutable std::mutex mutex;
    std::condition_variable heard;
    QByteArray pcm;
    qsizetype pos = 0;
    bool playing = false; // from the request until its last frame has left the device
    bool loop = false;
    quint64 serial = 0;     // of the most recent sound
    quint64 doneSerial = 0; // of the last sound heard to its end or cut off
    quint64 lastOutSerial = 0; // of the last sound whose final frame has gone to the device
    SteadyClock::time_point endsAt{}; // when that frame is heard
    SteadyClock::time_point requested{};
    SteadyClock::time_point firstFrame{};
    bool firstPending = false;

    static void SDLCALL Callback(void* self, Uint8* stream, int len) { static_cast<Device*>(self)->Fill(stream, len); }

    // Runs on SDL's audio thread. The buffer handed over now is played from about now on, so the
    // last frame of a sound is heard `filled` bytes' worth of time after the callback that
    // carried it.
    void Fill(Uint8* stream, int len)
    {
        const auto now = SteadyClock::now();
        int filled = 0;
        {
            const std::lock_guard lock(mutex);
            if (playing) {
                if (pos >= pcm.size()) {
                    // A whole buffer has passed since the last frame went out.
                    playing = false;
                    doneSerial = serial;
                    heard.notify_all();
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
                        endsAt = now + std::chrono::microseconds(qint64(filled) * 1000000 / (2 * spec.channels * spec.freq));
                        lastOutSerial = serial;
                        heard.notify_all();
                    }
                }
            }
        }
        std::memset(stream + filled, 0, size_t(len - filled));
    }

    bool Open()
    {
        if (tried)
            return id != 0;
        tried = true;
        const char* why = nullptr;
        lib = sdl::Load(&why);
        if (!lib) {
            SayNoDeviceOnce(why);
            return false;
        }
        // SIGINT and SIGTERM belong to the clock's own shut-down.
        lib->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        lib->SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Mivora");
        if (lib->InitSubSystem(SDL_INIT_AUDIO) != 0) {
            SayNoDeviceOnce(lib->GetError());
            return false;
        }
        subsystem = true;
        SDL_AudioSpec want{};
        want.freq = kWantedRate;
        want.format = AUDIO_S16SYS;
        want.channels = kChannels;
        want.samples = kBufferFrames;
        want.callback = &Device::Callback;
        want.userdata = this;
        id = lib->OpenAudioDevice(nullptr, 0, &want, &spec, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (id == 0) {
            SayNoDeviceOnce(lib->GetError());
            return false;
        }
        const WaveResult parsed = ParseWave(FindResource(QStringLiteral("Sound"), QStringLiteral("Chime")));
        if (parsed.image)
            chime = ConvertToDevice(*parsed.image, spec.freq, spec.channels);
        lib->PauseAudioDevice(id, 0);
        return true;
    }

    void Close()
    {
        if (id != 0)
            lib->CloseAudioDevice(id);
        id = 0;
        if (subsystem)
            lib->QuitSubSystem(SDL_INIT_AUDIO);
        subsystem = false;
    }

    // How long a sound of `bytes` may take before we stop waiting for a device that has stalled.
    [[nodiscard]] std::chrono::milliseconds Patience(qsizetype bytes) const
    {
        const qint64 frames = bytes / (2 * spec.channels);
        return std::chrono::milliseconds(frames * 1000 / spec.freq + 4 * qint64(spec.samples) * 1000 / spec.freq + 2000);
    }
};

SdlSound::SdlSound() : d_(std::make_unique<Device>()) {}

SdlSound::~SdlSound()
{
    if (d_->id != 0) {
        std::unique_lock lock(d_->mutex);
        if (d_->playing && !d_->loop) {
            const quint64 mine = d_->serial;
            d_->heard.wait_for(lock, std::chrono::milliseconds(1500), [&] { return d_->doneSerial >= mine; });
        }
    }
    d_->Close();
}

bool SdlSound::Available() { return d_->Open(); }

bool SdlSound::Playing() const
{
    const std::lock_guard lock(d_->mutex);
    return d_->playing;
}

void SdlSound::Stop()
{
    const std::lock_guard lock(d_->mutex);
    d_->pcm.clear();
    d_->pos = 0;
    d_->playing = false;
    d_->doneSerial = d_->serial;
    d_->heard.notify_all();
}

int SdlSound::DeviceRate() const { return d_->id ? d_->spec.freq : 0; }
int SdlSound::DeviceChannels() const { return d_->id ? d_->spec.channels : 0; }
int SdlSound::DeviceBufferFrames() const { return d_->id ? d_->spec.samples : 0; }

std::chrono::nanoseconds SdlSound::LastStartLatency() const
{
    const std::lock_guard lock(d_->mutex);
    if (d_->firstPending || d_->serial == 0)
        return {};
    return d_->firstFrame - d_->requested;
}

QByteArray SdlSound::Decode(QByteArrayView bytes) const
{
    const WaveResult parsed = ParseWave(bytes);
    if (!parsed.image)
        return {};
    return ConvertToDevice(*parsed.image, d_->spec.freq, d_->spec.channels);
}

bool SdlSound::Start(QByteArray pcm, unsigned flags)
{
    Device& d = *d_;
    std::unique_lock lock(d.mutex);
    if ((flags & SND_NOSTOP) && d.playing)
        return false;
    const auto requested = SteadyClock::now();
    d.pcm = std::move(pcm);
    d.pos = 0;
    d.loop = (flags & SND_ASYNC) && (flags & SND_LOOP);
    d.playing = !d.pcm.isEmpty();
    const quint64 mine = ++d.serial;
    if (!d.playing) {
        d.doneSerial = mine;
        d.heard.notify_all();
        return false;
    }
    d.requested = requested;
    d.firstPending = true;
    if (flags & SND_ASYNC)
        return true;
    // Wait for the final frame to go out, then for it to be heard; a later request cuts it off.
    const auto deadline = SteadyClock::now() + d.Patience(d.pcm.size());
    const auto cut = [&] { return d.serial != mine || d.doneSerial >= mine; };
    if (!d.heard.wait_until(lock, deadline, [&] { return cut() || d.lastOutSerial == mine; })) {
        // The device has stopped pulling samples: give up on this sound rather than hang.
        d.pcm.clear();
        d.playing = false;
        d.doneSerial = mine;
        return true;
    }
    if (!cut()) {
        const auto endsAt = d.endsAt;
        d.heard.wait_until(lock, endsAt, cut);
        if (!cut()) {
            d.playing = false;
            d.doneSerial = mine;
        }
    }
    return true;
}

bool SdlSound::PlayFile(const QString& name, unsigned flags)
{
    if ((flags & SND_NOSTOP) && Playing())
        return false;
    if (name.isEmpty()) {
        Stop();
        return false;
    }
    if (!d_->Open())
        return false;
    QByteArray pcm;
    QFile file(name);
    if (file.open(QIODevice::ReadOnly) && file.size() <= kMaxFileBytes)
        pcm = Decode(file.read(kMaxFileBytes));
    if (pcm.isEmpty() && !(flags & SND_NODEFAULT))
        pcm = d_->chime;
    return Start(std::move(pcm), flags);
}

bool SdlSound::PlayMemory(const QByteArray& image, unsigned flags)
{
    if ((flags & SND_NOSTOP) && Playing())
        return false;
    if (image.isEmpty()) {
        Stop();
        return false;
    }
    if (!d_->Open())
        return false;
    QByteArray pcm = Decode(image);
    if (pcm.isEmpty() && !(flags & SND_NODEFAULT))
        pcm = d_->chime;
    return Start(std::move(pcm), flags);
}

void SdlSound::Beep()
{
    if (d_->Open())
        Start(d_->chime, SND_ASYNC);
}

namespace {

std::atomic<SoundService*> installed{nullptr};

SoundService& ProgramSound()
{
    static SdlSound service;
    return service;
}

} // namespace

SoundService& Sound()
{
    SoundService* s = installed.load();
    return s ? *s : ProgramSound();
}

void SetSound(SoundService* service) { installed.store(service); }

} // namespace mivora
