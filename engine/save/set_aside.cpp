/*
 * Moves a damaged database or an unwanted write-ahead log out of the way by renaming it within its
 * directory. Both entry points build a UTC-stamped name and let moveToFreeName try it, then
 * numbered variants, without overwriting anything. Failure comes back as nullopt with the cause in
 * error. The -wal and -shm companions are touched only once the main rename has succeeded.
 */
#include "engine/save/detail/set_aside.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine::save::detail {

namespace {

std::string timeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

// lstat does not follow links, so a dangling symlink counts as taken, and so does a name that
// cannot be checked.
bool exists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

// Renames without ever replacing `to`; false with errno set on failure (EEXIST when `to` exists).
bool renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without RENAME_NOREPLACE: link() refuses an existing target just the same.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

// Renames `path` to the first free "<base>[-n]" for which `free(name)` holds too.
template <class IsFree>
std::optional<std::string> moveToFreeName(const std::string& path, const std::string& base, IsFree isFree,
                                          std::string& error) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "not a regular file";
        return std::nullopt;
    }
    // Tries base, then base-1 up to base-99.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string target = attempt == 0 ? base : base + "-" + std::to_string(attempt);
        if (exists(target) || !isFree(target)) continue;
        if (!renameNoReplace(path, target)) {
            // The name was taken after the exists() check, so the next number is tried.
            if (errno == EEXIST) continue;
            error = std::strerror(errno);
            return std::nullopt;
        }
        return target;
    }
    error = "no free name";
    return std::nullopt;
}

} // namespace

std::optional<std::string> moveDatabaseAside(const std::string& path, std::string& error) {
    // SQLite finds a log by its database's name, so a stray -wal beside the target would be paired
    // with the renamed file.
    const auto companionsFree = [](const std::string& target) {
        return !exists(target + "-wal") && !exists(target + "-shm");
    };
    std::optional<std::string> target =
        moveToFreeName(path, path + ".corrupt-" + timeStamp(), companionsFree, error);
    if (!target) return std::nullopt;
    // A log that cannot follow its database is deleted; under the old name it would lie beside the
    // next database created there.
    if (exists(path + "-wal") && !renameNoReplace(path + "-wal", *target + "-wal")) ::unlink((path + "-wal").c_str());
    ::unlink((path + "-shm").c_str());
    return target;
}

std::optional<std::string> moveLogAside(const std::string& databasePath, std::string_view kind, std::string& error) {
    const std::string log = databasePath + "-wal";
    std::optional<std::string> target = moveToFreeName(
        log, log + "." + std::string(kind) + "-" + timeStamp(), [](const std::string&) { return true; }, error);
    // The -shm file indexes the log just moved; SQLite rebuilds it when needed.
    if (target) ::unlink((databasePath + "-shm").c_str());
    return target;
}

} // namespace engine::save::detail
