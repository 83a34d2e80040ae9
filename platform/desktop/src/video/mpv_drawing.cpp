// Drawing a video player's frames: mpv renders its current picture into the player's framebuffer
// when it has a new one, inside a guard that keeps the caller's GL state. Depends on libmpv's render
// API and gl.hpp's entry points.
#include "video/mpv_player_impl.hpp"

#include "engine/engine.hpp"

#include <mpv/render_gl.h>

#include <fmt/format.h>

namespace platform::desktop {

namespace {

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

void MpvVideoPlayer::Impl::publishTexture() {
    engine::Texture& texture = *owner.m_texture;
    texture.gpuTexture = target->texture();
    texture.width = target->width();
    texture.height = target->height();
    texture.rgba.clear();
    ++texture.revision;
}

void MpvVideoPlayer::Impl::draw() {
    if (render == nullptr)
        return;
    const bool newFrame = (mpv_render_context_update(render) & MPV_RENDER_UPDATE_FRAME) != 0;
    const bool showing = (phase == Phase::Loading && entryStarted) || phase == Phase::Ready;
    if (clearPending && target->width() > 0) {
        target->clear();
        publishTexture();
    }
    clearPending = false;
    const gles::FrameSize frame = gles::frameSize(info.width, info.height, owner.m_settings.maxFrameHeight);
    if (showing && frame.width > 0 && frame.height > 0 &&
        (frame.width != target->width() || frame.height != target->height())) {
        if (target->resize(frame.width, frame.height)) {
            publishTexture();
            redrawPending = true;
        } else {
            log(engine::LogLevel::Error,
                fmt::format("video: no {}x{} frame buffer for {}", info.width, info.height, owner.m_source));
        }
    }
    if (!newFrame && !redrawPending)
        return;
    gles::GlStateGuard guard;
    if (!showing || target->width() == 0) {
        // mpv's video output waits for each frame to be taken; one with nowhere to go is let through.
        int skip = 1;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_SKIP_RENDERING, &skip},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpv_render_context_render(render, params);
        return;
    }
    mpv_opengl_fbo fbo{static_cast<int>(target->framebuffer()), target->width(), target->height(), GL_RGBA8};
    // mpv draws the picture's top row at the framebuffer's y = 0 unless flipped; engine textures keep
    // their rows from the bottom, as GL does.
    int flipY = 1;
    int blockForTargetTime = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
        {MPV_RENDER_PARAM_FLIP_Y, &flipY},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &blockForTargetTime},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    const auto start = std::chrono::steady_clock::now();
    mpv_render_context_render(render, params);
    lastDrawMs = millisecondsSince(start);
    redrawPending = false;
    ++framesDrawn;
    ++owner.m_texture->revision;
    // Until the file has restarted, what mpv draws may still be the previous file's last picture.
    if (!loadToFirstFrameMs && restarted)
        loadToFirstFrameMs = millisecondsSince(loadStartedAt);
}

} // namespace platform::desktop
