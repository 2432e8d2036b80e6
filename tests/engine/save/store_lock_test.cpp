// One running game per save: two games opening it at the same moment leave exactly one owner.
#include "save_fixture.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace savetest;

// Three pipes steer the child processes of a round. Closing start releases them together, report
// carries one letter from each, and closing finish lets them write and leave. A read sees the end
// of a pipe only when every copy of its write end is closed, so both sides close the ends they do
// not use.
TEST_F(SaveStoreTest, GamesOpeningAtTheSameMomentLeaveExactlyOneOwner) {
    constexpr int kRounds = 12;
    constexpr int kGames = 3;
    // The save exists before the first fork, so the games compete for a finished file and the
    // final sum has a known base.
    SaveStore::open(file)->writeInt("Money", 100);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int start[2], report[2], finish[2];
        ASSERT_EQ(::pipe(start), 0);
        ASSERT_EQ(::pipe(report), 0);
        ASSERT_EQ(::pipe(finish), 0);
        pid_t children[kGames];
        for (int game = 0; game < kGames; ++game) {
            children[game] = ::fork();
            ASSERT_GE(children[game], 0);
            // Only the child passes this line. It must leave through _exit, or it would go on
            // running the parent's tests.
            if (children[game] != 0) continue;
            ::close(start[1]);
            ::close(report[0]);
            ::close(finish[1]);
            std::vector<std::string> seen;
            // The child collects log lines in its own memory; they do not reach the parent's
            // lines.
            engine::setLogSink([&](engine::LogLevel, std::string_view line) { seen.emplace_back(line); });
            char go;
            if (::read(start[0], &go, 1) != 0) ::_exit(3); // every game starts when the pipe closes
            engine::SaveStoreDef def;
            def.file = file;
            // Shorter than the owner's stay: the owner holds the save until all games have
            // answered, so the others must give up waiting.
            def.lockWait = std::chrono::milliseconds(100);
            std::unique_ptr<SaveStore> store = SaveStore::open(def);
            // A silent open means ownership. One line about another running game marks a loser,
            // and anything else is answered with '?', which fails the counts below.
            const bool owner = seen.empty();
            const bool memory = seen.size() == 1 && seen[0].find("another running game") != std::string::npos;
            const char answer = owner ? 'o' : memory ? 'm' : '?';
            if (::write(report[1], &answer, 1) != 1) ::_exit(4);
            // The owner keeps the file until every game has answered, as a running game would.
            if (::read(finish[0], &go, 1) != 0) ::_exit(5);
            // A loser adds 1000 where the owner adds 1, so a loser's write that reached the file
            // would stand out in the final sum of 112.
            store->writeInt("Money", store->readInt("Money", 0) + (owner ? 1 : 1000));
            // _exit runs no destructors, so the store must be closed by hand for the owner's write
            // and lock to be finished with.
            store.reset();
            ::_exit(0);
        }
        ::close(start[0]);
        ::close(report[1]);
        ::close(finish[0]);
        ::close(start[1]); // go
        // Reading also stops at the end of the pipe, so a child that dies without answering fails
        // the size check instead of hanging the test.
        std::string answers;
        char answer;
        while (answers.size() < kGames && ::read(report[0], &answer, 1) == 1) answers += answer;
        ::close(finish[1]);
        ::close(report[0]);
        // Waiting for every child keeps rounds apart: no game of this round still holds the save
        // when the next begins. Exit codes 3, 4 and 5 tell which pipe step failed.
        for (pid_t child : children) {
            int status = 0;
            ::waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        }
        ASSERT_EQ(answers.size(), size_t(kGames));
        EXPECT_EQ(std::count(answers.begin(), answers.end(), 'o'), 1) << answers;
        EXPECT_EQ(std::count(answers.begin(), answers.end(), 'm'), kGames - 1) << answers;
    }
    // Each round's owner added 1 and nobody else wrote behind its back.
    EXPECT_EQ(SaveStore::open(file)->readInt("Money", 0), 100 + kRounds);
    EXPECT_TRUE(lines.empty()) << lines.front();
}

TEST_F(SaveStoreTest, StoreWaitsForAnOwnerThatIsClosing) {
    engine::SaveStoreDef def;
    def.file = file;
    def.lockWait = std::chrono::seconds(5);
    std::unique_ptr<SaveStore> first = SaveStore::open(file);
    first->writeInt("Money", 1);
    // The thread uses first by reference, so the main thread must leave it alone until join.
    std::thread closing([&] {
        // The pause gives the main thread time to reach its open while first still owns the save.
        // 50 ms is well inside the 5 s wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        first->writeInt("Money", 2);
        first.reset();
    });
    std::unique_ptr<SaveStore> second = SaveStore::open(def); // waits for the closing store, then owns
    closing.join();
    // Reading 2 shows that the second store loaded the file after the last write of the first, not
    // while it was waiting.
    EXPECT_EQ(second->readInt("Money", 0), 2);
    EXPECT_TRUE(lines.empty()) << lines.front();
}

} // namespace
