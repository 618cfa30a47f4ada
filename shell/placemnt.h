// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Remembers where a window was and in which state (normal, minimised, maximised), in a section of
// the settings file of its own.
#include "base/profile.h"

#include <QObject>
#include <QString>
#include <cstdint>

class QWidget;

namespace mivora {

// The stored record: show command 1 normal, 2 minimised, 3 maximised; the normal rectangle is the
// window's area on the screen when it is neither (right and bottom exclusive).
struct WindowPlacement {
    std::uint16_t Flags = 0; // 2: restores to maximised
    std::uint16_t ShowCmd = 1;
    std::int16_t MinPosX = 0, MinPosY = 0;
    std::int16_t MaxPosX = 0, MaxPosY = 0;
    std::int16_t NormPosL = 0, NormPosT = 0, NormPosR = 0, NormPosB = 0;
};

inline constexpr std::uint16_t SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3;
inline constexpr std::uint16_t WPF_RESTORETOMAXIMIZED = 2;

[[nodiscard]] WindowPlacement ReadPlacement(const ProfileFile& file, const QString& section);
void WritePlacement(ProfileFile& file, const QString& section, const WindowPlacement& p);
[[nodiscard]] WindowPlacement PlacementOf(const QWidget& window);
void ApplyPlacement(QWidget& window, const WindowPlacement& p);

class TPlacement : public QObject {
    Q_OBJECT
public:
    // An empty section takes the owner's object name.
    explicit TPlacement(QWidget* owner, QString section = QString());

    QString IniFileName = QStringLiteral("mivora.ini"); // empty switches both operations off
    QString Section;

    virtual void SavePlacement();
    virtual void RestorePlacement();

private:
    [[nodiscard]] QString FilePath() const;
    QWidget* owner_ = nullptr;
};

} // namespace mivora
