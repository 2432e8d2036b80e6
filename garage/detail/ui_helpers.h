// garage/detail/ui_helpers.h — null-safe writes to the widgets and sounds a garage component refers
// to. Only garage/*.cpp include it. Each tolerates a reference the scene never set or has destroyed,
// so an incomplete scene loses that one effect instead of crashing.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/ui/text.h"

namespace garage::detail {

inline void setShown(const engine::ObjectRef& object, bool shown) {
    if (engine::SceneObject* o = object.get()) o->setActive(shown);
}

inline void setText(const engine::Ref<engine::Text>& label, std::string text) {
    if (engine::Text* t = label.get()) t->text = std::move(text);
}

// Puts `clip` on `source` and plays it from the start (see AudioSource::play).
inline void playClip(const engine::Ref<engine::AudioSource>& source, const std::shared_ptr<engine::AudioClip>& clip) {
    engine::AudioSource* s = source.get();
    if (!s) return;
    s->clip = clip;
    s->play();
}

} // namespace garage::detail
