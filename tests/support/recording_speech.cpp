// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording_speech.h"

namespace mivora::test {

// Each call is stored and its callback held until the test lets it go: Say keeps the spoken
// callback for FinishSpeaking, and WhenSettled queues callbacks while `starting` is set, for
// Settle to run.
RecordingSpeech::RecordingSpeech(bool available) : available(available) {
    SetSpeech(this);
}

RecordingSpeech::~RecordingSpeech() {
    SetSpeech(nullptr);
}

void RecordingSpeech::WhenSettled(std::function<void()> settled) {
    if (starting)
        waiting_.append(std::move(settled));
    else
        settled();
}

void RecordingSpeech::Settle() {
    starting = false;
    // `starting` is already false and the list is moved out, so a callback that calls WhenSettled
    // again runs at once and cannot disturb this loop.
    const auto waiting = std::move(waiting_);
    waiting_.clear();
    for (const auto& w : waiting)
        w();
}

QStringList RecordingSpeech::Voices(const QLocale& language) {
    if (!available)
        return {};
    return language.language() == QLocale::German
               ? QStringList{QStringLiteral("Anna")}
               : QStringList{QStringLiteral("Alan"), QStringLiteral("Kate")};
}

bool RecordingSpeech::Say(const QString& text, const QLocale& language, const QString& voice, int volume,
                          std::function<void()> spoken) {
    if (!available)
        return false;
    requests.append({text, language, voice, volume});
    spoken_ = std::move(spoken);
    return true;
}

void RecordingSpeech::FinishSpeaking() {
    // Emptied before the call, so a callback that calls Say keeps its new callback for the next
    // FinishSpeaking.
    auto done = std::move(spoken_);
    spoken_ = nullptr;
    if (done)
        done();
}

} // namespace mivora::test
