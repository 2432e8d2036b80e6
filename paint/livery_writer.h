// paint/livery_writer.h — one livery file written on a worker thread, so a save never stalls a frame.
//
// Encoding a 1024x1024 livery takes a few milliseconds and flushing it to the disk (the file, then
// its folder) as many again, or far more on a busy phone. The painter's file routine starts the write
// in the frame of the merge, lets that frame finish, and takes the result in the next one: the worker
// has had a frame's time, and the outcome is the same in every run, however fast the disk. The worker
// reads only the texture it was given (the merge's flattened image, which nothing changes afterwards)
// and the path built on the main thread; it logs nothing. Destroying the writer waits for the write,
// so a scene change never leaves half a file or a thread behind.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/render/texture.h"
#include "paint/livery_files.h"

namespace paint {

class LiveryWriter {
public:
    LiveryWriter() = default;
    LiveryWriter(const LiveryWriter&) = delete;
    LiveryWriter& operator=(const LiveryWriter&) = delete;
    ~LiveryWriter() { wait(); }

    // Main thread. Starts writing `folder / name`; false when a write was started already.
    bool start(std::shared_ptr<const engine::Texture> texture, std::filesystem::path folder, std::string name);
    // Main thread. Blocks until the write is done.
    void wait();
    // Main thread. Waits, then the result; nullopt when nothing was started.
    std::optional<LiveryWrite> result();

private:
    std::thread m_thread;
    bool m_started = false;
    LiveryWrite m_result; // the worker's, read after the join
};

} // namespace paint
