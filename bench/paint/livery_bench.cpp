// Livery files: a painted 1024x1024 livery saved and loaded as the game does it, beside libpng's
// default encoder and decoder on the very same pixels, in this one binary and run.
//
//   LiveryEncode        our chunk writer: filter None, one libdeflate pass at level 1
//   LiverySave          LiveryEncode plus the atomic write (temporary file, fsync, rename, folder fsync)
//   LiveryDecode        our reader of the same bytes (libdeflate inflate, unfilter)
//   LiveryLoad          LiveryDecode plus reading the file and making the texture
//   LibpngDefaultEncode png_image_write_to_memory with libpng's defaults (zlib level 6, adaptive filters)
//   LibpngDecode        libpng's simplified reader on the file LibpngDefaultEncode made
// The picture is what the painter flattens: the flames livery under 300 stamps of the game's decals
// in random colours, sizes and turns, composed by the canvas's own compositor. "bytes" is the file.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "content/paint_art.h"
#include "engine/core/detail/frame.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/cpu_compositor.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/png_codec.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "paint/livery_files.h"

namespace {

namespace fs = std::filesystem;

const engine::Texture& livery() {
    static const engine::Texture picture = [] {
        engine::detail::resetEngine();
        engine::SceneObject& camObject = engine::SceneObject::create("Canvas");
        camObject.transform().setPosition({0, 0, -1});
        auto& cam = camObject.addComponent<engine::Camera>();
        cam.orthographic = true;
        cam.orthographicSize = 0.5f;
        cam.clearFlags = engine::CameraClear::SolidColor;
        cam.backgroundColor = engine::Color::white();
        cam.targetTexture = std::make_shared<engine::RenderTexture>(1024, 1024);
        auto background = std::make_shared<engine::Material>();
        background->setMainTexture(content::builtInLiveries()[2]);
        engine::SceneObject& quad = engine::SceneObject::create("Background");
        quad.transform().setPosition({0, 0, 0.5f});
        quad.addComponent<engine::MeshFilter>(engine::Mesh::quad());
        quad.addComponent<engine::MeshRenderer>(background);
        engine::SeededRandom random(2024);
        const auto& decals = content::stampDecals();
        for (int i = 0; i < 300; ++i) {
            engine::SceneObject& o = engine::SceneObject::create("Stamp");
            o.transform().setPosition({random.nextFloat(-0.5f, 0.5f), random.nextFloat(-0.5f, 0.5f), 0});
            o.transform().setLocalEulerAngles({0, 0, random.nextFloat(0, 360)});
            const float size = random.nextFloat(0.3f, 2.5f);
            o.transform().setLocalScale({size, size, 1});
            auto& s = o.addComponent<engine::SpriteRenderer>();
            s.sprite = decals[static_cast<size_t>(random.next(0, static_cast<int>(decals.size())))];
            s.color = {random.nextFloat(0, 1), random.nextFloat(0, 1), random.nextFloat(0, 1), 1};
            s.sortingOrder = i;
        }
        engine::CpuCompositor compositor;
        engine::Texture image;
        compositor.compose(cam, image);
        engine::detail::resetEngine();
        return image;
    }();
    return picture;
}

struct TempDir {
    fs::path path, before;
    TempDir() {
        before = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "livery_bench_XXXXXX").string();
        path = ::mkdtemp(pattern.data());
        fs::current_path(path);
    }
    ~TempDir() {
        fs::current_path(before);
        fs::remove_all(path);
    }
};

std::vector<uint8_t> libpngDefault(const engine::Texture& t) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(t.width());
    image.height = static_cast<png_uint_32>(t.height());
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // A negative row stride: our rows run bottom up, as a texture holds them.
    const png_int_32 stride = -static_cast<png_int_32>(t.width() * 4);
    png_image_write_to_memory(&image, nullptr, &size, 0, t.data().data(), stride, nullptr);
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, t.data().data(), stride, nullptr)) std::abort();
    out.resize(size);
    return out;
}

void LiveryEncode(benchmark::State& state) {
    const engine::Texture& t = livery();
    size_t bytes = 0;
    for (auto _ : state) {
        std::vector<uint8_t> png = t.encodeToPng();
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void LiverySave(benchmark::State& state) {
    const engine::Texture& t = livery();
    TempDir dir;
    for (auto _ : state)
        if (!paint::writeLivery(t, 7, 2)) state.SkipWithError("write failed");
    state.counters["bytes"] = static_cast<double>(fs::file_size(paint::liveryPath(7, 2)));
}

void LiveryDecode(benchmark::State& state) {
    const std::vector<uint8_t> png = livery().encodeToPng();
    for (auto _ : state) {
        auto image = engine::decodePng(png, "livery", {}, engine::RowOrder::BottomFirst);
        benchmark::DoNotOptimize(image->rgba.data());
    }
    state.counters["bytes"] = static_cast<double>(png.size());
}

void LiveryLoad(benchmark::State& state) {
    TempDir dir;
    paint::writeLivery(livery(), 7, 2);
    for (auto _ : state) {
        auto texture = paint::readLivery(7, 2);
        if (!texture) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(texture.get());
    }
}

void LibpngDefaultEncode(benchmark::State& state) {
    const engine::Texture& t = livery();
    size_t bytes = 0;
    for (auto _ : state) {
        std::vector<uint8_t> png = libpngDefault(t);
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void LibpngDecode(benchmark::State& state) {
    const std::vector<uint8_t> png = libpngDefault(livery());
    std::vector<uint8_t> pixels(static_cast<size_t>(livery().width()) * livery().height() * 4);
    for (auto _ : state) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) state.SkipWithError("not a PNG");
        image.format = PNG_FORMAT_RGBA;
        if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(pixels.data());
    }
    state.counters["bytes"] = static_cast<double>(png.size());
}

} // namespace

BENCHMARK(LiveryEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(LiverySave)->Unit(benchmark::kMillisecond);
BENCHMARK(LiveryDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(LiveryLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(LibpngDefaultEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(LibpngDecode)->Unit(benchmark::kMillisecond);
// REVLINE_LIVERY_PICTURE=file.png writes the picture, to look at it or to profile a codec on it.
int main(int argc, char** argv) {
    if (const char* file = std::getenv("REVLINE_LIVERY_PICTURE")) livery().savePngFile(file);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
