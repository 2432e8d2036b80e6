#include "engine/save/save_store.h"

#include "engine/core/log.h"
#include "engine/save/detail/log_flusher.h"
#include "engine/save/detail/set_aside.h"
#include "engine/save/detail/store_identity.h"
#include "engine/save/detail/store_lock.h"

#include <sqlite3.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <sys/stat.h>

// SaveStore::open(def)
//   | StoreLock::acquire()  one owner per file; busy for the whole wait: in-memory store
//   | looksLikeDatabase()   a non-empty file without SQLite's header is damaged before SQLite sees it
//   | checkLog()            a log beside the file: replay it only when it is this store's own
//   | openDatabase()        open, integrity check, schema check; creates the schema in an empty file
//   | attach()              prepares the statements, loads every row into memory
//   | LogFlusher            starts: syncs the log in the background after writes
//   | on a corrupt or foreign file: moveDatabaseAside(), then openDatabase() once more on the fresh path
//   | on anything else: the file stays as it is and the session runs on an in-memory store
//
// writeX(key, value)  -> one commit through a statement prepared once; memory follows on success
//                        the first commit of each log also rewrites the identity row (store_identity.h)
// readX(key, default) -> the in-memory map only

namespace engine {
namespace {

namespace fs = std::filesystem;

namespace detail = save::detail;

// Marks our files in the database header, so a foreign SQLite file is told apart from an old save.
constexpr int kApplicationId = detail::kSaveApplicationId;
// 2 added the identity table; a version 1 save gets it on its first open.
constexpr int kSchemaVersion = 2;
constexpr int kFirstVersionWithIdentity = 2;

// Small pages: a commit appends every page it touched to the WAL, and a save holds a few hundred short
// rows, so 1 KiB pages write a quarter of the bytes of the 4 KiB default for the same upsert.
constexpr int kPageSize = 1024;
// Pages in the WAL before it is copied back into the database (two fsyncs each time). 4000 pages of
// 1 KiB keep the WAL near 4 MiB at most. The store runs these checkpoints itself (onLogCommit), as it
// must know when a new log begins.
constexpr int kAutoCheckpointPages = 4000;
// Another process holding the file (a second game instance, a database browser): wait this long, then
// give up instead of freezing the game.
constexpr int kBusyTimeoutMs = 100;

enum class ValueType : int { Int = 1, Float = 2, String = 3 };

const char* const kCreateSchema = "CREATE TABLE save_values("
                                  "  key   TEXT PRIMARY KEY NOT NULL,"
                                  "  type  INTEGER NOT NULL," // ValueType
                                  "  value"                   // no declared type: stored as bound
                                  ") WITHOUT ROWID";
// WITHOUT ROWID keeps the rows in the key's own b-tree: a rowid table with a text primary key would
// update a table b-tree and an index b-tree on every write.
const char* const kUpsert = "INSERT INTO save_values(key, type, value) VALUES(?1, ?2, ?3) "
                            "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
const char* const kEraseAll = "DELETE FROM save_values";
const char* const kSelectAll = "SELECT key, type, value FROM save_values";
const char* const kCreateIdentity = "CREATE TABLE store_identity(stamp TEXT NOT NULL)";
const char* const kSelectIdentity = "SELECT stamp FROM store_identity";
const char* const kStamp = "UPDATE store_identity SET stamp = ?1";

enum class Verdict {
    Ready,    // usable
    Corrupt,  // not a database, damaged, or not ours: move aside and start fresh
    Unusable, // cannot be opened (permissions, locks, I/O): leave it alone
};

Verdict verdictOf(int rc) {
    switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
        return Verdict::Corrupt;
    default:
        return Verdict::Unusable;
    }
}

struct Opened {
    sqlite3* db = nullptr;
    Verdict verdict = Verdict::Ready;
    std::string reason; // why not Ready, for the log line
};

Opened failed(sqlite3* db, Verdict verdict, std::string reason) {
    sqlite3_close_v2(db);
    return {nullptr, verdict, std::move(reason)};
}

Opened failedWith(sqlite3* db, int rc) {
    std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    // "unable to open database file" alone does not tell a missing folder from a permission problem.
    if (const int error = db ? sqlite3_system_errno(db) : 0; error != 0)
        reason += std::string(": ") + std::strerror(error);
    return failed(db, verdictOf(rc), std::move(reason));
}

// Runs `sql` and hands back the first column of its first row as text (empty when no row).
int queryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    out.clear();
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        if (const unsigned char* text = sqlite3_column_text(stmt, 0))
            out.assign(reinterpret_cast<const char*>(text), sqlite3_column_bytes(stmt, 0));
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

int queryInt(sqlite3* db, const char* sql, long long& out) {
    std::string text;
    int rc = queryText(db, sql, text);
    if (rc == SQLITE_OK) out = std::strtoll(text.c_str(), nullptr, 10);
    return rc;
}

int exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Opens `path` and checks that it is an intact save of ours; an empty or new file gets the schema.
Opened openDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
                             nullptr);
    if (rc != SQLITE_OK) return failedWith(db, rc);
    // SQLite quietly falls back to read-only when the file is not writable; every write would then fail.
    if (sqlite3_db_readonly(db, "main") == 1) return failed(db, Verdict::Unusable, "file is read-only");
    // Until the file passed its checks, closing must not fold a WAL into it: a file that is moved aside
    // keeps its bytes, WAL beside it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // One game owns its profile. Holding the file lock for the whole session halves the cost of a commit
    // (no shared-memory index, no lock calls per transaction) and keeps a second instance from writing
    // behind this one's in-memory copy: that instance fails to open and runs on memory, with a log line.
    // The lock is taken by the first read below.
    exec(db, "PRAGMA locking_mode = EXCLUSIVE");

    // The first read of the file: garbage shows up here as "file is not a database".
    std::string check;
    if ((rc = queryText(db, "PRAGMA integrity_check(1)", check)) != SQLITE_OK) return failedWith(db, rc);
    if (check != "ok") return failed(db, Verdict::Corrupt, "integrity check: " + check);

    long long applicationId = 0, version = 0, objects = 0;
    if ((rc = queryInt(db, "PRAGMA application_id", applicationId)) != SQLITE_OK ||
        (rc = queryInt(db, "PRAGMA user_version", version)) != SQLITE_OK ||
        (rc = queryInt(db, "SELECT count(*) FROM sqlite_schema", objects)) != SQLITE_OK)
        return failedWith(db, rc);

    const bool empty = applicationId == 0 && version == 0 && objects == 0;
    if (!empty && applicationId != kApplicationId)
        return failed(db, Verdict::Corrupt, "not a save of this game (foreign schema)");
    // A save from a newer build is intact, just not ours to read: keep it for that build.
    if (!empty && version > kSchemaVersion)
        return failed(db, Verdict::Unusable, "saved by a newer version of the game (" + std::to_string(version) + ")");
    if (!empty && version < 1)
        return failed(db, Verdict::Corrupt, "unknown save version " + std::to_string(version));
    // Checked before anything below touches the file, so a file that is moved aside keeps its bytes.
    std::string columns;
    if (!empty) {
        if ((rc = queryText(db, "SELECT group_concat(name) FROM pragma_table_info('save_values')", columns)) !=
            SQLITE_OK)
            return failedWith(db, rc);
        if (columns != "key,type,value") return failed(db, Verdict::Corrupt, "wrong schema");
    }

    if (!empty && version >= kFirstVersionWithIdentity) {
        std::string stamp;
        if ((rc = queryText(db, kSelectIdentity, stamp)) != SQLITE_OK || !detail::parseIdentity(stamp))
            return failed(db, Verdict::Corrupt, "wrong schema (no store identity)");
    }

    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    if (empty) {
        // A new save is made whole on the disk before the first write: in a rollback journal with full
        // syncs, so the schema never lives only in an unsynced log. The page size only takes on a file
        // without pages, so it is set before anything is written.
        const std::string create =
            "PRAGMA page_size = " + std::to_string(kPageSize) + ";PRAGMA journal_mode = DELETE;" +
            "PRAGMA synchronous = FULL;BEGIN IMMEDIATE;" + kCreateSchema + ";" + kCreateIdentity +
            ";INSERT INTO store_identity(stamp) VALUES('" + detail::identityText(detail::newStoreIdentity()) +
            "');PRAGMA application_id = " + std::to_string(kApplicationId) +
            ";PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";COMMIT";
        if ((rc = exec(db, create.c_str())) != SQLITE_OK) return failedWith(db, rc);
    }

    std::string mode;
    if ((rc = queryText(db, "PRAGMA journal_mode = WAL", mode)) != SQLITE_OK) return failedWith(db, rc);
    if (mode != "wal")
        log("SAVE: " + path + " cannot use a write-ahead log (journal mode " + mode + "); saving is slower");
    // Debian's SQLite defaults to FULL even in WAL mode: one fsync per commit. NORMAL commits survive a
    // crash or kill of the game; the store's flusher thread makes them survive a power cut soon after.
    if ((rc = exec(db, "PRAGMA synchronous = NORMAL")) != SQLITE_OK) return failedWith(db, rc);

    if (!empty && version < kFirstVersionWithIdentity) {
        const std::string upgrade = std::string("BEGIN IMMEDIATE;") + kCreateIdentity +
                                    ";INSERT INTO store_identity(stamp) VALUES('" +
                                    detail::identityText(detail::newStoreIdentity()) +
                                    "');PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";COMMIT";
        if ((rc = exec(db, upgrade.c_str())) != SQLITE_OK) {
            exec(db, "ROLLBACK");
            return failedWith(db, rc);
        }
    }
    return {db, Verdict::Ready, {}};
}

// The first bytes of every SQLite database. A short file without them is damaged, not new: SQLite itself
// takes a file too short for a header as empty and would write a fresh save over it.
bool looksLikeDatabase(const std::string& path) {
    static const char kHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return true; // missing or unreadable: openDatabase() tells which
    char header[sizeof kHeader];
    const size_t got = std::fread(header, 1, sizeof header, file);
    std::fclose(file);
    return got == 0 || (got == sizeof header && std::memcmp(header, kHeader, sizeof header) == 0);
}

bool sameValue(const auto& a, const auto& b) {
    using A = std::decay_t<decltype(a)>;
    using B = std::decay_t<decltype(b)>;
    if constexpr (!std::is_same_v<A, B>) {
        return false;
    } else if constexpr (std::is_same_v<A, float>) {
        return std::memcmp(&a, &b, sizeof a) == 0; // -0 is not 0, a NaN is the NaN we keep
    } else {
        return a == b;
    }
}

std::string quoted(std::string_view key) {
    constexpr size_t kMaxShown = 80;
    std::string text = "\"";
    text.append(key.substr(0, kMaxShown));
    text += key.size() > kMaxShown ? "...\"" : "\"";
    return text;
}

} // namespace

// ---- Opening ----

SaveStore::SaveStore() = default;

std::unique_ptr<SaveStore> SaveStore::open(const fs::path& file) {
    SaveStoreDef def;
    def.file = file;
    return open(def);
}

std::unique_ptr<SaveStore> SaveStore::open(const SaveStoreDef& def) {
    const std::string path = def.file.string();
    auto lock = std::make_unique<detail::StoreLock>(detail::StoreLock::acquire(def.file, def.lockWait));
    if (lock->state() == detail::StoreLock::State::Busy) {
        logError("SAVE: cannot open " + path + " (another running game holds it); progress of this session will not " +
                 "be kept");
        return openInMemory();
    }
    std::unique_ptr<SaveStore> store(new SaveStore);

    // Our header but not our table reads as SQLITE_ERROR ("no such table"): a damaged or foreign file.
    auto attach = [&](Opened& opened) {
        if (opened.verdict != Verdict::Ready) return false;
        const int rc = store->attach(opened.db, opened.reason);
        if (rc == SQLITE_OK) return true;
        opened.verdict = (rc & 0xff) == SQLITE_ERROR ? Verdict::Corrupt : verdictOf(rc);
        return false;
    };

    Opened opened;
    detail::LogCheck log;
    if (!looksLikeDatabase(path)) {
        opened = {nullptr, Verdict::Corrupt, "not an SQLite database"};
    } else {
        // Before SQLite opens the file: it would replay any valid log it finds, whoever wrote it.
        log = detail::checkLog(def.file, path + "-wal");
        if (log.verdict == detail::LogVerdict::Foreign || log.verdict == detail::LogVerdict::Stale) {
            const bool foreign = log.verdict == detail::LogVerdict::Foreign;
            std::string error;
            const std::optional<std::string> aside = detail::moveLogAside(path, foreign ? "foreign" : "stale", error);
            if (!aside) {
                logError("SAVE: cannot open " + path + " (the write-ahead log beside it is not its own and cannot be " +
                         "moved aside: " + error + "); progress of this session will not be kept");
                return openInMemory();
            }
            logWarning("SAVE: " + path + "-wal " +
                       (foreign ? "was written by another save" : "is a log from another point in this save's life") +
                       "; moved aside to " + *aside + ", not replayed");
        }
        opened = openDatabase(path);
    }
    if (attach(opened)) {
        if (log.verdict == detail::LogVerdict::Ours)
            logWarning("SAVE: " + path + ": replayed " + std::to_string(log.transactions) +
                       " saved changes from a session that did not close");
        store->startFileSession(def);
        store->m_lock = std::move(lock);
        return store;
    }

    if (opened.verdict == Verdict::Corrupt) {
        std::string error;
        if (std::optional<std::string> aside = detail::moveDatabaseAside(path, error)) {
            logError("SAVE: " + path + " is unreadable (" + opened.reason + "); moved aside to " + *aside +
                     ", starting a fresh save");
            opened = openDatabase(path);
            if (attach(opened)) {
                store->startFileSession(def);
                store->m_lock = std::move(lock);
                return store;
            }
        } else {
            opened.reason += "; could not move it aside: " + error;
        }
    }

    logError("SAVE: cannot open " + path + " (" + opened.reason + "); progress of this session will not be kept");
    return openInMemory();
}

void SaveStore::startFileSession(const SaveStoreDef& def) {
    m_path = def.file.string();
    // Whatever the log holds now (a replayed session, the identity row an old save just got) is folded
    // into the file at once: the file is whole, and the session's first commit begins a new log that
    // carries this store's identity from its first transaction. A log left from before that point
    // could not show whose it is.
    exec(m_db, "PRAGMA wal_checkpoint(TRUNCATE)");

    std::string text;
    std::optional<detail::StoreIdentity> identity;
    if (queryText(m_db, kSelectIdentity, text) == SQLITE_OK) identity = detail::parseIdentity(text);
    if (identity && sqlite3_prepare_v3(m_db, kStamp, -1, SQLITE_PREPARE_PERSISTENT, &m_stamp, nullptr) == SQLITE_OK) {
        m_token = identity->token;
        m_generation = identity->generation;
        m_stampPending = true; // no log is open: the session's first commit begins one
    }
    // Replaces SQLite's own automatic checkpoints (sqlite3_wal_autocheckpoint is this same hook).
    sqlite3_wal_hook(m_db, onLogCommit, this);

    std::string mode;
    if (queryText(m_db, "PRAGMA journal_mode", mode) == SQLITE_OK && mode == "wal") {
        const fs::path folder = def.file.has_parent_path() ? def.file.parent_path() : fs::path(".");
        m_flusher = std::make_unique<detail::LogFlusher>(m_path + "-wal", folder, def.onSynced);
    }
}

int SaveStore::onLogCommit(void* self, sqlite3* db, const char* schema, int frames) {
    if (frames < kAutoCheckpointPages) return SQLITE_OK;
    int logFrames = 0, copied = 0;
    // Only a log copied whole is started afresh by the next commit; that commit must carry the identity.
    if (sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied) == SQLITE_OK &&
        copied == logFrames)
        static_cast<SaveStore*>(self)->m_stampPending = true;
    return SQLITE_OK;
}

std::unique_ptr<SaveStore> SaveStore::openInMemory() {
    std::unique_ptr<SaveStore> store(new SaveStore);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) rc = exec(db, kCreateSchema);
    std::string reason;
    if (rc == SQLITE_OK) {
        rc = store->attach(db, reason); // closes `db` on failure
    } else {
        sqlite3_close_v2(db);
    }
    // Only out of memory gets here; the store then keeps values in its map alone.
    if (rc != SQLITE_OK) logError(std::string("SAVE: in-memory store failed (") + sqlite3_errstr(rc) + ")");
    return store;
}

int SaveStore::attach(sqlite3* db, std::string& reason) {
    sqlite3_stmt* select = nullptr;
    int rc;
    if ((rc = sqlite3_prepare_v3(db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &m_upsert, nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v3(db, kEraseAll, -1, SQLITE_PREPARE_PERSISTENT, &m_eraseAll, nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v2(db, kSelectAll, -1, &select, nullptr)) != SQLITE_OK) {
        reason = std::string("wrong schema: ") + sqlite3_errmsg(db);
        sqlite3_finalize(m_upsert);
        sqlite3_finalize(m_eraseAll);
        m_upsert = m_eraseAll = nullptr;
        sqlite3_close_v2(db);
        return rc;
    }

    m_values.clear();
    int unreadable = 0;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        std::string key(keyText ? keyText : "", sqlite3_column_bytes(select, 0));
        const int column = sqlite3_column_type(select, 2);
        switch (static_cast<ValueType>(sqlite3_column_int(select, 1))) {
        case ValueType::Int: {
            const sqlite3_int64 v = sqlite3_column_int64(select, 2);
            if (column == SQLITE_INTEGER && v >= std::numeric_limits<int>::min() &&
                v <= std::numeric_limits<int>::max())
                m_values.emplace(std::move(key), static_cast<int>(v));
            else
                ++unreadable;
            break;
        }
        case ValueType::Float:
            // SQLite turns a bound NaN into NULL; NULL under the float type is how a NaN comes back.
            if (column == SQLITE_FLOAT || column == SQLITE_INTEGER)
                m_values.emplace(std::move(key), static_cast<float>(sqlite3_column_double(select, 2)));
            else if (column == SQLITE_NULL)
                m_values.emplace(std::move(key), std::numeric_limits<float>::quiet_NaN());
            else
                ++unreadable;
            break;
        case ValueType::String:
            if (column == SQLITE_TEXT || column == SQLITE_BLOB) {
                const char* text = static_cast<const char*>(sqlite3_column_blob(select, 2));
                m_values.emplace(std::move(key), std::string(text ? text : "", sqlite3_column_bytes(select, 2)));
            } else {
                ++unreadable;
            }
            break;
        default:
            ++unreadable;
            break;
        }
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) {
        reason = sqlite3_errmsg(db);
        sqlite3_finalize(m_upsert);
        sqlite3_finalize(m_eraseAll);
        m_upsert = m_eraseAll = nullptr;
        m_values.clear();
        sqlite3_close_v2(db);
        return rc;
    }
    // A row no build of ours writes; the reader's default serves instead, and the next write replaces it.
    if (unreadable > 0)
        logWarning("SAVE: " + std::to_string(unreadable) + " saved entries hold values of no known type; ignored");
    m_db = db;
    return SQLITE_OK;
}

SaveStore::~SaveStore() {
    // The last sync and the join come before SQLite folds the log into the file and deletes it; the
    // lock (a member) is released only after the file is closed.
    m_flusher.reset();
    sqlite3_finalize(m_upsert);
    sqlite3_finalize(m_eraseAll);
    sqlite3_finalize(m_stamp);
    sqlite3_close_v2(m_db);
}

// ---- Reading ----

int SaveStore::readInt(std::string_view key, int defaultValue) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return defaultValue;
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : defaultValue;
}

float SaveStore::readFloat(std::string_view key, float defaultValue) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return defaultValue;
    const float* value = std::get_if<float>(&it->second);
    return value ? *value : defaultValue;
}

std::string SaveStore::readString(std::string_view key, std::string_view defaultValue) const {
    auto it = m_values.find(key);
    if (it != m_values.end())
        if (const std::string* value = std::get_if<std::string>(&it->second)) return *value;
    return std::string(defaultValue);
}

std::optional<SaveStore::Value> SaveStore::peek(std::string_view key) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return std::nullopt;
    return it->second;
}

// ---- Writing ----

bool SaveStore::writeInt(std::string_view key, int value) {
    return write(key, value);
}

bool SaveStore::writeFloat(std::string_view key, float value) {
    // One NaN bit pattern, the one a reload gives back, so memory and disk agree.
    return write(key, std::isnan(value) ? std::numeric_limits<float>::quiet_NaN() : value);
}

bool SaveStore::writeString(std::string_view key, std::string_view value) {
    return write(key, std::string(value));
}

bool SaveStore::write(std::string_view key, Value value) {
    auto it = m_values.find(key);
    // Memory mirrors the disk, so an equal value is already saved; some screens rewrite on every refresh.
    if (it != m_values.end() &&
        std::visit([](const auto& a, const auto& b) { return sameValue(a, b); }, it->second, value))
        return true;
    if (!m_upsert) { // only after an in-memory store ran out of memory
        if (it != m_values.end())
            it->second = std::move(value);
        else
            m_values.emplace(std::string(key), std::move(value));
        return true;
    }

    // The key and string outlive the step; SQLITE_STATIC spares copying them. sqlite3_bind_text64 refuses
    // text beyond SQLite's length limit (SQLITE_TOOBIG) instead of truncating a size to int.
    int rc = sqlite3_bind_text64(m_upsert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    switch (value.index()) {
    case 0:
        sqlite3_bind_int(m_upsert, 2, static_cast<int>(ValueType::Int));
        sqlite3_bind_int(m_upsert, 3, std::get<int>(value));
        break;
    case 1:
        sqlite3_bind_int(m_upsert, 2, static_cast<int>(ValueType::Float));
        sqlite3_bind_double(m_upsert, 3, std::get<float>(value));
        break;
    default: {
        const std::string& text = std::get<std::string>(value);
        sqlite3_bind_int(m_upsert, 2, static_cast<int>(ValueType::String));
        if (rc == SQLITE_OK)
            rc = sqlite3_bind_text64(m_upsert, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
        break;
    }
    }
    if (rc == SQLITE_OK) rc = commit(m_upsert);
    if (rc != SQLITE_DONE) {
        reportFailure("save " + quoted(key), rc);
        return false;
    }

    reportSuccess();
    committed();
    if (it != m_values.end())
        it->second = std::move(value);
    else
        m_values.emplace(std::string(key), std::move(value));
    return true;
}

bool SaveStore::eraseAll() {
    if (!m_eraseAll) {
        m_values.clear();
        return true;
    }
    const int rc = commit(m_eraseAll);
    if (rc != SQLITE_DONE) {
        reportFailure("erase the save", rc);
        return false;
    }
    reportSuccess();
    committed();
    m_values.clear();
    return true;
}

int SaveStore::commit(sqlite3_stmt* statement) {
    if (!m_stampPending) {
        const int rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        return rc;
    }
    // The first commit of a new log: the identity row goes in with it, so the log names its store.
    int rc = exec(m_db, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) {
        const std::string stamp = detail::identityText({m_token, m_generation + 1});
        rc = sqlite3_bind_text(m_stamp, 1, stamp.data(), static_cast<int>(stamp.size()), SQLITE_TRANSIENT);
        if (rc == SQLITE_OK) rc = sqlite3_step(m_stamp);
        sqlite3_reset(m_stamp);
        if (rc == SQLITE_DONE) rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        if (rc == SQLITE_DONE && (rc = exec(m_db, "COMMIT")) == SQLITE_OK) rc = SQLITE_DONE;
    }
    // On failure reportFailure() rolls the open transaction back.
    if (rc == SQLITE_DONE) {
        ++m_generation;
        m_stampPending = false;
    }
    return rc;
}

void SaveStore::committed() {
    ++m_commits;
    if (!m_flusher) return;
    const int error = m_flusher->committed(m_commits);
    if (error != 0 && !m_syncFailing) {
        m_syncFailing = true;
        logError("SAVE: could not sync " + m_path + "-wal to the disk (" + std::strerror(error) +
                 "); saves survive a crash of the game but maybe not a power cut");
    }
}

void SaveStore::reportSuccess() {
    if (!m_failing) return;
    log("SAVE: saving works again" + (m_quietFailures > 0
                                          ? " (" + std::to_string(m_quietFailures) + " more writes failed meanwhile)"
                                          : std::string()));
    m_failing = false;
}

void SaveStore::reportFailure(std::string_view what, int rc) {
    // A refused bind sets no error message on the connection; the result code names it.
    const std::string message =
        (sqlite3_extended_errcode(m_db) & 0xff) == (rc & 0xff) ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
    // A failed autocommit statement normally rolls itself back; make sure no half transaction lingers
    // to swallow later writes.
    if (!sqlite3_get_autocommit(m_db)) exec(m_db, "ROLLBACK");
    if (m_failing) {
        ++m_quietFailures;
        return;
    }
    m_failing = true;
    m_quietFailures = 0;
    logError("SAVE: could not " + std::string(what) + " (" + message + "); the last saved values stay in effect");
}

// ---- The game's store ----

namespace {
std::unique_ptr<SaveStore>& installedStore() {
    static std::unique_ptr<SaveStore> store;
    return store;
}
} // namespace

SaveStore& saveStore() {
    std::unique_ptr<SaveStore>& store = installedStore();
    if (!store) store = SaveStore::openInMemory();
    return *store;
}

void installSaveStore(std::unique_ptr<SaveStore> store) {
    installedStore() = std::move(store);
}

} // namespace engine
