#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

/// A texture: RGBA8 pixels, row by row from the bottom, or none when a backend fills it (a video frame,
/// a thumbnail). Shared through std::shared_ptr. Main thread only.
struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    /// Bumped by whoever changes the pixels, so that a backend knows to upload them again.
    std::uint64_t revision = 0;
    /// A backend's own GPU texture holding the pixels (a video frame decoded on the GPU), 0 for none.
    /// When set, renderers draw it instead of `rgba`; `width` and `height` still give its size.
    std::uint32_t gpuTexture = 0;
    /// False: the pixels are wanted on the GPU only, so a renderer frees `rgba` once it has uploaded
    /// them (`width` and `height` stay). Nobody else may read them afterwards.
    bool readable = true;
    /// For a texture that is not readable: puts pixels back into `rgba` with a new revision, at once or
    /// on a later frame. A renderer that has lost its copy (a new context) calls it instead of showing
    /// nothing. May be empty.
    std::function<void()> restore{};
};

} // namespace engine
