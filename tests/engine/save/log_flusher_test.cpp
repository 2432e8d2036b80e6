// Power-safe within the window: every committed write is synced to the disk soon after it returns,
// by the background flusher, without the store being closed.
#include "save_fixture.h"

#include "engine/save/detail/log_flusher.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using namespace savetest;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// What the sync observer saw, filled on the flusher's thread.
struct SyncLog {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<uint64_t, Clock::time_point>> syncs; // commits on the disk, when

    std::function<void(uint64_t)> observer() {
        return [this](uint64_t commits) {
            std::lock_guard lock(mutex);
            syncs.emplace_back(commits, Clock::now());
            changed.notify_all();
        };
    }
    // False when no sync covered `commits` within `timeout`.
    bool waitFor(uint64_t commits, std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, timeout, [&] { return !syncs.empty() && syncs.back().first >= commits; });
    }
    // When the first sync covering `commit` finished.
    std::optional<Clock::time_point> syncedAt(uint64_t commit) {
        std::lock_guard lock(mutex);
        for (const auto& [commits, at] : syncs)
            if (commits >= commit) return at;
        return std::nullopt;
    }
};

constexpr auto kWindow = 100ms;

// How long this disk takes to sync a small file, at worst of three tries.
Clock::duration slowestOfThreeSyncs(const std::filesystem::path& file) {
    Clock::duration slowest{};
    const int fd = ::open(file.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    if (fd < 0) return Clock::duration::max();
    for (int i = 0; i < 3; ++i) {
        const Clock::time_point start = Clock::now();
        if (::write(fd, "probe", 5) != 5 || ::fdatasync(fd) != 0) slowest = Clock::duration::max();
        slowest = std::max(slowest, Clock::now() - start);
    }
    ::close(fd);
    return slowest;
}

TEST_F(SaveStoreTest, EveryWriteIsSyncedWithinTheWindowWhileTheStoreStaysOpen) {
    SyncLog log;
    engine::SaveStoreDef def;
    def.file = file;
    def.onSynced = log.observer();
    std::unique_ptr<SaveStore> store = SaveStore::open(def);

    // Bursts of writes with pauses: a burst while a sync runs must be covered by the next one.
    std::vector<Clock::time_point> returned;
    for (int burst = 0; burst < 6; ++burst) {
        for (int i = 0; i < 40; ++i) {
            if (burst % 2 == 0)
                store->writeInt("K" + std::to_string(i), burst * 100 + i);
            else
                store->writeString("S" + std::to_string(i), std::to_string(burst * 100 + i));
            returned.push_back(Clock::now());
        }
        ASSERT_TRUE(log.waitFor(returned.size(), 2s)) << "burst " << burst << " was never synced while open";
        std::this_thread::sleep_for(burst * 7ms);
    }
    store->eraseAll();
    returned.push_back(Clock::now());
    ASSERT_TRUE(log.waitFor(returned.size(), 2s)) << "the erase was never synced while open";

    // The window holds on a disk that syncs in a few milliseconds. A machine whose disk alone takes
    // a large part of the window (a loaded CI runner) cannot show it; coverage is still checked.
    const bool diskKeepsUp = slowestOfThreeSyncs(dir / "probe") < kWindow / 4;
    for (size_t commit = 1; commit <= returned.size(); ++commit) {
        const std::optional<Clock::time_point> synced = log.syncedAt(commit);
        ASSERT_TRUE(synced);
        if (diskKeepsUp) EXPECT_LE(*synced - returned[commit - 1], kWindow) << "write " << commit;
    }
    EXPECT_TRUE(lines.empty()) << lines.front();
}

TEST_F(SaveStoreTest, ClosingSyncsWhatIsPendingAndNothingSyncsWithoutWrites) {
    SyncLog log;
    engine::SaveStoreDef def;
    def.file = file;
    def.onSynced = log.observer();
    {
        std::unique_ptr<SaveStore> store = SaveStore::open(def);
        std::this_thread::sleep_for(20ms);
        {
            std::lock_guard lock(log.mutex);
            EXPECT_TRUE(log.syncs.empty()) << "a sync without a write";
        }
        store->writeInt("Money", 1);
        store->writeInt("Money", 1); // the same value: no commit
        store->writeInt("Money", 2);
    } // joined here: the last sync has run
    ASSERT_FALSE(log.syncs.empty());
    EXPECT_EQ(log.syncs.back().first, 2u);
    for (size_t i = 1; i < log.syncs.size(); ++i) EXPECT_GT(log.syncs[i].first, log.syncs[i - 1].first);
}

// The flusher alone: syncs a real file, hands a failed sync to a later commit, reports no sync it failed.
TEST_F(SaveStoreTest, FlusherReportsAFailedSyncToALaterCommit) {
    SyncLog log;
    {
        engine::save::detail::LogFlusher flusher(dir / "missing-wal", dir, log.observer());
        EXPECT_EQ(flusher.committed(1), 0);
        int error = 0;
        for (uint64_t n = 2; error == 0 && n < 2000; ++n) {
            std::this_thread::sleep_for(1ms);
            error = flusher.committed(n);
        }
        EXPECT_EQ(error, ENOENT);
    }
    EXPECT_TRUE(log.syncs.empty());
    writeBytes(dir / "real-wal", "bytes");
    {
        engine::save::detail::LogFlusher flusher(dir / "real-wal", dir, log.observer());
        EXPECT_EQ(flusher.committed(1), 0);
    }
    ASSERT_EQ(log.syncs.size(), 1u);
    EXPECT_EQ(log.syncs[0].first, 1u);
}

} // namespace
