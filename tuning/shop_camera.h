// tuning/shop_camera.h — the garage camera turns to the part a shop works on: the nose for a front
// bumper, the tail for a spoiler, a low front view for the stance, and back to its resting view when
// no shop panel is open. From the resting view half the kit would be out of sight.
//
// Sits on the garage camera. Late in every frame the camera eases (about 90 % of the way in half a
// second, whatever the frame rate) towards the view of the open panel: the body-kit panel's view of
// its shop's current category, else the view of the first open panel in Panels, else Home. A category without a view
// uses Home. It swings round the point it looks at (heading, pitch and distance eased apart), so
// going from the tail to the nose circles the car instead of cutting through it.
#pragma once

#include <vector>

#include "engine/core/scene.h"
#include "tuning/tuning_controller.h"

namespace tuning {

class ShopCamera final : public engine::Component {
    ENGINE_COMPONENT(ShopCamera)

    struct View {
        ENGINE_RECORD(View)
        ENGINE_FIELD(engine::Vector3, position); // world
        ENGINE_FIELD(engine::Vector3, target);   // the world point looked at
    };

    struct PanelView {
        ENGINE_RECORD(PanelView)
        ENGINE_FIELD(engine::ObjectRef, Panel);
        ENGINE_FIELD(View, view);
    };

    ENGINE_FIELD(View, Home);
    ENGINE_FIELD(engine::Ref<TuningController>, BodyKit);
    ENGINE_FIELD(engine::ObjectRef, BodyKitPanel);
    ENGINE_FIELD(std::vector<View>, CategoryViews); // per body-kit category number
    ENGINE_FIELD(std::vector<PanelView>, Panels);   // the other panels, each with its one view
    ENGINE_FIELD(float, Sharpness) = 4.5f;          // per second: the share of the way left shrinks by e^-Sharpness

    // The view the camera heads for now.
    View wanted() const;

    void onStart() override;
    void onLateFrame() override;

private:
    // Where the camera is, as seen from the point it looks at: the eased quantities.
    struct Orbit {
        engine::Vector3 target;
        float heading = 0, pitch = 0, distance = 0; // degrees about +y from +z, degrees up, metres
    };
    static Orbit orbitOf(const View& view);
    Orbit m_orbit;
};

} // namespace tuning
