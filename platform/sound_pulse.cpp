// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound_pulse.h"

#include "base/resources.h"
#include "base/wave.h"
#include "platform/resample.h"

#include <QFile>
#include <QtEndian>

#include <pulse/pulseaudio.h>
#include <pulse/rtclock.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>

namespace mivora {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Larger files are refused (they would be several minutes long): one sound is held whole in memory.
constexpr int kMusicChannels = 2;
constexpr int kMusicFrameBytes = kMusicChannels * 2;
// How long sounds stay silent after a server has let a connection wait out kConnectPatience.
constexpr std::chrono::seconds kRetryPause{10};
// A synchronous sound returns this much before its last frame is heard, so that the next one
// follows without a gap.
constexpr std::chrono::milliseconds kJoinAhead{15};
// A sound written while the one before it still has this much to play follows it without a gap:
// its end is the end of the one before plus its own length, and the server is not asked.
constexpr std::chrono::milliseconds kJoinMargin{5};
// A sound's latency as the server reports it, bounded: a server that reports nonsense must not
// keep a synchronous request waiting.
constexpr pa_usec_t kMaxSinkLatency = 2500 * PA_USEC_PER_MSEC;

// The main loop's own lock, for the standard condition variable: every callback runs with it held.
struct LoopLock {
    pa_threaded_mainloop* loop;
    void lock() { pa_threaded_mainloop_lock(loop); }
    void unlock() { pa_threaded_mainloop_unlock(loop); }
};

struct Pcm {
    pa_sample_spec spec{};
    WaveFormat format;
    QByteArray bytes;
};

std::optional<pa_sample_format_t> PulseFormat(SampleType type) {
    switch (type) {
    case SampleType::Unsigned8:
        return PA_SAMPLE_U8;
    case SampleType::Signed16:
        return PA_SAMPLE_S16LE;
    case SampleType::Signed24:
        return PA_SAMPLE_S24LE;
    case SampleType::Signed32:
        return PA_SAMPLE_S32LE;
    case SampleType::Float32:
        return PA_SAMPLE_FLOAT32LE;
    }
    return std::nullopt;
}

// The samples of a RIFF image as they are, for the server to convert.
std::optional<Pcm> Decode(QByteArrayView wave) {
    const WaveResult parsed = ParseWave(wave);
    if (!parsed.image || parsed.image->samples.isEmpty())
        return std::nullopt;
    const WaveFormat& f = parsed.image->format;
    const std::optional<pa_sample_format_t> format = PulseFormat(f.type);
    if (!format)
        return std::nullopt;
    Pcm pcm;
    pcm.format = f;
    pcm.spec.format = *format;
    pcm.spec.rate = uint32_t(f.sampleRate);
    pcm.spec.channels = uint8_t(f.channels);
    if (!pa_sample_spec_valid(&pcm.spec) || qsizetype(pa_frame_size(&pcm.spec)) != f.bytesPerFrame)
        return std::nullopt;
    pcm.bytes = parsed.image->samples.toByteArray();
    return pcm;
}

// The sound at `rate` (see SentRate), converted here rather than by the server alone: a server's
// own resampler may soften the top of a clip's band (PulseAudio's default one takes a few decibels
// off the last kilohertz below 5.5 kHz of a clip at 11,025 Hz, where an "s" lives). Samples of 8
// and 16 bits become 16-bit ones, so that the voice's clips and a wave at the same rate share one
// stream; deeper ones become floats. Unchanged when the rate is not known or not one a wave can
// have, and when the sound is already in the format it would get.
void ToRate(Pcm& pcm, uint32_t rate) {
    if (rate == 0 || !CanResample(int(pcm.spec.rate), int(rate)))
        return;
    const bool narrow = pcm.format.type == SampleType::Unsigned8 || pcm.format.type == SampleType::Signed16;
    const pa_sample_format_t format = narrow ? PA_SAMPLE_S16LE : PA_SAMPLE_FLOAT32NE;
    if (pcm.spec.rate == rate && pcm.spec.format == format)
        return;
    std::vector<float> samples = SamplesAsFloat(WaveImage{pcm.format, pcm.bytes});
    if (pcm.spec.rate != rate)
        samples = Resample(samples, pcm.spec.channels, int(pcm.spec.rate), int(rate));
    if (samples.empty())
        return;
    QByteArray bytes;
    if (narrow) {
        bytes.resize(qsizetype(samples.size() * sizeof(qint16)));
        // Rounded half away from zero, as lround() would, without a library call or a branch a
        // sample (the library call took a third of the conversion's time, the branch a fifth).
        for (size_t i = 0; i < samples.size(); ++i) {
            const float v = std::min(std::max(samples[i] * 32768.0f, -32768.0f), 32767.0f);
            qToLittleEndian(qint16(v + std::copysign(0.5f, v)), bytes.data() + 2 * i);
        }
    } else {
        bytes = QByteArray(reinterpret_cast<const char*>(samples.data()),
                           qsizetype(samples.size() * sizeof(float)));
    }
    pcm.spec.format = format;
    pcm.spec.rate = rate;
    pcm.format.type = narrow ? SampleType::Signed16 : SampleType::Float32;
    pcm.format.sampleRate = int(rate);
    pcm.format.bytesPerFrame = int(pa_frame_size(&pcm.spec));
    pcm.bytes = std::move(bytes);
}

// The rate a sound at `rate` is handed to the server at, on a sink at `sinkRate` (0: not known).
// A server's resampler softens only the top of its input's band: a sound raised to twice its rate
// here has all of its band in the lower half, where the server's conversion is flat, for half the
// work of a conversion all the way to 44,100 Hz and a quarter of one to 48,000 (11,025 to 22,050
// needs no line between phases). A sound above half the sink's rate goes all the way.
uint32_t SentRate(uint32_t rate, uint32_t sinkRate) {
    if (sinkRate == 0)
        return 0;
    return 2 * rate <= sinkRate ? 2 * rate : sinkRate;
}

bool SameSpec(const pa_sample_spec& a, const pa_sample_spec& b) {
    return a.format == b.format && a.rate == b.rate && a.channels == b.channels;
}

void Unref(pa_operation* op) {
    if (op)
        pa_operation_unref(op);
}

} // namespace

struct PulseSound::Client {
    pa_threaded_mainloop* loop = nullptr;
    mutable LoopLock mutex{nullptr};
    // Everything below is guarded by the main loop's lock.
    mutable std::condition_variable_any changed;
    // A synchronous request waits here, with the main loop's lock let go: a wait on `changed` is
    // woken by every callback and then waits again for the lock the callback still holds.
    std::mutex doneMutex;
    std::condition_variable doneCv;
    quint64 serialSeen = 0, doneSeen = 0; // serial and doneSerial, guarded by doneMutex
    pa_context* context = nullptr;
    bool connected = false; // the context has been ready since it was made
    int connections = 0;
    bool quitting = false;
    QString musicTitle;

    // The stream of sounds and the sound in it.
    pa_stream* stream = nullptr;
    pa_sample_spec streamSpec{};
    int openings = 0;
    QByteArray pcm;
    qsizetype written = 0;
    bool loopSound = false;
    bool active = false;                 // from the request until the server has played its last frame
    quint64 serial = 0;                  // of the most recent sound
    quint64 doneSerial = 0;              // of the last sound played to its end or cut off
    pa_usec_t length = 0;                // of the sound
    pa_operation* timing = nullptr;      // the question where the stream is, once all is written
    SteadyClock::time_point heardAt{};   // when the last frame written reaches the ear
    SteadyClock::time_point joinAfter{}; // of the sound before this one in the stream, if any
    SteadyClock::time_point requested{}, firstWritten{}; // of the most recent sound
    pa_time_event* timer = nullptr;

    // The music.
    pa_stream* music = nullptr;
    bool musicOn = false;    // from StartMusic to StopMusic, whatever becomes of the stream
    quint64 musicSerial = 0; // of the StartMusic or StopMusic last made
    qint64 musicWritten = 0; // frames written into the stream now open
    qint64 musicBase = 0;    // frames of the music that went before that stream (a lost server's)
    SteadyClock::time_point nextRevive{};

    LoopLock& Lock() const { return mutex; }

    [[nodiscard]] bool PlayingLocked() const { return active || SteadyClock::now() < heardAt; }

    static void ContextState(pa_context* c, void* self) {
        auto* d = static_cast<Client*>(self);
        const pa_context_state_t state = pa_context_get_state(c);
        if (c != d->context)
            return;
        if (state == PA_CONTEXT_READY) {
            d->connected = true;
        } else if (!PA_CONTEXT_IS_GOOD(state)) {
            if (d->connected && !d->quitting)
                std::fprintf(stderr,
                             "mivora: the sound server has gone away (%s); the next sound reconnects\n",
                             pa_strerror(pa_context_errno(c)));
            d->connected = false;
            d->EndSound();
        }
        d->changed.notify_all();
    }

    // Nobody waits for the stream itself: a waiter is woken only when its sound ends.
    static void StreamState(pa_stream* s, void* self) {
        auto* d = static_cast<Client*>(self);
        if (s == d->stream && !PA_STREAM_IS_GOOD(pa_stream_get_state(s)))
            d->EndSound();
    }

    static void StreamWrite(pa_stream* s, size_t, void* self) {
        auto* d = static_cast<Client*>(self);
        if (s == d->stream)
            d->WriteSound();
    }

    // The server's answer to where the stream is, asked for once the whole sound was written: the
    // sound ends when everything written has been played and has crossed the sink.
    static void Timed(pa_stream* s, int success, void* self) {
        auto* d = static_cast<Client*>(self);
        if (s != d->stream)
            return;
        Unref(std::exchange(d->timing, nullptr));
        pa_usec_t left = 0;
        int negative = 0;
        if (!success || pa_stream_get_latency(s, &left, &negative) < 0 || negative)
            left = 0;
        left = std::min(left, d->length + kMaxSinkLatency);
        d->HeardAt(SteadyClock::now() + std::chrono::microseconds(left));
    }

    // Done a join's worth before `at`: the next clip of an announcement reaches the server while
    // this one still plays, so the two join without a gap.
    void HeardAt(SteadyClock::time_point at) {
        heardAt = at;
        const auto early = at - kJoinAhead - SteadyClock::now();
        ArmTimer(early > SteadyClock::duration::zero()
                     ? pa_usec_t(std::chrono::duration_cast<std::chrono::microseconds>(early).count())
                     : 0);
    }

    // Releases a synchronous request waiting for the sound `doneSerial` or cut off by `serial`.
    void Signal() {
        {
            const std::lock_guard done(doneMutex);
            serialSeen = serial;
            doneSeen = doneSerial;
        }
        doneCv.notify_all();
    }

    // The timer: first the end of the sound, then the end of the stream's linger.
    static void TimerFired(pa_mainloop_api* api, pa_time_event* e, const struct timeval*, void* self) {
        auto* d = static_cast<Client*>(self);
        if (e != d->timer) {
            api->time_free(e);
            return;
        }
        if (d->active && !d->timing && !d->loopSound) {
            d->active = false;
            d->doneSerial = d->serial;
            d->Signal();
            const auto now = SteadyClock::now();
            const auto rest = d->heardAt > now
                                  ? std::chrono::duration_cast<std::chrono::microseconds>(d->heardAt - now)
                                  : std::chrono::microseconds(0);
            d->ArmTimer(pa_usec_t(rest.count()) + pa_usec_t(kStreamLinger.count()) * PA_USEC_PER_MSEC);
            d->changed.notify_all();
            return;
        }
        if (!d->PlayingLocked()) {
            d->timer = nullptr;
            api->time_free(e);
            d->CloseStream();
        }
    }

    void ArmTimer(pa_usec_t usec) {
        if (!context)
            return;
        if (timer)
            pa_context_rttime_restart(context, timer, pa_rtclock_now() + usec);
        else
            timer = pa_context_rttime_new(context, pa_rtclock_now() + usec, &TimerFired, this);
    }

    void DisarmTimer() {
        if (timer)
            pa_threaded_mainloop_get_api(loop)->time_free(std::exchange(timer, nullptr));
    }

    // Nothing plays from now on; a waiting synchronous request returns.
    void EndSound() {
        active = false;
        doneSerial = serial;
        heardAt = {};
        joinAfter = {};
        changed.notify_all();
        Signal();
    }

    // Hands the server as much of the sound as it takes; once it has all of it, asks it to play
    // the sound out.
    void WriteSound() {
        if (!stream || !active || timing || pa_stream_get_state(stream) != PA_STREAM_READY)
            return;
        const bool first = written == 0;
        const auto frame = qsizetype(pa_frame_size(&streamSpec));
        size_t room = pa_stream_writable_size(stream);
        if (room == size_t(-1))
            return;
        while (room > 0 && (loopSound || written < pcm.size())) {
            if (written >= pcm.size())
                written = 0;
            qsizetype n = std::min(qsizetype(room), pcm.size() - written);
            n -= n % frame;
            if (n <= 0 || pa_stream_write(stream, pcm.constData() + written, size_t(n), nullptr, 0,
                                          PA_SEEK_RELATIVE) < 0)
                return;
            if (firstWritten < requested)
                firstWritten = SteadyClock::now();
            written += n;
            room -= size_t(n);
        }
        if (!loopSound && written >= pcm.size()) {
            // Written whole at once while the sound before still plays: it follows that one.
            if (first && joinAfter > SteadyClock::now() + kJoinMargin) {
                HeardAt(joinAfter + std::chrono::microseconds(length));
                return;
            }
            timing = pa_stream_update_timing_info(stream, &Timed, this);
            if (!timing)
                EndSound();
        }
    }

    void CloseStream() {
        DisarmTimer();
        if (timing) {
            pa_operation_cancel(timing);
            Unref(std::exchange(timing, nullptr));
        }
        joinAfter = {};
        if (!stream)
            return;
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_set_write_callback(stream, nullptr, nullptr);
        pa_stream_disconnect(stream);
        pa_stream_unref(std::exchange(stream, nullptr));
    }

    // The music's stream goes; what was written to it counts as heard.
    void CloseMusic() {
        if (!music)
            return;
        pa_stream_set_state_callback(music, nullptr, nullptr);
        pa_stream_set_write_callback(music, nullptr, nullptr);
        pa_stream_disconnect(music);
        pa_stream_unref(std::exchange(music, nullptr));
        musicBase += std::exchange(musicWritten, 0);
        changed.notify_all();
    }

    // A stream for the music, connected and ready; false when the server will not have one.
    bool OpenMusic(std::unique_lock<LoopLock>& lock) {
        pa_sample_spec spec;
        spec.format = PA_SAMPLE_S16NE;
        spec.rate = kMusicRate;
        spec.channels = kMusicChannels;
        pa_channel_map map;
        pa_channel_map_init_stereo(&map);
        pa_proplist* props = pa_proplist_new();
        pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "music");
        pa_proplist_sets(props, PA_PROP_MEDIA_ICON_NAME, "media-optical-audio");
        music = pa_stream_new_with_proplist(context, MusicName().constData(), &spec, &map, props);
        pa_proplist_free(props);
        if (!music)
            return false;
        pa_stream_set_state_callback(music, &Client::MusicState, this);
        pa_stream_set_write_callback(music, &Client::MusicWrite, this);
        // The queue is half a second, as the feeder expects. It starts at the first frame, so that
        // the end of a track, shorter than any prebuffer, is played out too.
        pa_buffer_attr attr;
        attr.maxlength = uint32_t(-1);
        attr.tlength = uint32_t(kMusicRate / 2 * kMusicFrameBytes);
        attr.minreq = uint32_t(-1);
        attr.prebuf = uint32_t(kMusicFrameBytes);
        attr.fragsize = uint32_t(-1);
        if (pa_stream_connect_playback(
                music, nullptr, &attr,
                pa_stream_flags_t(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE), nullptr,
                nullptr) < 0) {
            CloseMusic();
            return false;
        }
        const pa_stream* mine = music;
        const auto deadline = SteadyClock::now() + kConnectPatience;
        changed.wait_until(lock, deadline, [&] {
            const pa_stream_state_t s = music == mine ? pa_stream_get_state(music) : PA_STREAM_FAILED;
            return s == PA_STREAM_READY || !PA_STREAM_IS_GOOD(s);
        });
        if (music != mine || pa_stream_get_state(music) != PA_STREAM_READY) {
            if (music == mine)
                CloseMusic();
            return false;
        }
        return true;
    }

    void DropContext() {
        CloseStream();
        CloseMusic();
        EndSound();
        if (!context)
            return;
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(std::exchange(context, nullptr));
        connected = false;
    }

    // A ready context, made and connected if need be; false when no server answers in time.
    bool EnsureContext(std::unique_lock<LoopLock>& lock, QString* why = nullptr) {
        if (context && !PA_CONTEXT_IS_GOOD(pa_context_get_state(context)))
            DropContext();
        // A server that let the last try wait it out (stopped, not gone) is not waited for again
        // at every sound: the window would stall each time.
        if (!context && SteadyClock::now() < noRetryBefore) {
            if (why)
                *why = QStringLiteral("the server did not answer a moment ago");
            return false;
        }
        if (!context) {
            pa_proplist* props = pa_proplist_new();
            pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Mivora");
            pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "mivora");
            pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, "mivora");
            context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop), "Mivora", props);
            pa_proplist_free(props);
            if (!context) {
                if (why)
                    *why = QStringLiteral("no client context");
                return false;
            }
            pa_context_set_state_callback(context, &ContextState, this);
            sinkQuestions = sinkAnswers = 0;
            sinkRateKept = 0;
            if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
                if (why)
                    *why = QString::fromUtf8(pa_strerror(pa_context_errno(context)));
                DropContext();
                return false;
            }
        }
        const auto deadline = SteadyClock::now() + kConnectPatience;
        const auto settled = [&] {
            const pa_context_state_t s = pa_context_get_state(context);
            return s == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(s);
        };
        changed.wait_until(lock, deadline, settled);
        if (pa_context_get_state(context) == PA_CONTEXT_READY) {
            if (std::exchange(counted, context) != context)
                ++connections;
            return true;
        }
        if (!settled())
            noRetryBefore = SteadyClock::now() + kRetryPause;
        if (why)
            *why = settled() ? QString::fromUtf8(pa_strerror(pa_context_errno(context)))
                             : QStringLiteral("no answer within %1 ms").arg(kConnectPatience.count());
        DropContext();
        return false;
    }
    const pa_context* counted = nullptr; // the last context counted in `connections`

    // The server's answers come in the order it was asked: the k-th question of this context is
    // answered once `sinkAnswers` reaches k, whether or not its asker still waits.
    quint64 sinkQuestions = 0, sinkAnswers = 0;
    uint32_t sinkRate = 0;     // in the latest answer
    uint32_t sinkRateKept = 0; // the first answer of this context

    static void SinkInfo(pa_context* c, const pa_sink_info* info, int eol, void* self) {
        auto* d = static_cast<Client*>(self);
        if (c != d->context)
            return;
        if (info)
            d->sinkRate = info->sample_spec.rate;
        if (eol != 0) {
            ++d->sinkAnswers;
            d->changed.notify_all();
        }
    }

    // The rate the default sink ran at when first asked on this context; 0 when the server does not
    // say in time. Asked once, not at every burst of sound, which would wake the program twice more
    // each time: a sink that changes its rate later converts what it is sent from ours, and a
    // rate of 44.1 or 48 kHz leaves the server's resampler nothing to take from the voice's band
    // (and an idle PulseAudio sink moves to a stream's rate when it is its default or alternate).
    uint32_t SinkRate(std::unique_lock<LoopLock>& lock) {
        if (sinkRateKept != 0)
            return sinkRateKept;
        pa_operation* op = pa_context_get_sink_info_by_name(context, "@DEFAULT_SINK@", &SinkInfo, this);
        if (!op)
            return 0;
        pa_operation_unref(op);
        const quint64 question = ++sinkQuestions;
        sinkRate = 0;
        const pa_context* mine = context;
        changed.wait_until(lock, SteadyClock::now() + kConnectPatience,
                           [&] { return context != mine || sinkAnswers >= question; });
        if (context == mine && sinkAnswers >= question)
            sinkRateKept = sinkRate;
        return context == mine ? sinkRateKept : 0;
    }
    SteadyClock::time_point noRetryBefore{};

    // A stream of sounds in `spec`; `bytes` is the first sound's size.
    bool OpenStream(const pa_sample_spec& spec, qsizetype bytes) {
        pa_channel_map map;
        pa_channel_map_init_extend(&map, spec.channels, PA_CHANNEL_MAP_WAVEEX);
        pa_proplist* props = pa_proplist_new();
        pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "event");
        pa_proplist_sets(props, PA_PROP_MEDIA_ICON_NAME, "mivora");
        stream = pa_stream_new_with_proplist(context, "Voice and chimes", &spec, &map, props);
        pa_proplist_free(props);
        if (!stream)
            return false;
        pa_stream_set_state_callback(stream, &StreamState, this);
        pa_stream_set_write_callback(stream, &StreamWrite, this);
        // One request for the whole sound and room for it twice over with two seconds to spare: the
        // server then asks for nothing more while it plays, and an idle sink that has rendered ahead
        // rewinds far enough for the sound to start at once. A sound is written whole, so the stream
        // starts at its first frame: no prebuffer to wait for, nor a request to start it.
        const auto twoSeconds = qsizetype(pa_usec_to_bytes(2 * PA_USEC_PER_SEC, &spec));
        pa_buffer_attr attr;
        attr.maxlength = uint32_t(-1);
        attr.minreq = uint32_t(std::min(bytes, twoSeconds));
        attr.tlength = uint32_t(2 * attr.minreq + twoSeconds);
        attr.prebuf = uint32_t(pa_frame_size(&spec));
        attr.fragsize = uint32_t(-1);
        if (pa_stream_connect_playback(stream, nullptr, &attr, PA_STREAM_NOFLAGS, nullptr, nullptr) < 0) {
            CloseStream();
            return false;
        }
        streamSpec = spec;
        ++openings;
        return true;
    }

    static void MusicState(pa_stream*, void* self) { static_cast<Client*>(self)->changed.notify_all(); }
    static void MusicWrite(pa_stream*, size_t, void* self) {
        static_cast<Client*>(self)->changed.notify_all();
    }

    [[nodiscard]] QByteArray MusicName() const {
        return (musicTitle.isEmpty() ? QStringLiteral("CD") : musicTitle).toUtf8();
    }

    [[nodiscard]] qint64 MusicPlayedLocked() const {
        pa_usec_t t = 0;
        if (!music || pa_stream_get_time(music, &t) < 0)
            return 0;
        // Played out and starved: the stream's clock stops a sink latency short of the end.
        if (const pa_timing_info* i = pa_stream_get_timing_info(music);
            i && !i->playing && i->read_index >= i->write_index)
            return musicWritten;
        return std::min(qint64(t * kMusicRate / PA_USEC_PER_SEC), musicWritten);
    }
};

PulseSound::PulseSound() : d_(std::make_unique<Client>()) {
    d_->loop = pa_threaded_mainloop_new();
    d_->mutex.loop = d_->loop;
    if (d_->loop) {
        pa_threaded_mainloop_set_name(d_->loop, "mivora-sound");
        if (pa_threaded_mainloop_start(d_->loop) < 0) {
            pa_threaded_mainloop_free(d_->loop);
            d_->loop = nullptr;
        }
    }
}

PulseSound::~PulseSound() {
    Client& d = *d_;
    if (!d.loop)
        return;
    {
        std::unique_lock lock(d.Lock());
        if (d.PlayingLocked() && !d.loopSound) {
            const quint64 mine = d.serial;
            const auto deadline = SteadyClock::now() + std::chrono::milliseconds(1500);
            d.changed.wait_until(lock, deadline, [&] { return d.doneSerial >= mine; });
            d.changed.wait_until(lock, std::min(deadline, d.heardAt), [] { return false; });
        }
        d.quitting = true;
        d.DropContext();
    }
    pa_threaded_mainloop_stop(d.loop);
    pa_threaded_mainloop_free(d.loop);
}

bool PulseSound::Connect(QString* why) {
    if (!d_->loop) {
        if (why)
            *why = QStringLiteral("no main loop");
        return false;
    }
    std::unique_lock lock(d_->Lock());
    return d_->EnsureContext(lock, why);
}

void PulseSound::SetMusicTitle(const QString& title) {
    if (!d_->loop)
        return;
    const std::lock_guard lock(d_->Lock());
    if (d_->musicTitle == title)
        return;
    d_->musicTitle = title;
    if (d_->music)
        Unref(pa_stream_set_name(d_->music, d_->MusicName().constData(), nullptr, nullptr));
}

bool PulseSound::Playing() const {
    if (!d_->loop)
        return false;
    const std::lock_guard lock(d_->Lock());
    return d_->PlayingLocked();
}

bool PulseSound::StreamOpen() const {
    if (!d_->loop)
        return false;
    const std::lock_guard lock(d_->Lock());
    return d_->stream != nullptr;
}

int PulseSound::StreamOpenings() const {
    if (!d_->loop)
        return 0;
    const std::lock_guard lock(d_->Lock());
    return d_->openings;
}

std::chrono::nanoseconds PulseSound::LastStartLatency() const {
    if (!d_->loop)
        return {};
    const std::lock_guard lock(d_->Lock());
    if (d_->firstWritten < d_->requested)
        return {};
    return d_->firstWritten - d_->requested;
}

int PulseSound::Connections() const {
    if (!d_->loop)
        return 0;
    const std::lock_guard lock(d_->Lock());
    return d_->connections;
}

void PulseSound::Stop() {
    if (!d_->loop)
        return;
    const std::lock_guard lock(d_->Lock());
    ++d_->serial;
    d_->CloseStream();
    d_->EndSound();
}

// `wave` is a RIFF image; one that cannot be played, an empty one included, gives the chime unless
// SND_NODEFAULT asks for silence.
bool PulseSound::Play(const QByteArray& wave, unsigned flags) {
    Client& d = *d_;
    if (!d.loop)
        return false;
    const auto requested = SteadyClock::now();
    std::optional<Pcm> pcm = Decode(wave);
    if (!pcm && !(flags & SND_NODEFAULT))
        pcm = Decode(FindResource(QStringLiteral("Sound"), QStringLiteral("Chime")));

    std::unique_lock lock(d.Lock());
    if ((flags & SND_NOSTOP) && d.PlayingLocked())
        return false;
    const quint64 mine = ++d.serial;
    d.Signal(); // a synchronous sound waiting in another thread is cut off
    if (!pcm) {
        d.CloseStream();
        d.EndSound();
        return false;
    }
    if (!d.EnsureContext(lock))
        return false;
    if (d.serial != mine) // a later request came while this one waited for the server
        return false;
    // Converted without the main loop's lock, which a long sound would hold long enough to starve
    // the music. A sound that comes out at another rate than the stream's takes a stream of its own.
    const uint32_t rate = SentRate(pcm->spec.rate, d.SinkRate(lock));
    lock.unlock();
    ToRate(*pcm, rate);
    lock.lock();
    if (d.serial != mine || !d.EnsureContext(lock) || d.serial != mine)
        return false;
    // A sound in the stream is cut off with the stream; a sound in another format needs another.
    // The last moments of one that is done join the next.
    if (d.stream &&
        (d.active || !SameSpec(d.streamSpec, pcm->spec) || !PA_STREAM_IS_GOOD(pa_stream_get_state(d.stream))))
        d.CloseStream();
    d.DisarmTimer();
    d.joinAfter = d.stream ? d.heardAt : SteadyClock::time_point{};
    if (!d.stream && !d.OpenStream(pcm->spec, pcm->bytes.size())) {
        d.EndSound();
        return false;
    }
    d.length = pa_bytes_to_usec(uint64_t(pcm->bytes.size()), &pcm->spec);
    const auto length = std::chrono::microseconds(d.length);
    d.pcm = std::move(pcm->bytes);
    d.written = 0;
    d.loopSound = (flags & SND_ASYNC) && (flags & SND_LOOP);
    d.active = true;
    d.heardAt = {};
    d.requested = requested;
    d.firstWritten = {};
    d.WriteSound();
    if (flags & SND_ASYNC)
        return true;
    // Until the ear has heard it, but for the join; a later request cuts it off. A server that stops
    // taking samples gives the sound up rather than hang.
    const auto deadline = SteadyClock::now() + length + std::chrono::seconds(3);
    lock.unlock();
    bool ended = false;
    {
        std::unique_lock done(d.doneMutex);
        ended =
            d.doneCv.wait_until(done, deadline, [&] { return d.serialSeen != mine || d.doneSeen >= mine; });
    }
    if (!ended) {
        lock.lock();
        if (d.serial == mine) {
            d.CloseStream();
            d.EndSound();
        }
    }
    return true;
}

void PulseSound::PlayMemorySequence(const QList<QByteArray>& images) {
    if (const std::optional<QByteArray> joined = JoinWaves(images))
        PlayMemory(*joined, SND_SYNC | SND_MEMORY);
    else
        SoundDevice::PlayMemorySequence(images);
}

bool PulseSound::StartMusic() {
    Client& d = *d_;
    if (!d.loop)
        return false;
    std::unique_lock lock(d.Lock());
    d.musicOn = false;
    ++d.musicSerial;
    d.CloseMusic();
    d.musicBase = 0;
    if (!d.EnsureContext(lock) || !d.OpenMusic(lock))
        return false;
    d.musicOn = true;
    d.musicBase = 0;
    return true;
}

bool PulseSound::QueueMusic(const QByteArray& frames) {
    Client& d = *d_;
    if (!d.loop)
        return false;
    qsizetype at = 0;
    const qsizetype size = frames.size() - frames.size() % kMusicFrameBytes;
    std::unique_lock lock(d.Lock());
    const quint64 serial = d.musicSerial;
    const auto stopped = [&] { return !d.musicOn || d.musicSerial != serial; };
    while (at < size) {
        if (stopped())
            return false;
        if (!d.music || !PA_STREAM_IS_GOOD(pa_stream_get_state(d.music))) {
            // The server has gone: a new one is tried once a second, and meanwhile the music goes
            // on unheard at the pace of the ear, as the disc would.
            d.CloseMusic();
            if (const auto now = SteadyClock::now(); now >= d.nextRevive) {
                d.nextRevive = now + std::chrono::seconds(1);
                if (d.EnsureContext(lock) && !stopped() && d.OpenMusic(lock))
                    continue;
            }
            const qint64 left = (size - at) / kMusicFrameBytes;
            d.changed.wait_until(
                lock, SteadyClock::now() + std::chrono::microseconds(left * 1000000 / kMusicRate), stopped);
            if (stopped())
                return false;
            d.musicBase += left;
            return true;
        }
        pa_stream* mine = d.music;
        size_t room = 0;
        d.changed.wait(lock, [&] {
            if (stopped() || d.music != mine || pa_stream_get_state(mine) != PA_STREAM_READY)
                return true;
            room = pa_stream_writable_size(mine);
            return room > 0;
        });
        if (stopped())
            return false;
        if (d.music != mine || pa_stream_get_state(mine) != PA_STREAM_READY)
            continue;
        qsizetype n = std::min(qsizetype(room == size_t(-1) ? 0 : room), size - at);
        n -= n % kMusicFrameBytes;
        if (n <= 0 ||
            pa_stream_write(mine, frames.constData() + at, size_t(n), nullptr, 0, PA_SEEK_RELATIVE) < 0) {
            d.CloseMusic(); // a stream that takes nothing is as good as gone
            continue;
        }
        at += n;
        d.musicWritten += n / kMusicFrameBytes;
    }
    return true;
}

void PulseSound::StopMusic() {
    if (!d_->loop)
        return;
    const std::lock_guard lock(d_->Lock());
    d_->musicOn = false;
    ++d_->musicSerial;
    d_->CloseMusic();
    d_->musicBase = 0;
}

qint64 PulseSound::MusicQueuedFrames() const {
    if (!d_->loop)
        return 0;
    const std::lock_guard lock(d_->Lock());
    return d_->music ? d_->musicWritten - d_->MusicPlayedLocked() : 0;
}

qint64 PulseSound::MusicPlayedFrames() const {
    if (!d_->loop)
        return 0;
    const std::lock_guard lock(d_->Lock());
    return d_->musicOn ? d_->musicBase + d_->MusicPlayedLocked() : 0;
}

} // namespace mivora
