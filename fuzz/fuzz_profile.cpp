// "mivora.ini" as the clock reads it at start (every preference and a window's placement) and
// writes it back on close.
#include "fuzzing.h"

#include "platform/placemnt.h"
#include "platform/profile.h"
#include "shell/settings.h"

#include <QFile>

using namespace mivora;

namespace {

// The input's lines as a save writes them back when it changes none of them: each ended by LF. A
// CR before the LF, or a lone one at the very end, is a line end too.
QByteArray LinesAsSaved(QByteArrayView input) {
    QByteArray out;
    for (QByteArrayView rest = input; !rest.isEmpty();) {
        const qsizetype end = rest.indexOf('\n');
        QByteArrayView line = end < 0 ? rest : rest.first(end);
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        if (end < 0 && line.isEmpty())
            break;
        out += line;
        out += '\n';
    }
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
