#include "scenes/subtitle_display.hpp"

#include "theatre/subtitle_manager.hpp"

#include "engine/engine.hpp"
#include "engine/ui/ui.hpp"
#include "platform/video_player.hpp"

#include <algorithm>

namespace app::scenes {

namespace {

// One canvas unit is a millimetre.
constexpr float kUnitsPerMetre = 1000.0f;
constexpr float kLineSpacing = 1.25f;
const engine::Vec2 kDropdownSize{520.0f, 110.0f};
// A cue longer than this is cut with an ellipsis: lines past it would cover the drop-down and the film
// and take longer to read than the cue is shown.
constexpr std::size_t kCueLines = 3;

} // namespace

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
    return display;
}

} // namespace app::scenes
