// Writes starting inputs for the audio targets into their corpus folders: a fuzzer finds RIFF chunks on
// its own, but not a valid Vorbis stream. Short tones in a few shapes, made here so no binary file is
// kept in the tree.
//   make_seeds WAV_FOLDER OGG_FOLDER
#include "engine/audio/audio_clip.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// Interleaved 440 Hz sine at half amplitude. `i / channels` is the frame number, so all channels
// of a frame get the same value.
std::vector<float> tone(int channels, int rate, float seconds) {
    // Truncated to whole frames before multiplying by the channels, so no frame is left partial:
    // 22050 * 0.1 gives 2205 frames, 4410 stereo samples.
    std::vector<float> samples(static_cast<size_t>(rate * seconds) * channels);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.5f * std::sin(static_cast<float>(i / channels) * 440.0f * 6.2831853f / rate);
    return samples;
}

void writeFile(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Encodes interleaved samples into an Ogg Vorbis stream in memory: samples become blocks, blocks
// packets, and packets pages appended to `out`. The result is empty when the encoder refuses the
// channel count and rate.
std::vector<uint8_t> encodeVorbis(const std::vector<float>& samples, int channels, int rate) {
    std::vector<uint8_t> out;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.1f) != 0) return out;
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // The serial number tells apart streams sharing one file; with a single stream a constant will
    // do.
    ogg_stream_init(&stream, 1);
    ogg_page page;
    ogg_packet packet;
    // A page only points into libogg's buffers, which later calls reuse, so its header and body
    // are copied out at once.
    const auto writePage = [&] {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    // A decoder needs these three packets first and in this order. The flush after them closes the
    // page early, so that audio data starts on a new one, as Vorbis in Ogg requires.
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    while (ogg_stream_flush(&stream, &page) != 0) writePage();

    const long frames = static_cast<long>(samples.size() / channels);
    for (long at = 0; at <= frames; at += 1024) {
        const long count = std::min<long>(1024, frames - at);
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, count);
            // The encoder wants one array per channel: in the first chunk, frame 3 of stereo
            // channel 1 comes from samples[3 * 2 + 1], the eighth value.
            for (long i = 0; i < count; ++i)
                for (int c = 0; c < channels; ++c) buffer[c][i] = samples[(at + i) * channels + c];
        }
        vorbis_analysis_wrote(&dsp, count > 0 ? count : 0); // 0: the end of the stream
        // A chunk need not match a block: one call may complete no block or several, hence the
        // loop.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) writePage();
            }
        }
        if (count <= 0) break;
    }
    while (ogg_stream_flush(&stream, &page) != 0) writePage();
    // The block refers to the dsp state and that to `info`, so they are cleared in this order.
    // Pages and packets own no memory.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_seeds WAV_FOLDER OGG_FOLDER\n");
        return 2;
    }
    struct Shape {
        int channels, rate;
        float seconds;
    };
    // 400, 2205 and 26460 frames: less than one 1024-frame chunk, a few chunks, and many.
    const Shape shapes[] = {{1, 8000, 0.05f}, {2, 22050, 0.1f}, {1, 44100, 0.6f}};
    for (const Shape& s : shapes) {
        const std::string name = std::to_string(s.channels) + "ch-" + std::to_string(s.rate);
        const std::vector<float> samples = tone(s.channels, s.rate, s.seconds);
        // The WAV target adds the RIFF header itself: its inputs start at the first chunk.
        if (auto clip = engine::AudioClip::create(name, s.channels, s.rate, samples)) {
            const std::vector<uint8_t> wav = engine::encodeWav16(*clip);
            // Skips 12 bytes: "RIFF", the four-byte size and "WAVE".
            writeFile(std::filesystem::path(argv[1]) / (name + ".wav"), {wav.begin() + 12, wav.end()});
        }
        // Written whole, since the Ogg target passes its input to the decoder unchanged.
        writeFile(std::filesystem::path(argv[2]) / (name + ".ogg"), encodeVorbis(samples, s.channels, s.rate));
    }
    return 0;
}
