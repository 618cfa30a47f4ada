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
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (!program.isEmpty()) {
        const QString dir = QFileInfo(program).path();
        folders << dir << QDir::cleanPath(dir + QLatin1Char('/') + QStringLiteral(MIVORA_MODULE_DIR));
    }
    for (const QString& folder : folders) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(file);
        if (!QFileInfo::exists(path))
            continue;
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
    static std::once_flag once;
    static Found found;
    std::call_once(once,
                   [&] { found.entry = reinterpret_cast<Entry>(ModuleEntry(file, symbol, &found.why)); });
    if (!found.entry && why)
        *why = found.why;
    return found.entry;
}

} // namespace

std::unique_ptr<SoundService> LoadPulseSound(bool connect, QString* why) {
    const auto entry = Resolve<PulseSoundEntry>("mivora-pulse.so", kPulseSoundEntry, why);
    if (!entry)
        return nullptr;
    return std::unique_ptr<SoundService>(entry(connect, why));
}

std::unique_ptr<CdAudio> LoadCdioAudio(SoundService& sound, QString* why) {
    const auto entry = Resolve<CdioAudioEntry>("mivora-cdio.so", kCdioAudioEntry, why);
    if (!entry)
        return nullptr;
    return std::unique_ptr<CdAudio>(entry(&sound));
}

} // namespace mivora
