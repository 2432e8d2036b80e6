/*
 * Describes an offscreen image and finds its pixels again on request. The pixels can come from
 * three places: the CPU-side texture once a camera has marked it composed, the registered backend,
 * or, with no backend, the colour of the last headless clear. readPixels() tries them in that
 * order.
 */
#include "engine/render/render_texture.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/detail/render_backend.h"
#include "engine/render/texture.h"

namespace engine {

namespace detail {
namespace {
// Holds a plain pointer without owning it: whoever registers a backend must set nullptr before
// destroying it.
RenderBackend*& backendSlot() {
    static RenderBackend* backend = nullptr;
    return backend;
}
} // namespace
RenderBackend* renderBackend() { return backendSlot(); }
void setRenderBackend(RenderBackend* backend) { backendSlot() = backend; }
} // namespace detail

RenderTexture::RenderTexture(int width, int height, int depthBits)
    : m_width(std::max(1, width)), m_height(std::max(1, height)), m_depth(depthBits) {}

void RenderTexture::resize(int width, int height) {
    m_width = std::max(1, width);
    m_height = std::max(1, height);
    headlessContents.reset();
    m_composed = false;
    ++m_revision;
}

// Created on the first call, with the size and name held at that moment; later calls return the
// same object.
const std::shared_ptr<Texture>& RenderTexture::texture() {
    if (!m_texture) {
        m_texture = std::make_shared<Texture>(m_width, m_height, Color::clear());
        m_texture->name = name;
        m_texture->wrapMode = WrapMode::Clamp; // a canvas does not tile
        m_texture->mipmaps = false;
    }
    return m_texture;
}

bool RenderTexture::readPixels(Texture& into) const {
    if (m_composed && m_texture) {
        const std::string keptName = into.name;
        into.resize(m_width, m_height);
        std::copy(m_texture->data().begin(), m_texture->data().end(), into.data().begin());
        into.name = keptName;
        into.apply();
        return true;
    }
    // The clear colour counts only when no backend is registered. A backend that returns false
    // leads straight to the log line below.
    if (detail::RenderBackend* backend = detail::renderBackend()) {
        if (backend->readPixels(*this, into)) {
            into.apply();
            return true;
        }
    } else if (headlessContents) {
        into.resize(m_width, m_height, *headlessContents);
        into.apply();
        return true;
    }
    log("RENDER: " + (name.empty() ? std::string("render texture") : name) + " has not been rendered yet");
    return false;
}

} // namespace engine
