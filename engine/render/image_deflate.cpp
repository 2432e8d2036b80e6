// appendImageDeflate(image)
//   | tokens, row by row: the filter byte (0) a literal; then at each pixel the longer run of pixels
//   |   equal to the one before or to the one above, as matches of whole pixels (at most 256 bytes
//   |   each), else the pixel's four bytes as literals; runs end at the row's end
//   | Adler-32 of the rows as the stream holds them, row by row
//   | blocks of up to kBlockTokens tokens, each with its own dynamic Huffman codes (RFC 1951 3.2.7):
//   |   frequencies, length-limited code lengths, canonical codes, the run-length coded header
//   | zlib wrapper: 78 01 ... Adler-32 (RFC 1950)
#include "engine/render/detail/image_deflate.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <queue>

namespace engine::detail {

namespace {

constexpr size_t kMaxMatch = 258, kMaxDistance = 32768;
constexpr size_t kBlockTokens = 1u << 17;

// ---- The format's tables ----

constexpr std::array<uint16_t, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<uint16_t, 30> kDistanceBase = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                                    33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<uint8_t, 30> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr std::array<uint8_t, 19> kCodeLengthOrder = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

constexpr int kLitLenSymbols = 286, kDistanceSymbols = 30, kCodeLengthSymbols = 19;

struct LengthCodes {
    std::array<uint8_t, kMaxMatch + 1> code{}; // length -> code index 0..28
    constexpr LengthCodes() {
        for (int c = 0; c < 29; ++c) {
            const int end = c == 28 ? 259 : kLengthBase[c + 1];
            for (int len = kLengthBase[c]; len < end && len <= 258; ++len) code[len] = static_cast<uint8_t>(c);
        }
        code[258] = 28; // 258 has its own code: 227 + 31 would also reach it
    }
};
constexpr LengthCodes kLengthCodes{};

// Distance code by table, as zlib does: distances 1..256 directly, the rest by their top bits.
struct DistanceCodes {
    std::array<uint8_t, 512> code{};
    constexpr DistanceCodes() {
        for (int c = 0; c < 30; ++c) {
            const int end = c == 29 ? 32769 : kDistanceBase[c + 1];
            for (int d = kDistanceBase[c]; d < end; ++d) {
                if (d <= 256) code[d - 1] = static_cast<uint8_t>(c);
                else code[256 + ((d - 1) >> 7)] = static_cast<uint8_t>(c);
            }
        }
    }
};
constexpr DistanceCodes kDistanceCodes{};

int distanceCode(uint32_t distance) {
    return distance <= 256 ? kDistanceCodes.code[distance - 1] : kDistanceCodes.code[256 + ((distance - 1) >> 7)];
}

// ---- Tokens ----

// A literal is its byte; a match is kMatchFlag | length << 16 | distance.
constexpr uint32_t kMatchFlag = 0x80000000u;

// ---- Bits ----

// Writes into room reserved ahead (reserve()), 64 bits at a time.
class BitWriter {
public:
    explicit BitWriter(std::vector<uint8_t>& out) : m_out(out), m_at(out.size()) {}
    // Room for at least `bytes` more.
    void reserve(size_t bytes) {
        if (m_out.size() < m_at + bytes + 8) m_out.resize(std::max(m_out.size() * 2, m_at + bytes + 8));
    }
    void put(uint32_t value, int bits) {
        m_buffer |= static_cast<uint64_t>(value) << m_count;
        m_count += bits;
        if (m_count >= 32) {
            const uint32_t low = static_cast<uint32_t>(m_buffer);
            std::memcpy(&m_out[m_at], &low, 4); // little-endian: the stream's byte order
            m_at += 4;
            m_buffer >>= 32;
            m_count -= 32;
        }
    }
    // Pads to a byte and gives the room back.
    void finish() {
        while (m_count > 0) {
            m_out[m_at++] = static_cast<uint8_t>(m_buffer);
            m_buffer >>= 8;
            m_count -= 8;
        }
        m_out.resize(m_at);
    }

private:
    std::vector<uint8_t>& m_out;
    size_t m_at;
    uint64_t m_buffer = 0;
    int m_count = 0;
};

// ---- Huffman codes ----

// Code lengths of at most `limit` bits for `freq`; a symbol with frequency 0 gets 0. At least two
// symbols get a code, so every tree is complete (some inflaters refuse a lone one-bit code).
std::vector<uint8_t> codeLengths(std::vector<uint32_t> freq, int limit) {
    const size_t n = freq.size();
    std::vector<uint8_t> lengths(n, 0);
    int used = 0;
    for (uint32_t f : freq) used += f > 0;
    for (size_t s = 0; used < 2 && s < n; ++s)
        if (freq[s] == 0) {
            freq[s] = 1;
            ++used;
        }
    for (;;) {
        struct Node {
            uint64_t weight;
            int left, right; // -1 for a leaf
            int symbol;
        };
        std::vector<Node> nodes;
        using Entry = std::pair<uint64_t, int>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
        for (size_t s = 0; s < n; ++s)
            if (freq[s]) {
                nodes.push_back({freq[s], -1, -1, static_cast<int>(s)});
                queue.push({freq[s], static_cast<int>(nodes.size() - 1)});
            }
        while (queue.size() > 1) {
            const auto [wa, a] = queue.top();
            queue.pop();
            const auto [wb, b] = queue.top();
            queue.pop();
            nodes.push_back({wa + wb, a, b, -1});
            queue.push({wa + wb, static_cast<int>(nodes.size() - 1)});
        }
        // Depths by a walk from the root.
        int deepest = 0;
        std::vector<std::pair<int, int>> stack = {{queue.top().second, 0}};
        while (!stack.empty()) {
            const auto [node, depth] = stack.back();
            stack.pop_back();
            if (nodes[node].left < 0) {
                lengths[static_cast<size_t>(nodes[node].symbol)] = static_cast<uint8_t>(depth);
                deepest = std::max(deepest, depth);
            } else {
                stack.push_back({nodes[node].left, depth + 1});
                stack.push_back({nodes[node].right, depth + 1});
            }
        }
        if (deepest <= limit) return lengths;
        // Too deep: flatten the frequencies and build again (converges within a few rounds).
        for (uint32_t& f : freq)
            if (f) f = (f >> 1) | 1;
    }
}

// Canonical codes, bit-reversed for the LSB-first stream.
std::vector<uint16_t> canonicalCodes(const std::vector<uint8_t>& lengths) {
    std::array<uint16_t, 16> count{}, next{};
    for (uint8_t l : lengths)
        if (l) ++count[l];
    uint16_t code = 0;
    for (int bits = 1; bits <= 15; ++bits) {
        code = static_cast<uint16_t>((code + count[bits - 1]) << 1);
        next[bits] = code;
    }
    std::vector<uint16_t> codes(lengths.size(), 0);
    for (size_t s = 0; s < lengths.size(); ++s) {
        const int l = lengths[s];
        if (!l) continue;
        uint16_t c = next[l]++, reversed = 0;
        for (int i = 0; i < l; ++i) reversed = static_cast<uint16_t>(reversed << 1 | ((c >> i) & 1));
        codes[s] = reversed;
    }
    return codes;
}

struct Code {
    std::vector<uint8_t> lengths;
    std::vector<uint16_t> codes;
    void put(BitWriter& w, int symbol) const {
        w.put(codes[static_cast<size_t>(symbol)], lengths[static_cast<size_t>(symbol)]);
    }
};

Code makeCode(const std::vector<uint32_t>& freq, int limit) {
    Code c;
    c.lengths = codeLengths(freq, limit);
    c.codes = canonicalCodes(c.lengths);
    return c;
}

// ---- One block ----

void writeBlock(BitWriter& w, std::span<const uint32_t> tokens, bool last) {
    // A token is at most 15 + 5 + 15 + 13 bits; the header well under 1 KB.
    w.reserve(tokens.size() * 6 + 1024);
    std::vector<uint32_t> litFreq(kLitLenSymbols, 0), distFreq(kDistanceSymbols, 0);
    for (uint32_t t : tokens) {
        if (t & kMatchFlag) {
            ++litFreq[257 + kLengthCodes.code[(t >> 16) & 0x1ff]];
            ++distFreq[static_cast<size_t>(distanceCode(t & 0xffff))];
        } else {
            ++litFreq[t];
        }
    }
    litFreq[256] = 1; // the end of the block
    const Code lit = makeCode(litFreq, 15), dist = makeCode(distFreq, 15);

    int hlit = kLitLenSymbols, hdist = kDistanceSymbols;
    while (hlit > 257 && lit.lengths[static_cast<size_t>(hlit - 1)] == 0) --hlit;
    while (hdist > 1 && dist.lengths[static_cast<size_t>(hdist - 1)] == 0) --hdist;

    // Both length lists in one run-length coded sequence: (symbol, extra bits, extra value).
    std::vector<uint8_t> all(lit.lengths.begin(), lit.lengths.begin() + hlit);
    all.insert(all.end(), dist.lengths.begin(), dist.lengths.begin() + hdist);
    struct Run {
        uint8_t symbol, extraBits, extra;
    };
    std::vector<Run> runs;
    for (size_t i = 0; i < all.size();) {
        const uint8_t l = all[i];
        size_t n = 1;
        while (i + n < all.size() && all[i + n] == l) ++n;
        size_t left = n;
        if (l == 0) {
            while (left >= 11) {
                const size_t take = std::min<size_t>(left, 138);
                runs.push_back({18, 7, static_cast<uint8_t>(take - 11)});
                left -= take;
            }
            if (left >= 3) {
                runs.push_back({17, 3, static_cast<uint8_t>(left - 3)});
                left = 0;
            }
            while (left--) runs.push_back({0, 0, 0});
        } else {
            runs.push_back({l, 0, 0});
            --left;
            while (left >= 3) {
                const size_t take = std::min<size_t>(left, 6);
                runs.push_back({16, 2, static_cast<uint8_t>(take - 3)});
                left -= take;
            }
            while (left--) runs.push_back({l, 0, 0});
        }
        i += n;
    }
    std::vector<uint32_t> lengthFreq(kCodeLengthSymbols, 0);
    for (const Run& r : runs) ++lengthFreq[r.symbol];
    const Code lengthCode = makeCode(lengthFreq, 7);
    int hclen = kCodeLengthSymbols;
    while (hclen > 4 && lengthCode.lengths[kCodeLengthOrder[static_cast<size_t>(hclen - 1)]] == 0) --hclen;

    w.put(last ? 1 : 0, 1);
    w.put(2, 2); // dynamic Huffman codes
    w.put(static_cast<uint32_t>(hlit - 257), 5);
    w.put(static_cast<uint32_t>(hdist - 1), 5);
    w.put(static_cast<uint32_t>(hclen - 4), 4);
    for (int i = 0; i < hclen; ++i) w.put(lengthCode.lengths[kCodeLengthOrder[static_cast<size_t>(i)]], 3);
    for (const Run& r : runs) {
        lengthCode.put(w, r.symbol);
        if (r.extraBits) w.put(r.extra, r.extraBits);
    }

    for (uint32_t t : tokens) {
        if (!(t & kMatchFlag)) {
            lit.put(w, static_cast<int>(t));
            continue;
        }
        const uint32_t length = (t >> 16) & 0x1ff, distance = t & 0xffff;
        const int lc = kLengthCodes.code[length];
        lit.put(w, 257 + lc);
        if (kLengthExtra[static_cast<size_t>(lc)]) w.put(length - kLengthBase[static_cast<size_t>(lc)], kLengthExtra[static_cast<size_t>(lc)]);
        const int dc = distanceCode(distance);
        dist.put(w, dc);
        if (kDistanceExtra[static_cast<size_t>(dc)])
            w.put(distance - kDistanceBase[static_cast<size_t>(dc)], kDistanceExtra[static_cast<size_t>(dc)]);
    }
    lit.put(w, 256);
}

} // namespace

void appendImageDeflate(std::vector<uint8_t>& out, int width, int height, std::span<const uint8_t> rgba, RowOrder rows) {
    const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    const size_t rowBytes = w * 4;
    const size_t up = rowBytes + 1; // the same pixel one row back, past the filter byte
    const bool canReachUp = up <= kMaxDistance;
    const auto rowAt = [&](size_t y) { return rgba.data() + (rows == RowOrder::TopFirst ? y : h - 1 - y) * rowBytes; };
    const auto pixel = [](const uint8_t* p) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    };

    // Kept per thread: a 1024x1024 livery makes about a million tokens, and a fresh buffer each save
    // paid for its pages again.
    thread_local std::vector<uint32_t> tokens;
    tokens.clear();
    uint32_t adler = 1;
    const uint8_t filter = 0;
    for (size_t y = 0; y < h; ++y) {
        const uint8_t* row = rowAt(y);
        const uint8_t* above = y > 0 && canReachUp ? rowAt(y - 1) : nullptr;
        adler = libdeflate_adler32(adler, &filter, 1);
        adler = libdeflate_adler32(adler, row, rowBytes);
        tokens.push_back(filter);
        for (size_t x = 0; x < w;) {
            size_t runBack = 0, runUp = 0;
            if (x > 0)
                while (x + runBack < w && pixel(row + (x + runBack) * 4) == pixel(row + (x + runBack - 1) * 4)) ++runBack;
            if (above)
                while (x + runUp < w && pixel(row + (x + runUp) * 4) == pixel(above + (x + runUp) * 4)) ++runUp;
            if (runBack == 0 && runUp == 0) {
                const uint8_t* p = row + x * 4;
                tokens.insert(tokens.end(), {p[0], p[1], p[2], p[3]});
                ++x;
                continue;
            }
            const bool vertical = runUp >= runBack; // ties go up: a far copy decodes faster than an overlapping one
            const size_t run = vertical ? runUp : runBack;
            const uint32_t distance = static_cast<uint32_t>(vertical ? up : 4);
            for (size_t left = run * 4; left > 0;) {
                const size_t take = std::min<size_t>(left, 256); // whole pixels, within the format's 258
                tokens.push_back(kMatchFlag | static_cast<uint32_t>(take) << 16 | distance);
                left -= take;
            }
            x += run;
        }
    }

    out.push_back(0x78); // deflate, 32 KB window
    out.push_back(0x01); // fastest; the check bits make 0x7801 a multiple of 31
    BitWriter bits(out);
    bits.reserve(rgba.size() / 4 + 64);
    if (tokens.empty()) {
        writeBlock(bits, {}, true);
    } else {
        for (size_t start = 0; start < tokens.size(); start += kBlockTokens) {
            const size_t count = std::min(kBlockTokens, tokens.size() - start);
            writeBlock(bits, std::span<const uint32_t>(tokens).subspan(start, count), start + count == tokens.size());
        }
    }
    bits.finish();
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(adler >> shift));
}

} // namespace engine::detail
