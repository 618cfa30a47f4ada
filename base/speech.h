// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop's speech: says a text in a language with a voice, queued behind whatever the
// desktop's screen reader is saying rather than over it. Speech() is the one installed by the
// program's start (a back end of platform/) or by a test (a recording fake); with none installed,
// no engine at all, and the voice speaks with its clips. Everything runs on the program's main thread.
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>

namespace mivora {

class SpeechService {
public:
    virtual ~SpeechService() = default;
    // An engine is there to speak. Never waits: the first question starts the engine, and while
    // its service is still being reached (which can take seconds the first time) the answer is
    // false and Starting() true.
    [[nodiscard]] virtual bool Available() = 0;
    // The engine is being reached, or its languages and voices listed; the reason, languages and
    // voices are not known yet.
    [[nodiscard]] virtual bool Starting() { return false; }
    // Runs `settled` on this thread once Starting() is false: at once when it already is.
    virtual void WhenSettled(std::function<void()> settled) { settled(); }
    // Why not, in words for the user ("no speech engine is installed"); empty when available.
    [[nodiscard]] virtual QString UnavailableReason() = 0;
    // The languages the engine speaks, and its voices for one of them.
    [[nodiscard]] virtual QList<QLocale> Languages() = 0;
    [[nodiscard]] virtual QStringList Voices(const QLocale& language) = 0;
    // Queues `text` in `language` with the voice named `voice` (empty or unknown: the language's
    // default), at `volume` per cent (0..100), and returns at once; `spoken` runs on this thread
    // when it has been said or given up. False, and `spoken` never runs, when there is no engine.
    virtual bool Say(const QString& text, const QLocale& language, const QString& voice, int volume,
                     std::function<void()> spoken) = 0;
};

[[nodiscard]] SpeechService& Speech();
// nullptr: none installed. The caller keeps ownership.
void SetSpeech(SpeechService* service);

} // namespace mivora
