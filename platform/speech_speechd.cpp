// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speech_speechd.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <libspeechd.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace mivora {

namespace {

struct SpeechdVoice {
    QString name;     // "German+Adam"
    QString language; // as the service writes it: "de", "en-US", "en-GB-X-RP"
};

struct Opening {
    bool connected = false;
    QString error;
};

// The service's language for a locale: the one its voices carry that fits best, as its own list
// spells it ("en-US", else "en", else any "en-..."), so the service does not have to guess.
QByteArray LanguageCode(const QLocale& locale, const QList<SpeechdVoice>& voices) {
    const QString full = locale.name().replace(u'_', u'-');
    const QString bare = full.section(u'-', 0, 0);
    QString best;
    int bestRank = 0;
    for (const SpeechdVoice& v : voices) {
        const int rank = v.language.compare(full, Qt::CaseInsensitive) == 0        ? 3
                         : v.language.compare(bare, Qt::CaseInsensitive) == 0      ? 2
                         : v.language.startsWith(bare + u'-', Qt::CaseInsensitive) ? 1
                                                                                   : 0;
        if (rank > bestRank) {
            bestRank = rank;
            best = v.language;
        }
    }
    return (best.isEmpty() ? locale.bcp47Name() : best).toUtf8();
}

// The connection, used only from the link's own thread. libspeechd reports the end of a message
// on a thread of its own, through plain function pointers: the one link alive hears of it through
// `live`.
class SpeechdLink final : public QObject {
    Q_OBJECT
public:
    ~SpeechdLink() override { Close(); }

    Opening Open() {
        Opening result;
        char* error = nullptr;
        // Autospawn: a desktop without a running service gets one, as the screen reader would.
        connection_ = spd_open2("mivora", "clock", nullptr, SPD_MODE_THREADED, nullptr, 1, &error);
        if (!connection_) {
            result.error = error ? QString::fromUtf8(error).trimmed() : QStringLiteral("no answer");
            std::free(error);
            return result;
        }
        std::free(error);
        connection_->callback_end = &SpeechdLink::Heard;
        connection_->callback_cancel = &SpeechdLink::Heard;
        spd_set_notification_on(connection_, SPD_END);
        spd_set_notification_on(connection_, SPD_CANCEL);
        {
            const std::lock_guard lock(liveMutex);
            live = this;
        }
        result.connected = true;
        return result;
    }

    QList<SpeechdVoice> ListVoices() {
        voices_.clear();
        if (!connection_)
            return voices_;
        if (SPDVoice** list = spd_list_synthesis_voices(connection_)) {
            for (SPDVoice** v = list; *v; ++v)
                voices_.append({QString::fromUtf8((*v)->name), QString::fromUtf8((*v)->language)});
            free_spd_voices(list);
        }
        return voices_;
    }

    // The message's id, or -1 when the service did not take it (it may have gone away: it is
    // reached again once, as the desktop may have restarted it).
    int Speak(int key, const QString& text, const QLocale& language, const QString& voice, int volume) {
        int id = SpeakOnce(text, language, voice, volume);
        if (id < 0) {
            Close();
            if (Open().connected)
                id = SpeakOnce(text, language, voice, volume);
        }
        if (id >= 0)
            keys_.insert(id, key);
        return id;
    }

    // The key of the message that has ended, or 0 when it is not one of ours.
    int Ended(int id) { return keys_.take(id); }

    void Close() {
        {
            const std::lock_guard lock(liveMutex);
            if (live == this)
                live = nullptr;
        }
        if (connection_)
            spd_close(connection_);
        connection_ = nullptr;
    }

    // Set by the service: runs on this thread with the key of each message that has ended.
    std::function<void(int)> onEnded;

private:
    int SpeakOnce(const QString& text, const QLocale& language, const QString& voice, int volume) {
        if (!connection_)
            return -1;
        spd_set_language(connection_, LanguageCode(language, voices_).constData());
        if (!voice.isEmpty() && std::any_of(voices_.begin(), voices_.end(),
                                            [&](const SpeechdVoice& v) { return v.name == voice; }))
            spd_set_synthesis_voice(connection_, voice.toUtf8().constData());
        // The service's volume runs from -100 to 100; 0 per cent is its quietest.
        spd_set_volume(connection_, std::clamp(volume, 0, 100) * 2 - 100);
        // "message": said after the reader's messages of that priority and of "important" (and the
        // clock's own earlier ones), never dropped for them. What the service lets it cut is speech
        // of the passing kinds, "text", "notification" and "progress", as any newer message does.
        return spd_say(connection_, SPD_MESSAGE, text.toUtf8().constData());
    }

    static void Heard(size_t msgId, size_t, SPDNotificationType) {
        const std::lock_guard lock(liveMutex);
        if (!live)
            return;
        SpeechdLink* link = live;
        const int id = int(msgId);
        QMetaObject::invokeMethod(
            link,
            [link, id] {
                if (const int key = link->Ended(id); key && link->onEnded)
                    link->onEnded(key);
            },
            Qt::QueuedConnection);
    }

    static inline std::mutex liveMutex;
    static inline SpeechdLink* live = nullptr;

    SPDConnection* connection_ = nullptr;
    QList<SpeechdVoice> voices_;
    QHash<int, int> keys_; // message id -> the service's key
};

class DesktopSpeech final : public QObject, public SpeechService {
    Q_OBJECT
public:
    explicit DesktopSpeech(std::function<std::unique_ptr<SpeechService>()> fallback)
        : makeFallback_(std::move(fallback)) {}

    ~DesktopSpeech() override {
        if (!link_)
            return;
        thread_->quit();
        // A service that accepted the connection but never answers holds the link in its opening;
        // the program is ending, so the thread is left to the process's exit rather than waited for.
        if (thread_->wait(2000)) {
            delete link_;
            delete thread_;
        }
    }
    DesktopSpeech(const DesktopSpeech&) = delete;
    DesktopSpeech& operator=(const DesktopSpeech&) = delete;

    [[nodiscard]] bool Available() override {
        Start();
        if (fallback_)
            return fallback_->Available();
        return connected_;
    }
    [[nodiscard]] bool Starting() override {
        Start();
        return fallback_ ? fallback_->Starting() : !settled_;
    }
    void WhenSettled(std::function<void()> settled) override {
        Start();
        if (fallback_)
            fallback_->WhenSettled(std::move(settled));
        else if (settled_)
            settled();
        else
            waiting_.push_back(std::move(settled));
    }
    [[nodiscard]] QString UnavailableReason() override {
        Start();
        if (fallback_) {
            const QString why = fallback_->UnavailableReason();
            return why.isEmpty() ? why
                                 : QStringLiteral("speech-dispatcher cannot be reached (%1), and %2")
                                       .arg(openError_, why);
        }
        return settled_ || connected_ ? QString() : QStringLiteral("speech-dispatcher is starting");
    }
    [[nodiscard]] QList<QLocale> Languages() override {
        Start();
        if (fallback_)
            return fallback_->Languages();
        QList<QLocale> out;
        QStringList seen;
        for (const SpeechdVoice& v : voices_) {
            const QLocale l(v.language);
            if (l.language() == QLocale::C || seen.contains(l.name()))
                continue;
            seen += l.name();
            out += l;
        }
        return out;
    }
    [[nodiscard]] QStringList Voices(const QLocale& language) override {
        Start();
        if (fallback_)
            return fallback_->Voices(language);
        QStringList names;
        for (const SpeechdVoice& v : voices_) {
            const QLocale l(v.language);
            if (l.language() == language.language() && l.territory() == language.territory())
                names += v.name;
        }
        return names;
    }
    bool Say(const QString& text, const QLocale& language, const QString& voice, int volume,
             std::function<void()> spoken) override {
        Start();
        if (fallback_)
            return fallback_->Say(text, language, voice, volume, std::move(spoken));
        if (!connected_)
            return false;
        const int key = ++lastKey_;
        if (spoken)
            spoken_.insert(key, std::move(spoken));
        SpeechdLink* link = link_;
        QMetaObject::invokeMethod(
            link_,
            [this, link, key, text, language, voice, volume] {
                if (link->Speak(key, text, language, voice, volume) < 0)
                    QMetaObject::invokeMethod(
                        this, [this, key] { Spoken(key); }, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
        return true;
    }

private:
    void Start() {
        if (link_ || fallback_)
            return;
        thread_ = new QThread;
        thread_->setObjectName(QStringLiteral("speech-dispatcher"));
        link_ = new SpeechdLink;
        link_->moveToThread(thread_);
        link_->onEnded = [this](int key) {
            QMetaObject::invokeMethod(
                this, [this, key] { Spoken(key); }, Qt::QueuedConnection);
        };
        thread_->start();
        SpeechdLink* link = link_;
        // Opened first, listed after: the clock may speak as soon as the service answers, while
        // its thousands of voices are still being listed.
        QMetaObject::invokeMethod(
            link_,
            [this, link] {
                const Opening opening = link->Open();
                QMetaObject::invokeMethod(
                    this, [this, opening] { Opened(opening); }, Qt::QueuedConnection);
                if (!opening.connected)
                    return;
                const QList<SpeechdVoice> voices = link->ListVoices();
                QMetaObject::invokeMethod(
                    this, [this, voices] { Listed(voices); }, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
    }

    void Opened(const Opening& opening) {
        connected_ = opening.connected;
        if (connected_)
            return;
        openError_ = opening.error;
        if (makeFallback_)
            fallback_ = makeFallback_();
        Settle();
    }

    void Listed(const QList<SpeechdVoice>& voices) {
        voices_ = voices;
        Settle();
    }

    void Settle() {
        settled_ = true;
        auto waiting = std::move(waiting_);
        waiting_.clear();
        for (auto& w : waiting) {
            if (fallback_)
                fallback_->WhenSettled(std::move(w));
            else
                w();
        }
    }

    void Spoken(int key) {
        if (auto done = spoken_.take(key))
            done();
    }

    std::function<std::unique_ptr<SpeechService>()> makeFallback_;
    std::unique_ptr<SpeechService> fallback_;
    QThread* thread_ = nullptr;
    SpeechdLink* link_ = nullptr;
    bool connected_ = false;
    bool settled_ = false;
    QString openError_;
    QList<SpeechdVoice> voices_;
    int lastKey_ = 0;
    QHash<int, std::function<void()>> spoken_;
    std::vector<std::function<void()>> waiting_;
};

} // namespace

std::unique_ptr<SpeechService> NewDesktopSpeech(std::function<std::unique_ptr<SpeechService>()> fallback) {
    return std::make_unique<DesktopSpeech>(std::move(fallback));
}

} // namespace mivora

#include "speech_speechd.moc"
