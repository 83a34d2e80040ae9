/*
 * Activates the popup from a sequence begun at start, if the popup still exists after the delay,
 * and hands the store link to the opener on request.
 */
#include "engagement/pro_version_marketing.hpp"

#include "engine/object.hpp"
#include "platform/device.hpp"

namespace app {

void ProVersionMarketing::onStart() {
    startSequence(pop());
}

engine::Sequence ProVersionMarketing::pop() {
    co_await engine::seconds(kPopupDelay);
    if (engine::Object* shown = popup.get())
        shown->setActive(true);
}

void ProVersionMarketing::openProversion() {
    if (links != nullptr)
        links->openLink(storeLink());
}

} // namespace app
