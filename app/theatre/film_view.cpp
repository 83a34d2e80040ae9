/*
 * Settles the stereo layout and projection of the player's film and applies them to the screen or
 * to the surround about the viewer. follow compares the player's source, metadata and frame shape
 * with what it saw last and calls show when the outcome changes; setLayout reaches show with the
 * viewer's choice instead. show sets the eye regions, then either gives the theatre back or hides
 * it and places the surround. Hiding and restoring share a flag and two lists, so that a restore
 * touches only what the hide turned off.
 */
#include "theatre/film_view.hpp"

#include "engine/camera.hpp"
#include "engine/engine.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/object.hpp"
#include "engine/texture.hpp"
#include "engine/transform.hpp"
#include "platform/video_player.hpp"
#include "theatre/environment_control.hpp"
#include "theatre/film_layout_memory.hpp"
#include "theatre/film_layout_names.hpp"
#include "theatre/film_sphere_mesh.hpp"
#include "theatre/picture_fit.hpp"

#include <cmath>

namespace app {

namespace {

using platform::FilmLayout;
using platform::Projection;
using platform::StereoLayout;

struct EyeRegions {
    engine::TextureRegion left;
    engine::TextureRegion right;
    // One eye's picture's width-to-height over the frame's.
    float aspectScale = 1.0f;
};

EyeRegions regionsOf(StereoLayout stereo) {
    // Texture rows run from the bottom: the upper half of an over-under frame is v from 0.5 to 1.
    switch (stereo) {
    case StereoLayout::Mono:
        break;
    case StereoLayout::SideBySide:
    case StereoLayout::SideBySideHalf:
        // A full frame of two 16:9 pictures is 32:9, and half that ratio is one eye's 16:9. A half
        // frame already has the eye's shape, so its scale stays 1.
        return {.left = {.offset = {0.0f, 0.0f}, .scale = {0.5f, 1.0f}},
                .right = {.offset = {0.5f, 0.0f}, .scale = {0.5f, 1.0f}},
                .aspectScale = stereo == StereoLayout::SideBySide ? 0.5f : 1.0f};
    case StereoLayout::OverUnder:
    case StereoLayout::OverUnderHalf:
        return {.left = {.offset = {0.0f, 0.5f}, .scale = {1.0f, 0.5f}},
                .right = {.offset = {0.0f, 0.0f}, .scale = {1.0f, 0.5f}},
                .aspectScale = stereo == StereoLayout::OverUnder ? 2.0f : 1.0f};
    }
    // Mono leaves both regions at their defaults and the scale at 1.
    return {};
}

engine::MeshRenderer* rendererOfChild(engine::Object& parent, std::string_view name) {
    for (engine::Transform* child : parent.transform().children())
        if (child->object().name() == name)
            return child->object().getComponent<engine::MeshRenderer>();
    return nullptr;
}

} // namespace

void FilmView::setLayout(FilmLayout layout) {
    // Brings source, identity and detected layout up to date first; otherwise a choice made just
    // after a change of source would be stored under the previous film.
    follow();
    if (m_source && !m_source->empty()) {
        FilmLayoutMemory(engine().store()).remember(m_identity, layout, m_detected);
        // A choice equal to the detected layout counts as none, so metadata that arrives later may
        // still change the picture.
        m_chosen = layout == m_detected ? std::nullopt : std::optional(layout);
    }
    show(layout);
}

void FilmView::recentre(engine::Vec3 forward) {
    if (m_layout.projection == Projection::Flat)
        return;
    const engine::Vec2 level{forward.x, forward.z};
    // A gaze almost straight up or down has no usable heading, and the front stays where it was.
    // The negated comparison turns away NaN too.
    if (!(glm::length(level) > 1e-4f) || !std::isfinite(level.x) || !std::isfinite(level.y))
        return;
    // With x before z, +z gives 0 and a forward of (1, 0, 0) gives pi / 2, a quarter turn to the
    // right.
    m_frontYaw = std::atan2(level.x, level.y);
    placeSurround();
}

void FilmView::tick(float /*dt*/) {
    follow();
    placeSurround();
}

void FilmView::onEnable() {
    follow();
    // follow shows nothing when nothing changed while the component was off, so the surround that
    // onDisable switched off has to be switched on here.
    if (m_layout.projection != Projection::Flat) {
        if (engine::Object* s = surround.get())
            s->setActive(true);
        hideTheatre();
    }
    placeSurround();
}

void FilmView::onDisable() {
    if (engine::Object* s = surround.get())
        s->setActive(false);
    if (!seated())
        restoreTheatre();
}

bool FilmView::seated() const {
    const EnvironmentControl* c = control.get();
    return c != nullptr && static_cast<bool>(c->seatSelected);
}

void FilmView::follow() {
    auto* player = object().getComponent<platform::VideoPlayer>();
    if (player == nullptr)
        return;
    // A backend's stand-in before the first frame (a single black pixel) has no shape to judge by.
    const auto texture = player->outputTexture();
    const double aspect = texture != nullptr && texture->width > 1 && texture->height > 1
                              ? double(texture->width) / double(texture->height)
                              : 0.0;
    // An unset m_source differs even from an empty path, so the first call detects and shows a
    // layout without a film as well.
    if (!m_source || *m_source != player->source()) {
        m_source = player->source();
        m_identity = layoutKey(filmIdentity(*m_source));
        m_chosen = m_source->empty() ? std::nullopt : FilmLayoutMemory(engine().store()).recall(m_identity);
        m_inFile = player->layoutInFile();
        m_aspect = aspect;
        m_detected = detectLayout(m_inFile, *m_source, aspect);
        show(m_chosen.value_or(m_detected));
        return;
    }
    // The metadata comes once the player is prepared, which a backend may take frames to be, and the
    // frame's shape with the first frame. The viewer's choice stands; it is weighed against what is
    // found when it is made again.
    std::optional<FilmLayout> inFile = player->layoutInFile();
    // Exact comparison of the aspects is enough: the same width and height give the same quotient.
    if (inFile == m_inFile && aspect == m_aspect)
        return;
    m_inFile = inFile;
    m_aspect = aspect;
    const FilmLayout detected = detectLayout(inFile, *m_source, aspect);
    if (detected == m_detected)
        return;
    m_detected = detected;
    if (!m_chosen)
        show(detected);
}

void FilmView::show(FilmLayout layout) {
    m_layout = layout;
    const EyeRegions regions = regionsOf(layout.stereo);
    auto* picture = object().getComponent<engine::MeshRenderer>();
    if (picture != nullptr) {
        picture->leftEyeRegion = regions.left;
        picture->rightEyeRegion = regions.right;
    }
    // Refits at once rather than in the fit's next tick, so that the new eye regions do not meet a
    // rectangle of the old shape.
    if (auto* fit = object().getComponent<PictureFit>();
        fit != nullptr && fit->aspectScale != regions.aspectScale) {
        fit->aspectScale = regions.aspectScale;
        fit->refit();
    }

    engine::Object* s = surround.get();
    auto* surface = s != nullptr ? s->getComponent<engine::MeshRenderer>() : nullptr;
    if (layout.projection == Projection::Flat) {
        if (s != nullptr)
            s->setActive(false);
        // Unlike hiding, this does not depend on isLive: a film set to flat while the picture is
        // off still gives the room back.
        restoreTheatre();
        return;
    }
    if (surface != nullptr) {
        // A reference to the cached pointer, so that each of the two shapes is built on first use
        // and kept for later switches.
        std::shared_ptr<engine::Mesh>& mesh =
            layout.projection == Projection::Sphere ? m_sphere : m_hemisphere;
        if (!mesh)
            mesh = filmSphereMesh(layout.projection, kSurroundRadius);
        surface->mesh = mesh;
        surface->leftEyeRegion = regions.left;
        surface->rightEyeRegion = regions.right;
        surface->lit = false;
    }
    // While the component is not live only regions and mesh are set; onEnable then shows the
    // surround and hides the theatre.
    if (isLive()) {
        if (s != nullptr)
            s->setActive(true);
        hideTheatre();
    }
    placeSurround();
}

// Called every tick because the picture's texture may be replaced and the head moves. Only the
// position follows the head; the rotation comes from m_frontYaw alone, so that turning the head
// looks around in the film instead of dragging it along.
void FilmView::placeSurround() {
    engine::Object* s = surround.get();
    if (s == nullptr || !s->isActiveInTree())
        return;
    if (auto* surface = s->getComponent<engine::MeshRenderer>())
        if (auto* picture = object().getComponent<engine::MeshRenderer>())
            surface->texture = picture->texture;
    const engine::Camera* camera = engine().viewCamera();
    const engine::Vec3 head = camera != nullptr ? camera->transform().position() : transform().position();
    s->transform().setPositionAndRotation(head, glm::angleAxis(m_frontYaw, engine::kUp));
}

// Records only what is on at this moment. The flag makes a repeated call return early, so the
// lists hold the state from before the first hide.
void FilmView::hideTheatre() {
    if (m_theatreHidden)
        return;
    m_theatreHidden = true;
    for (const engine::Ref<engine::Object>& ref : room)
        if (engine::Object* o = ref.get(); o != nullptr && o->isActive()) {
            o->setActive(false);
            m_hiddenObjects.push_back(ref);
        }
    // An entry is null where a component or child is absent; the loop below skips it.
    std::vector<engine::MeshRenderer*> renderers{object().getComponent<engine::MeshRenderer>(),
                                                 rendererOfChild(object(), PictureFit::kBarsName)};
    if (engine::Object* frame = screen.get()) {
        renderers.push_back(frame->getComponent<engine::MeshRenderer>());
        renderers.push_back(rendererOfChild(*frame, "Masking"));
    }
    for (engine::MeshRenderer* r : renderers)
        if (r != nullptr && r->enabled()) {
            r->setEnabled(false);
            m_hiddenRenderers.emplace_back(r);
        }
}

void FilmView::restoreTheatre() {
    if (!m_theatreHidden)
        return;
    m_theatreHidden = false;
    for (const engine::Ref<engine::Object>& ref : m_hiddenObjects)
        if (engine::Object* o = ref.get())
            o->setActive(true);
    for (const engine::Ref<engine::MeshRenderer>& ref : m_hiddenRenderers)
        if (engine::MeshRenderer* r = ref.get())
            r->setEnabled(true);
    // Emptied so that the next hide records afresh; a leftover entry would later turn on something
    // that was already off by then.
    m_hiddenObjects.clear();
    m_hiddenRenderers.clear();
}

} // namespace app
