// A film keeps its shape on the screen: whatever its width to height, it shows whole and unstretched,
// centred, with black bars over the rest of the screen's picture area.

#include "scenario.hpp"

#include "common/scene_names.hpp"
#include "engine/mesh.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/texture.hpp"
#include "platform/sim/video.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace scenario {
namespace {

using namespace engine;

// Where a mesh spreads on the screen, measured along its surface: x about the curve's axis for a
// curved screen (radius > 0), as the picture is spread over it.
struct Extent {
    float left = std::numeric_limits<float>::max();
    float right = std::numeric_limits<float>::lowest();
    float bottom = std::numeric_limits<float>::max();
    float top = std::numeric_limits<float>::lowest();
    float width() const { return right - left; }
    float height() const { return top - bottom; }
};

float alongSurface(const Vec3& v, float radius) {
    return radius > 0.0f ? radius * std::atan2(v.x, v.z + radius) : v.x;
}

Extent extentOf(const Mesh& mesh, float radius) {
    Extent e;
    for (const Vec3& v : mesh.vertices()) {
        const float x = alongSurface(v, radius);
        e.left = std::min(e.left, x);
        e.right = std::max(e.right, x);
        e.bottom = std::min(e.bottom, v.y);
        e.top = std::max(e.top, v.y);
    }
    return e;
}

struct Theatre {
    std::string_view scene;
    // Empty when the film starts without a seat.
    std::string_view seat;
    // The picture area along the surface, metres.
    Vec2 area;
    // 0 for a flat screen.
    float radius;
};

struct Film {
    const char* name;
    int width;
    int height;
};

void enterWithFilm(Scenario& s, const Theatre& theatre, const Film& film) {
    s.sim.media.addVideo(std::string(Scenario::kFilm), {.width = film.width, .height = film.height});
    s.enter(theatre.scene);
    if (!theatre.seat.empty())
        s.chooseSeat(theatre.seat);
    s.frames(2);
}

TEST(PictureShape, EveryFilmShowsWholeInItsOwnShapeWithBlackBarsOnEveryScreen) {
    // The void's screen is an 11.2 m chord of a 12 m circle: a little wider than 16:9 along its curve.
    const float voidArc = 2.0f * 12.0f * std::asin(11.2f / 24.0f);
    const Theatre theatres[] = {{app::scenes::kScreeningRoom, "", {3.6f, 2.0f}, 0.0f},
                                {app::scenes::kClassicHall, "Seat C4", {9.6f, 5.4f}, 0.0f},
                                {app::scenes::kVoid, "Seat A4", {voidArc, 6.3f}, 12.0f}};
    const Film films[] = {{"16:9", 1280, 720},   {"4:3", 640, 480},  {"9:16 portrait", 360, 640},
                          {"2.39:1", 1920, 803}, {"2:1", 1000, 500}, {"1.8:1", 1800, 1000}};
    for (const Theatre& theatre : theatres)
        for (const Film& film : films) {
            SCOPED_TRACE(std::string(theatre.scene) + ", " + film.name);
            Scenario s;
            enterWithFilm(s, theatre, film);
            Object& player = s.object("VideoPlayer");
            const auto& picture = *player.getComponent<MeshRenderer>();
            ASSERT_TRUE(picture.mesh);
            ASSERT_EQ(picture.texture->width, film.width);
            const Extent shown = extentOf(*picture.mesh, theatre.radius);
            const float aspect = static_cast<float>(film.width) / static_cast<float>(film.height);
            EXPECT_NEAR(shown.width() / shown.height(), aspect, aspect * 0.01f) << "the film's own shape";
            EXPECT_NEAR(shown.left + shown.right, 0.0f, 1e-3f) << "centred across";
            EXPECT_NEAR(shown.bottom + shown.top, 0.0f, 1e-3f) << "centred up and down";

            // The film and its bars together cover the screen's picture area, and no more.
            Object* barsObject = nullptr;
            for (Transform* child : player.transform().children())
                if (child->object().name() == "PictureBars")
                    barsObject = &child->object();
            ASSERT_NE(barsObject, nullptr);
            ASSERT_TRUE(barsObject->isActiveInTree());
            const auto& bars = *barsObject->getComponent<MeshRenderer>();
            EXPECT_EQ(bars.colour, Colour(0.0f, 0.0f, 0.0f, 1.0f));
            Extent whole = shown;
            if (std::abs(aspect - theatre.area.x / theatre.area.y) < 1e-3f) {
                EXPECT_TRUE(!bars.mesh || bars.mesh->triangles().empty())
                    << "a film of the screen's shape fills it";
            } else {
                ASSERT_TRUE(bars.mesh && !bars.mesh->triangles().empty());
                const Extent barred = extentOf(*bars.mesh, theatre.radius);
                whole = {std::min(shown.left, barred.left), std::max(shown.right, barred.right),
                         std::min(shown.bottom, barred.bottom), std::max(shown.top, barred.top)};
                // No bar lies over the film.
                for (const Vec3& v : bars.mesh->vertices()) {
                    const float x = alongSurface(v, theatre.radius);
                    const bool outside = x <= shown.left + 1e-3f || x >= shown.right - 1e-3f ||
                                         v.y <= shown.bottom + 1e-3f || v.y >= shown.top - 1e-3f;
                    ASSERT_TRUE(outside) << "a bar's corner at " << x << ", " << v.y;
                }
            }
            EXPECT_NEAR(whole.width(), theatre.area.x, 0.01f);
            EXPECT_NEAR(whole.height(), theatre.area.y, 0.01f);
        }
}

TEST(PictureShape, AnotherFilmOfAnotherShapeTakesItsOwnShapeAtItsFirstFrame) {
    Scenario s;
    enterWithFilm(s, {app::scenes::kScreeningRoom, "", {}, 0.0f}, {"4:3", 640, 480});
    Object& player = s.object("VideoPlayer");
    const auto& picture = *player.getComponent<MeshRenderer>();
    const Extent before = extentOf(*picture.mesh, 0.0f);
    EXPECT_NEAR(before.width() / before.height(), 4.0f / 3.0f, 0.01f);

    constexpr std::string_view kTall = "/storage/emulated/0/Movies/tall.mp4";
    s.sim.media.addVideo(std::string(kTall), {.width = 360, .height = 640});
    auto& video = s.component<platform::sim::SimVideoPlayer>("VideoPlayer");
    video.setSource(std::string(kTall));
    video.play();
    // The frame of the new film is drawn in the player's tick; the picture takes its shape in that
    // frame's own ticks, before anything is drawn.
    s.frames(1);
    const Extent after = extentOf(*picture.mesh, 0.0f);
    EXPECT_NEAR(after.width() / after.height(), 9.0f / 16.0f, 0.01f);
    EXPECT_NEAR(after.height(), before.height(), 1e-3f) << "as tall as the screen";
}

} // namespace
} // namespace scenario
