/*
 * Eases the garage camera towards the view that suits the open shop panel. In each late frame
 * wanted picks a view, orbitOf turns it into target, heading, pitch and distance, and the eased
 * m_orbit is turned back into a position. onStart has to seed m_orbit from Home, or the first ease
 * would begin from a zero orbit.
 */
#include "tuning/shop_camera.h"

#include <algorithm>
#include <cmath>

namespace tuning {

using engine::Vector3;

namespace {
bool isOpen(const engine::ObjectRef& panel) {
    const engine::SceneObject* o = panel.get();
    return o && o->activeInHierarchy();
}
} // namespace

ShopCamera::View ShopCamera::wanted() const {
    // With no shop or no view for its category, an open body-kit panel falls through to Panels,
    // then Home.
    if (isOpen(BodyKitPanel))
        if (const TuningController* shop = BodyKit.get()) {
            const int category = shop->CategorySelected;
            if (category >= 0 && category < static_cast<int>(CategoryViews.size()))
                return CategoryViews[static_cast<size_t>(category)];
        }
    for (const PanelView& p : Panels)
        if (isOpen(p.Panel)) return p.view;
    return Home;
}

ShopCamera::Orbit ShopCamera::orbitOf(const View& view) {
    const Vector3 offset = view.position - view.target;
    Orbit o;
    o.target = view.target;
    o.distance = engine::length(offset);
    o.heading = std::atan2(offset.x, offset.z) * engine::kRad2Deg;
    // The clamp keeps a rounding error from taking asin out of its domain, which would give NaN.
    o.pitch = o.distance > 0 ? std::asin(std::clamp(offset.y / o.distance, -1.0f, 1.0f)) * engine::kRad2Deg : 0;
    return o;
}

void ShopCamera::onStart() {
    m_orbit = orbitOf(Home);
    transform().setPosition(Home.position);
    transform().lookAt(Home.target);
}

void ShopCamera::onLateFrame() {
    const Orbit goal = orbitOf(wanted());
    // 1 - e^(-k dt): the same path at 30 or 144 frames a second.
    const float t = 1.0f - std::exp(-Sharpness * engine::Time::deltaTime());
    m_orbit.target = engine::lerp(m_orbit.target, goal.target, t);
    // From 170 to -170 this turns 20 degrees onwards; a heading past 180 does no harm to sin and
    // cos.
    m_orbit.heading += engine::deltaAngle(m_orbit.heading, goal.heading) * t; // the short way round
    m_orbit.pitch += (goal.pitch - m_orbit.pitch) * t;
    m_orbit.distance += (goal.distance - m_orbit.distance) * t;
    const float h = m_orbit.heading * engine::kDeg2Rad, p = m_orbit.pitch * engine::kDeg2Rad;
    const Vector3 offset{std::sin(h) * std::cos(p), std::sin(p), std::cos(h) * std::cos(p)};
    transform().setPosition(m_orbit.target + offset * m_orbit.distance);
    transform().lookAt(m_orbit.target);
}

} // namespace tuning
