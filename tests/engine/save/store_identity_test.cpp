// Which write-ahead log the store replays: only its own log of a session that did not close.
#include "save_fixture.h"

#include "engine/save/detail/store_identity.h"

#include <gtest/gtest.h>

namespace {

using namespace savetest;
namespace detail = engine::save::detail;

// Writes the same value under prefix0 to prefix(count-1). Each writeInt is a commit of its own, so
// count is also what these calls add to the number of changes a later replay reports.
void writeKeys(SaveStore& store, const std::string& prefix, int count, int value) {
    for (int i = 0; i < count; ++i) store.writeInt(prefix + std::to_string(i), value);
}

// Counts how many of prefix0 to prefix(count-1) hold exactly value. A missing key reads as -1, so
// value must not be -1 or absent keys would count as found.
int countKeys(const SaveStore& store, const std::string& prefix, int count, int value) {
    int found = 0;
    for (int i = 0; i < count; ++i) found += store.readInt(prefix + std::to_string(i), -1) == value;
    return found;
}

TEST(StoreIdentity, StampRoundTripsAndIsFoundInRawPageBytes) {
    // The token comes from newStoreIdentity, while the second field is set by hand so the round
    // trip has a known number to carry.
    const detail::StoreIdentity identity{detail::newStoreIdentity().token, 0x1234};
    EXPECT_EQ(identity.token.size(), 32u);
    EXPECT_NE(identity.token, detail::newStoreIdentity().token);
    const std::string text = detail::identityText(identity);
    EXPECT_EQ(detail::parseIdentity(text), identity);
    // The largest 64-bit number must give a text as long as the one for 0x1234, so the text has
    // the same length whatever the number is.
    EXPECT_EQ(detail::identityText({identity.token, ~0ull}).size(), text.size()) << "fixed width";

    std::vector<uint8_t> page(1024, 0);
    // The decoy starts like a real stamp and lies before it, at byte 10 against 900. The search
    // must therefore carry on past a match that fails to parse.
    const std::string decoy = "RVLN-STORE not-hex";
    std::copy(decoy.begin(), decoy.end(), page.begin() + 10);
    // std::copy checks no bounds: the stamp has to fit in the 124 bytes between offset 900 and the
    // end of the page.
    std::copy(text.begin(), text.end(), page.begin() + 900);
    EXPECT_EQ(detail::findIdentity(page), identity);

    // In turn: no text, the prefix alone, fields that are too short, and fields of full length
    // behind a prefix in the wrong case.
    for (const char* bad : {"", "RVLN-STORE", "RVLN-STORE 0123 0001", "rvln-store 0123456789abcdef0123456789abcdef 0000000000000001"})
        EXPECT_FALSE(detail::parseIdentity(bad)) << bad;
}

// The tester's report: another profile's log beside a 301-key save turned it into a 1-key save.
TEST_F(SaveStoreTest, LogOfAnotherSaveIsMovedAsideAndNeverReplayed) {
    SaveStore::open(file)->writeInt("Money", 1); // makes the file
    {
        std::unique_ptr<SaveStore> store = SaveStore::open(file);
        writeKeys(*store, "Key", 300, 7);
    }
    const fs::path other = dir / "other.db";
    // Money is 999999 in the other save and 1 in this one, so a single read shows whether the
    // wrong log was replayed.
    leaveUnfinishedSession(other, [](SaveStore& s) { s.writeInt("Money", 999999); });
    // copy_file refuses an existing target, so this step also needs the clean close above to have
    // left no log beside profile.db.
    fs::copy_file(other.string() + "-wal", file.string() + "-wal");
    // The bytes are read before the store opens, because opening moves the log to another name.
    const std::string foreignLog = readBytes(file.string() + "-wal");
    lines.clear();

    {
        std::unique_ptr<SaveStore> store = SaveStore::open(file);
        EXPECT_EQ(store->readInt("Money", 0), 1);
        // The 300 keys must survive along with Money: pages of a foreign log laid over the file
        // could lose them even where one value looked right.
        EXPECT_EQ(countKeys(*store, "Key", 300, 7), 300);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(lines[0].starts_with("SAVE: ")) << lines[0];
        EXPECT_NE(lines[0].find("another save"), std::string::npos) << lines[0];
    }
    const std::vector<fs::path> aside = filesStartingWith("profile.db-wal.foreign-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(readBytes(aside[0]) == foreignLog) << "the foreign log was not kept as it was";
    // The log line has to name the moved file, so that whoever reads it can find the log again.
    EXPECT_NE(lines[0].find(aside[0].filename().string()), std::string::npos) << lines[0];

    // The other profile's log, laid beside the save a second time, gets a name of its own.
    fs::copy_file(other.string() + "-wal", file.string() + "-wal");
    EXPECT_EQ(SaveStore::open(file)->readInt("Money", 0), 1);
    // A second move must not overwrite the first, so two files now match and the bytes of the
    // first stay as they were. The line count is 2 because lines was not cleared after the first
    // move.
    EXPECT_EQ(filesStartingWith("profile.db-wal.foreign-").size(), 2u);
    EXPECT_EQ(readBytes(aside[0]), foreignLog);
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_TRUE(movedAside().empty());
}

// Each case builds a save with a log that must not be replayed, then opens it twice. The first
// open moves the log aside with one line, and the second finds nothing left to do.
TEST_F(SaveStoreTest, LogsThatCannotShowTheyFollowTheFileAreMovedAside) {
    struct Case {
        const char* name;
        std::function<void()> make; // leaves profile.db and profile.db-wal
        const char* kind;           // file name part of the moved log
        int expectedMoney;          // what the store reads afterwards
    };
    // Only a path is kept here, so it stays usable when the loop below deletes and recreates the
    // directory.
    const fs::path other = dir / "other.db";
    const Case cases[] = {
        {"log beside an empty file",
         [&] {
             // Replaying this log would give Money 5. The expected 0 is the default passed to
             // readInt, since the file itself holds no value.
             leaveUnfinishedSession(other, [](SaveStore& s) { s.writeInt("Money", 5); });
             writeBytes(file, "");
             fs::copy_file(other.string() + "-wal", file.string() + "-wal");
         },
         "foreign", 0},
        {"log of a save before identities",
         [&] {
             // A save table without an identity, so nothing ties the log to this file. Money must
             // stay at the 3 inserted here and not become the 5 in the log.
             sqliteFile(file, "PRAGMA application_id = 1381387342; PRAGMA user_version = 1;"
                              "CREATE TABLE save_values(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"
                              " WITHOUT ROWID; INSERT INTO save_values VALUES('Money', 1, 3);");
             leaveUnfinishedSession(other, [](SaveStore& s) { s.writeInt("Money", 5); });
             fs::copy_file(other.string() + "-wal", file.string() + "-wal");
         },
         "foreign", 3},
        {"this save's log from before later saves",
         [&] {
             // This log does belong to the save, so the token alone cannot rule it out. It is
             // copied while Money is 5, the file moves on to 6, and the copy is put back:
             // replaying it would undo the later save.
             leaveUnfinishedSession(file, [](SaveStore& s) { s.writeInt("Money", 5); });
             const std::string early = readBytes(file.string() + "-wal");
             // The temporary store closes at the end of this statement, which must happen before
             // the next line puts the early log in place.
             SaveStore::open(file)->writeInt("Money", 6); // replays the log, then saves on top
             writeBytes(file.string() + "-wal", early);
         },
         "stale", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from an empty directory. Files left from the case before would spoil
        // the count of moved logs and make copy_file fail on its existing target.
        fs::remove_all(dir);
        fs::create_directory(dir);
        c.make();
        const std::string log = readBytes(file.string() + "-wal");
        lines.clear();

        EXPECT_EQ(SaveStore::open(file)->readInt("Money", 0), c.expectedMoney);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("not replayed"), std::string::npos) << lines[0];
        const std::vector<fs::path> aside = filesStartingWith("profile.db-wal." + std::string(c.kind) + "-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(readBytes(aside[0]) == log);
        // The second open must read the same value and add no line, which shows that the log was
        // really taken away and not just ignored once.
        EXPECT_EQ(SaveStore::open(file)->readInt("Money", 0), c.expectedMoney);
        EXPECT_EQ(lines.size(), 1u) << lines.back();
    }
}

TEST_F(SaveStoreTest, OwnLogOfAnUnfinishedSessionIsReplayedOnce) {
    {
        // These 50 keys reach the file through a clean close. They are there to be removed by the
        // eraseAll that is replayed later.
        std::unique_ptr<SaveStore> store = SaveStore::open(file);
        writeKeys(*store, "Old", 50, 1);
    }
    // Two sessions in a row die. The second folds the first one's log into the file when it opens, so
    // only its own 51 commits (40 writes, one erase, 10 writes) are left to replay.
    leaveUnfinishedSession(file, [](SaveStore& s) { writeKeys(s, "First", 40, 2); });
    leaveUnfinishedSession(file, [](SaveStore& s) {
        writeKeys(s, "Second", 40, 3);
        s.eraseAll();
        writeKeys(s, "Third", 10, 4);
    });
    lines.clear();

    std::unique_ptr<SaveStore> store = SaveStore::open(file);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("replayed 51 saved changes"), std::string::npos) << lines[0];
    // Old keys live in the file and Second keys in the log before the erase. Both must be gone and
    // Third present, which holds only if the changes are replayed in their order, erase included.
    EXPECT_EQ(countKeys(*store, "Old", 50, 1), 0);
    EXPECT_EQ(countKeys(*store, "Second", 40, 3), 0);
    EXPECT_EQ(countKeys(*store, "Third", 10, 4), 10);
    // The store has to close before the file is opened again, as an open store owns the save.
    store.reset();
    EXPECT_EQ(countKeys(*SaveStore::open(file), "Third", 10, 4), 10);
    EXPECT_EQ(lines.size(), 1u) << "replayed twice: " << lines.back();
    EXPECT_TRUE(filesStartingWith("profile.db-wal.").empty());
}

// A log several checkpoints long: each new log starts with the identity, so a kill after any
// checkpoint still leaves a log the store recognises.
TEST_F(SaveStoreTest, OwnLogIsRecognisedAfterCheckpointsRestartedIt) {
    leaveUnfinishedSession(file, [](SaveStore& s) {
        // 9000 writes go round 300 keys 30 times, so each key is overwritten 29 times.
        for (int i = 0; i < 9000; ++i) s.writeInt("K" + std::to_string(i % 300), i);
    });
    lines.clear();
    std::unique_ptr<SaveStore> store = SaveStore::open(file);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("replayed"), std::string::npos) << lines[0];
    // The last round is i = 8700 to 8999. As 8700 is a multiple of 300, K0 ends at 8700 and K299
    // at 8999; a lost tail of the log would show as a lower number.
    for (int k = 0; k < 300; ++k) ASSERT_EQ(store->readInt("K" + std::to_string(k), -1), 8700 + k);
}

TEST_F(SaveStoreTest, SaveBeforeIdentitiesIsUpgradedInPlace) {
    // Type 1 is read back with readInt and type 3 with readString. The key PLayerName must keep
    // this spelling, since the reads below use the same one.
    sqliteFile(file, "PRAGMA application_id = 1381387342; PRAGMA user_version = 1;"
                     "CREATE TABLE save_values(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"
                     " WITHOUT ROWID; INSERT INTO save_values VALUES('Money', 1, 1234), ('PLayerName', 3, 'Kim');");
    {
        std::unique_ptr<SaveStore> store = SaveStore::open(file);
        EXPECT_EQ(store->readInt("Money", 0), 1234);
        store->writeString("PLayerName", "Lee");
    }
    // Read straight from the file once the block above has closed the store, so the stamp is known
    // to be on disk.
    const detail::FileIdentity identity = detail::readFileIdentity(file);
    EXPECT_EQ(identity.kind, detail::FileIdentity::Kind::Stamped);
    std::unique_ptr<SaveStore> store = SaveStore::open(file);
    EXPECT_EQ(store->readInt("Money", 0), 1234);
    EXPECT_EQ(store->readString("PLayerName", ""), "Lee");
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list. The upgrade itself must log nothing.
    EXPECT_TRUE(lines.empty()) << lines.front();
}

// The first session of an old save dies: its log must still be its own, though the identity row was
// only added when that session opened.
TEST_F(SaveStoreTest, FirstSessionAfterTheUpgradeIsReplayedAfterAKill) {
    sqliteFile(file, "PRAGMA application_id = 1381387342; PRAGMA user_version = 1;"
                     "CREATE TABLE save_values(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"
                     " WITHOUT ROWID; INSERT INTO save_values VALUES('Money', 1, 1234);");
    // One write gives a replay count of 1: the identity added when the session opened is not
    // reported as a saved change.
    leaveUnfinishedSession(file, [](SaveStore& s) { s.writeInt("Money", 99); });
    lines.clear();
    EXPECT_EQ(SaveStore::open(file)->readInt("Money", 0), 99);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("replayed 1 saved changes"), std::string::npos) << lines[0];
}

} // namespace
