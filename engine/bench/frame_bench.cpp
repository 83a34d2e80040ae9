// Frame cost of a theatre-sized scene: 2,000 objects, 300 behaviours, 20 running sequences, 200
// colliders (100 seats with a mesh collider of 280 triangles, 100 boxes and spheres for walls, steps and
// props) and 100 ray casts per frame from the view camera, as gaze pointer, seat indicators and seek
// bars cast them. Reported per frame in microseconds; the ray casts alone are measured beside it.

#include "engine/camera.hpp"
#include "engine/collider.hpp"
#include "engine/engine.hpp"
#include "engine/mesh_renderer.hpp"

#include <benchmark/benchmark.h>
#include <cmath>

namespace {

using namespace engine;

// A seat: a cushion and a back of 8 x 8 quads each, and two arm rests of 12 triangles.
std::shared_ptr<Mesh> seatMesh() {
    std::vector<Vec3> vertices;
    std::vector<std::int32_t> triangles;
    auto grid = [&](Vec3 origin, Vec3 u, Vec3 v, int n) {
        const auto base = static_cast<std::int32_t>(vertices.size());
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i)
                vertices.push_back(origin + u * (float(i) / n) + v * (float(j) / n));
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const std::int32_t a = base + j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
                triangles.insert(triangles.end(), {a, c, b, b, c, d});
            }
    };
    grid({-0.25f, 0.45f, -0.25f}, {0.5f, 0, 0}, {0, 0.03f, 0.5f}, 8); // cushion
    grid({-0.25f, 0.45f, 0.25f}, {0.5f, 0, 0}, {0, 0.5f, 0.05f}, 8);  // back
    for (float x : {-0.3f, 0.25f})
        for (int face = 0; face < 6; ++face) // a box as six single quads
            grid({x, 0.6f, -0.25f + 0.01f * face}, {0.05f, 0, 0}, {0, 0.05f, 0.5f}, 1);
    auto mesh = std::make_shared<Mesh>();
    mesh->setVertices(std::move(vertices));
    mesh->setTriangles(std::move(triangles));
    mesh->recalculateNormals();
    return mesh;
}

// Per-frame chores of the kind the app's behaviours do: a focus check against a weak reference, a
// slow turn, a label-like string rebuild.
struct FocusCheck : Behaviour {
    const Ref<Object>* focus = nullptr;
    bool focused = false;
    void onFrame() override { focused = *focus == &object(); }
};
struct Turner : Behaviour {
    void onFrame() override {
        transform().setLocalRotation(transform().localRotation() *
                                     glm::angleAxis(engine().deltaTime() * 0.1f, kUp));
    }
};
struct Label : Behaviour {
    std::string text;
    void onFrame() override { text = std::to_string(engine().frameCount()); }
};

// The gaze: moves the head a little and casts 100 rays in a cone from the camera.
struct Gaze : Behaviour {
    Ref<Object>* focus = nullptr;
    int hits = 0;
    void onFrame() override {
        Camera* camera = engine().viewCamera();
        const float t = engine().time();
        camera->transform().setRotation(glm::angleAxis(0.2f * std::sin(t), kUp) *
                                        glm::angleAxis(0.1f * std::cos(t) + 0.15f, kRight));
        const Vec3 origin = camera->transform().position();
        const Quat rotation = camera->transform().rotation();
        for (int i = 0; i < 100; ++i) {
            const Vec3 direction =
                rotation * glm::normalize(Vec3((i % 10 - 4.5f) * 0.04f, (i / 10 - 4.5f) * 0.04f, 1));
            if (auto hit = engine().physics().raycast(origin, direction)) {
                ++hits;
                if (i == 0)
                    *focus = hit->object;
            }
        }
    }
};

struct Pulse : Behaviour {
    int beats = 0;
    Sequence run(int period) {
        for (;;) {
            if (period == 0)
                co_await nextFrame();
            else
                co_await seconds(0.05f * float(period));
            ++beats;
        }
    }
    void onStart() override {
        startSequence(run(static_cast<int>(object().transform().localPosition().x) % 4));
    }
};

struct Theatre {
    Engine engine;
    Ref<Object> focus;
    int objects = 0;

    Object& make(ObjectDef def) {
        ++objects;
        return engine.createObject(std::move(def));
    }

    Theatre() {
        const auto seat = seatMesh();
        const auto cube = std::make_shared<Mesh>();
        Object& hall = make({.name = "hall"});
        Object& rig = make({.name = "VrPlayer", .tag = "Player", .position = {0, 1.2f, -4}});
        Object& camera = make({.name = "camera", .tag = std::string(Camera::kViewCameraTag), .parent = &rig});
        camera.addComponent<Camera>();
        rig.addComponent<Gaze>().focus = &focus;

        int behaviours = 1;
        // 100 seats in 10 rows, each with a mesh collider, a renderer, a focus check and 8 child parts.
        for (int row = 0; row < 10; ++row)
            for (int col = 0; col < 10; ++col) {
                Object& s = make({.name = "seat",
                                  .tag = "seat",
                                  .parent = &hall,
                                  .position = {(col - 4.5f) * 0.6f, row * 0.25f, row * 0.9f}});
                s.addComponent<MeshCollider>(seat);
                s.addComponent<MeshRenderer>().mesh = seat;
                s.addComponent<FocusCheck>().focus = &focus;
                ++behaviours;
                for (int part = 0; part < 8; ++part)
                    make({.name = "part", .parent = &s, .position = {0, 0.1f * part, 0}});
            }
        // 100 box and sphere colliders: walls, steps, the screen, props.
        for (int i = 0; i < 100; ++i) {
            Object& prop =
                make({.name = "prop",
                      .parent = &hall,
                      .position = {(i % 10 - 4.5f) * 2.0f, (i / 10) * 1.0f - 1.0f, 14.0f + (i % 3)}});
            if (i % 2 == 0)
                prop.addComponent<BoxCollider>(Vec3(1.5f, 0.8f, 0.5f));
            else
                prop.addComponent<SphereCollider>(0.4f);
        }
        // 20 sequences.
        for (int i = 0; i < 20; ++i) {
            make({.name = "pulse", .parent = &hall, .position = {float(i), 0, 0}}).addComponent<Pulse>();
            ++behaviours;
        }
        // Decoration with turners and labels until there are 300 behaviours.
        while (behaviours < 300) {
            Object& deco =
                make({.name = "deco", .parent = &hall, .position = {0, 5, float(behaviours % 17)}});
            if (behaviours % 2 == 0)
                deco.addComponent<Turner>();
            else
                deco.addComponent<Label>();
            ++behaviours;
        }
        // Interface elements and static scenery without behaviours make up the 2,000 objects.
        while (objects < 2000)
            make({.name = "panel", .parent = &hall, .position = {0, 3, 10}})
                .addComponent<MeshRenderer>()
                .mesh = cube;
        engine.step(1.0f / 60.0f);
    }
};

void BM_TheatreFrame(benchmark::State& state) {
    Theatre theatre;
    for (auto _ : state)
        theatre.engine.step(1.0f / 60.0f);
    const auto* gaze = theatre.engine.find("VrPlayer")->getComponent<Gaze>();
    state.counters["hits_per_frame"] = double(gaze->hits) / double(theatre.engine.frameCount());
    state.counters["objects"] = double(theatre.engine.objects().size());
    state.counters["colliders"] = double(theatre.engine.physics().colliders().size());
    state.counters["sequences"] = double(theatre.engine.runningSequences());
}
BENCHMARK(BM_TheatreFrame)->Unit(benchmark::kMicrosecond);

// The 100 ray casts alone, against the same scene: the share of the frame that the physics takes.
void BM_TheatreRaycasts(benchmark::State& state) {
    Theatre theatre;
    Camera* camera = theatre.engine.viewCamera();
    const Vec3 origin = camera->transform().position();
    const Quat rotation = camera->transform().rotation();
    for (auto _ : state)
        for (int i = 0; i < 100; ++i) {
            const Vec3 direction =
                rotation * glm::normalize(Vec3((i % 10 - 4.5f) * 0.04f, (i / 10 - 4.5f) * 0.04f, 1));
            benchmark::DoNotOptimize(theatre.engine.physics().raycast(origin, direction));
        }
}
BENCHMARK(BM_TheatreRaycasts)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
