/*
 * Gives each eye its part of the drawable first and its camera second, since the projection takes
 * its aspect from the viewport.
 */
#include "render/eyes.hpp"

#include "engine/camera.hpp"
#include "engine/object.hpp"

namespace platform::gles::render {

namespace {

void aim(Eye& eye, const engine::Camera& camera, float offset) {
    const engine::Transform& t = camera.transform();
    // An eye at `offset` along the camera's x axis sees the camera's view shifted the other way.
    eye.view = glm::translate(engine::Mat4(1.0f), engine::Vec3(-offset, 0.0f, 0.0f)) * camera.view();
    eye.projection = camera.projection(eye.viewport.aspect());
    eye.viewProjection = eye.projection * eye.view;
    eye.position = t.position() + t.right() * offset;
}

} // namespace

Eyes eyesFor(const engine::Camera* camera, const View& view) {
    Eyes eyes;
    if (view.stereo) {
        // An odd width leaves the spare column to the right eye: 1281 splits into 640 and 641, so
        // the halves meet without a gap.
        const int left = view.width / 2;
        eyes.count = 2;
        eyes.eye[0].viewport = {0, 0, left, view.height};
        eyes.eye[1].viewport = {left, 0, view.width - left, view.height};
    } else {
        eyes.count = 1;
        eyes.eye[0].viewport = {0, 0, view.width, view.height};
    }
    if (camera != nullptr) {
        const float half = view.stereo ? view.eyeSeparation * 0.5f : 0.0f;
        aim(eyes.eye[0], *camera, -half);
        if (eyes.count == 2)
            aim(eyes.eye[1], *camera, half);
    }
    // Kept apart from the camera's block, so that stereo eyes know their sides even when the
    // camera is null.
    if (eyes.count == 2) {
        eyes.eye[0].side = -1;
        eyes.eye[1].side = 1;
    }
    return eyes;
}

} // namespace platform::gles::render
