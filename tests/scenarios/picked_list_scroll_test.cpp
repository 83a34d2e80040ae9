// A thousand picked videos on the storage screen, driven by touches as on the phone: the list scrolls
// inside its own area and the buttons below it stay reachable.
#include "scenario.hpp"

#include "common/scene_names.hpp"
#include "engine/ui/touch_input.hpp"
#include "engine/ui/ui.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scenario {
namespace {

using namespace engine;

constexpr int kVideos = 1000;

class ManyPicks : public ::testing::Test {
protected:
    ManyPicks() {
        for (int i = 0; i < kVideos; ++i) {
            paths.push_back("/storage/emulated/0/Movies/clip-" + std::to_string(i) + ".mp4");
            s.sim.media.addVideo(paths.back());
        }
        s.engine.load(app::scenes::kStorageAccess);
        s.frames(2);
        // The desktop shell adds the same; the sim leaves touches to the test.
        s.engine.createObject("TouchInput").addComponent<ui::TouchInput>();
        s.frames(1);
    }

    // The centre of an element's rectangle, in the screen canvas's units (its world units).
    Vec2 centreOf(const Object& object) const {
        const auto corners = object.getComponent<ui::UiRect>()->worldCorners();
        return Vec2((corners[0] + corners[2]) * 0.5f);
    }
    Vec2 centreOf(std::string_view name) const { return centreOf(s.object(name)); }

    void touchAlong(const std::vector<Vec2>& path) {
        for (const Vec2& at : path) {
            s.engine.input().touches = {{.id = 0, .position = at}};
            s.frames(1);
        }
        s.engine.input().touches.clear();
        s.frames(1);
    }
    void tap(Vec2 at) { touchAlong({at}); }

    std::vector<Object*> rows() const {
        std::vector<Object*> found;
        for (Transform* child : s.object("Content").transform().children())
            if (!child->object().destroyed())
                found.push_back(&child->object());
        return found;
    }
    // The frontmost control under a point, or "" for none.
    std::string controlAt(Vec2 at) {
        auto* events = ui::EventSystem::current(s.engine);
        const auto hit = ui::EventSystem::firstSelectable(events->raycastAll(at));
        return hit ? hit->selectable->object().name() : "";
    }
    ui::ScrollArea& scroll() const { return s.component<ui::ScrollArea>("PickedVideos"); }

    Scenario s;
    std::vector<std::string> paths;
};

TEST_F(ManyPicks, TheListScrollsInsideItsAreaAndSkipStillLeadsOn) {
    s.sim.gallery.answerNext(paths);
    tap(centreOf("SelectVideosButton"));
    s.step(0.6f);
    ASSERT_EQ(rows().size(), std::size_t(kVideos));
    s.step(2.1f); // the slide, and the paid edition's offer over it
    tap(centreOf("Close"));
    ASSERT_EQ(s.engine.find("ProPopup"), nullptr) << "the offer is closed";
    ASSERT_FLOAT_EQ(s.component<ui::UiRect>("Layout").offset().x, -1080.0f);

    // Each button below the list is the control under its own centre, not a row.
    for (const char* button : {"SelectSubsButton", "SkipButton", "BackButton"}) {
        SCOPED_TRACE(button);
        EXPECT_EQ(controlAt(centreOf(button)), button);
    }
    // Three rows show, a pick a row; the fourth lies below the area, over "Choose subtitles", which is
    // what a touch there reaches.
    const auto listed = rows();
    EXPECT_GT(scroll().maxScrollOffset(), 120000.0f);
    EXPECT_EQ(controlAt(centreOf(*listed[3])), "SelectSubsButton");

    // A drag up by two rows, held still before the finger lifts, marks no row and brings the fourth
    // into view.
    const Vec2 start = centreOf(*listed[1]);
    const Vec2 end = start + Vec2(0, 230);
    touchAlong({start, start + Vec2(0, 40), start + Vec2(0, 120), end, end, end, end, end, end, end, end});
    EXPECT_FLOAT_EQ(scroll().scrollOffset(), 230.0f);
    EXPECT_TRUE(s.evening().markedVideos.empty());
    tap(centreOf(*listed[3]));
    EXPECT_EQ(s.evening().markedVideos, std::vector<std::string>{paths[3]});

    // Flicks glide the list on; a few dozen of them reach the far end, where the last row is tapped
    // like any other and the buttons are still the buttons.
    int flicks = 0;
    for (; flicks < 200 && scroll().scrollOffset() < scroll().maxScrollOffset(); ++flicks) {
        touchAlong({start, start + Vec2(0, 60), start + Vec2(0, 160), start + Vec2(0, 260)});
        while (scroll().glideSpeed() != 0.0f)
            s.frames(1);
    }
    EXPECT_LT(flicks, 80);
    EXPECT_FLOAT_EQ(scroll().scrollOffset(), scroll().maxScrollOffset());
    EXPECT_TRUE(s.evening().markedVideos.size() == 1u) << "flicks mark nothing";
    tap(centreOf(*listed.back()));
    EXPECT_EQ(s.evening().markedVideos,
              (std::vector<std::string>{paths[3], paths.back()}));
    EXPECT_EQ(controlAt(centreOf("SkipButton")), "SkipButton");
    tap(centreOf("SkipButton"));
    s.frames(1);
    EXPECT_EQ(s.engine.activeSceneName(), app::scenes::kMovieSelection);
    EXPECT_EQ(s.evening().markedVideos.size(), 2u);
}

} // namespace
} // namespace scenario
