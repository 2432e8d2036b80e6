// writePngChunks(image)
//   | signature, IHDR; IDAT's zlib stream by appendImageDeflate (detail/image_deflate.h): filter None,
//   |   matches at the pixel before and the row above only, which is where a livery repeats itself
//   | IDAT's length and CRC filled in, IEND
// readPngChunks(data)
//   | IHDR: 8-bit RGBA, no interlace, or NotHandled; sizes against the limits
//   | every chunk's CRC; IDATs gathered; an unknown critical chunk is NotHandled
//   | one zlib stream inflated to exactly height * (1 + 4 * width) bytes, Adler-32 checked
//   | rows unfiltered (None, Sub, Up, Average, Paeth) in the requested order
#include "engine/render/detail/png_chunks.h"

#include "engine/render/detail/image_deflate.h"

#include <libdeflate.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace engine::detail {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

libdeflate_decompressor* threadDecompressor() {
    thread_local std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor(
        libdeflate_alloc_decompressor());
    return decompressor.get();
}

uint32_t readBig32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           static_cast<uint32_t>(p[3]);
}

void appendBig32(std::vector<uint8_t>& out, uint32_t v) {
    const uint8_t b[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                          static_cast<uint8_t>(v)};
    out.insert(out.end(), b, b + 4);
}

// Length, type, data and the CRC over type and data.
void appendChunk(std::vector<uint8_t>& out, const char type[4], std::span<const uint8_t> body) {
    appendBig32(out, static_cast<uint32_t>(body.size()));
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    const uint32_t crc = libdeflate_crc32(0, out.data() + typeAt, 4 + body.size());
    appendBig32(out, crc);
}

uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
    return static_cast<uint8_t>(pb <= pc ? b : c);
}

// One row back from its filter; `prior` is the previous unfiltered row, nullptr for the first.
bool unfilterRow(uint8_t filter, const uint8_t* in, uint8_t* out, const uint8_t* prior, size_t bytes) {
    constexpr size_t bpp = 4;
    switch (filter) {
    case 0: std::memcpy(out, in, bytes); return true;
    case 1:
        for (size_t i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(in[i] + (i >= bpp ? out[i - bpp] : 0));
        return true;
    case 2:
        if (!prior) std::memcpy(out, in, bytes);
        else
            for (size_t i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(in[i] + prior[i]);
        return true;
    case 3:
        for (size_t i = 0; i < bytes; ++i) {
            const int left = i >= bpp ? out[i - bpp] : 0, up = prior ? prior[i] : 0;
            out[i] = static_cast<uint8_t>(in[i] + ((left + up) >> 1));
        }
        return true;
    case 4:
        for (size_t i = 0; i < bytes; ++i) {
            const int left = i >= bpp ? out[i - bpp] : 0, up = prior ? prior[i] : 0,
                      upLeft = (prior && i >= bpp) ? prior[i - bpp] : 0;
            out[i] = static_cast<uint8_t>(in[i] + paeth(left, up, upLeft));
        }
        return true;
    default: return false;
    }
}

} // namespace

std::vector<uint8_t> writePngChunks(int width, int height, std::span<const uint8_t> rgba, RowOrder rows) {
    const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    std::vector<uint8_t> png;
    png.reserve(w * h + 64); // a livery compresses to well under a quarter; one growth at most otherwise
    png.insert(png.end(), kSignature, kSignature + 8);
    std::vector<uint8_t> header;
    appendBig32(header, static_cast<uint32_t>(w));
    appendBig32(header, static_cast<uint32_t>(h));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // depth 8, RGBA, deflate, adaptive filters, no interlace
    appendChunk(png, "IHDR", header);

    // IDAT written in place: the stream goes straight after its chunk header, whose length is known
    // only afterwards.
    const size_t lengthAt = png.size();
    appendBig32(png, 0);
    png.insert(png.end(), {'I', 'D', 'A', 'T'});
    appendImageDeflate(png, width, height, rgba, rows);
    const size_t streamBytes = png.size() - lengthAt - 8;
    for (int k = 0; k < 4; ++k) png[lengthAt + static_cast<size_t>(k)] = static_cast<uint8_t>(streamBytes >> (24 - 8 * k));
    appendBig32(png, libdeflate_crc32(0, &png[lengthAt + 4], 4 + streamBytes));
    appendChunk(png, "IEND", {});
    return png;
}

FastRead readPngChunks(std::span<const uint8_t> data, const PngLimits& limits, RowOrder rows, RgbaImage& out,
                       std::string& reason) {
    if (data.size() < 8 + 25) return FastRead::NotHandled;
    size_t offset = 8;
    uint32_t width = 0, height = 0;
    bool sawHeader = false, sawEnd = false;
    std::vector<std::span<const uint8_t>> idats;
    size_t idatBytes = 0;
    while (offset + 12 <= data.size()) {
        const uint32_t length = readBig32(&data[offset]);
        if (length > data.size() - offset - 12) return FastRead::NotHandled;
        const uint8_t* type = &data[offset + 4];
        const uint8_t* body = &data[offset + 8];
        if (libdeflate_crc32(0, type, 4 + static_cast<size_t>(length)) != readBig32(body + length))
            return FastRead::NotHandled; // libpng words the damage
        const bool critical = (type[0] & 0x20) == 0;
        if (!sawHeader) {
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) return FastRead::NotHandled;
            width = readBig32(body);
            height = readBig32(body + 4);
            if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu) return FastRead::NotHandled;
            if (body[8] != 8 || body[9] != 6 || body[10] != 0 || body[11] != 0 || body[12] != 0)
                return FastRead::NotHandled;
            if (width > limits.maxWidth || height > limits.maxHeight) {
                reason = std::to_string(width) + "x" + std::to_string(height) + " pixels is over the " +
                         std::to_string(limits.maxWidth) + "x" + std::to_string(limits.maxHeight) + " limit";
                return FastRead::OverLimit;
            }
            if (static_cast<uint64_t>(width) * height * 4 > limits.maxBytes) {
                reason = std::to_string(width) + "x" + std::to_string(height) + " pixels is over the " +
                         std::to_string(limits.maxBytes) + " byte limit";
                return FastRead::OverLimit;
            }
            sawHeader = true;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            idats.emplace_back(body, length);
            idatBytes += length;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            sawEnd = true;
            break;
        } else if (critical) {
            return FastRead::NotHandled; // PLTE in an RGBA file, or a chunk we do not know
        }
        offset += 12 + static_cast<size_t>(length);
    }
    if (!sawHeader || !sawEnd || idats.empty()) return FastRead::NotHandled;

    std::vector<uint8_t> joined;
    std::span<const uint8_t> stream = idats.front();
    if (idats.size() > 1) {
        joined.reserve(idatBytes);
        for (std::span<const uint8_t> part : idats) joined.insert(joined.end(), part.begin(), part.end());
        stream = joined;
    }

    const size_t rowBytes = static_cast<size_t>(width) * 4;
    // Kept per thread: a fresh 4 MB buffer each load paid for its pages again (a third of the time).
    thread_local std::vector<uint8_t> filtered;
    filtered.resize(static_cast<size_t>(height) * (rowBytes + 1));
    size_t produced = 0;
    libdeflate_decompressor* decompressor = threadDecompressor();
    if (!decompressor) return FastRead::NotHandled;
    // Exactly the image's size: a short stream and one with data left over both go to libpng.
    if (libdeflate_zlib_decompress(decompressor, stream.data(), stream.size(), filtered.data(), filtered.size(),
                                   &produced) != LIBDEFLATE_SUCCESS ||
        produced != filtered.size())
        return FastRead::NotHandled;

    RgbaImage image{static_cast<int>(width), static_cast<int>(height), std::vector<uint8_t>(rowBytes * height)};
    const uint8_t* prior = nullptr;
    for (size_t y = 0; y < height; ++y) {
        const uint8_t* in = &filtered[y * (rowBytes + 1)];
        const size_t target = rows == RowOrder::TopFirst ? y : height - 1 - y;
        uint8_t* row = &image.rgba[target * rowBytes];
        if (!unfilterRow(in[0], in + 1, row, prior, rowBytes)) return FastRead::NotHandled;
        prior = row;
    }
    out = std::move(image);
    return FastRead::Decoded;
}

} // namespace engine::detail
