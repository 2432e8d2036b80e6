// engine/save/detail/log_flusher.h — the background thread that makes committed writes power-safe.
// engine/save and tests only.
//
// With synchronous=NORMAL a commit is on its way to the disk when it returns (safe against a crash or a
// kill of the game) but sits in the operating system's cache until a checkpoint, which may be thousands
// of writes later. This thread wakes on the first commit after its last sync, fdatasync()s the log (and
// once per session the folder, so the log's and the database's names survive too) and sleeps again.
// Commits landing during one sync are covered by the next, at most one sync start per 10 ms, so a write
// is on the disk 10 ms plus one or two syncs after it returned, while the commit never waits for the disk.
//
// committed() is called on the store's thread; `onSynced` runs on the flusher's thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

namespace engine::save::detail {

class LogFlusher {
public:
    // `onSynced(n)`: the first n commits are on the disk. May be empty.
    LogFlusher(std::filesystem::path log, std::filesystem::path folder, std::function<void(uint64_t)> onSynced);
    // Syncs what is still pending, then joins.
    ~LogFlusher();
    LogFlusher(const LogFlusher&) = delete;
    LogFlusher& operator=(const LogFlusher&) = delete;

    // Commit number `n` (counting from 1) returned; never blocks on the disk. Returns the errno of a
    // sync that failed since the last call, or 0.
    int committed(uint64_t n);

private:
    void run();
    int syncOnce(); // errno, or 0

    const std::filesystem::path m_log;
    const std::filesystem::path m_folder;
    const std::function<void(uint64_t)> m_onSynced;
    int m_logFd = -1;           // flusher thread only
    bool m_folderSynced = false; // flusher thread only

    std::mutex m_mutex;
    std::condition_variable m_wake;     // a commit is waiting for a sync
    std::condition_variable m_stopping; // stop was asked; ends the pause between syncs
    uint64_t m_committed = 0; // guarded by m_mutex
    uint64_t m_synced = 0;    // guarded by m_mutex
    int m_error = 0;          // guarded by m_mutex
    bool m_stop = false;      // guarded by m_mutex
    std::thread m_thread;     // last: starts once everything above exists
};

} // namespace engine::save::detail
