/*
 * Publishes one job at a time under the mutex, then lets the caller and the pool threads claim
 * rows from an atomic counter until none are left. Each pool thread sleeps until the generation
 * differs from the one it last saw, and counts itself off when it is finished. run returns once
 * that count reaches zero.
 */
#include "terrain/row_pool.h"

namespace terrain {

RowPool::RowPool(int threadCount) {
    if (threadCount <= 0) threadCount = static_cast<int>(std::thread::hardware_concurrency());
    if (threadCount < 1) threadCount = 1;
    m_threads.reserve(threadCount - 1);
    for (int i = 1; i < threadCount; i++)
        m_threads.emplace_back([this](std::stop_token quit) { workerLoop(quit); });
}

RowPool::~RowPool() {
    for (auto& t : m_threads) t.request_stop();
    m_wake.notify_all();
    m_threads.clear(); // joins
}

void RowPool::takeRows() {
    while (!m_stop.stop_requested()) {
        const int row = m_nextRow.fetch_add(1, std::memory_order_relaxed);
        if (row >= m_rowCount) return;
        m_thunk(m_fn, row);
    }
}

void RowPool::workerLoop(std::stop_token quit) {
    uint64_t seen = 0;
    while (true) {
        {
            std::unique_lock lock(m_mutex);
            if (!m_wake.wait(lock, quit, [&] { return m_generation != seen; })) return;
            seen = m_generation;
        }
        takeRows();
        std::lock_guard lock(m_mutex);
        if (--m_busy == 0) m_finished.notify_one();
    }
}

void RowPool::run(int rowCount, std::stop_token stop, RowThunk thunk, void* fn) {
    if (rowCount <= 0) return;
    {
        std::lock_guard lock(m_mutex);
        m_rowCount = rowCount;
        m_stop = std::move(stop);
        m_thunk = thunk;
        m_fn = fn;
        m_nextRow.store(0, std::memory_order_relaxed);
        // Every pool thread is counted, even one that wakes too late to get a row. So none can
        // still be reading the job fields without the lock when the next run rewrites them.
        m_busy = static_cast<int>(m_threads.size());
        m_generation++;
    }
    m_wake.notify_all();
    takeRows();
    // The job's function lives on the caller's stack: every pool thread must be done with it before return.
    std::unique_lock lock(m_mutex);
    m_finished.wait(lock, [&] { return m_busy == 0; });
}

} // namespace terrain
