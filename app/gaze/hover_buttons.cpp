#include "gaze/hover_buttons.hpp"

#include "controls/click_sound.hpp"
#include "engine/audio.hpp"
#include "engine/engine.hpp"
#include "engine/ui/graphic.hpp"
#include "gaze/gaze_pointer.hpp"

namespace app {

namespace {

template <class T> T* cachedFind(engine::Engine& engine, engine::Ref<T>& cache) {
    T* found = cache.get();
    if (found == nullptr || !found->object().isActiveInTree() || found->object().destroyed()) {
        found = engine.findFirst<T>();
        cache = found;
    }
    return found;
}

} // namespace

void HoverButtons::onFrame() {
    const auto* pointer = cachedFind(engine(), m_pointer);
    if (pointer == nullptr)
        return;
    auto* sound = object().getComponent<engine::AudioSource>();
    if (const auto* sfx = cachedFind(engine(), m_clickSound); sfx != nullptr && sound != nullptr)
        sound->clip = sfx->otherScenes;
    pointerFocus = pointer->focusAtFrameStart;

    auto* picture = object().getComponent<engine::ui::RawImage>();
    const bool focused = pointerFocus == &object();
    if (focused) {
        if (picture != nullptr)
            picture->colour = hoverColour;
        // Starting only on the frame the focus arrives: a restart every frame would buzz.
        if (!m_focused && sound != nullptr)
            sound->play();
    } else if (picture != nullptr) {
        picture->colour = engine::Colour(1.0f);
    }
    m_focused = focused;
}

void HoverButtons::onDisable() {
    // Frames are not run while hidden; a focus that arrives after the button comes back is a new one.
    m_focused = false;
}

} // namespace app
