// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program and its modules (platform/module.h) agree on: the entry of each module, a
// plain function that hands over a back end the caller then owns.
#include "base/cdaudio.h"
#include "base/sound.h"
#include "base/speech.h"

#include <QString>

namespace mivora {

// mivora-pulse.so: a PulseAudio sound service, connected first when `connect` is true; null,
// with *why, when no server answers.
using PulseSoundEntry = SoundService* (*)(bool connect, QString* why);
inline constexpr char kPulseSoundEntry[] = "mivora_new_pulse_sound";

// mivora-cdio.so: a CD audio device that plays through `sound`.
using CdioAudioEntry = CdAudio* (*)(SoundService* sound);
inline constexpr char kCdioAudioEntry[] = "mivora_new_cdio_audio";

// mivora-speech.so: the desktop's speech through Qt.
using QtSpeechEntry = SpeechService* (*)();
inline constexpr char kQtSpeechEntry[] = "mivora_new_qt_speech";

// mivora-speechd.so: the desktop's speech through speech-dispatcher; where the service cannot be
// reached it speaks through what `fallback` makes (which the caller's side owns until then).
using SpeechFallback = SpeechService* (*)();
using DesktopSpeechEntry = SpeechService* (*)(SpeechFallback fallback);
inline constexpr char kDesktopSpeechEntry[] = "mivora_new_desktop_speech";

} // namespace mivora
