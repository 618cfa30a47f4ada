#include "base/cdaudio.h"

namespace mivora {

namespace {

std::function<std::unique_ptr<CdAudio>()>& CdFactory() {
    static std::function<std::unique_ptr<CdAudio>()> factory;
    return factory;
}

} // namespace

std::unique_ptr<CdAudio> MakeCdAudio() {
    if (const auto& factory = CdFactory())
        return factory();
    return nullptr;
}

void SetCdAudioFactory(std::function<std::unique_ptr<CdAudio>()> factory) {
    CdFactory() = std::move(factory);
}

} // namespace mivora
