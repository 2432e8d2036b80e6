// engine/render/texture_library.h — textures by resource name, for data that names an image
// (a widget's "sprite", a decal chosen by name). Content registers them once at start.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Texture;

// Registering a name again replaces the texture.
void registerTexture(std::string name, std::shared_ptr<Texture> texture);
// nullptr for an unknown name.
std::shared_ptr<Texture> findTexture(std::string_view name);

} // namespace engine
