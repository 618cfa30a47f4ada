// SPDX-License-Identifier: GPL-3.0-or-later
// The PulseAudio module's entry (platform/module.h).
#include "platform/module_entries.h"
#include "platform/sound_pulse.h"

#include <memory>

// Makes a PulseAudio sound service for the program to own, connected first if asked; a failed
// connection destroys the object again and returns null, with the reason left to Connect.
extern "C" __attribute__((visibility("default"))) mivora::SoundService* mivora_new_pulse_sound(bool connect,
                                                                                               QString* why) {
    auto sound = std::make_unique<mivora::PulseSound>();
    if (connect && !sound->Connect(why))
        return nullptr;
    return sound.release();
}

static_assert(std::is_same_v<decltype(&mivora_new_pulse_sound), mivora::PulseSoundEntry>);
