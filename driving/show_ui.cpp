#include "driving/show_ui.h"

namespace driving {

namespace {

void showIfTagged(const engine::ObjectRef& uiObject, const engine::Collider& other, std::string_view tag, bool shown) {
    // The tag of the collider's own object: a tagged car body counts, its untagged parts do not.
    if (!other.object().compareTag(tag)) return;
    if (engine::SceneObject* ui = uiObject.get()) ui->setActive(shown);
}

void hide(const engine::ObjectRef& uiObject) {
    if (engine::SceneObject* ui = uiObject.get()) ui->setActive(false);
}

} // namespace

void ShowUI::onStart() {
    hide(uiObject);
}
void ShowUI::onTriggerEnter(engine::Collider& other) {
    showIfTagged(uiObject, other, kPlayerTag, true);
}
void ShowUI::onTriggerExit(engine::Collider& other) {
    showIfTagged(uiObject, other, kPlayerTag, false);
}

void ShowUI1::onStart() {
    hide(uiObject);
}
void ShowUI1::onTriggerEnter(engine::Collider& other) {
    showIfTagged(uiObject, other, kJatuhTag, true);
}
void ShowUI1::onTriggerExit(engine::Collider& other) {
    showIfTagged(uiObject, other, kJatuhTag, false);
}

} // namespace driving
