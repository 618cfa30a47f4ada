// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/voicepack.h"

#include "base/resources.h"
#include "base/wave.h"
#include "engine/phrases.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mivora {

namespace {

// Loads a folder of voice clips into memory and answers lookups by clip name, with the program's
// own wave resources as the fallback. FromFolder checks each matching file once and keeps its
// bytes, so later lookups do not go back to the folder. The folder's path is stored only when at
// least one clip was kept, and an empty path is what marks a pack as the built-in voice.
const QString kType = QStringLiteral("Wavefile");

} // namespace

const QList<ShippedPack>& ShippedPacks() {
    static const QList<ShippedPack> packs{
        {QStringLiteral("Female voice"), QStringLiteral(":/voices/female")}};
    return packs;
}

VoicePack VoicePack::FromFolder(const QString& folder, QStringList* problems) {
    VoicePack pack;
    auto complain = [&](const QString& text) {
        if (problems)
            problems->append(text);
    };
    const QDir dir(folder);
    // An empty path needs its own test, because QDir takes it for the current directory.
    if (folder.isEmpty() || !dir.exists()) {
        complain(QStringLiteral("The voice folder '%1' is not there; the built-in voice speaks").arg(folder));
        return pack;
    }
    QHash<QString, QString> wanted; // upper-case file name -> clip name
    for (const QString& name : AllClipNames())
        wanted.insert(name + QStringLiteral(".WAV"), name);
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo& info : files) {
        const auto it = wanted.constFind(info.fileName().toUpper());
        if (it == wanted.constEnd())
            continue;
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly)) {
            complain(QStringLiteral("The voice clip '%1' cannot be read").arg(info.filePath()));
            continue;
        }
        const QByteArray bytes = file.readAll();
        const WaveResult wave = ParseWave(bytes);
        // A wave without frames parses but is turned down too, so the built-in clip is heard
        // instead of silence.
        if (!wave.image || wave.image->Frames() == 0) {
            complain(
                QStringLiteral("The voice clip '%1' is no wave the clock can play (%2); the built-in clip "
                               "stands in")
                    .arg(info.filePath(), wave.image ? QStringLiteral("no samples") : wave.error));
            continue;
        }
        // Files whose names differ only in case share one key; the later in the listing replaces
        // the earlier.
        pack.clips_.insert(*it, bytes);
    }
    if (pack.clips_.isEmpty()) {
        complain(
            QStringLiteral("The voice folder '%1' holds no clip; the built-in voice speaks").arg(folder));
        // folder_ is still empty here, so the caller gets a pack that counts as built-in.
        return pack;
    }
    // A resource path starts with a colon and is kept as given. Others are made absolute, so that
    // Folder() does not depend on the current directory.
    pack.folder_ = folder.startsWith(u':') ? folder : QDir(folder).absolutePath();
    return pack;
}

QByteArray VoicePack::Clip(const QString& name) const {
    const auto it = clips_.constFind(name.toUpper());
    if (it != clips_.constEnd())
        return *it;
    return FindResource(kType, name);
}

bool VoicePack::Has(const QString& name) const {
    return OwnClip(name) || !FindResource(kType, name).isEmpty();
}

bool VoicePack::HasAll(const QStringList& names) const {
    for (const QString& n : names)
        if (!Has(n))
            return false;
    return true;
}

bool VoicePack::OwnClip(const QString& name) const {
    return clips_.contains(name.toUpper());
}

QStringList VoicePack::Missing() const {
    QStringList out;
    if (IsBuiltin())
        return out;
    // Clips that the built-in voice would supply still count as missing.
    for (const QString& name : AllClipNames())
        if (!OwnClip(name))
            out += name;
    return out;
}

} // namespace mivora
