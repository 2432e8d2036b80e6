#include "engine/save/detail/store_identity.h"

#include "engine/save/detail/wal_reader.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <random>

namespace engine::save::detail {

namespace {

constexpr std::string_view kPrefix = "RVLN-STORE ";
constexpr size_t kTokenDigits = 32;
constexpr size_t kGenerationDigits = 16;
constexpr size_t kStampSize = kPrefix.size() + kTokenDigits + 1 + kGenerationDigits;

bool isHex(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A path as an SQLite URI ("file:..."): everything but unreserved characters and '/' is escaped, so
// '?', '#' and '%' in a folder name stay part of the name.
std::string fileUri(const std::filesystem::path& path) {
    std::string uri = "file:";
    for (unsigned char c : path.string()) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '.' ||
            c == '-' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri;
}

} // namespace

StoreIdentity newStoreIdentity() {
    std::random_device entropy;
    StoreIdentity identity;
    char digits[9];
    for (int i = 0; i < 4; ++i) {
        std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(entropy()));
        identity.token += digits;
    }
    return identity;
}

std::string identityText(const StoreIdentity& identity) {
    char generation[kGenerationDigits + 1];
    std::snprintf(generation, sizeof generation, "%016llx", static_cast<unsigned long long>(identity.generation));
    // Fixed width: the row keeps its size from one generation to the next, so SQLite rewrites it in place.
    return std::string(kPrefix) + identity.token + " " + generation;
}

std::optional<StoreIdentity> parseIdentity(std::string_view text) {
    if (text.size() != kStampSize || !text.starts_with(kPrefix)) return std::nullopt;
    const std::string_view token = text.substr(kPrefix.size(), kTokenDigits);
    const std::string_view generation = text.substr(kPrefix.size() + kTokenDigits + 1);
    if (text[kPrefix.size() + kTokenDigits] != ' ' || !isHex(token) || !isHex(generation)) return std::nullopt;
    return StoreIdentity{std::string(token), std::stoull(std::string(generation), nullptr, 16)};
}

std::optional<StoreIdentity> findIdentity(std::span<const uint8_t> page) {
    const auto begin = reinterpret_cast<const char*>(page.data());
    const std::string_view bytes(begin, page.size());
    for (size_t at = bytes.find(kPrefix); at != std::string_view::npos; at = bytes.find(kPrefix, at + 1))
        if (auto identity = parseIdentity(bytes.substr(at, kStampSize))) return identity;
    return std::nullopt;
}

FileIdentity readFileIdentity(const std::filesystem::path& database) {
    using Kind = FileIdentity::Kind;
    const auto only = [](Kind kind) {
        FileIdentity file;
        file.kind = kind;
        return file;
    };
    std::error_code error;
    if (const auto size = std::filesystem::file_size(database, error); error || size == 0) return only(Kind::Empty);
    // immutable=1: the file alone, as if no log lay beside it, without locks and without creating files.
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((fileUri(database) + "?immutable=1").c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                        nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return only(Kind::NotASave);
    }
    FileIdentity found = only(Kind::NotASave);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int(stmt, 0) == kSaveApplicationId)
        found.kind = Kind::Unstamped;
    sqlite3_finalize(stmt);
    stmt = nullptr;
    const std::string sql = "SELECT (SELECT rootpage FROM sqlite_schema WHERE type = 'table' AND name = '" +
                            std::string(kIdentityTable) + "'), stamp FROM " + std::string(kIdentityTable);
    if (found.kind == Kind::Unstamped && sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        const int page = sqlite3_column_int(stmt, 0);
        if (text && page > 0)
            if (auto identity = parseIdentity({text, static_cast<size_t>(sqlite3_column_bytes(stmt, 1))}))
                found = {Kind::Stamped, std::move(*identity), static_cast<uint32_t>(page)};
    }
    sqlite3_finalize(stmt);
    sqlite3_close_v2(db);
    return found;
}

LogCheck checkLog(const std::filesystem::path& database, const std::filesystem::path& wal) {
    const WalSummary peek = readWal(wal, 0, false);
    if (!peek.readable) return {LogVerdict::Unreadable};
    if (!peek.hasCommit) return {LogVerdict::Nothing};

    const FileIdentity file = readFileIdentity(database);
    // Not a save at all: the log goes wherever the file goes.
    if (file.kind == FileIdentity::Kind::NotASave) return {LogVerdict::Nothing};
    // An empty file has no log of its own (SQLite would even delete this one), and an unstamped save
    // cannot show that the log is its own.
    if (file.kind != FileIdentity::Kind::Stamped) return {LogVerdict::Foreign};
    const WalSummary log = readWal(wal, file.page, true);
    if (!log.readable) return {LogVerdict::Unreadable};
    if (!log.firstTransactionPage) return {LogVerdict::Foreign};
    const std::optional<StoreIdentity> logIdentity = findIdentity(*log.firstTransactionPage);
    if (!logIdentity || logIdentity->token != file.identity.token) return {LogVerdict::Foreign};
    // One past the file: the file is as the previous log's checkpoint left it. Equal: a checkpoint of this
    // log had begun (or finished) when the session ended; replaying writes the same pages again.
    const uint64_t fileGeneration = file.identity.generation;
    if (logIdentity->generation == fileGeneration || logIdentity->generation == fileGeneration + 1)
        return {LogVerdict::Ours, log.transactions};
    return {LogVerdict::Stale};
}

} // namespace engine::save::detail
