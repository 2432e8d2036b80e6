// writeLivery(texture, car, slot)
//   | PNG encoded in memory first: an empty texture never touches the disk
//   | folder created; "<name>.tmp-<pid>" written, flushed (fsync) and closed in the same folder
//   | renamed over the slot's file: rename within one folder replaces it in one step
//   | the folder flushed too, so the new name itself survives a power cut
#include "paint/livery_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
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
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.eof() && in.fail()) {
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

bool writeLivery(const engine::Texture& texture, int car, int slot) {
    const fs::path folder = liveryFolder();
    const std::string name = liveryFileName(car, slot);
    const std::vector<uint8_t> png = texture.encodeToPng();
    if (png.empty()) {
        engine::log("LIVERY: nothing to save to " + name);
        return false;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        engine::log("LIVERY: cannot create the folder " + folder.string() + ": " + ec.message());
        return false;
    }
    const fs::path target = folder / name;
    const fs::path temporary = folder / (name + ".tmp-" + std::to_string(::getpid()));
    if (!writeAndSync(temporary, png)) {
        engine::log("LIVERY: cannot write " + name + ": " + std::strerror(errno) + "; the old livery is kept");
        fs::remove(temporary, ec);
        return false;
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        engine::log("LIVERY: cannot replace " + name + ": " + ec.message() + "; the old livery is kept");
        fs::remove(temporary, ec);
        return false;
    }
    syncFolder(folder);
    return true;
}

} // namespace paint
