// writeLivery(texture, car, slot)
//   | PNG encoded in memory first: an empty texture never touches the disk
//   | folder created; "<name>.tmp-<pid>-<n>" written, flushed (fsync) and closed in the same folder
//   | renamed over the slot's file: rename within one folder replaces it in one step
//   | the folder flushed too, so the new name itself survives a power cut
#include "paint/livery_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/texture.h"

namespace paint {

namespace fs = std::filesystem;

namespace {

// Writes all of `bytes` to a new file and flushes it to the disk; false with errno set.
bool writeAndSync(const fs::path& file, const std::vector<uint8_t>& bytes) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int saved = errno;
            ::close(fd);
            errno = saved;
            return false;
        }
        written += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return false;
    }
    return ::close(fd) == 0;
}

void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return; // the file itself is safe; only a power cut could lose the rename
    ::fsync(fd);
    ::close(fd);
}

} // namespace

fs::path liveryFolder() {
    std::error_code ec;
    fs::path here = fs::current_path(ec);
    return here / "Livery";
}

std::string liveryFileName(int car, int slot) {
    return "Livery_" + std::to_string(car) + std::to_string(slot) + ".png";
}

fs::path liveryPath(int car, int slot) { return liveryFolder() / liveryFileName(car, slot); }

std::shared_ptr<engine::Texture> readLivery(int car, int slot) {
    const fs::path file = liveryPath(car, slot);
    std::error_code ec;
    if (!fs::is_directory(liveryFolder(), ec) || !fs::is_regular_file(file, ec)) return nullptr;
    // One read of the whole file: a byte-wise stream iterator cost more than decoding it.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    std::vector<uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
    if (size > 0) {
        in.seekg(0);
        in.read(reinterpret_cast<char*>(bytes.data()), size);
    }
    if (size < 0 || !in) {
        engine::log("LIVERY: cannot read " + file.filename().string() + "; the car keeps its texture");
        return nullptr;
    }
    auto texture = std::make_shared<engine::Texture>();
    texture->name = file.filename().string();
    const engine::PngLimits limits{.maxWidth = kMaxLiverySide, .maxHeight = kMaxLiverySide};
    if (!texture->loadImage(bytes, limits)) { // the decoder said why in its IMAGE line
        engine::log("LIVERY: " + texture->name + " is not a livery this game can show; the car keeps its texture");
        return nullptr;
    }
    return texture;
}

LiveryWrite writeLiveryFile(const engine::Texture& texture, const fs::path& folder, const std::string& name) {
    // Checked here, so the encoder has nothing to log from a worker thread.
    if (texture.width() <= 0 || texture.height() <= 0) return {false, "nothing to save to " + name};
    const std::vector<uint8_t> png = texture.encodeToPng();
    if (png.empty()) return {false, "cannot encode " + name};
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return {false, "cannot create the folder " + folder.string() + ": " + ec.message()};
    // One temporary name per write, so two writes in flight never share one.
    static std::atomic<uint64_t> serial{0};
    const fs::path target = folder / name;
    const fs::path temporary =
        folder / (name + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(serial.fetch_add(1)));
    if (!writeAndSync(temporary, png)) {
        const std::string why = std::strerror(errno);
        fs::remove(temporary, ec);
        return {false, "cannot write " + name + ": " + why + "; the old livery is kept"};
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        const std::string why = ec.message();
        fs::remove(temporary, ec);
        return {false, "cannot replace " + name + ": " + why + "; the old livery is kept"};
    }
    syncFolder(folder);
    return {true, {}};
}

bool writeLivery(const engine::Texture& texture, int car, int slot) {
    const LiveryWrite result = writeLiveryFile(texture, liveryFolder(), liveryFileName(car, slot));
    if (!result.written) engine::log("LIVERY: " + result.problem);
    return result.written;
}

} // namespace paint
