// SaveStore::open and its reads on hostile files, two ways chosen by the first byte:
//   even: the rest describes rows (key, type, value of any storage class) written into a file with our
//         header and table, so the fuzzer works on the value reads rather than on finding SQLite's format;
//   odd:  the rest is the file itself (header checks, moving aside).
// Every input gets an empty folder of its own under $TMPDIR.
#include "engine/core/log.h"
#include "engine/save/save_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

fs::path& folder() {
    static fs::path path;
    return path;
}

// Reads the next length-prefixed field; empty at the end of the input.
std::string_view take(const uint8_t*& p, const uint8_t* end) {
    if (p == end) return {};
    const size_t stated = *p++;
    const size_t length = std::min(stated, static_cast<size_t>(end - p));
    std::string_view field(reinterpret_cast<const char*>(p), length);
    p += length;
    return field;
}

void writeRows(const fs::path& file, const uint8_t* p, const uint8_t* end) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) std::abort();
    sqlite3_exec(db,
                 "PRAGMA application_id = 1381387342; PRAGMA user_version = 1;"
                 "CREATE TABLE save_values(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO save_values VALUES(?1, ?2, ?3)", -1, &insert, nullptr);
    while (p < end) {
        const std::string_view key = take(p, end);
        const int type = p < end ? static_cast<int8_t>(*p++) : 0;
        const int storage = p < end ? *p++ % 5 : 0;
        const std::string_view value = take(p, end);
        sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(insert, 2, type);
        int64_t number = 0;
        double real = 0;
        if (!value.empty()) {
            std::memcpy(&number, value.data(), std::min(value.size(), sizeof number));
            std::memcpy(&real, value.data(), std::min(value.size(), sizeof real));
        }
        switch (storage) {
        case 0: sqlite3_bind_int64(insert, 3, number); break;
        case 1: sqlite3_bind_double(insert, 3, real); break;
        case 2: sqlite3_bind_text(insert, 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC); break;
        case 3: sqlite3_bind_blob(insert, 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC); break;
        default: sqlite3_bind_null(insert, 3); break;
        }
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](engine::LogLevel, std::string_view) {});
    std::string pattern = (fs::temp_directory_path() / "save_store_fuzz_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    folder() = pattern;
    std::atexit([] { fs::remove_all(folder()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const fs::path file = folder() / "progress.db";
    if (data[0] % 2 == 0) {
        writeRows(file, data + 1, data + size);
    } else {
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data + 1), size - 1);
    }
    {
        engine::SaveStoreDef def;
        def.file = file;
        def.lockWait = std::chrono::milliseconds(0);
        std::unique_ptr<engine::SaveStore> store = engine::SaveStore::open(def);
        for (const char* key : {"Money", "", "MusicVolume", "PLayerName"}) {
            (void)store->readInt(key, 1);
            (void)store->readFloat(key, 1.0f);
            (void)store->readString(key, "d");
            (void)store->peek(key);
        }
        store->writeInt("Money", 5);
        if (store->readInt("Money", 0) != 5) std::abort();
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(folder())) fs::remove_all(entry.path());
    return 0;
}
