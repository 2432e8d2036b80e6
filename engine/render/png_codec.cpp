// decodePng(data)
//   | signature checked before libpng sees the data (a clear line for "not a PNG")
//   | chunk lengths walked before libpng sees them: none may state more bytes than the data holds
//   | sound 8-bit RGBA files read by our own reader (detail/png_chunks.h); every other file, and any
//   |   file that reader does not vouch for, goes on to libpng, whose refusals stay the authority
//   | user limits set: width, height, chunk cache, chunk allocation; ancillary chunks we never use skipped
//   | IHDR read; decoded size checked against maxBytes before any pixel buffer exists
//   | transforms to 8-bit RGBA; rows read (interlace passes handled by libpng)
//   | rows read through png_read_end, so a truncated or corrupt tail is refused too
// libpng reports errors by longjmp: every object with a destructor lives outside the setjmp frame.
#include "engine/render/png_codec.h"

#include <png.h>

#include <cctype>
#include <csetjmp>
#include <cstring>
#include <string>

#include "engine/core/log.h"
#include "engine/render/detail/png_chunks.h"

namespace engine {

namespace {

struct ReadState {
    std::span<const uint8_t> data;
    size_t offset = 0;
    std::vector<png_bytep> rows; // here, outside the setjmp frame, so a longjmp leaks nothing
    RowOrder order = RowOrder::TopFirst;
    char message[256] = {};
};

void onError(png_structp png, png_const_charp message) {
    auto* state = static_cast<ReadState*>(png_get_error_ptr(png));
    if (state) std::snprintf(state->message, sizeof state->message, "%s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {
    // Warnings are about ancillary chunks libpng skips; the image itself is fine.
}

void readBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
    if (state->data.size() - state->offset < count) png_error(png, "file ends early (truncated)");
    std::memcpy(out, state->data.data() + state->offset, count);
    state->offset += count;
}

std::string describeSignature(std::span<const uint8_t> data) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (data.size() < 8) return "too short to be a PNG";
    if (std::memcmp(data.data(), kSignature, 8) == 0) return {};
    // The classic damage of a text-mode transfer: only the line-ending bytes changed.
    if (data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G') {
        return "PNG signature damaged (line endings changed by a text-mode transfer?)";
    }
    return "not a PNG file";
}

uint32_t bigEndian32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           static_cast<uint32_t>(p[3]);
}

// Every chunk up to IEND must fit in the data: libpng allocates some chunks at their stated length before
// it has read a byte of them. Empty when the layout is sound; a reason naming the chunk otherwise.
std::string describeChunkLayout(std::span<const uint8_t> data) {
    constexpr uint32_t kMaxChunkLength = 0x7fffffff; // the PNG format's own limit
    for (size_t offset = 8; offset + 12 <= data.size();) {
        const uint32_t length = bigEndian32(data.data() + offset);
        std::string type(reinterpret_cast<const char*>(data.data() + offset + 4), 4);
        for (char& c : type)
            if (!std::isalpha(static_cast<unsigned char>(c))) c = '?';
        if (length > kMaxChunkLength)
            return "chunk " + type + " states " + std::to_string(length) + " bytes, over the format's limit";
        if (length > data.size() - offset - 12)
            return "chunk " + type + " states " + std::to_string(length) + " bytes but only " +
                   std::to_string(data.size() - offset - 12) + " follow (truncated or damaged)";
        if (type == "IEND") break;
        offset += 12 + static_cast<size_t>(length);
    }
    return {};
}

// The setjmp frame: only trivially destructible locals here.
bool decodeInto(png_structp png, png_infop info, const PngLimits& limits, RgbaImage& out, ReadState& state) {
    if (setjmp(png_jmpbuf(png))) return false;

    png_set_read_fn(png, &state, readBytes);
    png_set_user_limits(png, limits.maxWidth, limits.maxHeight);
    png_set_chunk_cache_max(png, limits.maxChunks);
    png_set_chunk_malloc_max(png, limits.maxChunkBytes);
    // libpng 1.6 reads tEXt, zTXt, iTXt, sPLT, eXIf and iCCP whole at their stated length, and the chunk
    // limit above does not apply to them: a 106-byte file stating a 2 GB text chunk made it allocate 2 GB.
    // We use none of them (no gamma, colour profile, background or text), so all ancillary chunks but
    // tRNS are skipped unread: -1 is libpng's own list of exactly those. Their CRCs are still checked.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    // CRC errors in critical chunks stay errors; a bad CRC in an ancillary chunk drops that chunk.
    png_set_crc_action(png, PNG_CRC_DEFAULT, PNG_CRC_DEFAULT);

    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colorType, &interlace, nullptr, nullptr);
    if (static_cast<uint64_t>(w) * h * 4 > limits.maxBytes) {
        std::snprintf(state.message, sizeof state.message, "%ux%u pixels is over the %llu byte limit", w, h,
                      static_cast<unsigned long long>(limits.maxBytes));
        return false;
    }

    png_set_expand(png); // palette -> RGB, grey < 8 bits -> 8 bits, tRNS -> alpha
    if (depth == 16) png_set_scale_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) {
        std::snprintf(state.message, sizeof state.message, "unexpected row layout after conversion");
        return false;
    }

    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    out.rgba.resize(static_cast<size_t>(w) * h * 4); // bad_alloc cannot happen: size is within maxBytes
    state.rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) {
        const png_uint_32 target = state.order == RowOrder::TopFirst ? y : h - 1 - y;
        state.rows[y] = out.rgba.data() + static_cast<size_t>(target) * w * 4;
    }
    png_read_image(png, state.rows.data());
    png_read_end(png, nullptr);
    return true;
}

} // namespace

std::optional<RgbaImage> decodePng(std::span<const uint8_t> data, std::string_view what, const PngLimits& limits,
                                   RowOrder rows) {
    const std::string name(what);
    if (std::string bad = describeSignature(data); !bad.empty()) {
        log("IMAGE: " + name + ": " + bad);
        return std::nullopt;
    }
    if (std::string bad = describeChunkLayout(data); !bad.empty()) {
        log("IMAGE: " + name + ": " + bad);
        return std::nullopt;
    }
    {
        RgbaImage image;
        std::string reason;
        switch (detail::readPngChunks(data, limits, rows, image, reason)) {
        case detail::FastRead::Decoded: return image;
        case detail::FastRead::OverLimit: log("IMAGE: " + name + ": " + reason); return std::nullopt;
        case detail::FastRead::NotHandled: break;
        }
    }
    ReadState state;
    state.data = data;
    state.order = rows;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, onError, onWarning);
    if (!png) {
        log("IMAGE: " + name + ": out of memory starting the decoder");
        return std::nullopt;
    }
    png_infop info = png_create_info_struct(png);
    RgbaImage image;
    bool ok = info && decodeInto(png, info, limits, image, state);
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!ok) {
        log("IMAGE: " + name + ": " + (state.message[0] ? state.message : "failed to decode"));
        return std::nullopt;
    }
    return image;
}

std::vector<uint8_t> encodePng(const RgbaImage& image, RowOrder rows) {
    return encodePng(image.width, image.height, image.rgba, rows);
}

std::vector<uint8_t> encodePng(int width, int height, std::span<const uint8_t> rgba, RowOrder rows) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
        log("IMAGE: cannot encode a " + std::to_string(width) + "x" + std::to_string(height) + " image with " +
            std::to_string(rgba.size()) + " bytes of pixels");
        return {};
    }
    std::vector<uint8_t> bytes = detail::writePngChunks(width, height, rgba, rows);
    if (bytes.empty()) log("IMAGE: encoding failed: out of memory");
    return bytes;
}

} // namespace engine
