// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop's speech through Qt TextToSpeech: speech-dispatcher, the service the desktop's screen
// reader speaks through, so the clock's words queue with the reader's; flite where there is no
// speech-dispatcher.
#include "base/speech.h"

#include <memory>

namespace mivora {

[[nodiscard]] std::unique_ptr<SpeechService> NewQtSpeech();

} // namespace mivora
