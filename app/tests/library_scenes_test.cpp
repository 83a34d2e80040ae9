/*
 * Runs the movie and theatre selection screens in the sim and checks what a held gaze does to
 * their tiles and markers. Head rotation is the input: lookAt() aims it, the following frames let
 * the dwell run, and the outcome is read from the evening's picks and the active scene name.
 * load() builds a screen from what the evening and the sim hold at that moment, so the tests set
 * up picks and pictures before it. The last test leaves the gaze aside and compares the corners of
 * a tile's parts.
 */
#include "library_support.hpp"

#include "common/scene_names.hpp"
#include "library/select_screen.hpp"
#include "library/video_select.hpp"
#include "library/video_tile.hpp"
#include "scenes/movie_selection_scene.hpp"
#include "scenes/theatre_selection_scene.hpp"

#include "engine/camera.hpp"
#include "engine/ui/ui.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace app::library_test {
namespace {

// The two selection screens as built, operated by the gaze of the sim's head.
class SelectionScreensTest : public LibraryTest {
protected:
    SelectionScreensTest() {
        // Half a second is four frames of kFrame, well within the sixteen frames that dwellOn()
        // allows. The builders below run at load, so they see this value.
        settings.dwellTime = 0.5f;
        engine().registerScene(std::string(scenes::kMovieSelection), [this](engine::Engine& e) {
            scenes::buildMovieSelection(e, sim().services(), settings);
        });
        engine().registerScene(std::string(scenes::kTheatreSelection), [this](engine::Engine& e) {
            scenes::buildTheatreSelection(e, sim().services(), settings);
        });
        // A dwell on a theatre tile needs a scene to load, but the tests look only at which scene
        // became active, so empty theatres are enough.
        for (std::string_view theatre : scenes::kTheatres)
            engine().registerScene(std::string(theatre), [](engine::Engine&) {});
    }

    void load(std::string_view scene) {
        engine().load(scene);
        step(2); // the VR mode starts the runtime, then the head drives the camera
    }

    // Turns the head towards the middle of `object`'s graphic.
    void lookAt(const engine::Object& object) {
        // The mean of the four corners is the middle of the graphic wherever its pivot lies. The
        // object must carry a Graphic, and a scene with a view camera must be loaded.
        const auto corners = object.getComponent<engine::ui::Graphic>()->worldCorners();
        const engine::Vec3 centre = (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
        const engine::Vec3 eye = engine().viewCamera()->transform().position();
        const engine::Vec3 direction = glm::normalize(centre - eye);
        const engine::Vec3 axis = glm::cross(engine::kForward, direction);
        // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN,
        // so it is clamped first.
        const float angle = std::acos(std::clamp(glm::dot(engine::kForward, direction), -1.0f, 1.0f));
        // For a target straight ahead the cross product is zero and normalising it would divide by
        // zero, so the head then gets no turn at all. This only sets the head; the camera follows
        // when frames run.
        sim().vr.setHeadRotation(glm::length(axis) < 1e-6f ? engine::identityRotation()
                                                           : glm::angleAxis(angle, glm::normalize(axis)));
    }

    // Dwells on `object` until a scene change or two seconds pass.
    void dwellOn(const engine::Object& object) {
        lookAt(object);
        // Kept as a copy, so the old name is still there to compare with after a change. The loop
        // ends at the first frame that shows a new scene; where none comes it runs all 16 frames,
        // which is four dwell times.
        const std::string before = engine().activeSceneName();
        for (int i = 0; i < 16 && engine().activeSceneName() == before; ++i)
            step();
    }

    Settings settings;
};

TEST_F(SelectionScreensTest, MovieSelectionShowsOneTileWithMarkerPerPickAndADwellChoosesIt) {
    pick({"/v/a.mp4", "/v/b.mp4", "/v/c.mp4"});
    load(scenes::kMovieSelection);
    EXPECT_EQ(engine().findAll<VideoTile>().size(), 3u);
    EXPECT_EQ(engine().findAll<VideoSelect>().size(), 3u);
    // Tile names count from 0, so three picks give tiles 0 to 2 and this is the first name past
    // them.
    EXPECT_EQ(engine().find("VideoTile 3"), nullptr);

    engine::Object* tile = engine().find("VideoTile 2");
    ASSERT_NE(tile, nullptr);
    const engine::Vec3 rest = tile->transform().localScale();
    lookAt(*tile);
    // Two frames are 0.25 s, half the dwell time, so focus and growth can be seen before the tile
    // is chosen.
    step(2);
    EXPECT_EQ(picks().objectInFocus.get(), tile);
    EXPECT_GT(tile->transform().localScale().x, rest.x) << "the tile grows under the gaze";

    dwellOn(*tile);
    EXPECT_EQ(engine().activeSceneName(), scenes::kTheatreSelection);
    EXPECT_EQ(picks().videoPath, "/v/c.mp4");
}

TEST_F(SelectionScreensTest, AMarkerDwelledOnBecomesAFavouriteWithoutChoosingTheVideo) {
    pick({"/v/a.mp4", "/v/b.mp4"});
    load(scenes::kMovieSelection);
    engine::Object* tile = engine().find("VideoTile 1");
    ASSERT_NE(tile, nullptr);
    engine::Object* marker = nullptr;
    // Another tile's marker can carry the same name, so the parent decides which one belongs to
    // this tile.
    for (engine::Object* o : engine().objects())
        if (o->name() == "Favourite" && o->parent() == tile)
            marker = o;
    ASSERT_NE(marker, nullptr);
    dwellOn(*marker);
    // The gaze stayed for four dwell times, yet the path is listed exactly once: holding on
    // neither adds it again nor takes it back.
    EXPECT_EQ(picks().favourites, std::vector<std::string>{"/v/b.mp4"});
    EXPECT_EQ(engine().activeSceneName(), scenes::kMovieSelection);
    EXPECT_FALSE(picks().videoPath.has_value());
}

TEST_F(SelectionScreensTest, TheatreSelectionOffersEveryTheatreAndADwellLoadsIt) {
    picks().videoPath = "/v/a.mp4";
    load(scenes::kTheatreSelection);
    EXPECT_EQ(engine().findAll<SelectScreen>().size(), scenes::kTheatres.size());
    engine::Object* tile = engine().find("TheatreTile " + std::string(scenes::kVoid));
    ASSERT_NE(tile, nullptr);
    dwellOn(*tile);
    EXPECT_EQ(engine().activeSceneName(), scenes::kVoid);
    EXPECT_EQ(picks().videoPath, "/v/a.mp4");
}

TEST_F(SelectionScreensTest, ATheatreTileShowsItsPictureAboveItsNameAndItsIconWithoutOne) {
    // Only this theatre gets a picture, so the other two cases below show the icon that stands in
    // for a missing one.
    sim().gallery.addAppPicture(std::string(scenes::kClassicHall));
    load(scenes::kTheatreSelection);
    const auto part = [&](std::string_view theatre, std::string_view name) -> engine::Object* {
        engine::Object* tile = engine().find("TheatreTile " + std::string(theatre));
        if (tile == nullptr)
            return nullptr;
        // Looks at direct children only, and a missing tile or part gives null, which the
        // assertions below turn into a failure instead of a crash.
        for (engine::Transform* child : tile->transform().children())
            if (child->object().name() == name)
                return &child->object();
        return nullptr;
    };
    struct Case {
        std::string_view theatre;
        std::string texture;
        std::string title;
    };
    for (const Case& c : {Case{scenes::kClassicHall, "picture:ClassicHall", "Classic hall"},
                          Case{scenes::kScreeningRoom, "change-seat", "Screening room"},
                          Case{scenes::kVoid, "void", "The void"}}) {
        SCOPED_TRACE(c.theatre);
        engine::Object* picture = part(c.theatre, "Picture");
        engine::Object* title = part(c.theatre, "Title");
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(title, nullptr);
        const auto* image = picture->getComponent<engine::ui::RawImage>();
        ASSERT_NE(image->texture, nullptr);
        EXPECT_EQ(image->texture->name, c.texture);
        EXPECT_EQ(title->getComponent<engine::ui::TextLabel>()->text, c.title);
        // The name under the picture, in the tile's lower part, with nothing between them.
        const auto pictureCorners = image->worldCorners();
        const auto titleCorners = title->getComponent<engine::ui::TextLabel>()->worldCorners();
        const auto tileCorners = picture->parent()->getComponent<engine::ui::Graphic>()->worldCorners();
        // Corner 0 lies on the lower edge and corner 1 on the upper one, so their mean height is
        // the tile's middle.
        const float tileMiddle = (tileCorners[0].y + tileCorners[1].y) * 0.5f;
        // The top of the name may touch the bottom of the picture; the small tolerance absorbs
        // rounding in the world positions.
        EXPECT_LE(titleCorners[1].y, pictureCorners[0].y + 1e-4f);
        EXPECT_LT(titleCorners[0].y, tileMiddle);
        EXPECT_GT(titleCorners[0].y, tileCorners[0].y);
        // An icon need not reach below the middle of the tile, so this part holds for a real
        // picture only.
        if (c.texture.starts_with("picture:")) {
            EXPECT_LT(pictureCorners[0].y, tileMiddle) << "the picture fills the tile down to its name";
            // 16:9 pixels cut to the wider place: the whole width, a band of the height.
            EXPECT_FLOAT_EQ(image->uvMin.x, 0.0f);
            EXPECT_FLOAT_EQ(image->uvMax.x, 1.0f);
            EXPECT_GT(image->uvMin.y, 0.0f);
            // Equal strips are cut from top and bottom: a band from 0.1 to 0.9, for example, adds
            // up to 1.
            EXPECT_NEAR(image->uvMin.y + image->uvMax.y, 1.0f, 1e-5f);
        }
    }
}

} // namespace
} // namespace app::library_test
