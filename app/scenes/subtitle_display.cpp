#include "scenes/subtitle_display.hpp"

#include "theatre/film_view.hpp"
#include "theatre/subtitle_manager.hpp"
#include "theatre/subtitle_style.hpp"

#include "engine/camera.hpp"
#include "engine/engine.hpp"
#include "engine/mesh.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/ui/ui.hpp"
#include "platform/video_player.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace app::scenes {

namespace {

// One canvas unit is a millimetre.
constexpr float kUnitsPerMetre = 1000.0f;
constexpr float kLineSpacing = 1.25f;
const engine::Vec2 kDropdownSize{520.0f, 110.0f};
// A cue longer than this is cut with an ellipsis: lines past it would cover the drop-down and the film
// and take longer to read than the cue is shown.
constexpr std::size_t kCueLines = 3;
// Where ink reaches above a line's baseline (an accent on a capital) and below it (a descender), em.
constexpr float kInkAbove = 0.95f;
constexpr float kInkBelow = 0.25f;
// The backdrop's margin around the ink, em: wider at the sides, where a line's ends need room to read.
constexpr float kBackdropMarginX = 0.4f;
constexpr float kBackdropMarginY = 0.2f;
// How far over the picture's lower edge the text stands when placed inside it, em.
constexpr float kInsideEdgeLift = 0.25f;
// The least capital height that reads on a phone (about eight pixels at six a degree), degrees, and
// the share of the em a capital takes (DejaVu Sans's; a face with taller capitals only reads better).
constexpr float kLeastCapDegrees = 1.25f;
constexpr float kCapShare = 0.72f;
constexpr engine::Colour kShade{0.0f, 0.0f, 0.0f, 0.6f};
constexpr engine::Colour kSolid{0.0f, 0.0f, 0.0f, 1.0f};

// Shows the display's SubtitleStyling every frame, after the manager has put the frame's cue on the
// label (it is added after the manager), so that the backdrop fits the text of this very frame.
class SubtitleLook : public engine::Behaviour {
public:
    engine::Ref<SubtitleStyling> styling;
    engine::Ref<SubtitleManager> manager;
    engine::Ref<engine::ui::TextLabel> label;
    engine::Ref<engine::ui::Image> backdrop;
    engine::Ref<engine::ui::Canvas> canvas;
    /// Canvas units: the usual em and the usual text area (its middle and height on the canvas).
    float usualFont = 0.0f;
    float areaCentre = 0.0f;
    float areaHeight = 0.0f;
    float width = 0.0f;
    float metresPerUnit = 0.001f;
    /// The renderer's, metres.
    float eyeSeparation = 0.064f;
    /// The label's alignment and the display's local placement as made, for cues under the screen.
    engine::ui::VerticalAlignment alignment = engine::ui::VerticalAlignment::Top;
    engine::Vec3 below{0.0f};
    engine::Quat rotation = engine::identityRotation();
    std::optional<SubtitleManager::Placing> placing;
    float pictureBottom = 0.0f;

protected:
    void onStart() override {
        // The scene may have moved the display since it was made (a curved screen brings it forward
        // by the curve's depth): every place it takes moves with it.
        const engine::Vec3 moved = transform().localPosition() - below;
        below += moved;
        if (placing) {
            placing->bottom += moved;
            placing->top += moved;
        }
        if (SubtitleManager* m = manager.get(); m != nullptr && m->placing) {
            m->placing->bottom = placing->bottom;
            m->placing->top = placing->top;
        }
        // The picture is the display's sibling on the screen.
        if (engine::Transform* screen = transform().parent())
            for (engine::Transform* child : screen->children())
                if (auto* view = child->object().getComponent<FilmView>()) {
                    m_film = view;
                    m_picture = &child->object();
                    break;
                }
    }

    void onFrame() override {
        const SubtitleStyling* style = styling.get();
        engine::ui::TextLabel* text = label.get();
        if (style == nullptr || text == nullptr)
            return;
        const SubtitleStyle& s = style->style();
        const FilmView* film = m_film.get();
        const platform::FilmLayout layout = film != nullptr ? film->layout() : platform::FilmLayout{};
        const bool floating = layout.projection != platform::Projection::Flat;
        sizeText(*text, s, !floating && standsOnBottom(s));
        if (floating)
            floatBeforeViewer(*text);
        else
            placeOnScreen(*text, s);
        showBackdrop(*text, s);
        if (engine::ui::Canvas* c = canvas.get())
            c->eyeShift = layout == platform::FilmLayout{} ? 0.0f : eyeShift(s, floating);
    }

private:
    // The small step never goes under a legible capital from where the viewer sits: from the back of
    // a hall it stays near the usual size, from the front it is four fifths of it.
    float fontSize(const SubtitleStyle& s) const {
        const float font = usualFont * subtitleSizeScale(s.size);
        const engine::Camera* camera = engine().viewCamera();
        const engine::ui::TextLabel* text = label.get();
        if (s.size != 0 || camera == nullptr || text == nullptr)
            return font;
        const float distance = glm::length(text->transform().position() - camera->transform().position());
        const float unit = transform().lossyScale().y;
        if (unit <= 0.0f)
            return font;
        const float least = distance * std::tan(glm::radians(kLeastCapDegrees)) / kCapShare / unit;
        return std::clamp(least, font, usualFont);
    }

    // The label over the usual area's width, as many lines high as a cue shows, grown from the edge
    // its lines stand on.
    void sizeText(engine::ui::TextLabel& text, const SubtitleStyle& s, bool fromBottom) const {
        const float font = fontSize(s);
        const float height = float(kCueLines) * font * kLineSpacing;
        text.fontSize = font;
        const float edge = fromBottom ? areaCentre - areaHeight * 0.5f : areaCentre + areaHeight * 0.5f;
        if (engine::ui::UiRect* rect = text.uiRect()) {
            const engine::Vec2 offset{0.0f, fromBottom ? edge + height * 0.5f : edge - height * 0.5f};
            if (rect->offset() != offset)
                rect->setOffset(offset);
            if (rect->size() != engine::Vec2(width, height))
                rect->setSize({width, height});
        }
    }

    bool standsOnBottom(const SubtitleStyle& s) const {
        const SubtitleManager* m = manager.get();
        if (m != nullptr && m->shownAtTop())
            return false;
        return s.place == SubtitlePlace::InsideLowerEdge || alignment == engine::ui::VerticalAlignment::Bottom;
    }

    // The picture's lower edge in the display's parent, from its mesh as it is fitted to the film.
    float lowerEdge() const {
        const engine::Object* picture = m_picture.get();
        const engine::Transform* parent = transform().parent();
        const auto* renderer = picture != nullptr ? picture->getComponent<engine::MeshRenderer>() : nullptr;
        if (renderer == nullptr || !renderer->mesh || renderer->mesh->vertices().empty() || parent == nullptr)
            return pictureBottom;
        const engine::Mat4 toParent = parent->worldToLocal() * picture->transform().localToWorld();
        float low = std::numeric_limits<float>::max();
        for (const engine::Vec3& v : renderer->mesh->vertices())
            low = std::min(low, engine::Vec3(toParent * glm::vec4(v, 1.0f)).y);
        return low;
    }

    void placeOnScreen(engine::ui::TextLabel& text, const SubtitleStyle& s) {
        engine::Transform& t = transform();
        const bool inside = s.place == SubtitlePlace::InsideLowerEdge;
        engine::Vec3 bottom = placing ? placing->bottom : below;
        if (inside) {
            // The area's bottom edge, canvas units under the canvas's middle, stands on the lift.
            const float areaBottom = areaCentre - areaHeight * 0.5f;
            const float lift = kInsideEdgeLift * fontSize(s) * metresPerUnit;
            bottom.y = lowerEdge() + lift - areaBottom * metresPerUnit;
        }
        SubtitleManager* m = manager.get();
        if (m != nullptr && m->placing) {
            m->placing->bottom = bottom;
            m->placing->bottomAlignment = inside ? engine::ui::VerticalAlignment::Bottom : placing->bottomAlignment;
        }
        const bool top = m != nullptr && m->shownAtTop();
        if (!top) {
            t.setLocalPosition(bottom);
            text.verticalAlignment = inside ? engine::ui::VerticalAlignment::Bottom : alignment;
        } else if (m_floated) {
            t.setLocalPosition(m->placing->top);
        }
        if (m_floated) {
            t.setLocalRotation(rotation);
            t.setLocalScale(engine::Vec3(metresPerUnit));
            m_floated = false;
        }
    }

    // Ahead of the rig and a little under the line of sight, facing the eye, at the angular size a
    // seat in a hall sees the screen's subtitles at.
    void floatBeforeViewer(engine::ui::TextLabel& text) {
        const engine::Camera* camera = engine().viewCamera();
        if (camera == nullptr)
            return;
        const engine::Transform& head = camera->transform();
        const engine::Transform& rig = head.parent() != nullptr ? *head.parent() : head;
        const engine::Vec3 eye = head.position();
        const engine::Quat turn = rig.rotation();
        const float drop = glm::radians(kFloatingSubtitleDropDegrees);
        const engine::Vec3 ahead = turn * engine::Vec3(0.0f, -std::sin(drop), std::cos(drop));
        const engine::Vec3 at = eye + ahead * kFloatingSubtitleDistance;
        engine::Transform& t = transform();
        t.setPositionAndRotation(at, glm::quatLookAtLH(ahead, turn * engine::kUp));
        const engine::Transform* parent = t.parent();
        const float parentScale = parent != nullptr ? parent->lossyScale().x : 1.0f;
        const float unit = 0.9f * kFloatingSubtitleDistance / (width / kUnitsPerMetre) / kUnitsPerMetre;
        t.setLocalScale(engine::Vec3(unit / (parentScale != 0.0f ? parentScale : 1.0f)));
        text.verticalAlignment = engine::ui::VerticalAlignment::Top;
        m_floated = true;
    }

    // Lines' ink on the canvas, with a margin; hidden while nothing shows or no backdrop is wanted.
    void showBackdrop(const engine::ui::TextLabel& text, const SubtitleStyle& s) {
        engine::ui::Image* image = backdrop.get();
        if (image == nullptr)
            return;
        std::optional<engine::ui::Rect> ink;
        if (s.backdrop != SubtitleBackdrop::None && text.object().isActiveInTree())
            ink = inkOf(text);
        image->object().setActive(ink.has_value());
        if (!ink)
            return;
        image->colour = s.backdrop == SubtitleBackdrop::Solid ? kSolid : kShade;
        const float font = text.fontSize;
        const engine::Vec2 margin{kBackdropMarginX * font, kBackdropMarginY * font};
        engine::ui::UiRect* rect = image->uiRect();
        if (rect == nullptr)
            return;
        const engine::Vec2 size = ink->size() + margin * 2.0f;
        if (rect->offset() != ink->centre())
            rect->setOffset(ink->centre());
        if (rect->size() != size)
            rect->setSize(size);
    }

    // Where the label's lines put ink, on the canvas (the backdrop's parent).
    std::optional<engine::ui::Rect> inkOf(const engine::ui::TextLabel& text) const {
        const engine::ui::TextBlock& block = text.layout();
        float left = std::numeric_limits<float>::max(), right = -left;
        for (const engine::ui::PlacedLine& line : block.lines)
            if (line.width > 0.0f) {
                left = std::min(left, line.origin.x);
                right = std::max(right, line.origin.x + line.width);
            }
        if (left > right)
            return std::nullopt;
        const float top = block.lines.front().origin.y + kInkAbove * text.fontSize;
        const float bottom = block.lines.back().origin.y - kInkBelow * text.fontSize;
        const engine::Mat4 toCanvas = transform().worldToLocal() * text.transform().localToWorld();
        const engine::Vec2 a = engine::Vec2(toCanvas * glm::vec4(left, bottom, 0.0f, 1.0f));
        const engine::Vec2 b = engine::Vec2(toCanvas * glm::vec4(right, top, 0.0f, 1.0f));
        return engine::ui::Rect{glm::min(a, b), glm::max(a, b)};
    }

    // The offset between the eyes' copies, canvas units, that shows the text `depth` steps of
    // disparity in front of the picture: the disparity the text has of its own (it stands nearer than
    // the picture, or, floating, far nearer than the sphere around the viewer, as good as infinitely
    // far) is taken off, so that step 0 is the picture's depth whatever the seat.
    float eyeShift(const SubtitleStyle& s, bool floating) const {
        const engine::Camera* camera = engine().viewCamera();
        if (camera == nullptr)
            return 0.0f;
        const engine::Vec3 eye = camera->transform().position();
        const engine::Vec3 centre = transform().position();
        const float distance = glm::length(centre - eye);
        if (distance <= 0.0f)
            return 0.0f;
        float pictureVergence = 0.0f;
        if (!floating) {
            const engine::Object* picture = m_picture.get();
            const engine::Transform& plane = picture != nullptr ? picture->transform() : *transform().parent();
            const engine::Vec3 normal = plane.forward();
            const float along = glm::dot(normal, centre - eye);
            const float pictureAlong = glm::dot(normal, plane.position() - eye);
            // The picture's distance on the line from the eye through the text.
            if (along != 0.0f && pictureAlong / along > 0.0f)
                pictureVergence = eyeSeparation / (distance * pictureAlong / along);
        }
        const float disparity = pictureVergence + float(s.depth) * glm::radians(SubtitleStyle::kDepthStepDegrees);
        const float shiftAngle = disparity - eyeSeparation / distance;
        const float unit = transform().lossyScale().x;
        return unit > 0.0f ? shiftAngle * distance / unit : 0.0f;
    }

    engine::Ref<FilmView> m_film;
    engine::Ref<engine::Object> m_picture;
    bool m_floated = false;
};

} // namespace

float subtitleSizeScale(int sizeStep) {
    // Small is four fifths, though never too small to read from the seat (see SubtitleLook); large is
    // a quarter bigger, so that three of its lines still fit between the screen and the message panel.
    constexpr std::array<float, SubtitleStyle::kSizeSteps> kScales{0.8f, 1.0f, 1.25f};
    return kScales[std::size_t(std::clamp(sizeStep, 0, SubtitleStyle::kSizeSteps - 1))];
}

float subtitleFontSize(float width) {
    // A phone shows about six pixels a degree per eye, and a capital needs about eight to read: 1.2
    // degrees, which this gives from the back rows of every theatre here.
    return std::clamp(width * 0.05f, 0.14f, 0.6f);
}

float subtitleAreaHeight(float width) {
    return float(kCueLines) * subtitleFontSize(width) * kLineSpacing;
}

engine::Object& addSubtitleDisplay(engine::Engine& engine, engine::Object& parent, const Settings& settings,
                                   platform::VideoPlayer& player, const SubtitleDisplayDef& def) {
    namespace ui = engine::ui;
    const float width = def.width * kUnitsPerMetre;
    const float fontSize = subtitleFontSize(def.width) * kUnitsPerMetre;
    const float textHeight = subtitleAreaHeight(def.width) * kUnitsPerMetre;
    const float gap = 40.0f;
    const bool filesBelow = def.files.parent == nullptr;
    const engine::Vec2 size{width, filesBelow ? textHeight + gap + kDropdownSize.y : textHeight};

    // The canvas's top edge is the text's, at def.position; the drop-down hangs below the text.
    const float textCentre = size.y * 0.5f - textHeight * 0.5f;
    const engine::Vec3 topToCentre(0.0f, size.y * 0.5f / kUnitsPerMetre, 0.0f);
    ui::Canvas& canvas = ui::makeCanvas(
        engine, {.name = "Subtitles",
                 .parent = &parent,
                 .position = def.position - topToCentre,
                 .rotation = def.rotation,
                 .size = size,
                 .metresPerUnit = 1.0f / kUnitsPerMetre});
    engine::Object& display = canvas.object();

    // Before the label, so that it is drawn behind it; sized to the lines each frame.
    ui::Image& backdrop = ui::makeImage(display, {.name = "SubtitleBackdrop",
                                                  .position = {0.0f, textCentre},
                                                  .size = {width, textHeight},
                                                  .active = false,
                                                  .colour = kShade,
                                                  .hitTestable = false});

    ui::TextLabel& text = ui::makeTextLabel(display, {.name = "SubtitleText",
                                                      .position = {0.0f, textCentre},
                                                      .size = {width, textHeight},
                                                      .text = "",
                                                      .fontSize = fontSize,
                                                      .colour = {1.0f, 1.0f, 1.0f, 1.0f},
                                                      .horizontalAlignment = ui::HorizontalAlignment::Centre,
                                                      .verticalAlignment = def.fromBottom
                                                                               ? ui::VerticalAlignment::Bottom
                                                                               : ui::VerticalAlignment::Top,
                                                      .wrap = true,
                                                      .maxLines = kCueLines});

    ui::TransitionColours colours;
    colours.normal = settings.idleColour;
    colours.highlighted = settings.hoverColour;
    colours.selected = settings.hoverColour;
    const engine::Vec2 filesSize = filesBelow ? kDropdownSize : def.files.size;
    ui::Dropdown& files = ui::makeDropdown(
        filesBelow ? display : *def.files.parent,
        {.name = "SubtitleFiles",
                  .position = filesBelow ? engine::Vec2((width - kDropdownSize.x) * 0.5f,
                                                        -size.y * 0.5f + kDropdownSize.y * 0.5f)
                                         : def.files.position,
                  .size = filesSize,
                  .colour = {0.15f, 0.15f, 0.18f, 0.9f},
                  .fontSize = filesBelow ? 60.0f : def.files.fontSize,
                  .textColour = {0.92f, 0.92f, 0.92f, 1.0f},
                  .colours = colours});

    auto& manager = display.addComponent<SubtitleManager>();
    manager.videoPlayer = &player;
    manager.sub = &text;
    manager.subDropdown = &files;
    manager.maxFileBytes = settings.maxSubtitleFileBytes;
    manager.legacyDecoder = settings.subtitleDecoder;
    if (def.topPosition)
        manager.placing = SubtitleManager::Placing{.bottom = def.position - topToCentre,
                                                   .top = *def.topPosition - topToCentre,
                                                   .bottomAlignment = text.verticalAlignment};

    auto& styling = display.addComponent<SubtitleStyling>();
    manager.styling = &styling;
    auto& look = display.addComponent<SubtitleLook>();
    look.styling = &styling;
    look.manager = &manager;
    look.label = &text;
    look.backdrop = &backdrop;
    look.canvas = &canvas;
    look.usualFont = fontSize;
    look.areaCentre = textCentre;
    look.areaHeight = textHeight;
    look.width = width;
    look.metresPerUnit = 1.0f / kUnitsPerMetre;
    look.eyeSeparation = settings.eyeSeparation;
    look.alignment = text.verticalAlignment;
    look.below = def.position - topToCentre;
    look.rotation = def.rotation;
    look.placing = manager.placing;
    look.pictureBottom = def.pictureBottom;
    return display;
}

} // namespace app::scenes
