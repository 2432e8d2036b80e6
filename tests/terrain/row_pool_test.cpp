/*
 * Checks that a row pool calls its function exactly once per row, job after job on the same pool,
 * and that a stop request ends a job early.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "terrain/row_pool.h"

using terrain::RowPool;

TEST(RowPool, EveryRowRunsOnceInEveryJob) {
    for (int threads : {1, 2, 7}) {
        SCOPED_TRACE(threads);
        RowPool pool(threads);
        for (int job = 0; job < 200; job++) {
            // Row counts cycle through 1 to 37, so some jobs have fewer rows than the 7 threads.
            const int rows = 1 + job % 37;
            std::vector<std::atomic<int>> runs(rows);
            pool.forEachRow(rows, {}, [&](int row) { runs[row].fetch_add(1); });
            for (int r = 0; r < rows; r++) ASSERT_EQ(runs[r].load(), 1) << "job " << job << " row " << r;
        }
        pool.forEachRow(0, {}, [](int) { FAIL() << "no rows, no calls"; });
    }
}

TEST(RowPool, StopEndsTheJobWithRowsLeft) {
    RowPool pool(4);
    std::stop_source stop;
    std::atomic<int> ran{0};
    pool.forEachRow(10000, stop.get_token(), [&](int row) {
        // fetch_add returns the count before the increment, so the call that gets 20 is the 21st.
        if (ran.fetch_add(1) == 20) stop.request_stop();
    });
    // Rows already started finish; no new row starts after the request.
    EXPECT_GE(ran.load(), 21);
    EXPECT_LT(ran.load(), 10000);
    EXPECT_EQ(RowPool(0).threadCount(), static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
}
