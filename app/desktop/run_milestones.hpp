#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Engine;
struct Texture;
} // namespace engine

namespace app::desktop {

/// The moments of a run that its speed goals are measured by, as lines for the log, each stamped
/// "t=S": seconds on a monotonic clock that the caller starts with the program, to the millisecond.
///   - "scene NAME shown t=S": the first frame of a scene is on screen;
///   - "seat chosen t=S": the theatre's viewer sits (a seat's dwell completed, or a room that seats
///     its viewer at once);
///   - "first video frame t=S after_seat_ms=M": after the seat, the screen shows a new picture of a
///     playing video for the first time; in a scene without a seat the first after the scene starts,
///     without after_seat_ms.
/// Each is told once per scene (the seat and the film again after a seat is chosen anew). It only
/// reads the engine. Main thread only.
class RunMilestones {
public:
    /// After a frame is on screen, `seconds` after the start; returns the lines due, in order.
    std::vector<std::string> afterFrame(const engine::Engine& engine, double seconds);

private:
    struct Seen {
        std::weak_ptr<const engine::Texture> texture;
        std::uint64_t revision;
    };
    void rememberPictures(const engine::Engine& engine);
    bool newPicture(const engine::Engine& engine) const;

    std::optional<std::string> m_scene;
    std::optional<double> m_seatAt;
    bool m_filmShown = false;
    std::vector<Seen> m_pictures;
};

} // namespace app::desktop
