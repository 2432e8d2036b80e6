/*
 * Keeps a material's properties in four maps, one per value type, keyed by property name. Setters
 * add or replace an entry, while getters look one up without inserting and fall back to a default.
 * The maps are separate, so a name set as a colour is not found by getVector or getFloat. A
 * texture shares its slot with its scale and offset, and whichever of the three is set first
 * creates the slot.
 */
#include "engine/render/material.h"

#include "engine/render/texture.h"

namespace engine {

void Material::setColor(std::string_view property, Color value) { m_colors.insert_or_assign(std::string(property), value); }

Color Material::getColor(std::string_view property) const {
    if (auto it = m_colors.find(property); it != m_colors.end()) return it->second;
    if (property == "_Color") return Color::white();
    if (property == "_EmissionColor") return Color::black();
    return Color::clear();
}

void Material::setFloat(std::string_view property, float value) { m_floats.insert_or_assign(std::string(property), value); }

float Material::getFloat(std::string_view property) const {
    if (auto it = m_floats.find(property); it != m_floats.end()) return it->second;
    if (property == "_Glossiness") return 0.5f;
    return 0.0f;
}

void Material::setVector(std::string_view property, Vector4 value) {
    m_vectors.insert_or_assign(std::string(property), value);
}

Vector4 Material::getVector(std::string_view property) const {
    if (auto it = m_vectors.find(property); it != m_vectors.end()) return it->second;
    return {};
}

// Only the texture pointer is replaced, so a scale or offset set earlier survives a texture swap.
void Material::setTexture(std::string_view property, std::shared_ptr<Texture> texture) {
    auto it = m_textures.find(property);
    if (it == m_textures.end()) it = m_textures.emplace(std::string(property), TextureSlot{}).first;
    it->second.texture = std::move(texture);
}

std::shared_ptr<Texture> Material::getTexture(std::string_view property) const {
    if (auto it = m_textures.find(property); it != m_textures.end()) return it->second.texture;
    return nullptr;
}

// True for explicitly set entries only, not for built-in defaults. Setting just a texture's scale
// or offset also counts, although getTexture still returns null.
bool Material::hasProperty(std::string_view property) const {
    return m_colors.contains(property) || m_floats.contains(property) || m_vectors.contains(property) ||
           m_textures.contains(property);
}

void Material::setTextureScale(std::string_view property, Vector2 scale) {
    auto it = m_textures.find(property);
    if (it == m_textures.end()) it = m_textures.emplace(std::string(property), TextureSlot{}).first;
    it->second.scale = scale;
}

Vector2 Material::getTextureScale(std::string_view property) const {
    if (auto it = m_textures.find(property); it != m_textures.end()) return it->second.scale;
    return {1, 1};
}

void Material::setTextureOffset(std::string_view property, Vector2 offset) {
    auto it = m_textures.find(property);
    if (it == m_textures.end()) it = m_textures.emplace(std::string(property), TextureSlot{}).first;
    it->second.offset = offset;
}

Vector2 Material::getTextureOffset(std::string_view property) const {
    if (auto it = m_textures.find(property); it != m_textures.end()) return it->second.offset;
    return {0, 0};
}

// Replaces all four maps, so properties missing from the other material are lost here too. Name,
// shader, blend mode and render queue stay as they were, and textures are shared rather than
// duplicated.
void Material::copyPropertiesFrom(const Material& other) {
    m_colors = other.m_colors;
    m_floats = other.m_floats;
    m_vectors = other.m_vectors;
    m_textures = other.m_textures;
}

} // namespace engine
