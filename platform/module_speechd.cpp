// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop speech module's entry (platform/module.h): speech-dispatcher, with the speech the
// program's `fallback` makes where the service cannot be reached.
#include "platform/module_entries.h"
#include "platform/speech_speechd.h"

extern "C" __attribute__((visibility("default"))) mivora::SpeechService*
mivora_new_desktop_speech(mivora::SpeechFallback fallback) {
    return mivora::NewDesktopSpeech([fallback] { return std::unique_ptr<mivora::SpeechService>(fallback()); })
        .release();
}

static_assert(std::is_same_v<decltype(&mivora_new_desktop_speech), mivora::DesktopSpeechEntry>);
