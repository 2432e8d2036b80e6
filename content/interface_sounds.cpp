#include "content/interface_sounds.h"

#include <filesystem>
#include <map>

namespace content {

std::shared_ptr<engine::AudioClip> interfaceSound(const std::string& name) {
    // Clips are immutable once decoded, so every scene load may share them.
    static std::map<std::string, std::shared_ptr<engine::AudioClip>> cache;
    auto it = cache.find(name);
    if (it == cache.end())
        it = cache.emplace(name, engine::loadAudioClip(std::filesystem::path(REVLINE_SOUND_DIR) / (name + ".wav")))
                 .first;
    return it->second;
}

} // namespace content
