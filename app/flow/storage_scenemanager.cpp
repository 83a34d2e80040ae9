/*
 * Runs the two picking steps of the storage screen. Each request starts a sequence that waits,
 * opens a platform picker and ends; the answer comes back later through a callback, which puts the
 * paths in the class's statics. Picked videos then move the layout on to the subtitle step, while
 * picked subtitles load the next scene. An answer without paths changes nothing, so earlier picks
 * stay in place.
 */
#include "flow/storage_scenemanager.hpp"

#include "engagement/ad_manager.hpp"
#include "engine/animation.hpp"
#include "engine/audio.hpp"
#include "engine/engine.hpp"
#include "library/selected_movie_list.hpp"
#include "platform/device.hpp"
#include "platform/pickers.hpp"
#include "scenes/scene_names.hpp"

#include <utility>

namespace app {

namespace {

constexpr float kPickerDelay = 0.5f;
constexpr std::string_view kStepClip = "SleectSubs";
constexpr std::string_view kGalleryTitle = "Select any 2 videos";
constexpr std::string_view kVideoMimeType = "video/*";
constexpr std::string_view kSubtitleExtension = "srt";

} // namespace

void StorageScenemanager::onStart() {
    holdPortrait();
}

// Asked every frame, since the platform may turn the display behind the screen's back.
void StorageScenemanager::onFrame() {
    holdPortrait();
}

void StorageScenemanager::holdPortrait() {
    if (device != nullptr)
        device->setOrientation(platform::Orientation::Portrait);
}

void StorageScenemanager::SelectVideos() {
    startSequence(pickVideos());
}

void StorageScenemanager::SelectSubs() {
    startSequence(pickSubs());
}

void StorageScenemanager::back() {
    if (!anim)
        return;
    // Playing backwards has to begin at the end of the clip, since at speed -1 nothing would be
    // left to run from time 0.
    if (engine::AnimationState* step = anim->state(kStepClip)) {
        step->speed = -1.0f;
        step->time = step->length();
        anim->play(kStepClip);
    }
}

void StorageScenemanager::Skip() {
    engine().load(scenes::kMovieSelection);
}

engine::Sequence StorageScenemanager::pickVideos() {
    co_await engine::seconds(kPickerDelay);
    if (auto* sound = engine().findObjectOfType<engine::AudioSource>())
        sound->play();
    if (gallery == nullptr)
        co_return;
    // The picker answers on a later frame, possibly after this screen has gone.
    const engine::Ref<StorageScenemanager> self(this);
    const platform::PermissionState permission = gallery->pickVideos(
        [self](platform::PickedPaths paths) {
            // If the screen has gone by now the answer is dropped, and videoPaths keeps its
            // previous value.
            if (self)
                self->onVideosPicked(std::move(paths));
        },
        kGalleryTitle, kVideoMimeType);
    engine().log().info("Permission result: " + std::string(platform::permissionName(permission)));
}

engine::Sequence StorageScenemanager::pickSubs() {
    co_await engine::seconds(kPickerDelay);
    if (filePicker == nullptr)
        co_return;
    // The picker filters by the platform's file types, not by extensions, so the extension is
    // translated first, into a list of one.
    const std::vector<std::string> allowedTypes{filePicker->fileTypeForExtension(kSubtitleExtension)};
    const engine::Ref<StorageScenemanager> self(this);
    const platform::PermissionState permission = filePicker->pickFiles(
        [self](platform::PickedPaths paths) {
            if (self)
                self->onSubsPicked(std::move(paths));
        },
        allowedTypes);
    engine().log().info("Permission result: " + std::string(platform::permissionName(permission)));
}

void StorageScenemanager::onVideosPicked(std::optional<std::vector<std::string>> paths) {
    engine::Log& log = engine().log();
    // The array's kind, not its contents: the paths follow one per line.
    log.info(paths ? "Media path: string[]" : "Media path: ");
    // Only a missing list stops here; an empty one counts as a pick, is stored and moves the
    // layout on.
    if (!paths)
        return;
    log.info("Bro these are path");
    for (const std::string& path : *paths)
        log.info(path);
    // The logging above has to come before this move, which takes the strings out of `paths`. The
    // list is refilled after it, as that call is not handed the paths.
    videoPaths = std::move(paths);
    if (SelectedMovieList* list = pickedList.get())
        scenes::listPickedVideos(*list, pickedLayout);
    log.info(videoPath.value_or(""));

    if (anim) {
        // back() leaves this state's speed at -1, so it is set forward again before playing.
        if (engine::AnimationState* step = anim->state(kStepClip))
            step->speed = 1.0f;
        anim->play();
    }
    if (adManager)
        startSequence(adManager->showInterstetialAd());
}

void StorageScenemanager::onSubsPicked(std::optional<std::vector<std::string>> paths) {
    // A cancelled pick stays on this screen, whereas an empty list goes on to the next scene.
    if (!paths) {
        engine().log().info("Operation cancelled");
        return;
    }
    subPaths = std::move(paths);
    engine().load(scenes::kMovieSelection);
}

} // namespace app
