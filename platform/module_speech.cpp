// SPDX-License-Identifier: GPL-3.0-or-later
// The speech module's entry (platform/module.h): Qt's flite engine, where speech-dispatcher cannot
// be reached.
#include "platform/module_entries.h"
#include "platform/speech_qt.h"

extern "C" __attribute__((visibility("default"))) mivora::SpeechService* mivora_new_qt_speech() {
    return mivora::NewQtSpeech({QStringLiteral("flite")}).release();
}

static_assert(std::is_same_v<decltype(&mivora_new_qt_speech), mivora::QtSpeechEntry>);
