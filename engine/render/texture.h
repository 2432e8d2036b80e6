// engine/render/texture.h — RGBA8 images the renderer samples, and the scene's cube maps.
//
// Row 0 is the bottom of the image (texture coordinate v = 0), as the GPU samples it; PNG files
// store the top row first, so decode and encode flip rows. setPixel() changes only the pixels in
// memory: apply() marks the texture for upload before the next draw.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/png_codec.h"

namespace engine {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class WrapMode { Repeat, Clamp };

class Texture {
public:
    Texture() = default;
    // Every pixel `fill`; sizes below 0 count as 0.
    Texture(int width, int height, Color fill = Color::clear());

    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Repeat;
    bool mipmaps = true;

    int width() const { return m_width; }
    int height() const { return m_height; }
    // New size, every pixel `fill`.
    void resize(int width, int height, Color fill = Color::clear());

    // Pixels outside the image are ignored by setPixel; getPixel wraps or clamps them by wrapMode.
    void setPixel(int x, int y, Color color);
    Color getPixel(int x, int y) const;
    // u, v in 0..1 over the image, filtered bilinearly.
    Color getPixelBilinear(float u, float v) const;
    void fill(Color color);
    // Whole image, row by row from the bottom; a span of another size is ignored with a log line.
    void setPixels(std::span<const Color> pixels);
    std::vector<Color> getPixels() const;

    // width * height * 4 bytes, rows from the bottom. Changing them needs apply() like setPixel.
    std::span<const uint8_t> data() const { return m_rgba; }
    std::span<uint8_t> data() { return m_rgba; }

    // Uploads the changed pixels before the next draw.
    void apply() { ++m_revision; }
    uint64_t revision() const { return m_revision; }

    // Replaces size and pixels with a PNG image. False, with one "IMAGE: ..." log line and the
    // texture unchanged, for data that is not a PNG within the decoder's limits.
    bool loadImage(std::span<const uint8_t> png);
    // The same within other limits (the livery loader refuses anything over 4096x4096).
    bool loadImage(std::span<const uint8_t> png, const PngLimits& limits);
    // PNG of the current pixels (8-bit RGBA); empty for a 0x0 texture.
    std::vector<uint8_t> encodeToPng() const;

    // Whole-file helpers: nullptr / false after one log line.
    static std::shared_ptr<Texture> loadPngFile(const std::filesystem::path& file);
    bool savePngFile(const std::filesystem::path& file) const;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t> m_rgba;
    uint64_t m_revision = 1;
};

// Six square faces in the order +x, -x, +y, -y, +z, -z; each face as seen from the centre
// (row 0 at the bottom of the view, +y up for the side faces).
class Cubemap {
public:
    enum Face { PositiveX, NegativeX, PositiveY, NegativeY, PositiveZ, NegativeZ };
    explicit Cubemap(int size = 16);

    std::string name;
    int size() const { return m_size; }
    Texture& face(Face f) { return m_faces[f]; }
    const Texture& face(Face f) const { return m_faces[f]; }
    void apply();
    uint64_t revision() const;

    // The colour seen looking along `direction` (nearest texel).
    Color sample(Vector3 direction) const;

    // A sky that blends from `ground` below the horizon through `horizon` to `zenith` overhead:
    // the environment a scene builder uses when it has no photographed one.
    static std::shared_ptr<Cubemap> gradient(Color zenith, Color horizon, Color ground, int size = 32);

private:
    int m_size;
    std::array<Texture, 6> m_faces;
};

// Face-local direction of a texel centre: the single definition shared by sampling, generation and
// the GPU upload, so they cannot disagree.
Vector3 cubemapDirection(Cubemap::Face face, float u, float v); // u, v in -1..1

} // namespace engine
