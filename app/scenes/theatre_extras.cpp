#include "scenes/theatre_extras.hpp"

#include "controls/toggle_switch.hpp"
#include "scenes/bar_controls.hpp"
#include "scenes/icons.hpp"
#include "scenes/shapes.hpp"
#include "scenes/theatre_parts.hpp"
#include "theatre/curved_screen_mesh.hpp"
#include "theatre/environment_control.hpp"
#include "theatre/head_tracking_lock.hpp"
#include "theatre/picture_fit.hpp"
#include "theatre/screen_placement.hpp"
#include "theatre/status_label.hpp"
#include "theatre/video_manager.hpp"

#include "engine/collider.hpp"
#include "engine/engine.hpp"
#include "engine/mesh.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/texture.hpp"
#include "engine/ui/ui.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace app::scenes {

using namespace engine;

HeadTrackingLock& addLockControl(Engine& engine, const TheatreParts& parts,
                                          const LockControlDef& def) {
    assert(parts.control != nullptr && parts.control->videoControls);
    Object& bar = *parts.control->videoControls;

    auto& toggle = makeSwitch(bar, {.name = "HeadLock",
                                    .caption = "Lock view",
                                    .position = def.position,
                                    .highlight = parts.hoverColour});
    Object& switchObject = toggle.object();
    auto& button = *switchObject.getComponent<ui::Button>();

    auto& lock = engine.createObject({.name = "AccelerationControl", .parent = parts.rig})
                     .addComponent<HeadTrackingLock>();
    lock.exitMessage = parts.control->exitMessage;
    lock.gyroToggle = &toggle;
    lock.videoManager = bar.getComponent<VideoManager>();

    // This listener is added before the switch adds its own (when it starts), so it sees the state the
    // click is leaving: off means the click turns the lock on. Turning it off leaves the view locked
    // rather than starting another countdown; only a shake unlocks.
    button.onClick.addListener(
        [lockRef = Ref<HeadTrackingLock>(lock), toggleRef = Ref<ToggleSwitch>(toggle)] {
            HeadTrackingLock* script = lockRef.get();
            ToggleSwitch* lockSwitch = toggleRef.get();
            if (script != nullptr && lockSwitch != nullptr && !lockSwitch->toggled)
                script->stop();
        });
    return lock;
}

void addClockAndBattery(const TheatreParts& parts, platform::Device& device, const ClockAndBatteryDef& def) {
    assert(parts.control != nullptr && parts.control->videoControls);
    Object& bar = *parts.control->videoControls;
    // Wide enough for "100 %" and "23:59".
    const Vec2 labelSize{def.fontSize * 4.6f, def.fontSize * 1.3f};
    const auto add = [&](const char* name, Vec2 position, ui::HorizontalAlignment alignment) {
        ui::TextLabel& label = ui::makeTextLabel(bar, {.name = name,
                                                       .position = position,
                                                       .size = labelSize,
                                                       .fontSize = def.fontSize,
                                                       .colour = kBarTextColour,
                                                       .horizontalAlignment = alignment,
                                                       .verticalAlignment = ui::VerticalAlignment::Middle});
        StatusLabel& status = label.object().addComponent<StatusLabel>();
        status.device = &device;
        return &status;
    };
    add("Time", def.timePosition, ui::HorizontalAlignment::Left);
    StatusLabel* battery = add("Battery status", def.batteryPosition, ui::HorizontalAlignment::Right);
    const Vec2 icon{def.fontSize * 2.0f, def.fontSize};
    auto& outline =
        ui::makeRawImage(bar, {.name = "BatteryIcon",
                               .position = def.batteryPosition -
                                           Vec2(labelSize.x * 0.5f + icon.x * 0.5f + 4.0f, 0.0f),
                               .size = icon,
                               .colour = kBarCaptionColour,
                               .texture = paintIcon("battery", 32),
                               .hitTestable = false});
    battery->icon = outline.object().ref();
}

namespace {

// Appends `part`, turned by `yaw` about the vertical axis through (0, 0, -radius) and raised by `rise`.
void appendTurned(std::vector<Vec3>& vertices, std::vector<std::int32_t>& triangles, const Mesh& part,
                  float yaw, float rise, float radius) {
    const auto base = static_cast<std::int32_t>(vertices.size());
    const Quat turn = glm::angleAxis(yaw, kUp);
    const Vec3 axis{0.0f, 0.0f, -radius};
    for (const Vec3& v : part.vertices())
        vertices.push_back(axis + turn * (v - axis) + Vec3(0.0f, rise, 0.0f));
    for (std::int32_t index : part.triangles())
        triangles.push_back(base + index);
}

// The frame of a curved screen of `outer` size round a picture of `inner` size, on the frame's circle
// (the picture's radius plus the gap): strips above and below, the full width, and at both ends.
std::shared_ptr<Mesh> curvedBorderMesh(Vec2 outer, Vec2 inner, float pictureRadius, float gap,
                                       std::int32_t resolution) {
    const float radius = pictureRadius + gap;
    const float outerHalf = std::asin(outer.x / (2.0f * radius));
    const float innerHalf = std::asin(inner.x / (2.0f * pictureRadius));
    const float band = (outer.y - inner.y) * 0.5f;
    std::vector<Vec3> vertices;
    std::vector<std::int32_t> triangles;
    const auto strip = makeCurvedScreenMesh({outer.x, band}, radius, resolution);
    for (float side : {-1.0f, 1.0f})
        appendTurned(vertices, triangles, *strip, 0.0f, side * (inner.y + band) * 0.5f, radius);
    const float endAngle = outerHalf - innerHalf;
    const auto end = makeCurvedScreenMesh({2.0f * radius * std::sin(endAngle * 0.5f), inner.y}, radius, 2);
    for (float side : {-1.0f, 1.0f})
        appendTurned(vertices, triangles, *end, side * (innerHalf + endAngle * 0.5f), 0.0f, radius);
    auto mesh = std::make_shared<Mesh>();
    mesh->setVertices(std::move(vertices));
    mesh->setTriangles(std::move(triangles));
    mesh->recalculateNormals();
    return mesh;
}

} // namespace

std::shared_ptr<Mesh> makeCurvedScreenMesh(Vec2 size, float radius, std::int32_t resolution) {
    assert(resolution >= 2 && size.x <= 2.0f * radius);
    // The generator spans (n - 1) / n of the angle and height it is given; ask for n / (n - 1) of both.
    const float stretch = static_cast<float>(resolution) / static_cast<float>(resolution - 1);
    const float arc = 2.0f * std::asin(size.x / (2.0f * radius));
    auto mesh =
        CurvedScreenMesh::generateMesh(resolution, radius, size.y * stretch, glm::degrees(arc) * stretch);

    // Columns run from +x toward +z about the axis; turn the arc's middle to +z, put the middle at the
    // origin. Seen from the axis the columns then run from right to left, so u is mirrored.
    const Quat turn = glm::angleAxis(arc * 0.5f - glm::radians(90.0f), kUp);
    const Vec3 shift{0.0f, -size.y * 0.5f, -radius};
    std::vector<Vec3> vertices = mesh->vertices();
    for (Vec3& v : vertices)
        v = turn * v + shift;
    std::vector<Vec2> uv = mesh->uv();
    for (Vec2& t : uv)
        t.x = 1.0f - t.x;
    std::vector<std::int32_t> triangles = mesh->triangles();
    mesh->clear();
    mesh->setVertices(std::move(vertices));
    mesh->setTriangles(std::move(triangles));
    mesh->recalculateNormals();
    mesh->setUv(std::move(uv));
    return mesh;
}

void fitPictureToFilm(Object& picture, Vec2 size) {
    Object& barsObject =
        picture.engine().createObject({.name = std::string(PictureFit::kBarsName), .parent = &picture});
    auto& bars = barsObject.addComponent<MeshRenderer>();
    // Black under any light: lit, it need not be told from the surfaces that shine.
    bars.colour = {0.0f, 0.0f, 0.0f, 1.0f};
    auto& fit = picture.addComponent<PictureFit>();
    fit.area = size;
    fit.surface = [](Vec2 min, Vec2 max) {
        ShapeBuilder b;
        b.grid({min.x, min.y, 0.0f}, {0.0f, max.y - min.y, 0.0f}, {max.x - min.x, 0.0f, 0.0f});
        return b.build();
    };
}

namespace {

// What a curved screen was made of, kept so that it can be bent again for another radius.
struct ScreenCurve {
    Ref<Object> screen;
    Ref<Object> picture;
    Vec2 pictureSize{0.0f};
    Vec2 frameSize{0.0f};
    // The picture stands this far in front of the frame; the frame shares its axis.
    float gap = 0.0f;
    std::int32_t resolution = 32;
    // The flat children (the notice, the subtitles) and how far each was brought forward.
    std::vector<std::pair<Ref<Object>, float>> forward;
};

void bendTo(ScreenCurve& curve, float radius) {
    Object* screen = curve.screen.get();
    Object* player = curve.picture.get();
    if (screen == nullptr || player == nullptr)
        return;
    // Never tighter than the picture allows: a chord is at most the circle's width.
    radius = std::max(radius, curve.frameSize.x * 0.5f + 1e-3f);
    auto* picture = player->getComponent<MeshRenderer>();
    auto* frame = screen->getComponent<MeshRenderer>();
    const Vec2 pictureSize = curve.pictureSize, frameSize = curve.frameSize;
    const std::int32_t resolution = curve.resolution;
    picture->mesh = makeCurvedScreenMesh(pictureSize, radius, resolution);
    if (auto* fit = player->getComponent<PictureFit>()) {
        // The film's shape is measured along the curve, as the picture is spread over it.
        fit->area = {2.0f * radius * std::asin(pictureSize.x / (2.0f * radius)), pictureSize.y};
        fit->surface = [radius, resolution](Vec2 min, Vec2 max) {
            const float arc = max.x - min.x;
            const auto piece = makeCurvedScreenMesh(
                {2.0f * radius * std::sin(arc / (2.0f * radius)), max.y - min.y}, radius, resolution);
            std::vector<Vec3> vertices;
            std::vector<std::int32_t> triangles;
            appendTurned(vertices, triangles, *piece, (min.x + max.x) * 0.5f / radius, (min.y + max.y) * 0.5f,
                         radius);
            std::vector<Vec2> uv = piece->uv();
            auto mesh = std::make_shared<Mesh>();
            mesh->setVertices(std::move(vertices));
            mesh->setTriangles(std::move(triangles));
            mesh->recalculateNormals();
            mesh->setUv(std::move(uv));
            return mesh;
        };
        fit->refit();
    }
    auto frameMesh = makeCurvedScreenMesh(frameSize, radius + curve.gap, resolution);
    if (auto* collider = screen->getComponent<MeshCollider>())
        collider->setMesh(frameMesh);
    else
        screen->addComponent<MeshCollider>(frameMesh);
    // Only the border is drawn: nothing need be drawn twice behind the picture.
    frame->mesh = curvedBorderMesh(frameSize, pictureSize, radius, curve.gap, resolution);

    // The notice is flat. Just before the picture's middle, it would stand behind the curve's nearer
    // sides once the picture shows (at the seat), and only a column of it would be seen; it comes
    // forward by the curve's depth at its own ends instead.
    // So do the subtitles, or the curve's sides would hide the ends of their lines.
    for (auto& [ref, shifted] : curve.forward) {
        Object* child = ref.get();
        const auto* rect = child ? child->getComponent<ui::UiRect>() : nullptr;
        if (rect == nullptr)
            continue;
        Transform& t = child->transform();
        const float half = std::min(rect->size().x * t.localScale().x * 0.5f, radius);
        const float depth = radius - std::sqrt(radius * radius - half * half);
        t.setLocalPosition(t.localPosition() + Vec3(0.0f, 0.0f, shifted - depth));
        shifted = depth;
    }
}

} // namespace

void useCurvedScreen(const TheatreParts& parts, const CurvedScreenDef& def) {
    assert(parts.screen != nullptr && parts.player != nullptr);
    // A flat border would stand off the curve; the curved screen goes without.
    for (Transform* child : parts.screen->transform().children())
        if (child->object().name() == "Masking")
            parts.screen->engine().destroy(child->object());
    auto* picture = parts.player->getComponent<MeshRenderer>();
    auto* frame = parts.screen->getComponent<MeshRenderer>();
    assert(picture != nullptr && picture->mesh && frame != nullptr && frame->mesh);
    auto curve = std::make_shared<ScreenCurve>();
    curve->screen = parts.screen->ref();
    curve->picture = parts.player->ref();
    const Vec3 pictureSize = picture->mesh->bounds().size();
    const Vec3 frameSize = frame->mesh->bounds().size();
    curve->pictureSize = {pictureSize.x, pictureSize.y};
    curve->frameSize = {frameSize.x, frameSize.y};
    curve->gap = -parts.player->transform().localPosition().z;
    curve->resolution = def.resolution;
    for (Transform* child : parts.screen->transform().children()) {
        const std::string& name = child->object().name();
        if ((name == "VideoNotice" || name == "Subtitles") && child->object().getComponent<ui::UiRect>())
            curve->forward.emplace_back(child->object().ref(), 0.0f);
    }
    bendTo(*curve, def.radius);
    // A screen that comes nearer keeps its curve about the eye.
    if (parts.placement != nullptr)
        parts.placement->bend = [curve](float radius) { bendTo(*curve, radius); };
}

} // namespace app::scenes
