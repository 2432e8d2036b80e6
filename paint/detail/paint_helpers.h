// paint/detail/paint_helpers.h — null-safe and range-safe access for the paint folder's components.
// Only paint/*.cpp include it.
//
// The designer's per-car and per-index lists are trusted by the game's rules, but a list one entry
// short (a car added to the roster, a plate index saved by a longer list) would read past its end:
// itemAt() answers nullptr with one "PAINT: ..." line instead, and the caller skips that one effect.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/ui/text.h"

namespace paint::detail {

template <class T>
T* itemAt(std::vector<T>& list, int index, const char* what) {
    if (index >= 0 && static_cast<size_t>(index) < list.size()) return &list[static_cast<size_t>(index)];
    engine::log("PAINT: " + std::string(what) + " has no entry " + std::to_string(index) + " (it holds " +
                std::to_string(list.size()) + "); left unchanged");
    return nullptr;
}

// The shared asset at `index`, or nullptr (with itemAt's line) when the list has none there.
template <class T>
std::shared_ptr<T> assetAt(std::vector<std::shared_ptr<T>>& list, int index, const char* what) {
    std::shared_ptr<T>* slot = itemAt(list, index, what);
    return slot ? *slot : nullptr;
}

inline void setShown(const engine::ObjectRef& object, bool shown) {
    if (engine::SceneObject* o = object.get()) o->setActive(shown);
}

inline void setText(const engine::Ref<engine::Text>& label, std::string text) {
    if (engine::Text* t = label.get()) t->text = std::move(text);
}

inline void playClip(const engine::Ref<engine::AudioSource>& source, const std::shared_ptr<engine::AudioClip>& clip) {
    engine::AudioSource* s = source.get();
    if (!s) return;
    s->clip = clip;
    s->play();
}

} // namespace paint::detail
