// tuning/detail/shop_ui.h — what the three garage shops share: null-safe writes to the widgets and
// sounds they refer to, the price text, wrap-around paging and the fit-sound rotation. Only
// tuning/*.cpp include it. Every helper tolerates a reference the scene never set or has destroyed,
// so an incomplete scene loses that one effect instead of crashing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace tuning::detail {

inline void setShown(const engine::ObjectRef& object, bool shown) {
    if (engine::SceneObject* o = object.get()) o->setActive(shown);
}

inline void setText(const engine::Ref<engine::Text>& label, std::string text) {
    if (engine::Text* t = label.get()) t->text = std::move(text);
}

inline void setPicture(const engine::Ref<engine::Image>& image, const std::string& sprite) {
    if (engine::Image* i = image.get()) i->sprite = sprite;
}

// "1500 $": how every shop shows a price and the balance.
inline std::string withDollars(int amount) {
    return std::to_string(amount) + " $";
}

// Puts `clip` on `source` and plays it from the start, cutting off what played (AudioSource::play).
inline void playClip(const engine::Ref<engine::AudioSource>& source, const std::shared_ptr<engine::AudioClip>& clip) {
    engine::AudioSource* s = source.get();
    if (!s) return;
    s->clip = clip;
    s->play();
}

// One step forward or back through `count` entries, wrapping at both ends; 0 for an empty list.
inline int nextIndex(int index, int count) {
    if (count <= 0) return 0;
    return index + 1 >= count ? 0 : index + 1;
}
inline int previousIndex(int index, int count) {
    if (count <= 0) return 0;
    return index - 1 < 0 ? count - 1 : index - 1;
}

inline bool holds(int index, size_t count) {
    return index >= 0 && static_cast<size_t>(index) < count;
}

// Plays sounds[next] and moves `next` on, back to 0 after the last, so successive fits rotate
// through the clips. An index outside the list (a console `set`) starts the rotation over; an empty
// list plays nothing.
inline void playInRotation(const engine::Ref<engine::AudioSource>& source,
                           const std::vector<std::shared_ptr<engine::AudioClip>>& sounds, int& next) {
    if (sounds.empty()) {
        next = 0;
        return;
    }
    if (!holds(next, sounds.size())) next = 0;
    playClip(source, sounds[static_cast<size_t>(next)]);
    next = nextIndex(next, static_cast<int>(sounds.size()));
}

} // namespace tuning::detail
