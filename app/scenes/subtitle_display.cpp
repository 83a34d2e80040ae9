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
    // An eye of a phone viewer sees about eight pixels a degree; letters need ten or more to read,
    // which a twentieth of the screen's width gives from the back rows of every theatre here.
    return std::clamp(width * 0.055f, 0.14f, 0.6f);
}

engine::Object& addSubtitleDisplay(engine::Engine& engine, engine::Object& parent, const Settings& settings,
                                   platform::VideoPlayer& player, const SubtitleDisplayDef& def) {
    namespace ui = engine::ui;
    const float width = def.width * kUnitsPerMetre;
    const float fontSize = subtitleFontSize(def.width) * kUnitsPerMetre;
    const float textHeight = 2.0f * fontSize * kLineSpacing;
    const float gap = 40.0f;
    const engine::Vec2 size{width, textHeight + gap + kDropdownSize.y};

    // The canvas's top edge is the text's, at def.position; the drop-down hangs below the text.
    const float textCentre = size.y * 0.5f - textHeight * 0.5f;
    ui::Canvas& canvas = ui::makeCanvas(
        engine, {.name = "Subtitles",
                 .parent = &parent,
                 .position = def.position - engine::Vec3(0.0f, size.y * 0.5f / kUnitsPerMetre, 0.0f),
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
                                                      .verticalAlignment = ui::VerticalAlignment::Top,
                                                      .wrap = true,
                                                      .maxLines = kCueLines});

    ui::TransitionColours colours;
    colours.normal = settings.idleColour;
    colours.highlighted = settings.hoverColour;
    colours.selected = settings.hoverColour;
    ui::Dropdown& files = ui::makeDropdown(
        display, {.name = "SubtitleFiles",
                  .position = {(width - kDropdownSize.x) * 0.5f, -size.y * 0.5f + kDropdownSize.y * 0.5f},
                  .size = kDropdownSize,
                  .colour = {0.15f, 0.15f, 0.18f, 0.9f},
                  .fontSize = 60.0f,
                  .textColour = {0.92f, 0.92f, 0.92f, 1.0f},
                  .colours = colours});

    auto& manager = display.addComponent<SubtitleManager>();
    manager.videoPlayer = &player;
    manager.sub = &text;
    manager.subDropdown = &files;
    manager.maxFileBytes = settings.maxSubtitleFileBytes;
    return display;
}

} // namespace app::scenes
