// engine/save/save_store.h — the player's saved progress: a persistent key-value store.
//
//     int money = engine::saveStore().readInt("Money", 50000);
//     engine::saveStore().writeInt("Money", money - price);   // committed when this returns
//
// Three value types (32-bit int, 32-bit float, string) under case-sensitive keys. A key that was never
// written, was erased, or holds another type reads as the caller's default. There is no "does the key
// exist", no single-key delete and no flush: each write is its own committed transaction.
//
// On disk: one SQLite database per player profile, one row per key with its type (WAL journal,
// synchronous=NORMAL). Two guarantees, in this order:
//   - crash-safe when a write returns: a crash or kill of the game loses nothing confirmed;
//   - power-safe within 100 ms: a background thread syncs the log to the disk after writes (one or two
//     fdatasync() calls behind the newest write), so a power cut loses at most the writes of that window.
// The store owns its file while open: a second game on the same profile waits briefly, then runs on
// memory. A write-ahead log left beside the file is replayed only when it is this store's own log of an
// unfinished session; any other log is moved aside, never replayed.
//
// In memory: every value is loaded once when the store opens, so reads never touch SQLite and cost a hash
// lookup — components may read a key every frame. Memory mirrors what is on disk: a write that fails
// (disk full, database busy) leaves the previous value readable, so what the game shows is what a
// restart will show. Such a failure logs one "SAVE: ..." line; further failures in a row stay quiet
// until a write succeeds again.
//
// Main thread only; workers never touch the store.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

namespace save::detail {
class LogFlusher;
class StoreLock;
} // namespace save::detail

static_assert(sizeof(int) == 4, "saved integers are 32-bit");

// Start from the defaults and set `file`.
struct SaveStoreDef {
    std::filesystem::path file;
    // How long open() waits for another game (or another store) to let go of the file before it runs
    // on memory; long enough for a game that is closing to finish.
    std::chrono::milliseconds lockWait{500};
    // Called on the store's flusher thread after each sync with the number of commits since open() now
    // on the disk. A seam for tests of the power-safe window; the game leaves it empty.
    std::function<void(uint64_t committedWrites)> onSynced;
};

class SaveStore {
public:
    // Opens the profile database at `file`, creating it (not its directory) when missing, after taking
    // the lock "<file>.lock" (made beside it and left there; see detail/store_lock.h). Never fails:
    // - a file that is not a database, fails its integrity check or holds another schema is renamed to
    //   "<file>.corrupt-<UTC time>" (a numbered suffix when that name exists; nothing is overwritten),
    //   with one "SAVE: ..." line, and a fresh store starts in its place;
    // - a write-ahead log ("<file>-wal") that is not this store's own log of an unfinished session is
    //   renamed to "<file>-wal.foreign-<UTC time>" or "<file>-wal.stale-<UTC time>" with one line, and
    //   never replayed; this store's own log is replayed, with one line;
    // - a file that cannot be opened at all (unwritable directory, no permission, held by another game
    //   for the whole lock wait, I/O error) is left untouched; one "SAVE: ..." line says so and the store
    //   lives in memory only for this session.
    static std::unique_ptr<SaveStore> open(const SaveStoreDef& def);
    static std::unique_ptr<SaveStore> open(const std::filesystem::path& file); // open({.file = file})

    // A store that lives and dies with the process (SQLite ":memory:"); tests and headless runs.
    static std::unique_ptr<SaveStore> openInMemory();

    ~SaveStore();
    SaveStore(const SaveStore&) = delete;
    SaveStore& operator=(const SaveStore&) = delete;

    // The stored value, or `defaultValue` when the key is missing or holds another type.
    int readInt(std::string_view key, int defaultValue) const;
    float readFloat(std::string_view key, float defaultValue) const;
    std::string readString(std::string_view key, std::string_view defaultValue) const;

    // Stores `value` under `key`, replacing whatever type the key held; committed when the call returns.
    // Writing the value the key already holds is a no-op. Any bytes are fine in keys and strings.
    // False when the store refused the write (logged; the previous value stays): game code may ignore
    // it, tools report it.
    bool writeInt(std::string_view key, int value);
    bool writeFloat(std::string_view key, float value); // NaN is kept as a NaN, its payload is not
    bool writeString(std::string_view key, std::string_view value);

    // Removes every key in one transaction; on failure nothing is removed (false, logged).
    bool eraseAll();

    using Value = std::variant<int, float, std::string>;
    // For tools only (the automation console's `save get`): the stored value with its type, or
    // nullopt. Game code reads with a default and never asks whether a key exists.
    std::optional<Value> peek(std::string_view key) const;

private:
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
    };

    SaveStore();
    int attach(sqlite3* db, std::string& reason); // statements and values; SQLite result, closes db on failure
    bool write(std::string_view key, Value value);
    void startFileSession(const SaveStoreDef& def);
    int commit(sqlite3_stmt* statement); // runs one bound statement as a transaction; SQLite result
    void committed();
    void reportFailure(std::string_view what, int rc);
    void reportSuccess();
    static int onLogCommit(void* store, sqlite3* db, const char* schema, int frames);

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    sqlite3_stmt* m_eraseAll = nullptr;
    sqlite3_stmt* m_stamp = nullptr; // file stores: rewrites the identity row at the start of each log
    std::string m_token;             // this store's identity, see detail/store_identity.h
    uint64_t m_generation = 0;       // of the log being written
    bool m_stampPending = false;     // the next commit begins a new log: it carries the identity row
    uint64_t m_commits = 0;
    bool m_failing = false; // the last write failed and was logged
    int m_quietFailures = 0;
    bool m_syncFailing = false; // a background sync failed and was logged
    std::string m_path;         // for log lines; empty in memory
    std::unique_ptr<save::detail::StoreLock> m_lock;
    std::unique_ptr<save::detail::LogFlusher> m_flusher; // file stores in WAL mode
    std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> m_values;
};

// "The" store of the running game. The app installs the player's profile at start-up; until then, and
// after installSaveStore(nullptr), an empty in-memory store serves, so tests and components run without
// files. Installing replaces (and closes) the previous store; references to it do not survive that.
SaveStore& saveStore();
void installSaveStore(std::unique_ptr<SaveStore> store);

} // namespace engine
