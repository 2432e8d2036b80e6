/*
 * Both components copy a camera's world rotation onto their object each frame, and leave its
 * rotation alone while there is no camera.
 */
#include "driving/billboards.h"

#include "engine/render/camera.h"

namespace driving {

namespace {

engine::Transform* mainCameraTransform() {
    engine::Camera* camera = engine::Camera::main();
    return camera ? &camera->transform() : nullptr;
}

} // namespace

void BillboardFX::onStart() {
    originalRotation = transform().rotation();
}

void BillboardFX::onFrame() {
    const engine::Transform* camera = camTransform ? camTransform.get() : mainCameraTransform();
    // The camera's rotation is the left factor, so it turns the starting rotation about world
    // axes.
    if (camera) transform().setRotation(camera->rotation() * originalRotation);
}

void BilboardRender::onFrame() {
    if (const engine::Transform* camera = mainCameraTransform()) transform().setRotation(camera->rotation());
}

} // namespace driving
