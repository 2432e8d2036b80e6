// driving/show_ui.h — trigger zones that show a UI object while a tagged object is inside.
//
// At start the zone hides `uiObject`. A collider entering the trigger whose own object carries the
// zone's tag shows it; one leaving hides it. There is no counting: with two tagged colliders
// inside, the first to leave hides the object. ShowUI answers to "Player" (the car), ShowUI1 to
// "Jatuh".
#pragma once

#include <string_view>

#include "engine/core/scene.h"
#include "engine/physics/collider.h"

namespace driving {

inline constexpr std::string_view kPlayerTag = "Player";
inline constexpr std::string_view kJatuhTag = "Jatuh";

class ShowUI final : public engine::Component {
    ENGINE_COMPONENT(ShowUI)

    ENGINE_FIELD(engine::ObjectRef, uiObject); // shown while a "Player" collider is inside

    void onStart() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
};

class ShowUI1 final : public engine::Component {
    ENGINE_COMPONENT(ShowUI1)

    ENGINE_FIELD(engine::ObjectRef, uiObject); // shown while a "Jatuh" collider is inside

    void onStart() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
};

} // namespace driving
