/*
 * Maps names to shared textures; the map's own reference keeps each one alive until its name is
 * registered again or the program ends.
 */
#include "engine/render/texture_library.h"

#include <map>

#include "engine/render/texture.h"

namespace engine {

namespace {
// std::less<> lets find() take a string_view without building a std::string.
std::map<std::string, std::shared_ptr<Texture>, std::less<>>& library() {
    static std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures;
    return textures;
}
} // namespace

void registerTexture(std::string name, std::shared_ptr<Texture> texture) {
    library().insert_or_assign(std::move(name), std::move(texture));
}

std::shared_ptr<Texture> findTexture(std::string_view name) {
    auto it = library().find(name);
    return it == library().end() ? nullptr : it->second;
}

} // namespace engine
