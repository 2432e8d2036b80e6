// readWal(file)
//   | header: magic, version, page size, salts, header checksum
//   | frames one by one: salts equal the header's, running checksum holds; the first bad frame ends the log
//   | a frame with a database size closes a transaction: only closed transactions count
// The rules are those of SQLite's own recovery, so the store sees exactly what SQLite would replay.
#include "engine/save/detail/wal_reader.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace engine::save::detail {

namespace {

constexpr uint32_t kMagicLittleEndian = 0x377f0682; // checksums over little-endian words
constexpr uint32_t kMagicBigEndian = 0x377f0683;
constexpr uint32_t kFormatVersion = 3007000;
constexpr size_t kHeaderBytes = 32;
constexpr size_t kFrameHeaderBytes = 24;

uint32_t bigEndian32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           static_cast<uint32_t>(p[3]);
}

struct Checksum {
    uint32_t s0 = 0, s1 = 0;
    bool operator==(const Checksum&) const = default;
};

// SQLite's log checksum: pairs of 32-bit words, in the byte order the magic names. `size` is a multiple of 8.
Checksum extend(Checksum c, const uint8_t* p, size_t size, bool bigEndianWords) {
    for (size_t i = 0; i + 8 <= size; i += 8) {
        uint32_t a, b;
        if (bigEndianWords) {
            a = bigEndian32(p + i);
            b = bigEndian32(p + i + 4);
        } else {
            a = static_cast<uint32_t>(p[i]) | static_cast<uint32_t>(p[i + 1]) << 8 |
                static_cast<uint32_t>(p[i + 2]) << 16 | static_cast<uint32_t>(p[i + 3]) << 24;
            b = static_cast<uint32_t>(p[i + 4]) | static_cast<uint32_t>(p[i + 5]) << 8 |
                static_cast<uint32_t>(p[i + 6]) << 16 | static_cast<uint32_t>(p[i + 7]) << 24;
        }
        c.s0 += a + c.s1;
        c.s1 += b + c.s0;
    }
    return c;
}

// Reads exactly `size` bytes at `offset`; false at the end of the file or on an error.
bool readAt(int fd, uint8_t* out, size_t size, off_t offset, bool& failed) {
    size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, out + done, size - done, offset + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) failed = true;
        if (got <= 0) return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

} // namespace

WalSummary readWal(const std::filesystem::path& wal, uint32_t page, bool countAll) {
    WalSummary summary;
    const Fd file{::open(wal.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) {
        summary.readable = errno == ENOENT;
        return summary;
    }
    bool failed = false;
    uint8_t header[kHeaderBytes];
    if (!readAt(file.fd, header, sizeof header, 0, failed)) {
        summary.readable = !failed;
        return summary;
    }
    summary.readable = true;

    const uint32_t magic = bigEndian32(header);
    const uint32_t pageSize = bigEndian32(header + 8);
    if ((magic != kMagicLittleEndian && magic != kMagicBigEndian) || bigEndian32(header + 4) != kFormatVersion ||
        pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return summary;
    const bool bigEndianWords = magic == kMagicBigEndian;
    Checksum running = extend({}, header, 24, bigEndianWords);
    if (running != Checksum{bigEndian32(header + 24), bigEndian32(header + 28)}) return summary;
    summary.pageSize = pageSize;

    std::vector<uint8_t> frame(kFrameHeaderBytes + pageSize);
    std::optional<std::vector<uint8_t>> pending; // `page` as written by the open transaction
    for (off_t offset = kHeaderBytes;; offset += static_cast<off_t>(frame.size())) {
        if (!readAt(file.fd, frame.data(), frame.size(), offset, failed)) break;
        const uint8_t* f = frame.data();
        // A frame left from before the log was restarted carries the old salts: the log ends there.
        if (!std::equal(f + 8, f + 16, header + 16)) break;
        running = extend(running, f, 8, bigEndianWords);
        running = extend(running, f + kFrameHeaderBytes, pageSize, bigEndianWords);
        if (running != Checksum{bigEndian32(f + 16), bigEndian32(f + 20)}) break;

        const bool firstTransaction = summary.transactions == 0;
        if (firstTransaction && page != 0 && bigEndian32(f) == page)
            pending.emplace(f + kFrameHeaderBytes, f + kFrameHeaderBytes + pageSize);
        if (bigEndian32(f + 4) != 0) { // commit frame: the database size after the transaction
            ++summary.transactions;
            summary.hasCommit = true;
            if (firstTransaction) summary.firstTransactionPage = std::move(pending);
            if (!countAll) break;
        }
    }
    if (failed) summary.readable = false;
    return summary;
}

} // namespace engine::save::detail
