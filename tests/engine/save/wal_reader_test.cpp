// The store's own reading of SQLite's log must agree with what SQLite replays.
#include "save_fixture.h"

#include "engine/save/detail/wal_reader.h"

#include <gtest/gtest.h>

namespace {

using namespace savetest;
namespace detail = engine::save::detail;

// Three committed transactions left in a log (the database file keeps none of them).
void makeLog(const fs::path& file) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // Without this, closing the last connection would copy the log into the database and delete
    // it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // The page size has to be set before WAL mode, which freezes it. Each of the three statements
    // after that commits by itself, and the 3000-byte blob needs more than one 1024-byte page, so
    // its transaction spans several frames.
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA page_size = 1024; PRAGMA journal_mode = WAL; CREATE TABLE t(x);"
                           "INSERT INTO t VALUES(zeroblob(3000)); INSERT INTO t VALUES('last');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

int rowsSqliteSees(const fs::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    // Set here too, so that looking at the rows does not fold the log into the file.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_stmt* stmt = nullptr;
    int rows = -1; // no table: the create was not replayed either
    // Preparing fails when table t is missing, which leaves rows at -1. A result of 0 means the
    // create was replayed but neither insert was.
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM t", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        rows = sqlite3_column_int(stmt, 0);
    // The statement must be finalized before the close, which otherwise refuses with a busy error.
    // Finalizing a null statement does nothing.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

TEST_F(SaveStoreTest, WalReaderCountsWhatSqliteReplays) {
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
        int transactions;
        int rowsSeen; // what SQLite then shows
    };
    // A log is a 32-byte header followed by frames, each a 24-byte header and one page. Offset 32
    // + 2 * kFrame + 500 thus falls in the page data of the third frame, just after the create's
    // two. Checksums run on from frame to frame, so the damage ends the log there and the intact
    // third transaction is lost as well.
    constexpr size_t kFrame = 24 + 1024;
    const Case cases[] = {
        {"intact", [](std::string&) {}, 3, 2},
        {"last frame torn", [](std::string& b) { b.resize(b.size() - 100); }, 2, 1},
        {"a byte of the second transaction flipped", [](std::string& b) { b[32 + 2 * kFrame + 500] ^= 1; }, 1, 0},
        {"header checksum wrong", [](std::string& b) { b[25] ^= 1; }, 0, -1},
        {"frame salt from another log", [](std::string& b) { b[32 + 8] ^= 1; }, 0, -1},
        {"only the header", [](std::string& b) { b.resize(32); }, 0, -1},
        {"empty", [](std::string& b) { b.clear(); }, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directory(dir);
        makeLog(file);
        const fs::path wal = file.string() + "-wal";
        std::string bytes = readBytes(wal);
        // More than four frames are needed for the offsets in the cases to lie inside the log.
        ASSERT_GT(bytes.size(), 32 + 4 * kFrame);
        c.damage(bytes);
        writeBytes(wal, bytes);

        // Asks for page 1 and for a count of all transactions. Damage or an empty log lowers the
        // count but still leaves the log readable.
        const detail::WalSummary summary = detail::readWal(wal, 1, true);
        EXPECT_TRUE(summary.readable);
        EXPECT_EQ(summary.transactions, c.transactions);
        EXPECT_EQ(summary.hasCommit, c.transactions > 0);
        // The first transaction (the create) wrote the schema page, page 1.
        EXPECT_EQ(summary.firstTransactionPage.has_value(), c.transactions > 0);
        if (summary.firstTransactionPage) {
            EXPECT_EQ(summary.firstTransactionPage->size(), 1024u);
        }
        // SQLite reads the same damaged bytes. The first transaction only creates the table, so
        // the rows are one fewer than the transactions, down to -1 for none.
        EXPECT_EQ(rowsSqliteSees(file), c.rowsSeen);
    }
}

TEST_F(SaveStoreTest, WalReaderStopsAfterTheFirstTransactionUnlessAskedToCount) {
    makeLog(file);
    const fs::path wal = file.string() + "-wal";
    // With false the reader stops at the first commit, so it reports 1 although the log holds 3.
    const detail::WalSummary first = detail::readWal(wal, 3, false);
    EXPECT_EQ(first.transactions, 1);
    EXPECT_TRUE(first.hasCommit);
    // The create wrote pages 1 and 2; page 3 first holds part of the blob, in the second transaction.
    EXPECT_FALSE(first.firstTransactionPage);
    // Page 2 belongs to the create, so it is found without reading on.
    EXPECT_TRUE(detail::readWal(wal, 2, false).firstTransactionPage);
    EXPECT_EQ(detail::readWal(wal, 3, true).transactions, 3);
    // A log that does not exist is no read error: it counts as readable with nothing committed.
    const detail::WalSummary missing = detail::readWal(dir / "missing-wal", 1, true);
    EXPECT_TRUE(missing.readable);
    EXPECT_FALSE(missing.hasCommit);
}

} // namespace
