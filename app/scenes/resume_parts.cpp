#include "scenes/resume_parts.hpp"

#include "engine/engine.hpp"
#include "engine/ui/ui.hpp"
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

// A little above straight ahead, where the screen is from every seat of every theatre, 1.2 m from the
// eye: in canvas units of the bar's size (0.85 mm), the bar's text reads at 1.2 degrees or more there.
// Its top stays under the message panel and its foot over the bar.
constexpr Vec3 kPanelPlace{0.0f, 0.06f, 1.2f};
constexpr Vec2 kPanelSize{720.0f, 300.0f};
constexpr float kMetresPerUnit = 0.00085f;
constexpr Vec2 kButtonSize{620.0f, 96.0f};
constexpr float kButtonGap = 28.0f;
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

    const float rowStep = (kButtonSize.y + kButtonGap) * 0.5f;
    ui::Button& resume = makeHoverButton(panel, {.name = "ResumeButton",
                                                 .text = "Resume",
                                                 .icon = "play",
                                                 .position = {0.0f, rowStep},
                                                 .size = kButtonSize,
                                                 .hoverColour = parts.hoverColour});
    ui::Button& startOver = makeHoverButton(panel, {.name = "StartOverButton",
                                                    .text = "Start over",
                                                    .icon = "page-previous",
                                                    .position = {0.0f, -rowStep},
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
    onClick(resume, offer, &ResumeOffer::resume);
    onClick(startOver, offer, &ResumeOffer::startOver);
    if (parts.control != nullptr) {
        parts.control->resumeMemory = &memory;
        parts.control->resumeOffer = &offer;
    }
}

} // namespace app::scenes
