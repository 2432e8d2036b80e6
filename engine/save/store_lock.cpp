/*
 * Takes an exclusive flock on a .lock file beside the store and holds it while the StoreLock
 * object keeps the descriptor open. acquire() polls until the wait runs out and reports through
 * the returned object: Owned, Busy, or a reason text after an error. Moving hands the descriptor
 * over, so a single object releases it.
 */
#include "engine/save/detail/store_lock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace engine::save::detail {

namespace {
// Short enough that a game waiting for one that is closing starts at once, long enough not to spin.
constexpr std::chrono::milliseconds kRetryEvery{5};
} // namespace

StoreLock StoreLock::acquire(const std::filesystem::path& storeFile, std::chrono::milliseconds wait) {
    StoreLock lock;
    const std::string path = storeFile.string() + ".lock";
    // O_CLOEXEC keeps a program started by the game from inheriting the descriptor, and with it
    // the lock.
    lock.m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (lock.m_fd < 0) {
        lock.m_reason = path + ": " + std::strerror(errno);
        return lock;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(lock.m_fd, LOCK_EX | LOCK_NB) == 0) {
            lock.m_state = State::Owned;
            return lock;
        }
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) {
            lock.m_reason = path + ": " + std::strerror(errno);
            ::close(std::exchange(lock.m_fd, -1));
            return lock;
        }
        // Checked after the attempt, so a wait of zero still tries once.
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(kRetryEvery);
    }
    ::close(std::exchange(lock.m_fd, -1));
    lock.m_state = State::Busy;
    return lock;
}

StoreLock::StoreLock(StoreLock&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_state(other.m_state), m_reason(std::move(other.m_reason)) {}

StoreLock& StoreLock::operator=(StoreLock&& other) noexcept {
    if (this != &other) {
        // Releases the lock held so far; overwriting the descriptor would leave it locked until
        // the process ends.
        if (m_fd >= 0) ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_state = other.m_state;
        m_reason = std::move(other.m_reason);
    }
    return *this;
}

StoreLock::~StoreLock() {
    if (m_fd >= 0) ::close(m_fd); // closing the last descriptor releases the flock
}

} // namespace engine::save::detail
