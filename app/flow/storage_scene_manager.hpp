#pragma once

#include "common/picked_videos_def.hpp"
#include "engine/behaviour.hpp"
#include "engine/ref.hpp"
#include "engine/sequence.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Animation;
}
namespace engine::ui {
class TextLabel;
}
namespace platform {
class Device;
class FilePicker;
class MediaGallery;
} // namespace platform

namespace app {

class AdManager;
class SelectedMovieList;

/// The storage access screen's behaviour: it writes the picks that every later screen reads into the
/// evening (videoPaths, subPaths).
class StorageSceneManager : public engine::Behaviour {
public:
    /// The screen's animation component; its default clip is "SelectSubs", which moves the layout from
    /// the video step to the subtitle step (backwards: back again).
    engine::Ref<engine::Animation> anim;
    /// The screen's interstitial behaviour; a successful video pick runs its show sequence.
    engine::Ref<AdManager> adManager;
    /// The list that shows the picked videos on the subtitle step, laid out by pickedLayout; refilled
    /// on every video pick that stores paths.
    engine::Ref<SelectedMovieList> pickedList;
    scenes::PickedVideosDef pickedLayout{};
    /// The hints of the video and the subtitle steps. When a pick comes back with nothing because its
    /// picker could not open (the service's lastError()), the step's hint shows that message instead,
    /// until a later pick of the step gets through. Left unset, they are looked up at start: the
    /// "Hint" labels under "VideoPanel" and "SubtitlePanel".
    engine::Ref<engine::ui::TextLabel> videoHint;
    engine::Ref<engine::ui::TextLabel> subtitleHint;
    /// Platform services, set by the scene; they outlive every scene.
    platform::MediaGallery* gallery = nullptr;
    platform::FilePicker* filePicker = nullptr;
    platform::Device* device = nullptr;

    /// Opens the gallery picker for videos after half a second.
    void selectVideos();
    /// Opens the file picker for subtitle files after half a second.
    void selectSubtitles();
    /// Plays the step animation backwards, to the video step.
    void back();
    /// Goes on to "MovieSelection" without subtitles; the evening's subPaths keeps its value.
    void skip();

protected:
    void onStart() override;
    void onFrame() override;

private:
    engine::Sequence pickVideos();
    engine::Sequence pickSubs();
    void onVideosPicked(std::optional<std::vector<std::string>> paths);
    void onSubsPicked(std::optional<std::vector<std::string>> paths);
    void holdPortrait();
    void showPickerMessage(engine::Ref<engine::ui::TextLabel>& hint, const std::string& usual, bool failed,
                           std::string_view message);

    std::string m_videoHintText;
    std::string m_subtitleHintText;
};

} // namespace app
