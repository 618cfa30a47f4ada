// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A voice pack: a folder of clips under the built-in names ("WAVEFILE_3.wav", any letter case),
// each a RIFF wave the sound layer reads. A clip the folder lacks, or one that is no wave, comes
// from the built-in voice. The built-in voice itself is the pack with no folder.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace mivora {

// A pack that comes with the program, offered by its name beside the built-in voice. Its folder
// is inside the program (a resource path); it is chosen as any folder is.
struct ShippedPack {
    QString Name;   // "Female voice"
    QString Folder; // ":/voices/female"
};
[[nodiscard]] const QList<ShippedPack>& ShippedPacks();

class VoicePack {
public:
    // The built-in voice.
    VoicePack() = default;
    // The clips of `folder`. A folder that is missing or holds no usable clip gives the built-in
    // voice; that, and each clip that is no wave, adds a line to `problems`.
    [[nodiscard]] static VoicePack FromFolder(const QString& folder, QStringList* problems);

    // The clip's RIFF image: the pack's own, else the built-in one, else empty.
    [[nodiscard]] QByteArray Clip(const QString& name) const;
    // The pack or the built-in voice has the clip.
    [[nodiscard]] bool Has(const QString& name) const;
    // Every clip in `names` is there.
    [[nodiscard]] bool HasAll(const QStringList& names) const;
    // The pack's own clip, not the built-in one.
    [[nodiscard]] bool OwnClip(const QString& name) const;
    // The clip names a pack can carry that this folder lacks (empty for the built-in voice).
    [[nodiscard]] QStringList Missing() const;

    [[nodiscard]] const QString& Folder() const { return folder_; }
    [[nodiscard]] bool IsBuiltin() const { return folder_.isEmpty(); }

private:
    QString folder_;
    QHash<QString, QByteArray> clips_; // by upper-case name
};

} // namespace mivora
