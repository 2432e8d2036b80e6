// Saved progress: durable writes and in-memory reads of SaveStore, beside the simplest durable
// alternative — rewriting one whole key-value file per change (temp file, fsync, rename).
//
// What each side guarantees, as measured here:
//   SaveStoreWrite*            crash-safe when the call returns (a WAL commit, synchronous=NORMAL) and
//                              power-safe within 100 ms (the store's flusher thread fdatasync()s the log
//                              after writes; "syncs" counts those syncs per second of the run)
//   FileRewriteWriteInt/fsync:1  power-safe when the call returns (fsync before the rename)
//   FileRewriteWriteInt/fsync:0  crash-safe when the call returns, power-safe whenever the OS writes back
//
// Both sides hold the same key set, shaped like a full garage: per-car flags, fitted parts, stats and
// colours for 12 cars plus the shared keys, about 500 in all.
#include "engine/save/save_store.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct TempDir {
    fs::path path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "save_bench_XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempDir() { fs::remove_all(path); }
};

std::vector<std::string> garageKeys() {
    std::vector<std::string> keys = {"Money", "CarSelected", "Resolution",  "DPIfactor",   "Quality",  "FullScreen",
                                     "Bloom", "PLayerName",  "MusicVolume", "TuningIndex", "RaceIndex"};
    const char* const parts[] = {"FrontBumper", "RearBumper", "SideSkirt", "Hood", "Roof", "Spoiler", "Wheels"};
    for (int car = 0; car < 12; ++car) {
        const std::string index = std::to_string(car), name = "Car" + index;
        keys.push_back(index + "CarUnlocked");
        for (const char* part : parts) {
            keys.push_back(index + part + "Selected");
            for (int item = 1; item < 4; ++item) keys.push_back(name + "_" + part + "_" + std::to_string(item));
        }
        for (const char* colour : {"RedMat", "GreenMat", "BlueMat", "GlossMat", "MetalMat", "neonR", "neonG", "neonB"})
            keys.push_back(index + colour);
        for (const char* stance : {"_FrontCamber", "_BackCamber", "_FrontHeight", "_EngineStats", "_Life"})
            keys.push_back(name + stance);
        keys.push_back("Plate_Text" + index);
    }
    return keys;
}

const std::vector<std::string>& keys() {
    static const std::vector<std::string> k = garageKeys();
    return k;
}

// ---- SaveStore ----

// Syncs the flusher ran for the store, counted on its thread.
struct SyncCounter {
    std::atomic<int64_t> syncs{0};
    int64_t atStart = 0;
    void start() { atStart = syncs.load(); }
    void report(benchmark::State& state) {
        state.counters["syncs"] = benchmark::Counter(static_cast<double>(syncs.load() - atStart), benchmark::Counter::kIsRate);
    }
};

std::unique_ptr<engine::SaveStore> filledStore(const TempDir& dir, SyncCounter* counter = nullptr) {
    engine::SaveStoreDef def;
    def.file = dir.path / "profile.db";
    if (counter) def.onSynced = [counter](uint64_t) { counter->syncs.fetch_add(1, std::memory_order_relaxed); };
    std::unique_ptr<engine::SaveStore> store = engine::SaveStore::open(def);
    for (const std::string& key : keys()) store->writeInt(key, 1);
    return store;
}

// Every iteration is one committed transaction: a new value (the store skips rewriting an equal one).
void SaveStoreWriteInt(benchmark::State& state) {
    TempDir dir;
    SyncCounter counter;
    std::unique_ptr<engine::SaveStore> store = filledStore(dir, &counter);
    counter.start();
    const std::vector<std::string>& k = keys();
    size_t i = 0;
    int value = 2;
    for (auto _ : state) {
        store->writeInt(k[i], value++);
        if (++i == k.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
    counter.report(state);
}
BENCHMARK(SaveStoreWriteInt)->MinTime(2.0)->UseRealTime();

void SaveStoreWriteFloat(benchmark::State& state) {
    TempDir dir;
    SyncCounter counter;
    std::unique_ptr<engine::SaveStore> store = filledStore(dir, &counter);
    counter.start();
    const std::vector<std::string>& k = keys();
    size_t i = 0;
    float value = 0.5f;
    for (auto _ : state) {
        store->writeFloat(k[i], value);
        value += 0.25f;
        if (++i == k.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
    counter.report(state);
}
BENCHMARK(SaveStoreWriteFloat)->MinTime(2.0)->UseRealTime();

void SaveStoreWriteString(benchmark::State& state) {
    TempDir dir;
    SyncCounter counter;
    std::unique_ptr<engine::SaveStore> store = filledStore(dir, &counter);
    counter.start();
    const std::vector<std::string>& k = keys();
    size_t i = 0;
    char text[16];
    unsigned value = 0;
    for (auto _ : state) {
        std::snprintf(text, sizeof text, "PLAYER-%06u", value++ % 1000000);
        store->writeString(k[i], text);
        if (++i == k.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
    counter.report(state);
}
BENCHMARK(SaveStoreWriteString)->MinTime(2.0)->UseRealTime();

// The frame path: a component reading its key by literal text.
void SaveStoreReadIntLiteral(benchmark::State& state) {
    TempDir dir;
    std::unique_ptr<engine::SaveStore> store = filledStore(dir);
    for (auto _ : state) benchmark::DoNotOptimize(store->readInt("Bloom", 0));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SaveStoreReadIntLiteral);

// Composed keys cycling through the whole set, so lookups miss the cache as a shop's load does.
void SaveStoreReadIntAllKeys(benchmark::State& state) {
    TempDir dir;
    std::unique_ptr<engine::SaveStore> store = filledStore(dir);
    const std::vector<std::string>& k = keys();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->readInt(k[i], 0));
        if (++i == k.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SaveStoreReadIntAllKeys);

void SaveStoreReadStringShort(benchmark::State& state) {
    TempDir dir;
    std::unique_ptr<engine::SaveStore> store = filledStore(dir);
    store->writeString("Plate_Text3", "ZUK 123");
    for (auto _ : state) benchmark::DoNotOptimize(store->readString("Plate_Text3", "ZUK"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SaveStoreReadStringShort);

// ---- Baseline: one file rewritten per change ----

class FileStore {
public:
    FileStore(fs::path file, bool sync) : m_file(std::move(file)), m_temp(m_file.string() + ".tmp"), m_sync(sync) {}

    void write(const std::string& key, int value) {
        m_values[key] = std::to_string(value);
        m_text.clear();
        for (const auto& [k, v] : m_values) {
            m_text += k;
            m_text += '\t';
            m_text += v;
            m_text += '\n';
        }
        const int fd = ::open(m_temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, m_text.data(), m_text.size()) != static_cast<ssize_t>(m_text.size()) ||
            (m_sync && ::fsync(fd) != 0) || ::close(fd) != 0 || ::rename(m_temp.c_str(), m_file.c_str()) != 0)
            std::abort();
    }

private:
    fs::path m_file;
    std::string m_temp;
    bool m_sync;
    std::map<std::string, std::string> m_values;
    std::string m_text;
};

// range(0) = 1: fsync before the rename (survives a power cut); 0: rename only (survives a kill, as
// SaveStore's WAL with synchronous=NORMAL does).
void FileRewriteWriteInt(benchmark::State& state) {
    TempDir dir;
    FileStore store(dir.path / "profile.txt", state.range(0) != 0);
    const std::vector<std::string>& k = keys();
    for (const std::string& key : k) store.write(key, 1);
    size_t i = 0;
    int value = 2;
    for (auto _ : state) {
        store.write(k[i], value++);
        if (++i == k.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FileRewriteWriteInt)->ArgName("fsync")->Arg(1)->Arg(0)->MinTime(2.0)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::fprintf(stderr, "save_bench: %zu keys\n", keys().size());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
