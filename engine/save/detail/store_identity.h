// engine/save/detail/store_identity.h — which store a database file and a write-ahead log belong to.
// engine/save and tests only.
//
// Every store keeps one row in its own table: a random token made when the file was created and a
// log generation, "RVLN-STORE <32 hex digits> <16 hex digits>". The store rewrites that row in the first
// transaction of every new log (after each checkpoint that emptied the log, and in the first write of a
// session), so a log's first transaction always names the store and generation it continues:
//   - same token, generation of the file or one past it: this store's unfinished session, replay it;
//   - same token, any other generation: a copy from another point in the store's life (a log already
//     folded in, or a file restored from a backup beside a newer log);
//   - another token, or no identity row at all: another store's log.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine::save::detail {

struct StoreIdentity {
    std::string token; // 32 lowercase hex digits
    uint64_t generation = 0;
    bool operator==(const StoreIdentity&) const = default;
};

constexpr std::string_view kIdentityTable = "store_identity";
constexpr int kSaveApplicationId = 0x52564c4e; // "RVLN" in the database header: a save of this game

StoreIdentity newStoreIdentity(); // a fresh random token, generation 0
std::string identityText(const StoreIdentity& identity);
std::optional<StoreIdentity> parseIdentity(std::string_view text);
// The identity stamp inside the raw bytes of a database page; nullopt when the page holds none.
std::optional<StoreIdentity> findIdentity(std::span<const uint8_t> page);

// What the database file alone says, as its last checkpoint left it (the log beside it is not read).
struct FileIdentity {
    enum class Kind {
        Empty,     // missing, or no pages yet
        NotASave,  // another program's database, or not readable as one
        Unstamped, // a save of a build before identities
        Stamped,   // a save with its identity row
    };
    Kind kind = Kind::Empty;
    StoreIdentity identity; // Stamped only
    uint32_t page = 0;      // the page holding the identity row; Stamped only
};
FileIdentity readFileIdentity(const std::filesystem::path& database);

enum class LogVerdict {
    Nothing,   // no log, nothing in it SQLite would replay, or the file itself is no save (the log then
               // stays with the file and both are moved aside together)
    Ours,      // this store's unfinished session: replay it
    Stale,     // this store's, but not the log that follows the file: replaying would mix two points in time
    Foreign,   // another store's log, or one without identity
    Unreadable // the log cannot be read: leave everything alone
};
struct LogCheck {
    LogVerdict verdict = LogVerdict::Nothing;
    int transactions = 0; // for Ours: committed transactions that will be replayed
};
LogCheck checkLog(const std::filesystem::path& database, const std::filesystem::path& wal);

} // namespace engine::save::detail
