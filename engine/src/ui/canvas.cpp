/*
 * Gathers the graphics a canvas draws and settles how nested canvases relate. The outermost canvas
 * above an object decides the space for all those below it, while each canvas collects only its
 * own graphics and leaves those under a nested canvas to that canvas.
 */
#include "engine/ui/canvas.hpp"

#include "engine/engine.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/ui_rect.hpp"

#include <cassert>

namespace engine::ui {

namespace {

// Adds an object's graphics before those of its children. An inactive object ends its whole
// branch, but a disabled graphic only leaves out itself.
void collect(const Object& object, std::vector<Graphic*>& out) {
    if (!object.isActiveInTree() || object.destroyed())
        return;
    object.eachComponent<Graphic>([&out](Graphic& g) {
        if (g.enabled())
            out.push_back(&g);
    });
    for (const Transform* child : object.transform().children())
        if (child->object().getComponent<Canvas>() == nullptr)
            collect(child->object(), out);
}

} // namespace

bool Canvas::isRoot() const {
    const Object* parent = object().parent();
    return parent == nullptr || parent->getComponentInParent<Canvas>() == nullptr;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    // Goes on to the top instead of stopping at the first canvas, so the outermost one wins.
    for (const Object* o = object().parent(); o != nullptr; o = o->parent())
        if (Canvas* c = o->getComponent<Canvas>())
            root = c;
    return root;
}

CanvasSpace Canvas::effectiveSpace() const {
    return const_cast<Canvas*>(this)->rootCanvas()->space;
}

void Canvas::setSize(const Vec2& size) {
    auto* rect = object().getComponent<UiRect>();
    assert(rect != nullptr && "a canvas object carries a UiRect");
    if (rect == nullptr)
        return;
    // A root canvas in screen space is placed from its (0, 0) corner; others keep their pivot.
    if (effectiveSpace() == CanvasSpace::Screen && isRoot())
        rect->setPivot(Vec2(0.0f));
    rect->setSize(size);
}

void Canvas::setMetresPerUnit(float metres) {
    transform().setLocalScale(Vec3(metres));
}

std::vector<Graphic*> Canvas::graphicsInDrawOrder() const {
    std::vector<Graphic*> out;
    collect(object(), out);
    return out;
}

// Clears and refills the caller's vector, so repeated calls can reuse its memory.
void Canvas::graphicsInDrawOrder(std::vector<Graphic*>& out) const {
    out.clear();
    collect(object(), out);
}

std::vector<Canvas*> activeCanvases(Engine& engine) {
    std::vector<Canvas*> canvases;
    activeCanvases(engine, canvases);
    return canvases;
}

void activeCanvases(Engine& engine, std::vector<Canvas*>& out) {
    engine.findAll(out);
    std::erase_if(out, [](const Canvas* c) { return !c->enabled(); });
}

} // namespace engine::ui
