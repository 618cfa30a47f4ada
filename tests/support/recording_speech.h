// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "base/speech.h"

#include <QList>

namespace mivora::test {

// A speech engine that says nothing and writes down what it was asked to say. Installs itself for
// its lifetime. Without an engine (available false) it refuses as a desktop without one does.
class RecordingSpeech final : public SpeechService {
public:
    struct Request {
        QString text;
        QLocale language;
        QString voice;
        int volume = 100;
    };

    explicit RecordingSpeech(bool available = true);
    ~RecordingSpeech() override;
    RecordingSpeech(const RecordingSpeech&) = delete;
    RecordingSpeech& operator=(const RecordingSpeech&) = delete;

    [[nodiscard]] bool Available() override {
        ++asked;
        return available && !starting;
    }
    [[nodiscard]] bool Starting() override { return starting; }
    void WhenSettled(std::function<void()> settled) override;
    // The service answers at last: Starting() ends and whoever waited for it is told.
    void Settle();
    [[nodiscard]] QString UnavailableReason() override {
        return available ? QString() : QStringLiteral("no speech engine is installed");
    }
    [[nodiscard]] QList<QLocale> Languages() override { return languages; }
    [[nodiscard]] QStringList Voices(const QLocale& language) override;
    bool Say(const QString& text, const QLocale& language, const QString& voice, int volume,
             std::function<void()> spoken) override;

    // Ends the words being said: runs the callback of the last request.
    void FinishSpeaking();

    bool available = true;
    bool starting = false; // the service is still being reached
    int asked = 0;         // how often Available() was called
    QList<QLocale> languages{QLocale(QLocale::English, QLocale::UnitedStates),
                             QLocale(QLocale::German, QLocale::Germany)};
    QList<Request> requests;

private:
    std::function<void()> spoken_;
    QList<std::function<void()>> waiting_;
};

} // namespace mivora::test
