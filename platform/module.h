// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The back ends that need a large library of their own (PulseAudio, libcdio, Qt's speech) are modules of the
// program, loaded when they are first used rather than before the clock appears. Each one is
// found in MIVORA_MODULE_DIR when set (the tests), beside the program (a build tree), then in the
// program's library folder (installed). A module, once loaded, stays for the program's life.
#include "base/cdaudio.h"
#include "base/sound.h"
#include "base/speech.h"

#include <QString>

#include <memory>

namespace mivora {

// The PulseAudio sound service, connected to its server first when `connect` is true. Null when
// the module cannot be loaded or no server answers; *why then says which.
[[nodiscard]] std::unique_ptr<SoundService> LoadPulseSound(bool connect, QString* why);

// The CD audio device over libcdio, playing through `sound`. Null when the module cannot be
// loaded; *why then says why.
[[nodiscard]] std::unique_ptr<CdAudio> LoadCdioAudio(SoundService& sound, QString* why);

// Qt's speech, whose module is loaded when it is first asked for; without the module it is
// unavailable and says why.
[[nodiscard]] std::unique_ptr<SpeechService> NewModuleSpeech();

// The desktop's speech: speech-dispatcher, and Qt's speech (NewModuleSpeech) where the service
// cannot be reached. Its module is loaded when it is first asked for; without it the speech is
// unavailable and says why.
[[nodiscard]] std::unique_ptr<SpeechService> NewModuleDesktopSpeech();

} // namespace mivora
