/*
 * Turns the engine's state after each frame into log lines by comparing it with what the call
 * before left behind. A scene change or a newly taken seat clears the film flag and takes a
 * snapshot of the players' textures and revisions; later frames are held against that snapshot
 * until a playing video shows something else. Within a call the scene comes first, then the seat,
 * then the picture, so that each step works on the state the one before has reset.
 */
#include "desktop/run_milestones.hpp"

#include "engine/engine.hpp"
#include "engine/texture.hpp"
#include "platform/video_player.hpp"
#include "theatre/environment_control.hpp"

#include <algorithm>
#include <fmt/format.h>

namespace app::desktop {

namespace {

// The player's texture once it holds a frame: the players start on a 1x1 blank.
std::shared_ptr<const engine::Texture> picture(const platform::VideoPlayer& player) {
    std::shared_ptr<const engine::Texture> texture = player.outputTexture();
    if (!texture || texture->width <= 1 || texture->height <= 1)
        return nullptr;
    return texture;
}

bool seated(const engine::Engine& engine) {
    for (const EnvironmentControl* control : engine.findAll<EnvironmentControl>())
        if (control->seatSelected)
            return true;
    return false;
}

} // namespace

void RunMilestones::rememberPictures(const engine::Engine& engine) {
    m_pictures.clear();
    for (const platform::VideoPlayer* player : engine.findAll<platform::VideoPlayer>())
        if (const auto texture = player->outputTexture())
            m_pictures.push_back({texture, texture->revision});
}

bool RunMilestones::newPicture(const engine::Engine& engine) const {
    for (const platform::VideoPlayer* player : engine.findAll<platform::VideoPlayer>()) {
        const auto texture = picture(*player);
        if (!texture || !player->isPlaying())
            continue;
        // Holding the textures weakly keeps none alive. A dead one locks to null, which cannot
        // equal the texture tested here.
        const auto before = std::find_if(m_pictures.begin(), m_pictures.end(),
                                         [&](const Seen& seen) { return seen.texture.lock() == texture; });
        // Either a texture the snapshot lacks or a known one redrawn: remembered at revision 7, it
        // counts once it reads 8.
        if (before == m_pictures.end() || before->revision != texture->revision)
            return true;
    }
    return false;
}

std::vector<std::string> RunMilestones::afterFrame(const engine::Engine& engine, double seconds) {
    std::vector<std::string> lines;
    if (m_scene != engine.activeSceneName()) {
        m_scene = engine.activeSceneName();
        m_seatAt.reset();
        m_filmShown = false;
        rememberPictures(engine);
        lines.push_back(fmt::format("scene {} shown t={:.3f}", *m_scene, seconds));
    }
    const bool sitting = seated(engine);
    if (sitting && !m_seatAt) {
        m_seatAt = seconds;
        m_filmShown = false;
        rememberPictures(engine);
        lines.push_back(fmt::format("seat chosen t={:.3f}", seconds));
    } else if (!sitting && m_seatAt) {
        m_seatAt.reset();
    }
    if (!m_filmShown && newPicture(engine)) {
        m_filmShown = true;
        // A seat chosen at 12.5 and a picture at 13.25 give after_seat_ms=750.
        lines.push_back(m_seatAt ? fmt::format("first video frame t={:.3f} after_seat_ms={:.0f}", seconds,
                                               (seconds - *m_seatAt) * 1000.0)
                                 : fmt::format("first video frame t={:.3f}", seconds));
    }
    return lines;
}

} // namespace app::desktop
