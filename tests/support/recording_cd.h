// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A CD device that plays nothing and writes down every command, with a disc of a given number of
// tracks. Play and Seek move the position to where they start; a test moves it on (or ends the
// play) with SetMode and SetPosition. It starts open, as a device the program has opened.
#include "base/cdaudio.h"

#include <QStringList>

namespace mivora::test {

class RecordingCd final : public CdAudio {
    Q_OBJECT
public:
    explicit RecordingCd(int tracks) : tracks_(tracks) {}

    bool Open(const QString& device) override;
    void Close() override {
        commands_ << QStringLiteral("close");
        open_ = false;
    }
    [[nodiscard]] bool IsOpen() const override { return open_; }
    [[nodiscard]] CdMode Mode() const override { return mode_; }
    [[nodiscard]] quint32 Position() const override { return position_; }
    [[nodiscard]] int TrackCount() const override { return tracks_; }
    [[nodiscard]] quint32 DiscLength() const override { return discLength_.value_or(quint32(tracks_) << 8); }
    [[nodiscard]] quint32 TrackLength(int) const override { return track1Length_.value_or(1u << 8); }
    [[nodiscard]] quint32 TrackStart(int track) const override { return Tmsf(track); }
    [[nodiscard]] CdText DiscText() const override { return text_; }
    bool Play(std::optional<quint32> from, std::optional<quint32> to) override;
    bool Seek(std::optional<quint32> to) override;
    bool Stop() override;
    bool Pause() override;
    bool Eject() override;
    [[nodiscard]] QString ErrorText() const override { return error_; }
    void NoNotify() override { ++noNotifies_; }

    // "play 2-3", "play 2-end", "play here-end", "seek 1", "stop", "pause", "eject", "close".
    [[nodiscard]] const QStringList& Commands() const { return commands_; }
    void Clear() { commands_.clear(); }
    void SetMode(CdMode mode) { mode_ = mode; }
    // The names the disc carries.
    void SetText(CdText text) { text_ = std::move(text); }
    void SetPosition(quint32 position) { position_ = position; }
    // The figures a disc is known by; both zero for a disc that reports none.
    void SetLengths(quint32 disc, quint32 track1) {
        discLength_ = disc;
        track1Length_ = track1;
    }
    // From now on Open fails with `error` (empty: with no text); nullopt lets it open again.
    void FailOpen(std::optional<QString> error) { openFailure_ = std::move(error); }
    // The devices opened, in order.
    [[nodiscard]] const QStringList& Opened() const { return opened_; }
    [[nodiscard]] int NoNotifies() const { return noNotifies_; }
    // What the device's thread does when a command ends.
    void EmitNotify() { Q_EMIT Notify(CdNotify::Successful); }

private:
    int tracks_;
    bool open_ = true;
    CdMode mode_ = CdMode::Stopped;
    quint32 position_ = Tmsf(1);
    QStringList commands_;
    CdText text_;
    std::optional<quint32> discLength_, track1Length_;
    std::optional<QString> openFailure_;
    QString error_;
    QStringList opened_;
    int noNotifies_ = 0;
};

} // namespace mivora::test
