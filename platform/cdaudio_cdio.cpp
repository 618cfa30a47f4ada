// SPDX-License-Identifier: GPL-3.0-or-later
// The CD device over libcdio, which reads drives and disc images through one interface. The table
// of contents is read once at open; from then on only the reader thread touches the disc, so the
// queries never wait for a spinning drive.
#include "platform/cdaudio_cdio.h"

#include "base/sound.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <QtEndian>

#include <cdio/cdio.h>
#include <cdio/cdtext.h>
#include <cdio/logging.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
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

// How often a sector that keeps reading differently is read again before it is given up (then
// played as read): a scratched disc should stutter, not hang the music.
constexpr int kSectorRetries = 20;

// A drive's audio read with error correction: sectors are read overlapping and compared, so a
// read that slips or misses is caught and read again. An image's bytes are what they are, so its
// reads go straight through the same path.
class SectorReader {
public:
    SectorReader(CdIo_t* handle, bool verify) {
        drive_ = cdio_cddap_identify_cdio(handle, CDDA_MESSAGE_FORGETIT, nullptr);
        if (!drive_ || cdio_cddap_open(drive_) != 0)
            return;
        paranoia_ = cdio_paranoia_init(drive_);
        cdio_paranoia_modeset(paranoia_,
                              verify ? PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP : PARANOIA_MODE_DISABLE);
    }
    ~SectorReader() {
        if (paranoia_)
            cdio_paranoia_free(paranoia_);
        if (drive_)
            cdio_cddap_close_no_free_cdio(drive_); // the handle is the device's
    }
    SectorReader(const SectorReader&) = delete;
    SectorReader& operator=(const SectorReader&) = delete;

    [[nodiscard]] bool Ok() const { return paranoia_ != nullptr; }
    void Seek(lsn_t sector) { cdio_paranoia_seek(paranoia_, sector, SEEK_SET); }
    // The next sector, as native 16-bit samples; null when the drive fails.
    [[nodiscard]] const qint16* Next() {
        return cdio_paranoia_read_limited(paranoia_, nullptr, kSectorRetries);
    }

private:
    cdrom_drive_t* drive_ = nullptr;
    cdrom_paranoia_t* paranoia_ = nullptr;
};

// Lengths packed as minutes, seconds and frames.
quint32 PackedLength(lsn_t sectors) {
    return quint32(sectors / (60 * kCdFramesPerSecond)) | quint32(sectors / kCdFramesPerSecond % 60) << 8 |
           quint32(sectors % kCdFramesPerSecond) << 16;
}

QString NoDevice() {
    return QStringLiteral("No MCI device open");
}

// A disc as it is found in the drive or the image: its handle and its audio table of contents.
struct Disc {
    CdioHandle handle;
    std::vector<lsn_t> starts; // of tracks 1 … n; empty: no disc that can be played
    lsn_t end = 0;             // the first sector after the last track
    CdText text;               // the names the disc carries

    [[nodiscard]] bool SameContents(const Disc& other) const {
        return starts == other.starts && (starts.empty() || end == other.end);
    }
};

[[nodiscard]] bool IsImageDriver(driver_id_t driver) {
    return driver == DRIVER_BINCUE || driver == DRIVER_CDRDAO || driver == DRIVER_NRG;
}

// A .toc names its audio files relative to itself, but the library looks for them from the working
// folder: it is handed a copy whose names are made whole, which lives as long as `copy`.
QString WithWholeNames(const QString& tocPath, QTemporaryFile& copy) {
    QFile toc(tocPath);
    if (!toc.open(QIODevice::ReadOnly) || toc.size() > 1 << 20)
        return tocPath;
    QString text = QString::fromLocal8Bit(toc.readAll());
    static const QRegularExpression name(QStringLiteral("\\b((?:AUDIO|DATA)?FILE)\\s+\"([^\"]+)\""));
    const QDir folder = QFileInfo(tocPath).absoluteDir();
    bool changed = false;
    QString result;
    qsizetype last = 0;
    for (auto it = name.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString file = m.captured(2);
        if (QDir::isAbsolutePath(file))
            continue;
        result += text.mid(last, m.capturedStart(2) - last) + folder.absoluteFilePath(file);
        last = m.capturedEnd(2);
        changed = true;
    }
    if (!changed)
        return tocPath;
    result += text.mid(last);
    copy.setFileTemplate(QDir::tempPath() + QStringLiteral("/mivora-XXXXXX.toc"));
    if (!copy.open() || copy.write(result.toLocal8Bit()) < 0 || !copy.flush())
        return tocPath;
    return copy.fileName();
}

// The library hands out UTF-8, but reads a cue sheet as Latin-1, so a sheet written in UTF-8 (as
// most are now) comes out encoded twice: undone where the Latin-1 bytes are valid UTF-8.
QString FromCdText(const char* utf8) {
    const QString text = QString::fromUtf8(utf8);
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; }) ||
        std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0xff; }))
        return text;
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString once = decode(text.toLatin1());
    return decode.hasError() ? text : once;
}

// The disc's and its tracks' TITLE in the CD-Text's first language: from a drive's lead-in, or a
// cue sheet's TITLE lines.
CdText ReadCdText(CdIo_t* h, track_t first, track_t count) {
    CdText text;
    const cdtext_t* cdtext = cdio_get_cdtext(h);
    if (!cdtext)
        return text;
    const auto title = [&](track_t track) {
        const char* s = cdtext_get_const(cdtext, CDTEXT_FIELD_TITLE, track);
        return s ? FromCdText(s).trimmed() : QString();
    };
    text.Title = title(0);
    for (track_t t = first; t < first + count; ++t)
        text.TrackTitles.append(title(t));
    return text;
}

// Opens the drive or image and reads its table of contents. A drive without a disc, or a disc
// without audio, opens with no tracks. Null handle when there is nothing of that name to open.
Disc OpenDisc(const QString& device) {
    Disc disc;
    QTemporaryFile tocCopy;
    const QString path = device.endsWith(QLatin1String(".toc"), Qt::CaseInsensitive)
                             ? WithWholeNames(device, tocCopy)
                             : device;
    const QByteArray name = QFile::encodeName(path);
    // An image by the name of its file; otherwise libcdio finds the drive (or the default one).
    disc.handle.reset(device.isEmpty() ? cdio_open(nullptr, DRIVER_DEVICE)
                                       : cdio_open(name.constData(), DRIVER_UNKNOWN));
    if (!disc.handle)
        return disc;
    CdIo_t* h = disc.handle.get();
    const track_t first = cdio_get_first_track_num(h);
    const track_t count = cdio_get_num_tracks(h);
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0)
        return disc;
    bool audio = false;
    for (track_t t = first; t < first + count; ++t) {
        disc.starts.push_back(cdio_get_track_lsn(h, t));
        audio = audio || cdio_get_track_format(h, t) == TRACK_FORMAT_AUDIO;
    }
    disc.end = cdio_get_track_lsn(h, CDIO_CDROM_LEADOUT_TRACK);
    // A disc with no audio (a data disc) has nothing to play: it is not ready.
    if (!audio || std::find(disc.starts.begin(), disc.starts.end(), CDIO_INVALID_LSN) != disc.starts.end() ||
        disc.end <= disc.starts.back())
        disc.starts.clear();
    else
        disc.text = ReadCdText(h, first, count);
    return disc;
}

// When an image file was last changed: a new disc put in the image's place.
[[nodiscard]] QDateTime ImageStamp(const QString& path) {
    return QFileInfo(path).lastModified();
}

class CdioAudio final : public CdAudio {
    Q_OBJECT
public:
    CdioAudio() = default;
    ~CdioAudio() override {
        EndPlay(std::nullopt);
        if (probe_.joinable())
            probe_.join();
    }
    CdioAudio(const CdioAudio&) = delete;
    CdioAudio& operator=(const CdioAudio&) = delete;

    bool Open(const QString& device) override;
    void Close() override { open_ = false; }
    [[nodiscard]] bool IsOpen() const override { return open_; }
    [[nodiscard]] CdMode Mode() const override;
    [[nodiscard]] CdMode ModeNow() const; // without looking at the drive again
    [[nodiscard]] quint32 Position() const override;
    [[nodiscard]] int TrackCount() const override;
    [[nodiscard]] quint32 DiscLength() const override;
    [[nodiscard]] quint32 TrackLength(int track) const override;
    [[nodiscard]] quint32 TrackStart(int track) const override;
    [[nodiscard]] CdText DiscText() const override { return open_ && Ready() ? text_ : CdText(); }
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
    // Takes the disc found as the disc in the drive.
    void TakeDisc(Disc disc);
    // Looks again at what is in the drive or image while the disc is not playing, so a disc put in,
    // taken out or changed is seen. True when the disc has just changed.
    bool LookAgain();
    // Eject with the tray out: a drive closes it, an image goes back in.
    void CloseTray();

    QString source_;
    bool open_ = false;
    bool doorOpen_ = false;
    bool image_ = false;   // the source is a disc image, not a drive
    QDateTime imageStamp_; // of the image as it was opened (or ejected)

    // A drive is looked at on a thread of its own: reading a new disc's contents spins it up.
    std::thread probe_;
    std::mutex probeMutex_;
    std::optional<Disc> probed_; // what the last look found, until it is taken
    bool probing_ = false;
    std::chrono::steady_clock::time_point lastLook_;
    bool noNotify_ = false;
    QString error_;
    CdioHandle handle_;
    std::vector<lsn_t> starts_; // of tracks 1 … n
    CdText text_;
    lsn_t end_ = 0; // the first sector after the last track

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
    Disc disc = OpenDisc(device);
    if (!disc.handle) {
        if (device.isEmpty())
            error_ = QStringLiteral("No CD drive found");
        else if (!QFileInfo::exists(device))
            error_ = QStringLiteral("%1: no such drive or disc image").arg(device);
        else
            error_ = QStringLiteral("%1: not a CD drive or a disc image this program can read").arg(device);
        return false;
    }
    image_ = IsImageDriver(cdio_get_driver_id(disc.handle.get()));
    imageStamp_ = image_ ? ImageStamp(device) : QDateTime();
    TakeDisc(std::move(disc));
    open_ = true;
    return true;
}

void CdioAudio::TakeDisc(Disc disc) {
    handle_ = std::move(disc.handle);
    starts_ = std::move(disc.starts);
    end_ = disc.end;
    text_ = std::move(disc.text);
    doorOpen_ = false;
    const std::lock_guard lock(mutex_);
    at_ = starts_.empty() ? 0 : starts_.front();
    paused_ = false;
}

bool CdioAudio::LookAgain() {
    {
        const std::lock_guard lock(mutex_);
        if (playing_)
            return false;
    }
    std::optional<Disc> found;
    if (image_) {
        // An image is opened again only when its file has changed: a disc put in its place. After
        // an eject the same file stays out, as a disc taken out of a drive does.
        const QDateTime stamp = ImageStamp(source_);
        if (stamp == imageStamp_)
            return false;
        imageStamp_ = stamp;
        found = OpenDisc(source_);
    } else {
        bool look = false;
        {
            const std::lock_guard lock(probeMutex_);
            const auto now = std::chrono::steady_clock::now();
            if (!probing_ && probed_) {
                found = std::exchange(probed_, std::nullopt);
            } else if (!probing_ && now - lastLook_ >= std::chrono::seconds(1)) {
                lastLook_ = now;
                probing_ = look = true;
            }
        }
        if (look) {
            if (probe_.joinable())
                probe_.join();
            probe_ = std::thread([this, source = source_] {
                Disc disc = OpenDisc(source);
                const std::lock_guard lock(probeMutex_);
                probed_ = std::move(disc);
                probing_ = false;
            });
        }
        if (!found)
            return false;
    }
    const bool hadDisc = Ready() && !doorOpen_;
    if (!found->handle) {
        // The image is gone, or the drive cannot be opened now: no disc.
        if (hadDisc)
            starts_.clear();
        return hadDisc;
    }
    if (doorOpen_ && found->starts.empty() && !image_)
        return false; // the tray is still open, or closed on nothing yet
    Disc current{nullptr, starts_, end_, {}};
    if (!doorOpen_ && found->SameContents(current))
        return false;
    TakeDisc(std::move(*found));
    return hadDisc;
}

bool CdioAudio::Usable() {
    if (open_)
        return true;
    error_ = NoDevice();
    noNotify_ = false;
    return false;
}

CdMode CdioAudio::Mode() const {
    // The program asks the mode once a poll; that is when the drive is looked at again. A disc
    // changed between two polls is not ready for one, as a drive is while its tray is out.
    if (open_ && const_cast<CdioAudio*>(this)->LookAgain())
        return CdMode::NotReady;
    return ModeNow();
}

CdMode CdioAudio::ModeNow() const {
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
    SectorReader reader(handle_.get(), !image_);
    bool failed = !reader.Ok();
    if (!failed)
        reader.Seek(from);
    auto paced = std::chrono::steady_clock::now();
    for (lsn_t at = from; at < to && !failed;) {
        const int n = int(std::min<lsn_t>(kSectorsPerRead, to - at));
        QByteArray frames(qsizetype(n) * CDIO_CD_FRAMESIZE_RAW, Qt::Uninitialized);
        for (int i = 0; i < n && !failed; ++i) {
            const qint16* sector = reader.Next();
            failed = sector == nullptr;
            if (sector)
                std::memcpy(frames.data() + qsizetype(i) * CDIO_CD_FRAMESIZE_RAW, sector,
                            CDIO_CD_FRAMESIZE_RAW);
        }
        if (failed)
            break;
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
    const bool wasPlaying = ModeNow() == CdMode::Playing;
    EndPlay(CdNotify::Aborted);
    paused_ = wasPlaying || paused_;
    return Done();
}

bool CdioAudio::Eject() {
    if (!Usable())
        return false;
    EndPlay(CdNotify::Aborted);
    if (doorOpen_) {
        CloseTray();
        return Done();
    }
    // A drive opens its tray; an image is gone the same way, until it is put back.
    if (!image_) {
        CdIo_t* h = handle_.release();
        if (cdio_eject_media(&h) != DRIVER_OP_SUCCESS && h)
            cdio_destroy(h);
    }
    handle_.reset();
    starts_.clear();
    doorOpen_ = true;
    return Done();
}

void CdioAudio::CloseTray() {
    if (image_) {
        // The same file goes back in; one that has gone meanwhile leaves no disc.
        Disc disc = OpenDisc(source_);
        imageStamp_ = ImageStamp(source_);
        if (disc.handle) {
            TakeDisc(std::move(disc));
        } else {
            doorOpen_ = false;
            starts_.clear();
        }
        return;
    }
    // A tray takes seconds to close and the disc as long again to spin up: the polls see the disc
    // once the look that follows the closing has found it.
    bool start = false;
    {
        const std::lock_guard lock(probeMutex_);
        if (!probing_) {
            probing_ = start = true;
            probed_.reset();
            lastLook_ = std::chrono::steady_clock::now();
        }
    }
    if (!start)
        return;
    if (probe_.joinable())
        probe_.join();
    probe_ = std::thread([this, source = source_] {
        const QByteArray name = QFile::encodeName(source);
        driver_id_t driver = DRIVER_DEVICE;
        cdio_close_tray(source.isEmpty() ? nullptr : name.constData(), &driver);
        Disc disc = OpenDisc(source);
        const std::lock_guard lock(probeMutex_);
        probed_ = std::move(disc);
        probing_ = false;
    });
}

} // namespace

std::unique_ptr<CdAudio> NewCdioAudio() {
    return std::make_unique<CdioAudio>();
}

} // namespace mivora

#include "cdaudio_cdio.moc"
