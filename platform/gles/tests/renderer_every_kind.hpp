/*
 * Fills an engine in EveryKind's constructor, in an order that matters: the camera, then the list
 * of textures, then the meshes and canvases that run through that list. A texture added after
 * those loops would reach neither. The struct owns the engine and the frame targets, so it has to
 * outlive whatever draws the scene.
 */
#pragma once

// A scene with one of everything the renderer draws differently, for the warm-up's test and bench.

#include "engine/camera.hpp"
#include "engine/engine.hpp"
#include "engine/mesh.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/ui/ui.hpp"
#include "platform/gles/frame_target.hpp"

#include <memory>
#include <utility>
#include <vector>

namespace renderer_test {

namespace ui = engine::ui;
namespace gles = platform::gles;

// The corners are wound so that the face points along -z, towards the camera, which stands at z
// -2. Without normals the mesh keeps none, which is a case of its own for the renderer.
inline std::shared_ptr<engine::Mesh> square(bool normals) {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->setVertices({{-0.5f, -0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}});
    mesh->setUv({{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}});
    mesh->setTriangles({0, 1, 2, 0, 2, 3});
    if (normals)
        mesh->recalculateNormals();
    return mesh;
}

inline std::shared_ptr<engine::Texture> pixels(int width, int height) {
    auto texture = std::make_shared<engine::Texture>();
    texture->width = width;
    texture->height = height;
    // The bytes are all 200, alpha included, so these pictures are slightly translucent
    // themselves. The sides are widened before they are multiplied; 480 x 270 takes 518400 bytes.
    texture->rgba.assign(std::size_t(width) * std::size_t(height) * 4, 200);
    texture->revision = 1;
    return texture;
}

// Everything a theatre or a selection screen puts before the renderer: lit, unlit, translucent,
// textured and mirrored meshes, with and without normals; world, camera-carried and screen canvases
// with solid images, text, icons (mipmapped), pictures of any sides, pictures rewritten every frame,
// and a film's frame of a common size and of a power-of-two size.
struct EveryKind {
    engine::Engine engine;
    std::vector<std::shared_ptr<engine::Texture>> textures;
    std::vector<std::unique_ptr<gles::FrameTarget>> frames;
    // The same objects as in textures, not copies: a change made through this list reaches each
    // mesh and image that shows them.
    std::vector<std::shared_ptr<engine::Texture>> moving;

    EveryKind() {
        engine::Object& cameraObject =
            engine.createObject({.name = "View Camera",
                                 .tag = std::string(engine::Camera::kViewCameraTag),
                                 .position = {0.0f, 0.0f, -2.0f}});
        cameraObject.addComponent<engine::Camera>();
        // With the two moving pictures and the two films added below, the list ends up with nine
        // textures.
        for (auto [width, height] : {std::pair{64, 64}, {152, 64}, {16, 53}, {480, 270}, {32, 32}})
            textures.push_back(pixels(width, height));
        moving = {pixels(480, 270), pixels(64, 32)};
        textures.insert(textures.end(), moving.begin(), moving.end());
        for (auto [width, height] : {std::pair{640, 360}, {256, 256}}) {
            frames.push_back(std::make_unique<gles::FrameTarget>());
            frames.back()->resize(width, height);
            auto film = std::make_shared<engine::Texture>();
            film->width = width;
            film->height = height;
            // The film has no pixels of its own, only the name of the frame target's texture, so
            // the target is kept in frames for as long as the film may be drawn.
            film->gpuTexture = frames.back()->texture();
            textures.push_back(film);
        }

        float x = -1.5f;
        // Takes x by reference, so that each call places its object 0.25 to the right of the last
        // one.
        const auto solid = [&](std::shared_ptr<engine::Mesh> mesh, engine::Colour colour, bool lit,
                               engine::Vec3 scale, std::shared_ptr<engine::Texture> texture) {
            engine::Object& object =
                engine.createObject({.name = "Solid", .position = {x, -0.5f, 1.0f}, .scale = scale});
            x += 0.25f;
            auto& r = object.addComponent<engine::MeshRenderer>();
            r.mesh = std::move(mesh);
            r.colour = colour;
            r.lit = lit;
            r.texture = std::move(texture);
        };
        // Two choices each of normals, alpha, lighting and mirroring make 16 combinations, each
        // drawn once plain and once per texture: 16 * 10 = 160 objects, from x -1.5 to 38.25.
        for (bool normals : {true, false})
            for (float alpha : {1.0f, 0.5f})
                for (bool lit : {true, false})
                    for (float mirror : {1.0f, -1.0f}) {
                        // A negative x scale turns the winding round, so the mirrored squares test
                        // that the renderer still takes their front for the front.
                        const engine::Vec3 scale(0.2f * mirror, 0.2f, 0.2f);
                        solid(square(normals), {0.8f, 0.6f, 0.4f, alpha}, lit, scale, nullptr);
                        for (const auto& texture : textures)
                            solid(square(normals), {0.8f, 0.6f, 0.4f, alpha}, lit, scale, texture);
                    }

        ui::Canvas& world =
            ui::makeCanvas(engine, {.position = {0.0f, 0.3f, 1.0f}, .size = {1000.0f, 400.0f}});
        fill(world);
        // Being a child of the camera's object, this canvas has its position measured from the
        // camera: one unit straight ahead.
        ui::Canvas& carried = ui::makeCanvas(engine, {.name = "Pointer",
                                                      .parent = &cameraObject,
                                                      .position = {0.0f, 0.0f, 1.0f},
                                                      .size = {200.0f, 200.0f}});
        fill(carried);
        ui::Canvas& screen =
            ui::makeCanvas(engine, {.space = ui::CanvasSpace::Screen, .size = {320.0f, 240.0f}});
        fill(screen);
    }

    // Puts the same contents on whichever canvas it is given: a plain image, a label, and each
    // texture twice, as a raw image and below it as the sprite of a translucent image.
    void fill(ui::Canvas& canvas) {
        float x = -140.0f;
        ui::makeImage(canvas.object(),
                      {.position = {x, 0.0f}, .size = {20.0f, 20.0f}, .colour = {1, 0, 0, 1}});
        ui::makeTextLabel(canvas.object(),
                          {.position = {0.0f, 60.0f}, .size = {300.0f, 40.0f}, .text = "Matinee"});
        for (const auto& texture : textures) {
            // Stepping before placing keeps the pictures clear of the plain image at -140: the
            // first stands at -118, the ninth at 58.
            x += 22.0f;
            ui::makeRawImage(canvas.object(),
                             {.position = {x, 0.0f}, .size = {20.0f, 20.0f}, .texture = texture});
            ui::makeImage(canvas.object(), {.position = {x, -30.0f},
                                            .size = {20.0f, 20.0f},
                                            .colour = {1.0f, 1.0f, 1.0f, 0.7f},
                                            .sprite = {.texture = texture}});
        }
    }
};

} // namespace renderer_test
