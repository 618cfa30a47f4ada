// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Speech through Qt TextToSpeech, with the first of `engines` (Qt's names: "flite", "speechd")
// that answers: the engine for a desktop without speech-dispatcher.
#include "base/speech.h"

#include <QStringList>

#include <memory>

namespace mivora {

[[nodiscard]] std::unique_ptr<SpeechService> NewQtSpeech(const QStringList& engines);

} // namespace mivora
