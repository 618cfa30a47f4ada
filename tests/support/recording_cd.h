#pragma once
// A CD device that plays nothing and writes down every command, with a disc of a given number of
// tracks. Play and Seek move the position to where they start; a test moves it on (or ends the
// play) with SetMode and SetPosition.
#include "platform/cdaudio.h"

#include <QStringList>

namespace mivora::test {

class RecordingCd final : public CdAudio {
    Q_OBJECT
public:
    explicit RecordingCd(int tracks) : tracks_(tracks) {}

    bool Open(const QString&) override { return open_ = true; }
    void Close() override { open_ = false; }
    [[nodiscard]] bool IsOpen() const override { return open_; }
    [[nodiscard]] CdMode Mode() const override { return mode_; }
    [[nodiscard]] quint32 Position() const override { return position_; }
    [[nodiscard]] int TrackCount() const override { return tracks_; }
    [[nodiscard]] quint32 DiscLength() const override { return quint32(tracks_) << 8; }
    [[nodiscard]] quint32 TrackLength(int) const override { return 1u << 8; }
    [[nodiscard]] quint32 TrackStart(int track) const override { return Tmsf(track); }
    bool Play(std::optional<quint32> from, std::optional<quint32> to) override;
    bool Seek(std::optional<quint32> to) override;
    bool Stop() override;
    bool Pause() override;
    bool Eject() override;
    [[nodiscard]] QString ErrorText() const override { return {}; }
    void NoNotify() override {}

    // "play 2-3", "play 2-end", "play here-end", "seek 1", "stop", "pause", "eject".
    [[nodiscard]] const QStringList& Commands() const { return commands_; }
    void Clear() { commands_.clear(); }
    void SetMode(CdMode mode) { mode_ = mode; }
    void SetPosition(quint32 position) { position_ = position; }

private:
    int tracks_;
    bool open_ = true;
    CdMode mode_ = CdMode::Stopped;
    quint32 position_ = Tmsf(1);
    QStringList commands_;
};

} // namespace mivora::test
