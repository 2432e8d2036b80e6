// revline_sound_synth OUTPUT_DIR — writes the generated interface sounds as 16-bit WAV files.
// Run by the build (target revline_sounds); exits non-zero when a file cannot be written.
#include <cstdio>
#include <filesystem>

#include "content/sound_synth/sound_synth.h"
#include "engine/audio/audio_clip.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: revline_sound_synth OUTPUT_DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (auto& sound : content::synth::allSounds()) {
        auto clip = engine::AudioClip::create(sound.name, 1, content::synth::kRate, std::move(sound.samples));
        if (!clip || !engine::saveWav16(*clip, dir / (sound.name + ".wav"))) return 1;
    }
    return 0;
}
