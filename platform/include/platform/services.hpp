#pragma once

#include "platform/ads.hpp"
#include "platform/device.hpp"
#include "platform/pickers.hpp"
#include "platform/review.hpp"
#include "platform/video_player.hpp"
#include "platform/vr.hpp"

namespace platform {

/// Every platform service of one backend. The backend owns them and outlives the engine; scene
/// builders receive the bundle and give each behaviour the services it needs as fields. The key-value
/// store is not here: the backend installs it as Engine::store().
struct Services {
    VideoPlayers& videoPlayers;
    VrRuntime& vr;
    MediaGallery& gallery;
    FilePicker& filePicker;
    Advertising& ads;
    ReviewService& review;
    LinkOpener& links;
    Device& device;
};

} // namespace platform
