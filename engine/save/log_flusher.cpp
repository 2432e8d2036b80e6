// LogFlusher::run()
//   | sleep until a commit is newer than the last sync (or stop)
//   | pace: at most one sync start per kSyncEvery
//   | note the newest commit, sync the log without holding the lock, report it
//   | on stop: one last sync if anything is pending, then return
#include "engine/save/detail/log_flusher.h"

#include <cerrno>
#include <fcntl.h>
#include <utility>
#include <unistd.h>

namespace engine::save::detail {

namespace {
// A game writing in a tight loop (a shop refreshing every key) would otherwise sync thousands of times a
// second, wearing the disk for nothing. 10 ms between sync starts keeps a write's wait for the disk near
// 10 ms plus two syncs, well inside the 100 ms the store promises.
constexpr std::chrono::milliseconds kSyncEvery{10};
} // namespace

LogFlusher::LogFlusher(std::filesystem::path log, std::filesystem::path folder,
                       std::function<void(uint64_t)> onSynced)
    : m_log(std::move(log)), m_folder(std::move(folder)), m_onSynced(std::move(onSynced)),
      m_thread([this] { run(); }) {}

LogFlusher::~LogFlusher() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_stopping.notify_one();
    m_thread.join();
    if (m_logFd >= 0) ::close(m_logFd);
}

int LogFlusher::committed(uint64_t n) {
    int error;
    {
        std::lock_guard lock(m_mutex);
        m_committed = n;
        error = std::exchange(m_error, 0);
    }
    // Cheap while the flusher is busy syncing: nobody waits on the condition then.
    m_wake.notify_one();
    return error;
}

void LogFlusher::run() {
    std::unique_lock lock(m_mutex);
    auto lastStart = std::chrono::steady_clock::time_point{};
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || m_committed > m_synced; });
        if (m_committed == m_synced) return; // stopping with nothing pending
        // Its own condition, which commits never signal: waiting here costs a committing thread nothing.
        m_stopping.wait_until(lock, lastStart + kSyncEvery, [this] { return m_stop; });
        lastStart = std::chrono::steady_clock::now();
        const uint64_t target = m_committed;
        lock.unlock();
        const int error = syncOnce();
        if (error == 0 && m_onSynced) m_onSynced(target);
        lock.lock();
        // A failed sync is reported once; the next commit tries again rather than spinning on a bad disk.
        m_synced = target;
        if (error != 0 && m_error == 0) m_error = error;
    }
}

int LogFlusher::syncOnce() {
    if (m_logFd < 0) {
        // The log exists once the first commit returned; opened here, off the store's thread.
        m_logFd = ::open(m_log.c_str(), O_RDONLY | O_CLOEXEC);
        if (m_logFd < 0) return errno;
    }
    if (::fdatasync(m_logFd) != 0) return errno;
    if (!m_folderSynced) {
        // A new file's name is in the folder, not the file: without this a power cut can lose the log
        // (or a freshly made database) whole even though its bytes reached the disk.
        const int folder = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0) return errno;
        const int result = ::fsync(folder) == 0 ? 0 : errno;
        ::close(folder);
        if (result != 0) return result;
        m_folderSynced = true;
    }
    return 0;
}

} // namespace engine::save::detail
