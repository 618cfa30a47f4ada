// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/placemnt.h"

#include "base/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace mivora {
namespace {
// Carries a window's place and state between a widget and ten integer keys in one section of a
// settings file. Saving takes a record from the widget's state and geometry and writes it out;
// restoring reads the record back and applies it only when its rectangle has width. TPlacement
// picks the file and section, and both directions do nothing without a file name or an owner.
const char* const kKeys[10] = {"PlaceFlags",    "PlaceShowCmd", "PlaceMinPosX",  "PlaceMinPosY",
                               "PlaceMaxPosX",  "PlaceMaxPosY", "PlaceNormPosL", "PlaceNormPosT",
                               "PlaceNormPosR", "PlaceNormPosB"};
} // namespace

WindowPlacement ReadPlacement(const ProfileFile& f, const QString& section) {
    // The index passed here is a position in kKeys, and WritePlacement lists its values in that
    // same order, so the three must change together.
    auto get = [&](int i, int def) { return f.ReadInteger(section, QLatin1String(kKeys[i]), def); };
    WindowPlacement p;
    p.Flags = static_cast<std::uint16_t>(get(0, 0));
    p.ShowCmd = static_cast<std::uint16_t>(get(1, 1));
    p.MinPosX = static_cast<std::int16_t>(get(2, 0));
    p.MinPosY = static_cast<std::int16_t>(get(3, 0));
    p.MaxPosX = static_cast<std::int16_t>(get(4, 0));
    p.MaxPosY = static_cast<std::int16_t>(get(5, 0));
    p.NormPosL = static_cast<std::int16_t>(get(6, 0));
    p.NormPosT = static_cast<std::int16_t>(get(7, 0));
    p.NormPosR = static_cast<std::int16_t>(get(8, 0));
    p.NormPosB = static_cast<std::int16_t>(get(9, 0));
    return p;
}

void WritePlacement(ProfileFile& f, const QString& section, const WindowPlacement& p) {
    const int values[10] = {p.Flags,   p.ShowCmd,  p.MinPosX,  p.MinPosY,  p.MaxPosX,
                            p.MaxPosY, p.NormPosL, p.NormPosT, p.NormPosR, p.NormPosB};
    for (int i = 0; i < 10; ++i)
        f.WriteInteger(section, QLatin1String(kKeys[i]), values[i]);
}

WindowPlacement PlacementOf(const QWidget& w) {
    WindowPlacement p;
    const Qt::WindowStates state = w.windowState();
    if (state & Qt::WindowMinimized) {
        p.ShowCmd = SW_SHOWMINIMIZED;
        // Qt keeps the maximised bit while a window is minimised, so both bits together give
        // ShowCmd 2 with Flags 2.
        if (state & Qt::WindowMaximized)
            p.Flags = WPF_RESTORETOMAXIMIZED;
    } else if (state & Qt::WindowMaximized) {
        p.ShowCmd = SW_SHOWMAXIMIZED;
    }
    // In these states the current geometry isn't the area to return to. A full-screen window keeps
    // ShowCmd 1, so it is recorded as a normal one.
    const QRect r = (state & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
                        ? w.normalGeometry()
                        : w.geometry();
    p.NormPosL = static_cast<std::int16_t>(r.left());
    p.NormPosT = static_cast<std::int16_t>(r.top());
    // Left plus width, because QRect::right() is one less: left 100 and width 300 store 400, and
    // ApplyPlacement gets 300 back.
    p.NormPosR = static_cast<std::int16_t>(r.left() + r.width());
    p.NormPosB = static_cast<std::int16_t>(r.top() + r.height());
    return p;
}

void ApplyPlacement(QWidget& w, const WindowPlacement& p) {
    w.setGeometry(p.NormPosL, p.NormPosT, p.NormPosR - p.NormPosL, p.NormPosB - p.NormPosT);
    // Only these two bits are cleared; others, such as full screen, stay as they are.
    Qt::WindowStates state = w.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (p.ShowCmd == SW_SHOWMINIMIZED) {
        state |= Qt::WindowMinimized;
        if (p.Flags & WPF_RESTORETOMAXIMIZED)
            state |= Qt::WindowMaximized;
    } else if (p.ShowCmd == SW_SHOWMAXIMIZED) {
        state |= Qt::WindowMaximized;
    }
    w.setWindowState(state);
}

TPlacement::TPlacement(QWidget* owner, QString section)
    : QObject(owner), Section(std::move(section)), owner_(owner) {
    // The object name is read once, here, so the owner needs it set before this constructor runs.
    if (Section.isEmpty() && owner)
        Section = owner->objectName();
}

QString TPlacement::FilePath() const {
    if (IniFileName == QLatin1String(kSettingsFileName))
        return SettingsFilePath();
    // A relative name is resolved against the settings file's folder, not the working directory.
    return QDir::isAbsolutePath(IniFileName) ? IniFileName
                                             : QFileInfo(SettingsFilePath()).dir().filePath(IniFileName);
}

void TPlacement::SavePlacement() {
    if (IniFileName.isEmpty() || !owner_)
        return;
    ProfileFile f(FilePath());
    WritePlacement(f, Section, PlacementOf(*owner_));
    f.Save();
}

void TPlacement::RestorePlacement() {
    if (IniFileName.isEmpty() || !owner_)
        return;
    const WindowPlacement p = ReadPlacement(ProfileFile(FilePath()), Section);
    // A section never written has no rectangle and changes nothing.
    if (p.NormPosR > p.NormPosL)
        ApplyPlacement(*owner_, p);
}

} // namespace mivora
