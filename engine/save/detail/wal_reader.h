// engine/save/detail/wal_reader.h — what an SQLite write-ahead log holds, read before SQLite sees it.
// engine/save and tests only.
//
// SQLite replays whatever valid log lies beside a database, whichever database wrote it: the log
// carries no link to its file. The store therefore reads the log itself first (frames whose salts and
// running checksums hold, exactly the ones SQLite would replay) and looks for its own identity page in
// the first transaction.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace engine::save::detail {

struct WalSummary {
    bool readable = false;   // the file could be read (a missing file is readable and empty)
    uint32_t pageSize = 0;   // 0 when the header is not a valid log header
    int transactions = 0;    // committed transactions SQLite would replay; counted only when asked
    bool hasCommit = false;  // at least one committed transaction: replaying would change the database
    // The content of `page` as the first committed transaction wrote it; nullopt when that transaction
    // did not write it.
    std::optional<std::vector<uint8_t>> firstTransactionPage;
};

// Reads `wal`. `page` is the page number whose first-transaction content is wanted (0: none). With
// `countAll` the whole log is walked to count its transactions; otherwise reading stops after the first.
WalSummary readWal(const std::filesystem::path& wal, uint32_t page, bool countAll);

} // namespace engine::save::detail
