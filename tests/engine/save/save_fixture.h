// Helpers for the save suites: a temporary folder per test, captured log lines, raw file access.
#pragma once

#include "engine/core/log.h"
#include "engine/save/save_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace savetest {

namespace fs = std::filesystem;
using engine::SaveStore;

inline std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs `sql` on `file` with plain SQLite and hands back the file's bytes afterwards.
inline std::string sqliteFile(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
    return readBytes(file);
}

// A session that never closes: a child opens the store, runs `writes` and ends without destructors,
// as a killed game does, so its write-ahead log stays beside the file.
inline void leaveUnfinishedSession(const fs::path& file, const std::function<void(SaveStore&)>& writes) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        engine::setLogSink([](engine::LogLevel, std::string_view) {});
        std::unique_ptr<SaveStore> store = SaveStore::open(file);
        writes(*store);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    ASSERT_TRUE(fs::exists(file.string() + "-wal"));
}

// A fresh temporary directory per test, and every log line the store writes meanwhile.
class SaveStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "save_store_test_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        file = dir / "profile.db";
        engine::setLogSink([this](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    }
    void TearDown() override {
        engine::setLogSink({});
        engine::installSaveStore(nullptr);
        std::error_code ignored;
        fs::permissions(dir, fs::perms::owner_all, ignored);
        fs::remove_all(dir, ignored);
    }

    // Files in the folder whose names start with `prefix`, sorted.
    std::vector<fs::path> filesStartingWith(const std::string& prefix) const {
        std::vector<fs::path> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
        std::sort(found.begin(), found.end());
        return found;
    }

    // Files the store moved aside: "profile.db.corrupt-..." without the WAL companions.
    std::vector<fs::path> movedAside() const {
        std::vector<fs::path> found;
        for (const fs::path& path : filesStartingWith("profile.db.corrupt-")) {
            const std::string name = path.filename().string();
            if (!name.ends_with("-wal") && !name.ends_with("-shm")) found.push_back(path);
        }
        return found;
    }

    fs::path dir, file;
    std::vector<std::string> lines;
};

} // namespace savetest
