// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speech_qt.h"

#include <QObject>
#include <QTextToSpeech>
#include <QVoice>
#include <algorithm>

namespace mivora {

namespace {

// The engine is started when it is first wanted: a clock that never speaks through it never
// connects to the speech service.
class QtSpeech final : public QObject, public SpeechService {
    Q_OBJECT
public:
    explicit QtSpeech(QStringList engines) : engines_(std::move(engines)) {}

    [[nodiscard]] bool Available() override { return Engine() != nullptr; }
    [[nodiscard]] QString UnavailableReason() override {
        // Called for its side effect: the first call fills reason_, which stays empty when an
        // engine was found.
        Engine();
        return reason_;
    }
    [[nodiscard]] QList<QLocale> Languages() override {
        QTextToSpeech* e = Engine();
        return e ? e->availableLocales() : QList<QLocale>{};
    }
    [[nodiscard]] QStringList Voices(const QLocale& language) override {
        QTextToSpeech* e = Engine();
        if (!e)
            return {};
        // availableVoices() covers only the engine's current locale, so the locale is switched for
        // the query and put back afterwards.
        const QLocale before = e->locale();
        e->setLocale(language);
        QStringList names;
        for (const QVoice& v : e->availableVoices())
            names += v.name();
        e->setLocale(before);
        return names;
    }
    bool Say(const QString& text, const QLocale& language, const QString& voice, int volume,
             std::function<void()> spoken) override {
        QTextToSpeech* e = Engine();
        if (!e)
            return false;
        // The locale goes first because the voices searched below are those of the current locale.
        // A name not found there leaves the engine's voice as it is.
        if (e->locale() != language)
            e->setLocale(language);
        if (!voice.isEmpty() && e->voice().name() != voice) {
            for (const QVoice& v : e->availableVoices())
                if (v.name() == voice)
                    e->setVoice(v);
        }
        // Per cent to Qt's 0.0 to 1.0: 35 gives 0.35, 250 is clamped to 1.0.
        e->setVolume(std::clamp(volume, 0, 100) / 100.0);
        // Both fields are set before say(), since the state may change before it returns.
        spoken_ = std::move(spoken);
        sawSpeaking_ = false;
        e->say(text);
        return true;
    }

private:
    // Tries once only: a failure is remembered as well, so later calls return null without probing
    // again.
    QTextToSpeech* Engine() {
        if (tried_)
            return engine_;
        tried_ = true;
        const QStringList engines = QTextToSpeech::availableEngines();
        QStringList refusals;
        QTextToSpeech* e = nullptr;
        // The order of engines_ is the order of preference. Names Qt does not list are skipped and
        // leave no entry in refusals.
        for (const QString& name : engines_) {
            if (!engines.contains(name))
                continue;
            auto* candidate = new QTextToSpeech(name, this);
            if (candidate->state() != QTextToSpeech::Error) {
                e = candidate;
                break;
            }
            refusals += QStringLiteral("%1: %2").arg(name, candidate->errorString());
            delete candidate;
        }
        if (!e) {
            reason_ = refusals.isEmpty()
                          ? QStringLiteral("no speech engine is installed")
                          : QStringLiteral("no speech engine answers (%1)").arg(refusals.join(u"; "));
            return nullptr;
        }
        // Connected only once an engine is chosen, so a rejected candidate never reaches
        // StateChanged.
        connect(e, &QTextToSpeech::stateChanged, this, &QtSpeech::StateChanged);
        engine_ = e;
        return engine_;
    }

    void StateChanged(QTextToSpeech::State state) {
        if (state == QTextToSpeech::Speaking) {
            sawSpeaking_ = true;
            return;
        }
        // Ready counts as the end only after Speaking has been seen; Error ends the wait either
        // way.
        if ((state == QTextToSpeech::Ready && sawSpeaking_) || state == QTextToSpeech::Error) {
            // Moved out and cleared before the call, so that done() may call Say() again without
            // its new callback being wiped.
            auto done = std::move(spoken_);
            spoken_ = nullptr;
            sawSpeaking_ = false;
            if (done)
                done();
        }
    }

    QStringList engines_;
    bool tried_ = false;
    // Owned through its QObject parent, this object; null until an engine is accepted.
    QTextToSpeech* engine_ = nullptr;
    QString reason_;
    std::function<void()> spoken_;
    bool sawSpeaking_ = false;
};

} // namespace

// Never null: whether an engine answers is found out at the first call that needs one.
std::unique_ptr<SpeechService> NewQtSpeech(const QStringList& engines) {
    return std::make_unique<QtSpeech>(engines);
}

} // namespace mivora

#include "speech_qt.moc"
