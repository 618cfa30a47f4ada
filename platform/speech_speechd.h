// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop's speech through speech-dispatcher, the service the desktop's screen reader speaks
// through. The clock's words go with the priority "message": they wait until the reader's current
// message has been said instead of cutting it, are never dropped for it, and the clock only ever
// cancels its own. The service is reached (and spawned, the first time) on a thread of its own,
// so a slow first start never holds up the window; meanwhile Available() is false. Where the
// service cannot be reached, the engine `fallback` makes (on this thread) speaks instead.
#include "base/speech.h"

#include <functional>
#include <memory>

namespace mivora {

[[nodiscard]] std::unique_ptr<SpeechService>
NewDesktopSpeech(std::function<std::unique_ptr<SpeechService>()> fallback);

} // namespace mivora
