// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/speech.h"

namespace mivora {

namespace {

// Holds one program-wide pointer to a speech service and lends out a shared fallback without an
// engine while it is null, so callers of Speech() need no null check.
class NoSpeech final : public SpeechService {
public:
    [[nodiscard]] bool Available() override { return false; }
    [[nodiscard]] QString UnavailableReason() override {
        return QStringLiteral("no speech engine is installed");
    }
    [[nodiscard]] QList<QLocale> Languages() override { return {}; }
    [[nodiscard]] QStringList Voices(const QLocale&) override { return {}; }
    bool Say(const QString&, const QLocale&, const QString&, int, std::function<void()>) override {
        return false;
    }
};

SpeechService* installed = nullptr;

} // namespace

SpeechService& Speech() {
    static NoSpeech none;
    return installed ? *installed : none;
}

void SetSpeech(SpeechService* service) {
    // Only the pointer is kept, so the service must outlive its installation.
    installed = service;
}

} // namespace mivora
