// engine/render/material.h — a shader name and its named properties.
//
// The standard shader ("Standard") reads:
//   "_Color"         Color    base colour, multiplies "_MainTex"                     default white
//   "_MainTex"       texture  base texture (RGBA; alpha is coverage when transparent) default none (white)
//   "_Glossiness"    float    0 rough .. 1 mirror-smooth                              default 0.5
//   "_Metallic"      float    0 dielectric .. 1 metal (tints reflections)             default 0
//   "_EmissionColor" Color    light the surface gives off (neon, lamps)               default black
//   "_DecalsLayer"   texture  drawn over the base by its alpha (liveries, stickers)  default none
// A projector's material reads "_Color", "_ShadowTex" (the cookie) and "_FalloffTex" (strength by
// distance along the projector, u = 0 near .. 1 far).
//
// Materials are shared assets: every renderer holding the same std::shared_ptr<Material> shows a
// change at once (the paint shop relies on this). A copy is an independent material.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

class Texture;

enum class BlendMode {
    Opaque,
    Transparent, // alpha blended, drawn after opaque things, far to near
    Additive,    // light-like (glows, neon, particles)
};

class Material {
public:
    explicit Material(std::string shader = "Standard") : shaderName(std::move(shader)) {}

    std::string name;
    std::string shaderName;
    BlendMode blendMode = BlendMode::Opaque;
    int renderQueue = 0; // within a blend mode, lower first

    // Unset properties read as the standard shader's defaults above, then as zero / none.
    void setColor(std::string_view property, Color value);
    Color getColor(std::string_view property) const;
    void setFloat(std::string_view property, float value);
    float getFloat(std::string_view property) const;
    void setVector(std::string_view property, Vector4 value);
    Vector4 getVector(std::string_view property) const;
    void setTexture(std::string_view property, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> getTexture(std::string_view property) const;
    bool hasProperty(std::string_view property) const;

    // Scale and offset of a texture's coordinates (uv * scale + offset); default (1, 1) and (0, 0).
    void setTextureScale(std::string_view property, Vector2 scale);
    Vector2 getTextureScale(std::string_view property) const;
    void setTextureOffset(std::string_view property, Vector2 offset);
    Vector2 getTextureOffset(std::string_view property) const;

    // Shorthands for "_Color" and "_MainTex".
    Color color() const { return getColor("_Color"); }
    void setColor(Color c) { setColor("_Color", c); }
    std::shared_ptr<Texture> mainTexture() const { return getTexture("_MainTex"); }
    void setMainTexture(std::shared_ptr<Texture> t) { setTexture("_MainTex", std::move(t)); }

    void copyPropertiesFrom(const Material& other);

private:
    struct TextureSlot {
        std::shared_ptr<Texture> texture;
        Vector2 scale{1, 1};
        Vector2 offset{0, 0};
    };
    std::map<std::string, Color, std::less<>> m_colors;
    std::map<std::string, float, std::less<>> m_floats;
    std::map<std::string, Vector4, std::less<>> m_vectors;
    std::map<std::string, TextureSlot, std::less<>> m_textures;
};

} // namespace engine
