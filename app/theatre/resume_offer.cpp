#include "theatre/resume_offer.hpp"

#include "controls/toggle_switch.hpp"
#include "engine/camera.hpp"
#include "engine/engine.hpp"
#include "engine/object.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/text_label.hpp"
#include "engine/ui/ui_rect.hpp"
#include "gaze/gaze_pointer.hpp"
#include "platform/video_player.hpp"
#include "theatre/environment_control.hpp"
#include "theatre/resume_memory.hpp"
#include "theatre/video_manager.hpp"

#include <cmath>

namespace app {

namespace {

bool shown(const engine::Ref<engine::Object>& object) {
    const engine::Object* o = object.get();
    return o != nullptr && o->isActiveInTree();
}

bool toggled(const engine::Ref<ToggleSwitch>& toggle) {
    const ToggleSwitch* t = toggle.get();
    return t != nullptr && t->toggled;
}

} // namespace

std::string ResumeOffer::resumeLabel(double seconds, double lengthSeconds) {
    return "Resume at " + VideoManager::elapsedText(seconds, lengthSeconds);
}

bool ResumeOffer::holdsPicture() {
    follow();
    return m_phase != Phase::None;
}

void ResumeOffer::follow() {
    platform::VideoPlayer* player = videoPlayer.get();
    if (player == nullptr) {
        m_phase = Phase::None;
        return;
    }
    if (player->source() != m_source) {
        m_source = player->source();
        m_phase = Phase::None;
        if (const auto ms = rememberedPosition(engine().store(), filmIdentity(m_source))) {
            m_phase = Phase::Offered;
            m_positionMs = *ms;
            // Opened now, so that the position's frame is at hand when the viewer chooses.
            player->prepare();
        }
    }
    // A film that cannot play says so on the screen; there is nothing to hold back.
    if (m_phase != Phase::None && !player->error().empty())
        m_phase = Phase::None;
}

void ResumeOffer::resume() {
    follow();
    if (m_phase != Phase::Offered)
        return;
    m_phase = Phase::Seeking;
    m_target = -1;
    m_waited = 0.0f;
    finishSeek();
}

void ResumeOffer::startOver() {
    follow();
    if (m_phase != Phase::Offered)
        return;
    m_phase = Phase::None;
    if (platform::VideoPlayer* player = videoPlayer.get(); player != nullptr && player->frame() != 0)
        player->setFrame(0);
}

// The seek goes out once the film is open (its frame rate known), and the picture comes with the first
// picture after it: until then the texture still holds the frame the film was opened at.
void ResumeOffer::finishSeek() {
    platform::VideoPlayer* player = videoPlayer.get();
    if (player == nullptr || !player->error().empty()) {
        m_phase = Phase::None;
        return;
    }
    const std::shared_ptr<engine::Texture> texture = player->outputTexture();
    if (m_target < 0) {
        if (!player->isPrepared() || !(player->frameRate() > 0.0))
            return;
        m_target =
            static_cast<std::int64_t>(std::llround(double(m_positionMs) / 1000.0 * player->frameRate()));
        if (player->frame() == m_target) {
            m_phase = Phase::None;
            return;
        }
        m_revision = texture ? texture->revision : 0;
        player->setFrame(m_target);
        m_waited = 0.0f;
    }
    if (!texture || texture->revision != m_revision || m_waited >= kSeekWait)
        m_phase = Phase::None;
}

bool ResumeOffer::underGaze(const engine::ui::Graphic* graphic) const {
    const engine::Camera* camera = engine().viewCamera();
    if (graphic == nullptr || camera == nullptr || graphic->uiRect() == nullptr)
        return false;
    const engine::Transform& view = camera->transform();
    const engine::Transform& at = graphic->transform();
    const engine::Vec3 from = at.inverseTransformPoint(view.position());
    const engine::Vec3 ahead = at.inverseTransformPoint(view.position() + view.forward()) - from;
    if (std::abs(ahead.z) < 1e-6f)
        return false;
    const float distance = -from.z / ahead.z;
    if (distance <= 0.0f)
        return false;
    const engine::Vec3 hit = from + ahead * distance;
    return graphic->uiRect()->rect().contains(engine::Vec2(hit));
}

// A viewer who sits down looking where an answer comes up has not chosen it: that button waits for
// the gaze to leave it and come back, as one just clicked does.
void ResumeOffer::spareTheAnswerUnderGaze() {
    GazePointer* pointer = gaze.get();
    if (pointer == nullptr)
        return;
    for (const engine::Ref<engine::ui::Button>& answer : {resumeButton, startOverButton})
        if (engine::ui::Button* button = answer.get();
            button != nullptr && underGaze(button->object().getComponent<engine::ui::RawImage>()))
            pointer->select(nullptr, button);
}

void ResumeOffer::onFrame() {
    follow();
    if (m_phase == Phase::Seeking) {
        m_waited += engine().deltaTime();
        finishSeek();
    }
    const EnvironmentControl* theatre = control.get();
    const bool sidePanel = theatre != nullptr &&
                           (shown(theatre->videoGallery) || shown(theatre->theatreObj) ||
                            toggled(theatre->videoGalleryToggle) || toggled(theatre->theatreGalleryToggle));
    const bool ask = m_phase == Phase::Offered && theatre != nullptr && theatre->seatSelected &&
                     !theatre->leaving() && !sidePanel;
    engine::Object* p = panel.get();
    if (p != nullptr && p->isActive() != ask)
        p->setActive(ask);
    if (!ask) {
        m_shownFor = 0.0f;
        return;
    }
    // The head may still be turning into place (tracking starts a few frames after the theatre).
    if (m_shownFor < kSettleTime)
        spareTheAnswerUnderGaze();
    m_shownFor += engine().deltaTime();
    if (engine::ui::TextLabel* label = resumeText.get()) {
        const platform::VideoPlayer* player = videoPlayer.get();
        if (m_fontSize <= 0.0f)
            m_fontSize = label->fontSize;
        setFittedText(*label, resumeLabel(double(m_positionMs) / 1000.0, player ? player->length() : 0.0),
                      m_fontSize);
    }
    // The bar's manager hides the reticle over the screen, which is empty while the viewer is asked.
    if (engine::ui::RawImage* ring = reticle.get(); ring != nullptr && underGaze(panelGround.get()))
        ring->colour = engine::Colour(1.0f);
}

} // namespace app
