// SPDX-License-Identifier: GPL-3.0-or-later
// "mivora.ini" as the clock reads it at start (every preference and a window's placement) and
// writes it back on close.
#include "fuzzing.h"

#include "base/profile.h"
#include "shell/placemnt.h"
#include "shell/settings.h"

#include <QFile>

using namespace mivora;

namespace {

// The input as a save writes it back when it changes none of its lines: byte for byte, line ends
// and all, with a line end after a last line that had none.
QByteArray LinesAsSaved(QByteArrayView input) {
    QByteArray out = input.toByteArray();
    if (!out.isEmpty() && !out.endsWith('\n'))
        out += '\n';
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = fuzzing::ScratchDir() + QStringLiteral("mivora.ini");
    fuzzing::PutFile(path, data, size);
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    // A key added in a section of its own leaves every line of the file as it was, byte for byte,
    // whatever its encoding: the file may hold other programs' sections.
    if (!input.toByteArray().toLower().contains("[fuzz check]")) {
        ProfileFile file(path);
        file.WriteString(QStringLiteral("Fuzz Check"), QStringLiteral("Key"), QStringLiteral("1"));
        FUZZ_CHECK(file.Save());
        QFile saved(path);
        FUZZ_CHECK(saved.open(QIODevice::ReadOnly));
        FUZZ_CHECK(saved.readAll().startsWith(LinesAsSaved(input)));
        fuzzing::PutFile(path, data, size);
    }
    ClockSettings settings;
    HotKeySetting hotKey;
    WindowPlacement placement;
    {
        const ProfileFile file(path);
        QStringList errors;
        ReadSettings(file, settings, hotKey, &errors);
        RereadStayOnTop(file, settings);
        placement = ReadPlacement(file, QStringLiteral("TMain"));
        (void)file.ReadInteger(QStringLiteral("Display"), QStringLiteral("Color"), 0);
    }
    {
        ProfileFile file(path);
        WriteSettings(file, settings, hotKey);
        WritePlacement(file, QStringLiteral("TMain"), placement);
        if (!file.Save())
            return 0;
    }
    // Preferences written on close are the preferences read at the next start.
    const ProfileFile file(path);
    ClockSettings reread;
    HotKeySetting rereadKey;
    ReadSettings(file, reread, rereadKey, nullptr);
    RereadStayOnTop(file, reread);
    FUZZ_CHECK(reread == settings);
    FUZZ_CHECK(rereadKey.HotKey == hotKey.HotKey && rereadKey.UseHotKey == hotKey.UseHotKey);
    const WindowPlacement p = ReadPlacement(file, QStringLiteral("TMain"));
    FUZZ_CHECK(p.ShowCmd == placement.ShowCmd && p.Flags == placement.Flags);
    FUZZ_CHECK(p.NormPosL == placement.NormPosL && p.NormPosT == placement.NormPosT &&
               p.NormPosR == placement.NormPosR && p.NormPosB == placement.NormPosB);
    return 0;
}
