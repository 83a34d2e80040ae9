#pragma once

#include "engine/behaviour.hpp"
#include "engine/event.hpp"
#include "engine/math.hpp"
#include "engine/ref.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Object;
}

namespace app {

/// A favourite marker for one video path: its button adds `filepath` to the favourites or removes it,
/// and its image is tinted `favColour` while the path is a favourite. The favourites live in the
/// evening's favourites, reloaded from the store key "userFav" whenever a marker is created and written
/// back on every change. Its object carries a button and an image. Main thread only.
class VideoSelect : public engine::Behaviour {
public:
    /// Store key of the favourites.
    static constexpr const char* kStoreKey = "userFav";
    /// The favourites never hold more paths than this.
    static constexpr std::size_t kCapacity = 12;

    /// Object whose text label shows `filename`.
    engine::Ref<engine::Object> videoName;
    /// Object whose text label shows `filepath`.
    engine::Ref<engine::Object> videopath;
    /// The file name shown.
    std::string filename;
    /// The video path the marker stands for; none destroys the marker when it starts.
    std::optional<std::string> filepath;
    /// Image colour while `filepath` is a favourite, and otherwise.
    engine::Colour favColour{1.0f, 0.8f, 0.2f, 1.0f};
    engine::Colour normalColour{1.0f};

protected:
    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

private:
    void toggleFavList(const std::string& path);

    engine::ListenerId m_listener = 0;
};

} // namespace app
