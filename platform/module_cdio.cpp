// SPDX-License-Identifier: GPL-3.0-or-later
// The libcdio module's entry (platform/module.h).
#include "platform/cdaudio_cdio.h"
#include "platform/module_entries.h"

extern "C" __attribute__((visibility("default"))) mivora::CdAudio*
mivora_new_cdio_audio(mivora::SoundService* sound) {
    // The module has its own copy of base/, whose locator would otherwise be empty: the device
    // plays through the program's sound service.
    mivora::SetSound(sound);
    return mivora::NewCdioAudio().release();
}

static_assert(std::is_same_v<decltype(&mivora_new_cdio_audio), mivora::CdioAudioEntry>);
