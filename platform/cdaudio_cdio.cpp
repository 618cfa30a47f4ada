// The CD device over libcdio, which reads drives and disc images through one interface. The table
// of contents is read once at open; from then on only the reader thread touches the disc, so the
// queries never wait for a spinning drive.
#include "platform/cdaudio.h"

#include "platform/sound.h"

#include <QFileInfo>
#include <QtEndian>

#include <cdio/cdio.h>
#include <cdio/logging.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace mivora {

namespace {

constexpr int kFramesPerSector = CDIO_CD_FRAMESIZE_RAW / 4; // stereo 16-bit frames in a sector
// Sectors per read: a fifth of a second, well under the music queue.
constexpr int kSectorsPerRead = 15;

struct CdioCloser {
    void operator()(CdIo_t* p) const { cdio_destroy(p); }
};
using CdioHandle = std::unique_ptr<CdIo_t, CdioCloser>;

// Lengths packed as minutes, seconds and frames.
quint32 PackedLength(lsn_t sectors) {
    return quint32(sectors / (60 * kCdFramesPerSecond)) | quint32(sectors / kCdFramesPerSecond % 60) << 8 |
           quint32(sectors % kCdFramesPerSecond) << 16;
}

QString NoDevice() {
    return QStringLiteral("No MCI device open");
}

class CdioAudio final : public CdAudio {
    Q_OBJECT
public:
    CdioAudio() = default;
    ~CdioAudio() override { EndPlay(std::nullopt); }
    CdioAudio(const CdioAudio&) = delete;
    CdioAudio& operator=(const CdioAudio&) = delete;

    bool Open(const QString& device) override;
    void Close() override { open_ = false; }
    [[nodiscard]] bool IsOpen() const override { return open_; }
    [[nodiscard]] CdMode Mode() const override;
    [[nodiscard]] quint32 Position() const override;
    [[nodiscard]] int TrackCount() const override;
    [[nodiscard]] quint32 DiscLength() const override;
    [[nodiscard]] quint32 TrackLength(int track) const override;
    [[nodiscard]] quint32 TrackStart(int track) const override;
    bool Play(std::optional<quint32> from, std::optional<quint32> to) override;
    bool Seek(std::optional<quint32> to) override;
    bool Stop() override;
    bool Pause() override;
    bool Eject() override;
    [[nodiscard]] QString ErrorText() const override { return error_; }
    void NoNotify() override { noNotify_ = true; }

private:
    // Whether a command may run: the device is open (else the error says so).
    bool Usable();
    [[nodiscard]] bool Ready() const { return handle_ && !starts_.empty(); }
    [[nodiscard]] int Tracks() const { return int(starts_.size()); }
    [[nodiscard]] lsn_t ToSector(quint32 tmsf) const;
    [[nodiscard]] quint32 ToTmsf(lsn_t sector) const;
    [[nodiscard]] lsn_t HeardSector() const; // under the mutex
    // Ends the running play, if any, leaving the disc at the sector heard; a notifying play is
    // told `how`. The reader thread is gone afterwards.
    void EndPlay(std::optional<CdNotify> how);
    // Every command but Play: notifies at once unless asked not to.
    bool Done();
    void Tell(CdNotify how);
    void Read(lsn_t from, lsn_t to, quint64 serial);

    QString source_;
    bool open_ = false;
    bool doorOpen_ = false;
    bool noNotify_ = false;
    QString error_;
    CdioHandle handle_;
    std::vector<lsn_t> starts_; // of tracks 1 … n
    lsn_t end_ = 0;             // the first sector after the last track

    // Shared with the reader thread.
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::thread reader_;
    bool playing_ = false;
    bool paused_ = false;
    bool stopRequested_ = false;
    bool notifyPlay_ = false;       // the running play was asked to notify
    quint64 serial_ = 0;            // of the running play
    lsn_t at_ = 0;                  // the sector heard when not playing; read up to while playing
    lsn_t from_ = 0;                // where the running play began
    bool heard_ = false;            // the running play goes to the sound device
    SoundService* sound_ = nullptr; // the service the running play feeds, from start to end
};

bool CdioAudio::Open(const QString& device) {
    if (handle_ && device == source_ && !doorOpen_) {
        open_ = true;
        return true;
    }
    EndPlay(CdNotify::Aborted);
    handle_.reset();
    starts_.clear();
    open_ = doorOpen_ = false;
    source_ = device;
    // Its warnings would say on stderr what the error text says; its errors still go there.
    cdio_loglevel_default = CDIO_LOG_ERROR;
    const QByteArray name = QFile::encodeName(device);
    // An image by the name of its file; otherwise libcdio finds the drive (or the default one).
    handle_.reset(device.isEmpty() ? cdio_open(nullptr, DRIVER_DEVICE)
                                   : cdio_open(name.constData(), DRIVER_UNKNOWN));
    if (!handle_) {
        if (device.isEmpty())
            error_ = QStringLiteral("No CD drive found");
        else if (!QFileInfo::exists(device))
            error_ = QStringLiteral("%1: no such drive or disc image").arg(device);
        else
            error_ = QStringLiteral("%1: not a CD drive or a disc image this program can read").arg(device);
        return false;
    }
    // A drive without a disc opens but has no tracks: the device is open and not ready.
    const track_t first = cdio_get_first_track_num(handle_.get());
    const track_t count = cdio_get_num_tracks(handle_.get());
    if (first != CDIO_INVALID_TRACK && count != CDIO_INVALID_TRACK && count > 0) {
        for (track_t t = first; t < first + count; ++t)
            starts_.push_back(cdio_get_track_lsn(handle_.get(), t));
        end_ = cdio_get_track_lsn(handle_.get(), CDIO_CDROM_LEADOUT_TRACK);
        // A disc with no audio (a data disc) has nothing to play: it is not ready.
        bool audio = false;
        for (track_t t = first; t < first + count; ++t)
            audio = audio || cdio_get_track_format(handle_.get(), t) == TRACK_FORMAT_AUDIO;
        if (!audio || std::find(starts_.begin(), starts_.end(), CDIO_INVALID_LSN) != starts_.end() ||
            end_ <= starts_.back())
            starts_.clear();
    }
    const std::lock_guard lock(mutex_);
    at_ = starts_.empty() ? 0 : starts_.front();
    paused_ = false;
    open_ = true;
    return true;
}

bool CdioAudio::Usable() {
    if (open_)
        return true;
    error_ = NoDevice();
    noNotify_ = false;
    return false;
}

CdMode CdioAudio::Mode() const {
    if (doorOpen_)
        return CdMode::DoorOpen;
    if (!Ready())
        return CdMode::NotReady;
    const std::lock_guard lock(mutex_);
    return playing_ ? CdMode::Playing : paused_ ? CdMode::Paused : CdMode::Stopped;
}

lsn_t CdioAudio::HeardSector() const {
    if (!playing_ || !heard_)
        return at_;
    return std::min<lsn_t>(at_, from_ + lsn_t(sound_->MusicPlayedFrames() / kFramesPerSector));
}

quint32 CdioAudio::Position() const {
    if (!Ready())
        return 0;
    const std::lock_guard lock(mutex_);
    return ToTmsf(HeardSector());
}

int CdioAudio::TrackCount() const {
    return open_ ? Tracks() : 0;
}

quint32 CdioAudio::DiscLength() const {
    return open_ && Ready() ? PackedLength(end_ - starts_.front()) : 0;
}

quint32 CdioAudio::TrackLength(int track) const {
    if (!open_ || track < 1 || track > Tracks())
        return 0;
    const lsn_t next = track == Tracks() ? end_ : starts_[size_t(track)];
    return PackedLength(next - starts_[size_t(track) - 1]);
}

quint32 CdioAudio::TrackStart(int track) const {
    return open_ && track >= 1 && track <= Tracks() ? Tmsf(track) : 0;
}

lsn_t CdioAudio::ToSector(quint32 tmsf) const {
    const int track = std::clamp(TmsfTrack(tmsf), 1, Tracks());
    const lsn_t offset = (TmsfMinutes(tmsf) * 60 + TmsfSeconds(tmsf)) * kCdFramesPerSecond + TmsfFrames(tmsf);
    return std::min(starts_[size_t(track) - 1] + offset, end_);
}

quint32 CdioAudio::ToTmsf(lsn_t sector) const {
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), sector);
    const int track = std::max(1, int(after - starts_.begin()));
    const lsn_t offset = std::max<lsn_t>(0, sector - starts_[size_t(track) - 1]);
    return Tmsf(track, offset / (60 * kCdFramesPerSecond), offset / kCdFramesPerSecond % 60,
                offset % kCdFramesPerSecond);
}

void CdioAudio::Tell(CdNotify how) {
    QMetaObject::invokeMethod(
        this, [this, how] { Q_EMIT Notify(how); }, Qt::QueuedConnection);
}

bool CdioAudio::Done() {
    if (!std::exchange(noNotify_, false))
        Tell(CdNotify::Successful);
    return true;
}

void CdioAudio::EndPlay(std::optional<CdNotify> how) {
    bool told = false;
    {
        const std::lock_guard lock(mutex_);
        if (playing_) {
            at_ = HeardSector();
            playing_ = false;
            told = std::exchange(notifyPlay_, false);
        }
        stopRequested_ = true;
        wake_.notify_all();
    }
    if (reader_.joinable()) {
        sound_->StopMusic();
        reader_.join();
    }
    stopRequested_ = false;
    if (told && how)
        Tell(*how);
}

bool CdioAudio::Play(std::optional<quint32> from, std::optional<quint32> to) {
    if (!Usable())
        return false;
    if (!Ready()) {
        error_ = QStringLiteral("The drive is not ready");
        if (!std::exchange(noNotify_, false))
            Tell(CdNotify::Failure);
        return false;
    }
    EndPlay(CdNotify::Superseded);
    const lsn_t start = from ? ToSector(*from) : at_;
    const lsn_t stop = to ? ToSector(*to) : end_;
    const std::lock_guard lock(mutex_);
    paused_ = false;
    at_ = from_ = start;
    heard_ = false;
    playing_ = start < stop;
    notifyPlay_ = !std::exchange(noNotify_, false);
    if (!playing_) {
        if (notifyPlay_)
            Tell(CdNotify::Successful);
        notifyPlay_ = false;
        return true;
    }
    sound_ = &Sound();
    reader_ = std::thread([this, start, stop, serial = ++serial_] { Read(start, stop, serial); });
    return true;
}

// The reader thread: reads the sectors and queues them as music, which holds it to the pace of the
// ear; then waits for the last of them to be heard. Without a sound device it keeps that pace on
// its own, so the position runs as if the disc were heard.
void CdioAudio::Read(lsn_t from, lsn_t to, quint64 serial) {
    SoundService& sound = *sound_;
    const bool heard = sound.StartMusic();
    {
        const std::lock_guard lock(mutex_);
        heard_ = heard;
    }
    QByteArray pcm(kSectorsPerRead * CDIO_CD_FRAMESIZE_RAW, Qt::Uninitialized);
    bool failed = false;
    auto paced = std::chrono::steady_clock::now();
    for (lsn_t at = from; at < to;) {
        const int n = int(std::min<lsn_t>(kSectorsPerRead, to - at));
        if (cdio_read_audio_sectors(handle_.get(), pcm.data(), at, unsigned(n)) != DRIVER_OP_SUCCESS) {
            failed = true;
            break;
        }
        QByteArray frames = pcm.first(qsizetype(n) * CDIO_CD_FRAMESIZE_RAW);
        // Audio on a disc is little-endian.
        auto* s = reinterpret_cast<qint16*>(frames.data());
        for (qsizetype i = 0; i < frames.size() / 2; ++i)
            s[i] = qFromLittleEndian(s[i]);
        if (heard) {
            if (!sound.QueueMusic(frames))
                return; // stopped
        } else {
            paced += std::chrono::milliseconds(n * 1000 / kCdFramesPerSecond);
            std::unique_lock lock(mutex_);
            if (wake_.wait_until(lock, paced, [&] { return stopRequested_; }))
                return;
        }
        at += n;
        const std::lock_guard lock(mutex_);
        if (stopRequested_)
            return;
        at_ = at;
    }
    if (!failed && heard) {
        std::unique_lock lock(mutex_);
        while (!stopRequested_ && sound.MusicQueuedFrames() > 0)
            wake_.wait_for(lock, std::chrono::milliseconds(10));
    }
    std::unique_lock lock(mutex_);
    if (stopRequested_ || serial != serial_)
        return;
    playing_ = false;
    const bool tell = std::exchange(notifyPlay_, false);
    lock.unlock();
    if (heard)
        sound.StopMusic();
    if (tell)
        Tell(failed ? CdNotify::Failure : CdNotify::Successful);
}

bool CdioAudio::Seek(std::optional<quint32> to) {
    if (!Usable())
        return false;
    EndPlay(CdNotify::Aborted);
    if (Ready()) {
        const std::lock_guard lock(mutex_);
        at_ = to ? ToSector(*to) : starts_.front();
        paused_ = false;
    }
    return Done();
}

bool CdioAudio::Stop() {
    if (!Usable())
        return false;
    EndPlay(CdNotify::Aborted);
    paused_ = false;
    return Done();
}

bool CdioAudio::Pause() {
    if (!Usable())
        return false;
    const bool wasPlaying = Mode() == CdMode::Playing;
    EndPlay(CdNotify::Aborted);
    paused_ = wasPlaying || paused_;
    return Done();
}

bool CdioAudio::Eject() {
    if (!Usable())
        return false;
    EndPlay(CdNotify::Aborted);
    // A drive opens its tray; an image is gone the same way, until it is opened again.
    const driver_id_t driver = cdio_get_driver_id(handle_.get());
    if (driver != DRIVER_BINCUE && driver != DRIVER_CDRDAO && driver != DRIVER_NRG) {
        CdIo_t* h = handle_.release();
        if (cdio_eject_media(&h) != DRIVER_OP_SUCCESS && h)
            cdio_destroy(h);
    }
    handle_.reset();
    starts_.clear();
    doorOpen_ = true;
    return Done();
}

} // namespace

std::unique_ptr<CdAudio> MakeCdAudio() {
    return std::make_unique<CdioAudio>();
}

} // namespace mivora

#include "cdaudio_cdio.moc"
