#include "spare/menu_popup.hpp"

#include "engine/object.hpp"

namespace app {

void MenuPopup::popUp() {
    // Both flags are read first, so the swap does not depend on one object being under the other.
    const bool panelActive = panel && panel->isActive();
    const bool imageActive = menuImage && menuImage->isActive();
    if (panel)
        panel->setActive(!panelActive);
    if (menuImage)
        menuImage->setActive(!imageActive);
}

void MenuPopup::recenter() {}

} // namespace app
