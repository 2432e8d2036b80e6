/*
 * Runs one writeLiveryFile call on its own thread: start() launches it at most once, and result()
 * joins the thread before copying m_result, so the two threads never use that field together.
 */
#include "paint/livery_writer.h"

namespace paint {

bool LiveryWriter::start(std::shared_ptr<const engine::Texture> texture, std::filesystem::path folder, std::string name) {
    if (m_started || !texture) return false;
    m_started = true;
    m_thread = std::thread([this, texture = std::move(texture), folder = std::move(folder), name = std::move(name)] {
        m_result = writeLiveryFile(*texture, folder, name);
    });
    return true;
}

void LiveryWriter::wait() {
    if (m_thread.joinable()) m_thread.join();
}

std::optional<LiveryWrite> LiveryWriter::result() {
    if (!m_started) return std::nullopt;
    wait();
    return m_result;
}

} // namespace paint
