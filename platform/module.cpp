// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/module.h"

#include "platform/module_entries.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <dlfcn.h>
#include <mutex>

namespace mivora {

namespace {

// The entry `symbol` of the module `file`; null with the reason in *why.
void* ModuleEntry(const char* file, const char* symbol, QString* why) {
    QStringList folders;
    if (const QString forced = qEnvironmentVariable("MIVORA_MODULE_DIR"); !forced.isEmpty())
        folders << forced;
    // Follows the link to the running binary, so a program started through a symlink still finds
    // the modules beside the real file. When it cannot be resolved the path is empty and only a
    // forced folder is left.
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (!program.isEmpty()) {
        const QString dir = QFileInfo(program).path();
        // The macro is taken relative to the program's folder and cleanPath folds the dots: with
        // /usr/bin and a macro of ../lib/x the folder is /usr/lib/x.
        folders << dir << QDir::cleanPath(dir + QLatin1Char('/') + QStringLiteral(MIVORA_MODULE_DIR));
    }
    for (const QString& folder : folders) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(file);
        // Only a missing file moves the search on; one that exists but does not load ends it with
        // the error, and later folders are not tried.
        if (!QFileInfo::exists(path))
            continue;
        // RTLD_NOW binds every function here, so an unresolved one fails the load with a reason
        // instead of stopping the program at a later call.
        void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* e = dlerror();
            *why = e ? QString::fromLocal8Bit(e) : QStringLiteral("%1 cannot be loaded").arg(path);
            return nullptr;
        }
        void* entry = dlsym(handle, symbol);
        if (!entry)
            *why = QStringLiteral("%1 has no %2").arg(path, QLatin1String(symbol));
        return entry;
    }
    *why = QStringLiteral("%1 is in none of %2").arg(QLatin1String(file), folders.join(QStringLiteral(", ")));
    return nullptr;
}

// One look-up per module and run, kept with its answer.
template <typename Entry> Entry Resolve(const char* file, const char* symbol, QString* why) {
    struct Found {
        Entry entry = nullptr;
        QString why;
    };
    // The statics belong to the template instance, so each Entry type must stand for one module: a
    // second call with the same type gets the first answer, whatever file and symbol it names. A
    // failure is kept too.
    static std::once_flag once;
    static Found found;
    std::call_once(once,
                   [&] { found.entry = reinterpret_cast<Entry>(ModuleEntry(file, symbol, &found.why)); });
    if (!found.entry && why)
        *why = found.why;
    return found.entry;
}

// Stands in for the speech of a module until it is first asked for; `load` makes it, or says why
// it cannot.
class ModuleSpeech final : public SpeechService {
public:
    using Loader = std::unique_ptr<SpeechService> (*)(QString* why);
    explicit ModuleSpeech(Loader load) : load_(load) {}

    bool Available() override {
        SpeechService* s = Loaded();
        return s && s->Available();
    }
    bool Starting() override {
        SpeechService* s = Loaded();
        return s && s->Starting();
    }
    void WhenSettled(std::function<void()> settled) override {
        // Without the module nothing is left to settle, so the callback runs at once, inside this
        // call, and is not lost.
        if (SpeechService* s = Loaded())
            s->WhenSettled(std::move(settled));
        else
            settled();
    }
    QString UnavailableReason() override {
        SpeechService* s = Loaded();
        return s ? s->UnavailableReason() : why_;
    }
    QList<QLocale> Languages() override {
        SpeechService* s = Loaded();
        return s ? s->Languages() : QList<QLocale>();
    }
    QStringList Voices(const QLocale& language) override {
        SpeechService* s = Loaded();
        return s ? s->Voices(language) : QStringList();
    }
    bool Say(const QString& text, const QLocale& language, const QString& voice, int volume,
             std::function<void()> spoken) override {
        SpeechService* s = Loaded();
        // Without the module this is false and `spoken` is dropped without being called.
        return s && s->Say(text, language, voice, volume, std::move(spoken));
    }

private:
    SpeechService* Loaded() {
        if (!tried_) {
            // Set before the load, so a failed one is not repeated and why_ keeps its reason.
            tried_ = true;
            loaded_ = load_(&why_);
        }
        return loaded_.get();
    }

    Loader load_;
    bool tried_ = false;
    std::unique_ptr<SpeechService> loaded_;
    QString why_;
};

std::unique_ptr<SpeechService> LoadQtSpeech(QString* why) {
    if (const auto entry = Resolve<QtSpeechEntry>("mivora-speech.so", kQtSpeechEntry, why))
        return std::unique_ptr<SpeechService>(entry());
    *why = QStringLiteral("the speech module cannot be loaded: %1").arg(*why);
    return nullptr;
}

// Gives up ownership through a plain pointer, as SpeechFallback asks; the desktop speech module
// wraps it in a unique_ptr again. The result is itself lazy, so making it does not yet load
// mivora-speech.so.
SpeechService* MakeQtSpeech() {
    return NewModuleSpeech().release();
}

std::unique_ptr<SpeechService> LoadDesktopSpeech(QString* why) {
    if (const auto entry = Resolve<DesktopSpeechEntry>("mivora-speechd.so", kDesktopSpeechEntry, why))
        return std::unique_ptr<SpeechService>(entry(MakeQtSpeech));
    *why = QStringLiteral("the desktop speech module cannot be loaded: %1").arg(*why);
    return nullptr;
}

} // namespace

std::unique_ptr<SpeechService> NewModuleSpeech() {
    return std::make_unique<ModuleSpeech>(LoadQtSpeech);
}

std::unique_ptr<SpeechService> NewModuleDesktopSpeech() {
    return std::make_unique<ModuleSpeech>(LoadDesktopSpeech);
}

std::unique_ptr<SoundService> LoadPulseSound(bool connect, QString* why) {
    const auto entry = Resolve<PulseSoundEntry>("mivora-pulse.so", kPulseSoundEntry, why);
    if (!entry)
        return nullptr;
    // A null from the entry has its reason from the module, which is handed `why` itself; a
    // missing entry got its reason from Resolve.
    return std::unique_ptr<SoundService>(entry(connect, why));
}

std::unique_ptr<CdAudio> LoadCdioAudio(SoundService& sound, QString* why) {
    const auto entry = Resolve<CdioAudioEntry>("mivora-cdio.so", kCdioAudioEntry, why);
    if (!entry)
        return nullptr;
    return std::unique_ptr<CdAudio>(entry(&sound));
}

} // namespace mivora
