#include "scenes/resume_parts.hpp"

#include "engine/engine.hpp"
#include "engine/ui/ui.hpp"
#include "gaze/gaze_pointer.hpp"
#include "platform/video_player.hpp"
#include "scenes/bar_controls.hpp"
#include "scenes/icons.hpp"
#include "scenes/theatre_parts.hpp"
#include "theatre/environment_control.hpp"
#include "theatre/resume_memory.hpp"
#include "theatre/resume_offer.hpp"

#include <cmath>
#include <string>
#include <string_view>

namespace app::scenes {

namespace {

using namespace engine;

// Straight ahead, where the screen is from every seat of every theatre, 1.2 m from the eye: in canvas
// units of the bar's size (0.85 mm), the bar's text reads at 1.2 degrees or more there. The answers sit
// side by side, a little above the line of sight, which passes between and under them: a viewer who
// sits down looking ahead rests on neither. The panel keeps under the message panel and over the bar.
constexpr Vec3 kPanelPlace{0.0f, 0.06f, 1.2f};
constexpr Vec2 kPanelSize{1190.0f, 180.0f};
constexpr float kMetresPerUnit = 0.00085f;
constexpr Vec2 kButtonSize{540.0f, 96.0f};
constexpr float kButtonGap = 50.0f;
const Colour kPanelColour{0.06f, 0.065f, 0.08f, 0.9f};

Quat facingEye(Vec3 localPosition) {
    return glm::angleAxis(std::atan2(localPosition.x, localPosition.z), kUp) *
           glm::angleAxis(std::atan2(-localPosition.y, glm::length(Vec2(localPosition.x, localPosition.z))),
                          kRight);
}

void onClick(ui::Button& button, ResumeOffer& offer, void (ResumeOffer::*answer)()) {
    button.onClick.addListener([ref = Ref<ResumeOffer>(offer), answer] {
        if (ResumeOffer* o = ref.get())
            (o->*answer)();
    });
}

ui::TextLabel* labelOf(ui::Button& button) {
    for (Transform* child : button.transform().children())
        if (auto* label = child->object().getComponent<ui::TextLabel>())
            return label;
    return nullptr;
}

} // namespace

void addResumeOffer(Engine& engine, const TheatreParts& parts, ui::RawImage& reticle) {
    ui::Canvas& canvas = ui::makeCanvas(engine, {.name = "ResumePanel",
                                                 .parent = parts.rig,
                                                 .position = kPanelPlace,
                                                 .rotation = facingEye(kPanelPlace),
                                                 .size = kPanelSize,
                                                 .metresPerUnit = kMetresPerUnit});
    Object& panel = canvas.object();
    auto& ground = panel.addComponent<ui::Image>();
    ground.colour = kPanelColour;
    ground.sprite.texture = paintPanel("panel", {.size = kPanelSize, .cornerRadius = 36.0f, .shade = 0.75f});

    // The panel's ground is no target: a gaze that slides off an answer lets go of it.
    ground.hitTestable = false;

    const float side = (kButtonSize.x + kButtonGap) * 0.5f;
    ui::Button& resume = makeHoverButton(panel, {.name = "ResumeButton",
                                                 .text = "Resume",
                                                 .icon = "play",
                                                 .position = {-side, 0.0f},
                                                 .size = kButtonSize,
                                                 .hoverColour = parts.hoverColour});
    ui::Button& startOver = makeHoverButton(panel, {.name = "StartOverButton",
                                                    .text = "Start over",
                                                    .icon = "start-over",
                                                    .position = {side, 0.0f},
                                                    .size = kButtonSize,
                                                    .hoverColour = parts.hoverColour});
    ui::TextLabel* resumeText = labelOf(resume);
    if (resumeText != nullptr) {
        resumeText->object().setName("ResumeText");
        // Written with the position when the offer shows.
        resumeText->text.clear();
    }
    panel.setActive(false);

    auto* player = parts.player ? parts.player->getComponent<platform::VideoPlayer>() : nullptr;
    Object& holder = engine.createObject("Resume");
    auto& memory = holder.addComponent<ResumeMemory>();
    memory.videoPlayer = player;
    auto& offer = holder.addComponent<ResumeOffer>();
    offer.videoPlayer = player;
    offer.control = parts.control;
    offer.panel = &panel;
    offer.panelGround = &ground;
    offer.resumeText = resumeText;
    offer.reticle = &reticle;
    offer.resumeButton = &resume;
    offer.startOverButton = &startOver;
    offer.gaze = parts.gaze;
    onClick(resume, offer, &ResumeOffer::resume);
    onClick(startOver, offer, &ResumeOffer::startOver);
    if (parts.control != nullptr) {
        parts.control->resumeMemory = &memory;
        parts.control->resumeOffer = &offer;
    }
}

} // namespace app::scenes
