/*
 * Runs the storage screen's two steps, picking videos and then subtitles, and passes the choices
 * on through the engine's Evening. Each select method starts a sequence that pauses, opens a
 * picker and ends; the answer arrives later in onVideosPicked or onSubsPicked. Picked videos move
 * the screen's animation forward to the subtitle step, and back() plays it in reverse. Picked
 * subtitles, or skip(), load the movie selection scene.
 */
#include "flow/storage_scene_manager.hpp"

#include "common/evening.hpp"
#include "common/scene_names.hpp"
#include "engagement/ad_manager.hpp"
#include "engine/animation.hpp"
#include "engine/audio.hpp"
#include "engine/engine.hpp"
#include "engine/ui/text_label.hpp"
#include "library/selected_movie_list.hpp"
#include "platform/device.hpp"
#include "platform/pickers.hpp"

#include <utility>

namespace app {

namespace {

constexpr float kPickerDelay = 0.5f;
constexpr std::string_view kStepClip = "SelectSubs";
constexpr std::string_view kGalleryTitle = "Select any 2 videos";
constexpr std::string_view kVideoMimeType = "video/*";
constexpr std::string_view kSubtitleExtension = "srt";

// Looks at the panel's direct children only. A child with the right name but no label is passed
// over and the search goes on; null means no panel or no such label.
engine::ui::TextLabel* childLabel(engine::Engine& engine, std::string_view parent, std::string_view name) {
    const engine::Object* panel = engine.find(parent);
    if (panel == nullptr)
        return nullptr;
    for (const engine::Transform* child : panel->transform().children())
        if (child->object().name() == name)
            if (auto* label = child->object().getComponent<engine::ui::TextLabel>())
                return label;
    return nullptr;
}

} // namespace

void StorageSceneManager::onStart() {
    // A hint the scene has already set is kept; the search by name only fills in an empty one.
    if (!videoHint)
        if (engine::ui::TextLabel* label = childLabel(engine(), "VideoPanel", "Hint"))
            videoHint = label;
    if (!subtitleHint)
        if (engine::ui::TextLabel* label = childLabel(engine(), "SubtitlePanel", "Hint"))
            subtitleHint = label;
    // The usual text is remembered now, because showPickerMessage later writes over the label and
    // has to be able to put it back.
    if (videoHint)
        m_videoHintText = videoHint->text;
    if (subtitleHint)
        m_subtitleHintText = subtitleHint->text;
    holdPortrait();
}

// Also clears an old message: after a failure, the next answer that is a choice or a plain cancel
// writes the usual text again.
void StorageSceneManager::showPickerMessage(engine::Ref<engine::ui::TextLabel>& hint,
                                            const std::string& usual, bool failed, std::string_view message) {
    engine::ui::TextLabel* label = hint.get();
    if (label == nullptr)
        return;
    // Only a picker that never opened has a message; a cancelled dialog just leaves the step as it was.
    label->text = failed && !message.empty() ? std::string(message) : usual;
}

// Asked every frame, since the platform may turn the display behind the screen's back.
void StorageSceneManager::onFrame() {
    holdPortrait();
}

void StorageSceneManager::holdPortrait() {
    if (device != nullptr)
        device->setOrientation(platform::Orientation::Portrait);
}

void StorageSceneManager::selectVideos() {
    startSequence(pickVideos());
}

void StorageSceneManager::selectSubtitles() {
    startSequence(pickSubs());
}

void StorageSceneManager::back() {
    if (!anim)
        return;
    if (engine::AnimationState* step = anim->state(kStepClip)) {
        // To run backwards the clip must begin at its end: a clip of 1 s starts at time 1 and runs
        // down to 0. Left at time 0, it would have nothing to play. The speed stays at -1 until
        // onVideosPicked sets it back.
        step->speed = -1.0f;
        step->time = step->length();
        anim->play(kStepClip);
    }
}

void StorageSceneManager::skip() {
    engine().load(scenes::kMovieSelection);
}

engine::Sequence StorageSceneManager::pickVideos() {
    co_await engine::seconds(kPickerDelay);
    if (auto* sound = engine().findFirst<engine::AudioSource>())
        sound->play();
    if (gallery == nullptr)
        co_return;
    // The picker answers on a later frame, possibly after this screen has gone.
    const engine::Ref<StorageSceneManager> self(this);
    const platform::PermissionState permission = gallery->pickVideos(
        [self](platform::PickedPaths paths) {
            if (self)
                self->onVideosPicked(std::move(paths));
        },
        kGalleryTitle, kVideoMimeType);
    // Logs the permission the call itself returned; whether anything was picked is only known in
    // the callback.
    engine().log().info("Permission result: " + std::string(platform::permissionName(permission)));
}

engine::Sequence StorageSceneManager::pickSubs() {
    co_await engine::seconds(kPickerDelay);
    if (filePicker == nullptr)
        co_return;
    const std::vector<std::string> allowedTypes{filePicker->fileTypeForExtension(kSubtitleExtension)};
    // The callback holds a Ref instead of `this`, so an answer that comes after the screen is gone
    // is dropped.
    const engine::Ref<StorageSceneManager> self(this);
    const platform::PermissionState permission = filePicker->pickFiles(
        [self](platform::PickedPaths paths) {
            if (self)
                self->onSubsPicked(std::move(paths));
        },
        allowedTypes);
    engine().log().info("Permission result: " + std::string(platform::permissionName(permission)));
}

void StorageSceneManager::onVideosPicked(std::optional<std::vector<std::string>> paths) {
    engine::Log& log = engine().log();
    log.info(paths ? "Videos picked" : "No videos picked");
    showPickerMessage(videoHint, m_videoHintText, !paths, gallery != nullptr ? gallery->lastError() : "");
    if (!paths)
        return;
    log.info("Picked video paths:");
    for (const std::string& path : *paths)
        log.info(path);
    Evening& picks = evening(engine());
    // Moves the list away, so the logging that reads `paths` has to come before this line.
    picks.videoPaths = std::move(paths);
    if (SelectedMovieList* list = pickedList.get())
        listPickedVideos(*list, pickedLayout);
    // videoPath is a single optional value apart from the list stored above; when it is unset, an
    // empty line is logged.
    log.info(picks.videoPath.value_or(""));

    if (anim) {
        // Undoes the reverse speed that back() may have left, or the step would play backwards
        // again.
        if (engine::AnimationState* step = anim->state(kStepClip))
            step->speed = 1.0f;
        anim->play();
    }
    // Runs as a sequence of this behaviour, not of the ad manager, which is why showInterstitialAd
    // checks after its delay that the manager still exists.
    if (adManager)
        startSequence(adManager->showInterstitialAd());
}

void StorageSceneManager::onSubsPicked(std::optional<std::vector<std::string>> paths) {
    showPickerMessage(subtitleHint, m_subtitleHintText, !paths,
                      filePicker != nullptr ? filePicker->lastError() : "");
    if (!paths) {
        engine().log().info("Operation cancelled");
        return;
    }
    // Stored before the next scene is asked for. This is the same scene skip() loads, but there
    // without touching the subtitle choice.
    evening(engine()).subPaths = std::move(paths);
    engine().load(scenes::kMovieSelection);
}

} // namespace app
