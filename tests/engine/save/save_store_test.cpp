#include "save_fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace savetest;

// ---- Values ----

TEST_F(SaveStoreTest, MissingKeysAndOtherTypesReadAsTheDefault) {
    for (bool onDisk : {false, true}) {
        SCOPED_TRACE(onDisk ? "file" : "memory");
        std::unique_ptr<SaveStore> store = onDisk ? SaveStore::open(file) : SaveStore::openInMemory();
        EXPECT_EQ(store->readInt("Money", 50000), 50000);
        EXPECT_EQ(store->readFloat("MusicVolume", 1.0f), 1.0f);
        EXPECT_EQ(store->readString("PLayerName", " "), " ");

        store->writeInt("Int", 7);
        store->writeFloat("Float", 0.5f);
        store->writeString("String", "12");
        // Each key answers only to its own type, even where the value would convert.
        EXPECT_EQ(store->readFloat("Int", -1.0f), -1.0f);
        EXPECT_EQ(store->readString("Int", "d"), "d");
        EXPECT_EQ(store->readInt("Float", -1), -1);
        EXPECT_EQ(store->readString("Float", "d"), "d");
        EXPECT_EQ(store->readInt("String", -1), -1);
        EXPECT_EQ(store->readFloat("String", -1.0f), -1.0f);
        EXPECT_EQ(store->readInt("Int", 0), 7);
        EXPECT_EQ(store->readFloat("Float", 0), 0.5f);
        EXPECT_EQ(store->readString("String", ""), "12");

        // A write of another type replaces the key's type.
        store->writeString("Int", "now text");
        EXPECT_EQ(store->readInt("Int", -1), -1);
        EXPECT_EQ(store->readString("Int", ""), "now text");
        // Keys are case-sensitive.
        EXPECT_EQ(store->readInt("int", -1), -1);
    }
    EXPECT_TRUE(lines.empty());
}

TEST_F(SaveStoreTest, ValuesSurviveReopenBitForBit) {
    struct Case {
        std::string key;
        std::variant<int, float, std::string> value;
    };
    const std::string longText(100000, 'x');
    const std::vector<Case> cases = {
        {"Money", 50000},
        {"int min", std::numeric_limits<int>::min()},
        {"int max", std::numeric_limits<int>::max()},
        {"GlossMat", 0.95f},
        {"negative zero", -0.0f},
        {"float max", std::numeric_limits<float>::max()},
        {"denormal", std::numeric_limits<float>::denorm_min()},
        {"infinity", -std::numeric_limits<float>::infinity()},
        {"nan", std::numeric_limits<float>::quiet_NaN()},
        {"empty string", std::string()},
        {"nul inside", std::string("a\0b", 3)},
        {"long", longText},
        {"Int", std::string("type changed")},
        {"", 42}, // the empty key is a key like any other
        // Quotes and SQL text are data, never statements.
        {"'; DROP TABLE save_values; --", std::string("'); DELETE FROM save_values; --")},
        {"\"quoted\" key", std::string("it's \"fine\"")},
        {"%_?1:name@x\\", std::string("LIKE % _ ? ?2 \\")},
        {"Plate_Text3", std::string("ZUK\t\n\r")},
        {"Ünïcødé_車_🚗", std::string("日本語テキスト ✓")},
        {"\xff\xfe not utf-8", std::string("\xc3\x28 also not")},
    };

    {
        std::unique_ptr<SaveStore> store = SaveStore::open(file);
        store->writeInt("Int", 1); // replaced by the string of the table
        for (const Case& c : cases) {
            if (const int* i = std::get_if<int>(&c.value)) store->writeInt(c.key, *i);
            if (const float* f = std::get_if<float>(&c.value)) store->writeFloat(c.key, *f);
            if (const std::string* s = std::get_if<std::string>(&c.value)) store->writeString(c.key, *s);
        }
        store->writeInt("money", 1); // a different key from "Money"
    }

    std::unique_ptr<SaveStore> store = SaveStore::open(file);
    for (const Case& c : cases) {
        SCOPED_TRACE("key " + c.key);
        if (const int* i = std::get_if<int>(&c.value)) {
            EXPECT_EQ(store->readInt(c.key, -1), *i);
        }
        if (const float* f = std::get_if<float>(&c.value)) {
            const float read = store->readFloat(c.key, 1.0f);
            if (std::isnan(*f))
                EXPECT_TRUE(std::isnan(read));
            else
                EXPECT_EQ(std::bit_cast<uint32_t>(read), std::bit_cast<uint32_t>(*f));
        }
        if (const std::string* s = std::get_if<std::string>(&c.value)) {
            EXPECT_EQ(store->readString(c.key, "?"), *s);
        }
    }
    EXPECT_EQ(store->readInt("Money", 0), 50000);
    EXPECT_EQ(store->readInt("money", 0), 1);
    EXPECT_EQ(store->readInt("Int", -1), -1);
    EXPECT_TRUE(lines.empty()) << lines.front();
}

TEST_F(SaveStoreTest, EraseAllRemovesEveryKeyOnDiskToo) {
    {
        std::unique_ptr<SaveStore> store = SaveStore::open(file);
        store->writeInt("Money", 100);
        store->writeFloat("MusicVolume", 0.25f);
        store->writeString("PLayerName", "Kim");
        store->eraseAll();
        EXPECT_EQ(store->readInt("Money", 50000), 50000);
        EXPECT_EQ(store->readFloat("MusicVolume", 1.0f), 1.0f);
        EXPECT_EQ(store->readString("PLayerName", " "), " ");
        store->writeInt("CarSelected", 2); // the store keeps working after an erase
    }
    std::unique_ptr<SaveStore> store = SaveStore::open(file);
    EXPECT_EQ(store->readInt("Money", 50000), 50000);
    EXPECT_EQ(store->readString("PLayerName", " "), " ");
    EXPECT_EQ(store->readInt("CarSelected", 0), 2);
}

// ---- The game's store ----

TEST_F(SaveStoreTest, GameStoreIsInMemoryUntilOneIsInstalled) {
    engine::saveStore().writeInt("Money", 10);
    EXPECT_EQ(engine::saveStore().readInt("Money", 0), 10);

    engine::installSaveStore(SaveStore::open(file));
    EXPECT_EQ(engine::saveStore().readInt("Money", 50000), 50000); // the profile, not the memory store
    engine::saveStore().writeInt("Money", 20);

    engine::installSaveStore(nullptr); // closes the profile; an empty memory store serves again
    EXPECT_EQ(engine::saveStore().readInt("Money", -1), -1);
    EXPECT_EQ(SaveStore::open(file)->readInt("Money", 0), 20);
}

// ---- Crashes ----

// A child writes a numbered sequence and reports each number once its writes returned; it is killed
// with SIGKILL mid-loop. Everything it reported must be on disk, and the file must open cleanly.
TEST_F(SaveStoreTest, ConfirmedWritesSurviveKillOfTheWriter) {
    constexpr int kKeys = 50;
    std::mt19937 random(12345);
    int next = 0; // first number of the next round
    std::vector<int> confirmed(kKeys, -1);
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            std::unique_ptr<SaveStore> store = SaveStore::open(file);
            for (int i = next;; ++i) {
                store->writeInt("K" + std::to_string(i % kKeys), i);
                store->writeString("Last", std::to_string(i));
                if (::write(pipeEnds[1], &i, sizeof i) != sizeof i) ::_exit(3);
            }
        }
        ::close(pipeEnds[1]);
        const int killAfter = std::uniform_int_distribution<int>(1, 3000)(random);
        int last = -1, received = 0, value;
        while (received < killAfter && ::read(pipeEnds[0], &value, sizeof value) == sizeof value) {
            last = value;
            ++received;
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended on its own, status " << status;
        // Numbers still in the pipe were confirmed before the kill landed.
        while (::read(pipeEnds[0], &value, sizeof value) == sizeof value) last = value;
        ::close(pipeEnds[0]);
        ASSERT_GE(last, next);

        for (int i = next; i <= last; ++i) confirmed[i % kKeys] = i;
        std::unique_ptr<SaveStore> store = SaveStore::open(file);
        // The write after the last report may have landed too: the kill can fall between it and the report.
        for (int k = 0; k < kKeys; ++k) {
            const int stored = store->readInt("K" + std::to_string(k), -1);
            if (stored != confirmed[k]) {
                EXPECT_EQ(stored, last + 1) << "key K" << k << ", confirmed " << confirmed[k];
            }
        }
        const std::string lastText = store->readString("Last", "");
        EXPECT_TRUE(lastText == std::to_string(last) || lastText == std::to_string(last + 1)) << lastText;
        if (store->readInt("K" + std::to_string((last + 1) % kKeys), -1) == last + 1)
            confirmed[(last + 1) % kKeys] = last + 1;
        next = last + 2;
    }
    // Every reopen replays the killed writer's own log and says so once; nothing is moved aside or refused.
    EXPECT_EQ(lines.size(), 5u);
    for (const std::string& line : lines)
        EXPECT_TRUE(line.starts_with("SAVE: ") && line.find("replayed") != std::string::npos) << line;
    EXPECT_TRUE(movedAside().empty());
}

// ---- Bad files ----

TEST_F(SaveStoreTest, BadFileIsMovedAsideIntactAndAFreshStoreStarts) {
    struct Case {
        const char* name;
        std::function<std::string()> make;
    };
    const Case cases[] = {
        {"garbage bytes",
         [&] {
             std::mt19937 random(7);
             std::string bytes(8192, '\0');
             for (char& c : bytes) c = static_cast<char>(random());
             writeBytes(file, bytes);
             return bytes;
         }},
        // SQLite takes a file too short for its header as empty and would write a new save over it.
        {"one byte",
         [&] {
             writeBytes(file, "x");
             return std::string("x");
         }},
        {"text file",
         [&] {
             writeBytes(file, "Money=50000\n");
             return std::string("Money=50000\n");
         }},
        {"foreign database",
         [&] { return sqliteFile(file, "CREATE TABLE cars(name TEXT); INSERT INTO cars VALUES('Alpha');"); }},
        {"our header, no table",
         [&] {
             return sqliteFile(file, "PRAGMA application_id = 1381387342; PRAGMA user_version = 1;"
                                     "CREATE TABLE other(x);");
         }},
        {"older save version",
         [&] {
             SaveStore::open(file)->writeInt("Money", 1);
             return sqliteFile(file, "PRAGMA user_version = 0;");
         }},
        {"damaged page",
         [&] {
             {
                 std::unique_ptr<SaveStore> store = SaveStore::open(file);
                 for (int i = 0; i < 200; ++i) store->writeString("key" + std::to_string(i), std::string(40, 'v'));
             }
             sqliteFile(file, "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode = DELETE;");
             std::string bytes = readBytes(file);
             // The middle of every page after the first two, so a page full of rows is hit whatever the layout.
             for (size_t page = 2; (page + 1) * 1024 <= bytes.size(); ++page)
                 for (size_t i = 100; i < 600; ++i) bytes[page * 1024 + i] = '\x5a';
             writeBytes(file, bytes);
             return bytes;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directory(dir);
        lines.clear();
        const std::string original = c.make();
        ASSERT_FALSE(original.empty());
        lines.clear();

        {
            std::unique_ptr<SaveStore> store = SaveStore::open(file);
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_TRUE(lines[0].starts_with("SAVE: ")) << lines[0];
            EXPECT_NE(lines[0].find("moved aside"), std::string::npos) << lines[0];
            EXPECT_EQ(store->readInt("Money", 50000), 50000);
            store->writeInt("Money", 123);
        }
        const std::vector<fs::path> aside = movedAside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(readBytes(aside[0]) == original) << "moved file differs from the original";
        EXPECT_NE(lines[0].find(aside[0].filename().string()), std::string::npos) << lines[0];

        // The fresh store is a proper save: it reopens without another move.
        EXPECT_EQ(SaveStore::open(file)->readInt("Money", 0), 123);
        EXPECT_EQ(lines.size(), 1u);
        EXPECT_EQ(movedAside().size(), 1u);
    }
}

TEST_F(SaveStoreTest, MovingAsideTakesTheWalAlongAndNeverOverwrites) {
    // Claim the names of the next few seconds, so the store has to pick a numbered one.
    std::vector<fs::path> taken;
    const std::time_t now = std::time(nullptr);
    for (int ahead = 0; ahead < 3; ++ahead) {
        const std::time_t t = now + ahead;
        std::tm utc{};
        gmtime_r(&t, &utc);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
        taken.push_back(dir / ("profile.db.corrupt-" + std::string(stamp)));
        writeBytes(taken.back(), "earlier copy " + std::to_string(ahead));
    }
    // A foreign database whose latest rows are still in its WAL. Left in place, the WAL would be replayed
    // into the fresh store.
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode = WAL; CREATE TABLE cars(name); INSERT INTO cars VALUES('A');",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    const std::string foreign = readBytes(file), wal = readBytes(dir / "profile.db-wal");
    ASSERT_FALSE(wal.empty());
    SaveStore::open(file)->writeInt("Money", 5);
    EXPECT_EQ(SaveStore::open(file)->readInt("Money", 0), 5);
    writeBytes(file, "garbage two"); // a second corruption in the same second
    SaveStore::open(file);

    for (size_t i = 0; i < taken.size(); ++i) EXPECT_EQ(readBytes(taken[i]), "earlier copy " + std::to_string(i));
    std::vector<std::string> asideBytes;
    for (const fs::path& path : movedAside()) asideBytes.push_back(readBytes(path));
    EXPECT_EQ(asideBytes.size(), 5u);
    int walsAside = 0;
    for (const fs::path& path : movedAside()) {
        const std::string bytes = readBytes(path);
        if (bytes == foreign) {
            EXPECT_TRUE(readBytes(path.string() + "-wal") == wal) << "the WAL did not go with its file";
            ++walsAside;
        }
    }
    EXPECT_EQ(walsAside, 1);
    EXPECT_EQ(std::count(asideBytes.begin(), asideBytes.end(), "garbage two"), 1);
    EXPECT_EQ(lines.size(), 2u) << lines.back();
}

TEST_F(SaveStoreTest, EmptyFileIsTakenAsANewSave) {
    writeBytes(file, "");
    SaveStore::open(file)->writeInt("Money", 5);
    EXPECT_EQ(SaveStore::open(file)->readInt("Money", 0), 5);
    EXPECT_TRUE(movedAside().empty());
    EXPECT_TRUE(lines.empty());
}

// ---- Files that cannot be opened ----

// Runs `body` in a child without root's right to write anywhere; the child's exit code is the result.
int runUnprivileged(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(90);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST_F(SaveStoreTest, UnopenableFileRunsInMemoryAndLeavesTheFileAlone) {
    struct Case {
        const char* name;
        fs::path path;
        bool unprivileged;
    };
    writeBytes(dir / "plain file", "x");
    fs::create_directory(dir / "locked");
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const Case cases[] = {
        {"unwritable directory", dir / "locked" / "profile.db", true},
        {"parent is a file", dir / "plain file" / "profile.db", false},
        {"missing directory", dir / "missing" / "profile.db", false},
        {"path is a directory", dir / "locked", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The child reports through its exit code: 0 = one SAVE line, the store works in memory.
        auto check = [&] {
            std::vector<std::string> seen;
            engine::setLogSink([&](engine::LogLevel, std::string_view line) { seen.emplace_back(line); });
            std::unique_ptr<SaveStore> store = SaveStore::open(c.path);
            store->writeInt("Money", 7);
            engine::setLogSink({});
            if (seen.size() != 1 || !seen[0].starts_with("SAVE: ") || seen[0].find("cannot open") == std::string::npos)
                return 1;
            return store->readInt("Money", 0) == 7 ? 0 : 2;
        };
        EXPECT_EQ(c.unprivileged ? runUnprivileged(check) : check(), 0);
    }
    EXPECT_TRUE(fs::is_empty(dir / "locked"));
    EXPECT_EQ(readBytes(dir / "plain file"), "x");
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST_F(SaveStoreTest, SaveOfANewerBuildIsLeftForThatBuild) {
    SaveStore::open(file)->writeInt("Money", 1);
    const std::string bytes = sqliteFile(file, "PRAGMA user_version = 99;");
    std::unique_ptr<SaveStore> store = SaveStore::open(file);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("newer version"), std::string::npos) << lines[0];
    EXPECT_EQ(store->readInt("Money", 0), 0);
    store->writeInt("Money", 2); // kept in memory only
    store.reset();
    EXPECT_TRUE(readBytes(file) == bytes);
    EXPECT_TRUE(movedAside().empty());
}

// One game owns its profile while it runs; a second instance must not write behind its back.
TEST_F(SaveStoreTest, SecondInstanceOnTheSameFileRunsInMemory) {
    SaveStore::open(file)->writeInt("Money", 1); // an existing save: both instances could read it
    std::unique_ptr<SaveStore> first = SaveStore::open(file);
    EXPECT_TRUE(lines.empty());
    std::unique_ptr<SaveStore> second = SaveStore::open(file);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("cannot open"), std::string::npos) << lines[0];
    EXPECT_EQ(second->readInt("Money", 0), 0);

    second->writeInt("Money", 999);
    first->writeInt("Money", 2);
    EXPECT_EQ(first->readInt("Money", 0), 2);
    first.reset();
    second.reset();
    EXPECT_EQ(SaveStore::open(file)->readInt("Money", 0), 2);
    EXPECT_EQ(lines.size(), 1u);
}

// A write the disk refuses leaves the last saved value readable, so the session shows what a restart
// will show; one line reports the failure, one the recovery.
TEST_F(SaveStoreTest, FailedWriteKeepsTheSavedValue) {
    std::unique_ptr<SaveStore> store = SaveStore::open(file);
    store->writeInt("Money", 100);
    store->writeString("PLayerName", "Kim");

    // Cap file sizes at what the WAL holds now: the next commit cannot append its frames.
    const std::uintmax_t walSize = fs::file_size(dir / "profile.db-wal");
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit capped = saved;
    capped.rlim_cur = walSize;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &capped), 0);
    store->writeInt("Money", 50);
    store->writeString("PLayerName", "Lee");
    store->eraseAll();
    const int moneyDuring = store->readInt("Money", -1);
    const std::string nameDuring = store->readString("PLayerName", "");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(moneyDuring, 100);
    EXPECT_EQ(nameDuring, "Kim");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("SAVE: could not save \"Money\"")) << lines[0];

    store->writeInt("Money", 60); // the disk has room again
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("works again (2 more writes failed"), std::string::npos) << lines[1];
    store.reset();
    store = SaveStore::open(file);
    EXPECT_EQ(store->readInt("Money", 0), 60);
    EXPECT_EQ(store->readString("PLayerName", ""), "Kim");
}

} // namespace
