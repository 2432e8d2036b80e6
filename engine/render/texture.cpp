/*
 * Holds images as bytes, four per pixel with the bottom row first, and builds cube maps from six
 * of them. Colours are converted to bytes on writing and back on reading, so a value read can
 * differ slightly from the one set. Editing pixels leaves the revision alone; apply() raises it,
 * and loadImage() calls that itself. File helpers go through the PNG codec, which is asked for the
 * same row order as memory, so no flip is needed here.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/core/log.h"
#include "engine/render/png_codec.h"

namespace engine {

namespace {

// Clamps first, then rounds to nearest: 0.5 becomes 127.5 and is stored as 128, while 1.7 is
// stored as 255.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f)); }
float fromByte(uint8_t b) { return static_cast<float>(b) / 255.0f; }

int wrapIndex(int i, int n, WrapMode mode) {
    if (mode == WrapMode::Clamp) return std::clamp(i, 0, n - 1);
    // C++'s remainder keeps the sign of i: for n = 4, -1 % 4 is -1, which the next line turns into
    // 3. n must be above 0; getPixel() sees to that.
    int r = i % n;
    return r < 0 ? r + n : r;
}

} // namespace

Texture::Texture(int width, int height, Color fill) { resize(width, height, fill); }

void Texture::resize(int width, int height, Color fillColor) {
    m_width = std::max(0, width);
    m_height = std::max(0, height);
    // Widened before multiplying, so the byte count of a large image does not overflow int.
    m_rgba.assign(static_cast<size_t>(m_width) * m_height * 4, 0);
    fill(fillColor);
}

void Texture::setPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    uint8_t* p = &m_rgba[(static_cast<size_t>(y) * m_width + x) * 4];
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    p[3] = toByte(c.a);
}

Color Texture::getPixel(int x, int y) const {
    if (m_width == 0 || m_height == 0) return Color::clear();
    x = wrapIndex(x, m_width, wrapMode);
    y = wrapIndex(y, m_height, wrapMode);
    const uint8_t* p = &m_rgba[(static_cast<size_t>(y) * m_width + x) * 4];
    return {fromByte(p[0]), fromByte(p[1]), fromByte(p[2]), fromByte(p[3])};
}

Color Texture::getPixelBilinear(float u, float v) const {
    // Texel centres lie at half positions, hence the -0.5: in a width of 4, u = 0.375 gives x = 1,
    // exactly texel 1. At u = 0, x is -0.5, an even mix of texel 0 and its neighbour at -1, which
    // wrapMode resolves.
    float x = u * m_width - 0.5f, y = v * m_height - 0.5f;
    // floor, not a plain cast: a cast would turn -0.5 into 0 and make the blend weight negative.
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    Color a = lerp(getPixel(x0, y0), getPixel(x0 + 1, y0), fx);
    Color b = lerp(getPixel(x0, y0 + 1), getPixel(x0 + 1, y0 + 1), fx);
    return lerp(a, b, fy);
}

void Texture::fill(Color c) {
    const uint8_t px[4] = {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
    for (size_t i = 0; i < m_rgba.size(); i += 4) std::copy(px, px + 4, &m_rgba[i]);
}

void Texture::setPixels(std::span<const Color> pixels) {
    if (pixels.size() != static_cast<size_t>(m_width) * m_height) {
        log("TEXTURE: " + name + ": " + std::to_string(pixels.size()) + " pixels given for a " +
            std::to_string(m_width) + "x" + std::to_string(m_height) + " texture; ignored");
        return;
    }
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) setPixel(x, y, pixels[static_cast<size_t>(y) * m_width + x]);
}

std::vector<Color> Texture::getPixels() const {
    std::vector<Color> out;
    out.reserve(static_cast<size_t>(m_width) * m_height);
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) out.push_back(getPixel(x, y));
    return out;
}

bool Texture::loadImage(std::span<const uint8_t> png) {
    return loadImage(png, {});
}

bool Texture::loadImage(std::span<const uint8_t> png, const PngLimits& limits) {
    // File rows run top down, ours bottom up: the decoder writes them in our order.
    std::optional<RgbaImage> image = decodePng(png, name.empty() ? "texture" : name, limits, RowOrder::BottomFirst);
    // Decoding went into a separate image, so leaving here keeps the old size and pixels.
    if (!image) return false;
    m_width = image->width;
    m_height = image->height;
    m_rgba = std::move(image->rgba);
    apply();
    return true;
}

std::vector<uint8_t> Texture::encodeToPng() const {
    if (m_width == 0 || m_height == 0) return {};
    return encodePng(m_width, m_height, m_rgba, RowOrder::BottomFirst);
}

std::shared_ptr<Texture> Texture::loadPngFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        log("IMAGE: cannot open " + file.string());
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto texture = std::make_shared<Texture>();
    // Set before decoding because loadImage() hands the name to the decoder as the image's label.
    texture->name = file.filename().string();
    if (!texture->loadImage(bytes)) return nullptr;
    return texture;
}

bool Texture::savePngFile(const std::filesystem::path& file) const {
    std::vector<uint8_t> bytes = encodeToPng();
    // Checked before the file is opened, since opening truncates it: an empty texture leaves an
    // existing file as it was.
    if (bytes.empty()) {
        log("IMAGE: nothing to write to " + file.string());
        return false;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        log("IMAGE: cannot write " + file.string());
        return false;
    }
    return true;
}

// ---- Cube maps ----

Vector3 cubemapDirection(Cubemap::Face face, float u, float v) {
    // The GPU's cube-map convention, written for a left-handed +z-forward world: looking along the
    // face's axis with the side faces' "up" being +y, u runs to the right and v upwards.
    switch (face) {
    // Looking along +x in a left-handed world, right is -z, so u enters negated.
    case Cubemap::PositiveX: return normalized(Vector3{1, v, -u});
    case Cubemap::NegativeX: return normalized(Vector3{-1, v, u});
    case Cubemap::PositiveY: return normalized(Vector3{u, 1, -v});
    case Cubemap::NegativeY: return normalized(Vector3{u, -1, v});
    case Cubemap::PositiveZ: return normalized(Vector3{u, v, 1});
    case Cubemap::NegativeZ: return normalized(Vector3{-u, v, -1});
    }
    return {0, 0, 1};
}

// At least one texel per face, which the divisions in gradient() and the clamps in sample() depend
// on. Clamped edges keep a face from blending with its own opposite side.
Cubemap::Cubemap(int size) : m_size(std::max(1, size)) {
    for (auto& f : m_faces) {
        f.resize(m_size, m_size, Color::black());
        f.wrapMode = WrapMode::Clamp;
    }
}

void Cubemap::apply() {
    for (auto& f : m_faces) f.apply();
}

// A sum, so an apply() on a single face is enough to change it.
uint64_t Cubemap::revision() const {
    uint64_t r = 0;
    for (const auto& f : m_faces) r += f.revision();
    return r;
}

// Picks the face by the largest component, with ties going to x, then y, and divides by it to get
// u and v in -1..1. This is cubemapDirection() inverted by hand: a sign changed there needs its
// counterpart here.
Color Cubemap::sample(Vector3 d) const {
    float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    Face face;
    float u, v;
    if (ax >= ay && ax >= az) {
        face = d.x > 0 ? PositiveX : NegativeX;
        u = d.x > 0 ? -d.z / ax : d.z / ax;
        v = d.y / ax;
    } else if (ay >= az) {
        face = d.y > 0 ? PositiveY : NegativeY;
        u = d.x / ay;
        v = d.y > 0 ? -d.z / ay : d.z / ay;
    } else {
        face = d.z > 0 ? PositiveZ : NegativeZ;
        u = d.z > 0 ? d.x / az : -d.x / az;
        v = d.y / az;
    }
    // Maps -1..1 to texels: with size 16, u = 0 gives 8, and u = 1 gives 16, which the clamp
    // brings back to 15.
    int x = std::clamp(static_cast<int>((u * 0.5f + 0.5f) * m_size), 0, m_size - 1);
    int y = std::clamp(static_cast<int>((v * 0.5f + 0.5f) * m_size), 0, m_size - 1);
    return m_faces[face].getPixel(x, y);
}

std::shared_ptr<Cubemap> Cubemap::gradient(Color zenith, Color horizon, Color ground, int size) {
    auto cube = std::make_shared<Cubemap>(size);
    cube->name = "Gradient sky";
    for (int f = 0; f < 6; ++f) {
        Texture& tex = cube->m_faces[f];
        for (int y = 0; y < cube->m_size; ++y) {
            for (int x = 0; x < cube->m_size; ++x) {
                // Samples at texel centres: for size 32 the first one lies at 0.5 / 32 * 2 - 1 =
                // -0.96875.
                float u = (x + 0.5f) / cube->m_size * 2 - 1, v = (y + 0.5f) / cube->m_size * 2 - 1;
                float h = cubemapDirection(static_cast<Face>(f), u, v).y;
                // h is the height of a unit direction, 0 at the horizon. The root makes the blend
                // fastest there: h = 0.25 is already halfway to zenith, and h = -0.25 is fully
                // ground.
                Color c = h >= 0 ? lerp(horizon, zenith, std::sqrt(h)) : lerp(horizon, ground, std::sqrt(-h) * 2);
                tex.setPixel(x, y, c);
            }
        }
    }
    cube->apply();
    return cube;
}

} // namespace engine
