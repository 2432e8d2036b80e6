// terrain/row_pool.h — a few threads that share the rows of one tile stage with the thread that runs it.
//
// Each row is computed by exactly one thread from the same inputs, so the output does not depend on how
// many threads there are or which took which row.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>
#include <type_traits>
#include <vector>

namespace terrain {

class RowPool {
public:
    // threadCount counts the calling thread: 1 starts no thread, 0 means one per hardware thread.
    explicit RowPool(int threadCount = 0);
    ~RowPool();
    RowPool(const RowPool&) = delete;
    RowPool& operator=(const RowPool&) = delete;

    int threadCount() const { return static_cast<int>(m_threads.size()) + 1; }

    // Calls rowFn(row) once for every row in [0, rowCount), on the calling thread and the pool's threads,
    // and returns when all have finished. Once `stop` is requested no further row starts, so the output is
    // left incomplete. One call at a time; rowFn must be safe to run for different rows at once.
    template <class F>
    void forEachRow(int rowCount, std::stop_token stop, F&& rowFn) {
        using Fn = std::remove_reference_t<F>;
        run(rowCount, std::move(stop), [](void* fn, int row) { (*static_cast<Fn*>(fn))(row); },
            const_cast<void*>(static_cast<const void*>(&rowFn)));
    }

private:
    using RowThunk = void (*)(void* fn, int row);
    void run(int rowCount, std::stop_token stop, RowThunk thunk, void* fn);
    void takeRows();
    void workerLoop(std::stop_token quit);

    std::vector<std::jthread> m_threads;
    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::condition_variable m_finished;
    // The current job; written under m_mutex before the generation moves on.
    uint64_t m_generation = 0;
    int m_busy = 0; // pool threads still on the current job
    int m_rowCount = 0;
    std::stop_token m_stop;
    RowThunk m_thunk = nullptr;
    void* m_fn = nullptr;
    std::atomic<int> m_nextRow{0};
};

} // namespace terrain
