// engine/save/detail/store_lock.h — one running game per store: a lock held for the store's lifetime.
// engine/save and tests only.
//
// SQLite's own exclusive mode is taken by the first read and upgraded by the first write, so two games
// opening one file at the same moment both hold the read lock, both wait for the other to let go, and both
// give up. This lock is taken before SQLite opens anything: exactly one opener gets it.
//
// It is an flock() on "<store file>.lock", a file that stays in place: removing it while someone waits
// on it would let a third opener lock a new file beside the waiter's old one. flock() locks are separate
// from the POSIX locks SQLite uses, so neither side can release the other's.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace engine::save::detail {

class StoreLock {
public:
    enum class State {
        Owned,      // this store owns the file
        Busy,       // another store (process or not) kept it for the whole wait
        NotLockable // no lock file could be made (missing or unwritable folder): SQLite decides alone
    };

    // Waits up to `wait` for the lock.
    static StoreLock acquire(const std::filesystem::path& storeFile, std::chrono::milliseconds wait);

    StoreLock() = default;
    StoreLock(StoreLock&& other) noexcept;
    StoreLock& operator=(StoreLock&& other) noexcept;
    ~StoreLock();

    State state() const { return m_state; }
    const std::string& reason() const { return m_reason; } // why NotLockable

private:
    int m_fd = -1;
    State m_state = State::NotLockable;
    std::string m_reason;
};

} // namespace engine::save::detail
