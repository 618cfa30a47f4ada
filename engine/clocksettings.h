// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's preferences at run time: one record, owned by the main window's unit. It is a plain
// value: the options dialog takes a whole copy and gives a whole copy back.
#include "engine/voicesettings.h"

#include <QString>
#include <cstdint>

namespace mivora {

// A 32-bit colour: non-negative is 0x00BBGGRR, negative names a system colour.
using TColor = std::int32_t;

struct ClockSettings {
    bool Digital = true;
    bool PlayVoice = true;
    std::int16_t HowOften = 1; // announce interval in minutes
    bool PlayWave = false;
    QString WaveFile;                                     // at most 100 characters
    std::int16_t BeforeAfter = 1;                         // 1 the wave before the voice, 2 after it
    QString FontName = QStringLiteral("Times New Roman"); // at most 40 characters
    QString FontStyle = QStringLiteral("Regular");        // at most 15 characters
    std::int16_t BevelOuter = 2;                          // 0 none, 1 lowered, 2 raised
    std::int16_t BevelInner = 0;
    std::int16_t BevelWidth = 2; // pixels for a panel of ScaleHeight pixels
    std::int16_t BorderWidth = 0;
    std::int16_t ScaleHeight = 66;  // never stored
    TColor FontColor = 8388608;     // navy
    TColor DisplayColor = 12632256; // silver
    TColor FaceColor = 16777215;    // white
    bool StayOnTop = false;
    bool AutoStart = false;
    bool ShowSec = false;
    bool TitleBarRes = true;
    bool TitleBarClock = true;
    std::int16_t AllWindows = 1; // 1 the active window, 2 its owner
    bool ShowHints = true;
    bool BalloonHints = true;
    bool SpeedBar = true;
    VoiceSettings Voice; // [Voice]'s keys for the voice's source, wording, level and quiet hours

    friend bool operator==(const ClockSettings&, const ClockSettings&) = default;
};

} // namespace mivora
