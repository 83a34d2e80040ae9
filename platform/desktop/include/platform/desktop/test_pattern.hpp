#pragma once

#include "engine/texture.hpp"

#include <cstdint>

namespace platform::desktop {

/// The largest picture paintTestPattern() paints.
inline constexpr int kTestPatternMaxWidth = 480;
inline constexpr int kTestPatternMaxHeight = 270;

/// Paints one frame of a moving test picture into `texture`, standing in for decoded video: colour
/// bars whose order and tint change every second, a bar that sweeps across once a second, and the
/// frame's timecode (hours:minutes:seconds:frames) in large block digits. The picture is 16:9, as
/// large as the texture's current size allows up to kTestPatternMaxWidth x kTestPatternMaxHeight (the
/// largest when the texture is empty), and no smaller than 64 x 36. Sets width, height and rgba and
/// bumps the revision; leaves the name and gpuTexture alone. The same frame always gives the same
/// pixels. `frameRate` below 1 (or not a number) counts as 30. Any thread, one texture at a time.
void paintTestPattern(engine::Texture& texture, std::int64_t frame, double frameRate);

} // namespace platform::desktop
