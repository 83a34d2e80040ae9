/*
 * Drives the list of picked films through a simulated platform. The fixture makes one engine and
 * one list per test. Each test gives the list its paths, steps one frame so that the new rows
 * start, then clicks rows and compares the shared marked list, the mark shown on each row and the
 * log. Starting a row empties the shared list, so clicks must come after that step or their marks
 * would be lost.
 */
#include "common/evening.hpp"
#include "library/selected_movie_list.hpp"
#include "library/selected_movie_list_item.hpp"
#include "scenes/engagement_parts.hpp"

#include "engine/engine.hpp"
#include "engine/ui/ui.hpp"
#include "platform/sim/platform.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

using engine::Object;

class PickedList : public ::testing::Test {
protected:
    PickedList() {
        // A leftover mark is planted before any row exists, so finding the list empty after a step
        // proves that the rows emptied it.
        evening(engine).markedVideos = {"/stale/from/an/earlier/screen.mp4"};
        // Registers /v/0.mp4 to /v/6.mp4, which covers the highest index the tests ask for,
        // path(6).
        for (int i = 0; i < 7; ++i)
            sim.media.addVideo(path(i));
        engine::ui::Canvas& canvas = engine::ui::makeCanvas(
            engine, {.space = engine::ui::CanvasSpace::Screen, .size = {1080.0f, 1920.0f}});
        list = &scenes::makePickedVideosList(canvas.object(), sim.services());
    }

    static std::string path(int i) { return "/v/" + std::to_string(i) + ".mp4"; }
    // The first n paths in index order, so paths(3) ends with /v/2.mp4. Tests use it both as input
    // and as the expected marks.
    static std::vector<std::string> paths(int n) {
        std::vector<std::string> all;
        for (int i = 0; i < n; ++i)
            all.push_back(path(i));
        return all;
    }

    // The rows under the content area, oldest first; the rows start on the next frame.
    std::vector<Object*> rows() const {
        std::vector<Object*> found;
        // Destroyed rows are skipped even if they are still attached, so a count after relisting
        // covers the living rows only.
        for (engine::Transform* child : list->content->transform().children())
            if (!child->object().destroyed())
                found.push_back(&child->object());
        return found;
    }
    static SelectedMovieListItem& item(Object* row) { return *row->getComponent<SelectedMovieListItem>(); }
    // Reads what the row shows, not the shared list, because the two can disagree and one test
    // relies on that.
    static bool marked(Object* row) { return item(row).markObject->isActive(); }
    static void click(Object* row) { row->getComponent<engine::ui::Button>()->click(); }
    std::size_t logLines() { return engine.log().lines().size(); }

    engine::Engine engine;
    // Built from a reference to the engine, so it must stay declared after it; it is then also
    // destroyed first.
    platform::sim::SimPlatform sim{engine};
    SelectedMovieList* list = nullptr;
};

TEST_F(PickedList, OneRowPerPathWithItsThumbnailThenLoadingHides) {
    list->generateMovieList(paths(3));
    sim.step(0.02f);

    const auto made = rows();
    ASSERT_EQ(made.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(item(made[i]).path, path(i));
        EXPECT_TRUE(made[i]->isActiveInTree());
        EXPECT_FALSE(marked(made[i]));
        // The picture is found by position, so it has to be the first child of the row.
        auto* thumbnail = made[i]->transform().children()[0]->object().getComponent<engine::ui::RawImage>();
        ASSERT_NE(thumbnail, nullptr);
        EXPECT_NE(thumbnail->texture, nullptr);
        // Requests are matched to rows by index: row i must have made request i, in the order of
        // the paths.
        const auto& request = sim.gallery.thumbnailRequests()[i];
        EXPECT_EQ(request.path, path(i));
        EXPECT_EQ(request.maxSize, -1);
        EXPECT_EQ(request.captureTimeSeconds, -1.0);
        EXPECT_TRUE(request.markNonReadable);
    }
    EXPECT_FALSE(list->loading->isActive());
    // The template must stay inactive, or it would show as one row too many.
    EXPECT_FALSE(list->itemTemplate->isActive());
    // Every row emptied the shared list when it started.
    EXPECT_TRUE(evening(engine).markedVideos.empty());
}

TEST_F(PickedList, NoPathsMakeNoRowsAndLoadingStays) {
    list->generateMovieList({});
    sim.step(0.02f);
    EXPECT_TRUE(rows().empty());
    // With an empty input the loading object stays up, whereas three paths hide it.
    EXPECT_TRUE(list->loading->isActive());
}

TEST_F(PickedList, FiveMarksAtMostAndUnmarkingKeepsTheOrderOfTheRest) {
    // Six rows are one more than the limit of five, which leaves r[5] to try the refused click.
    list->generateMovieList(paths(6));
    sim.step(0.02f);
    const auto r = rows();
    // A reference, not a copy, so each later comparison sees the list as the latest click left it.
    auto& marks = evening(engine).markedVideos;

    for (int i = 0; i < 5; ++i)
        click(r[i]);
    EXPECT_EQ(marks, paths(5));
    // The clicked path stands before the colon and the whole resulting list after it, joined by
    // commas without spaces.
    EXPECT_EQ(engine.log().lines().back().text, "Picked list after adding /v/4.mp4:/v/0.mp4,/v/1.mp4,/v/2.mp4,"
                                                "/v/3.mp4,/v/4.mp4");

    const std::size_t before = logLines();
    click(r[5]);
    EXPECT_EQ(marks, paths(5));
    EXPECT_FALSE(marked(r[5]));
    EXPECT_EQ(logLines(), before) << "a full list ignores the click silently";

    // Clicking a marked row takes its path out and closes the gap: 0,1,2,3,4 becomes 0,1,3,4.
    click(r[2]);
    EXPECT_EQ(marks, (std::vector<std::string>{path(0), path(1), path(3), path(4)}));
    EXPECT_FALSE(marked(r[2]));
    EXPECT_TRUE(
        engine.log().contains("Picked list after removing /v/2.mp4:/v/0.mp4,/v/1.mp4,/v/3.mp4,/v/4.mp4"));

    // The removal freed a place, so the row refused before is now accepted. It goes to the end,
    // not into the gap left by row 2.
    click(r[5]);
    EXPECT_EQ(marks, (std::vector<std::string>{path(0), path(1), path(3), path(4), path(5)}));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(marked(r[i]), i != 2) << "row " << i;
}

TEST_F(PickedList, EachRowShowsItsOwnMarkNotTheTemplates) {
    list->generateMovieList(paths(2));
    sim.step(0.02f);
    const auto r = rows();
    click(r[1]);
    EXPECT_FALSE(marked(r[0]));
    EXPECT_TRUE(marked(r[1]));
    // The row's mark reference must lead to an object inside that row. If it still led to the
    // template's mark, a click would light the template and every row would share one mark.
    EXPECT_TRUE(item(r[1]).markObject->transform().isChildOf(r[1]->transform()));
    const auto& templateItem = *list->itemTemplate->getComponent<SelectedMovieListItem>();
    EXPECT_FALSE(templateItem.markObject->isActive());

    click(r[1]);
    EXPECT_FALSE(marked(r[1]));
    EXPECT_TRUE(engine.log().contains("Picked list after removing /v/1.mp4:"));
}

TEST_F(PickedList, FurtherRowsEmptyTheSharedListWhileOlderMarksStayShown) {
    list->generateMovieList(paths(2));
    sim.step(0.02f);
    click(rows()[0]);
    ASSERT_EQ(evening(engine).markedVideos.size(), 1u);

    // A second call adds to the existing rows instead of replacing them, hence three rows: two old
    // and one new.
    list->generateMovieList({path(5)});
    sim.step(0.02f);
    const auto r = rows();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_TRUE(evening(engine).markedVideos.empty());
    EXPECT_TRUE(marked(r[0]));
    // The older row is marked on screen but not in the list, so its next click marks it again.
    click(r[0]);
    EXPECT_EQ(evening(engine).markedVideos, std::vector<std::string>{path(0)});
}

TEST_F(PickedList, EachRowNamesItsFileBesideItsPictureAndShortensALongNameInTheMiddle) {
    // A row as wide as the storage screen's, a long name that cannot fit and a name of bytes that are
    // not UTF-8.
    engine::ui::Canvas& canvas = engine::ui::makeCanvas(
        engine, {.space = engine::ui::CanvasSpace::Screen, .size = {1080.0f, 1920.0f}});
    // A second list on its own canvas. rows() reads the fixture's list, so this test walks the
    // children of the wide one itself.
    SelectedMovieList& wide = scenes::makePickedVideosList(
        canvas.object(), sim.services(),
        {.size = {1000.0f, 360.0f}, .rowSize = {980.0f, 112.0f}, .columns = 1, .nameFontSize = 38.0f});
    const std::string longName =
        "The.Grand.Holiday.Film.Of.The.Whole.Family.At.The.Seaside.In.Summer.Part.Two.Restored.1080p.mkv";
    wide.generateMovieList({"/storage/Movies/short film.mp4", "/storage/Movies/" + longName,
                            "/storage/Movies/caf\xE9.webm"});
    sim.step(0.02f);

    std::vector<std::string> names;
    for (engine::Transform* child : wide.content->transform().children()) {
        Object& row = child->object();
        const Object* picture = nullptr;
        const engine::ui::TextLabel* name = nullptr;
        // The parts are looked up by object name, so renaming either one in the scene code makes
        // the assertions below fail.
        for (engine::Transform* part : row.transform().children()) {
            if (part->object().name() == "Thumbnail")
                picture = &part->object();
            if (part->object().name() == "Name")
                name = part->object().getComponent<engine::ui::TextLabel>();
        }
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(name, nullptr);
        names.push_back(name->text);
        // Beside the picture, within the row, at the picture's height.
        const auto pictureCorners = picture->getComponent<engine::ui::UiRect>()->worldCorners();
        const auto nameCorners = name->uiRect()->worldCorners();
        const auto rowCorners = row.getComponent<engine::ui::UiRect>()->worldCorners();
        // Corner 0 is used as the left edge and corner 2 as the right: the name starts right of
        // the picture and ends before the row does.
        EXPECT_GT(nameCorners[0].x, pictureCorners[2].x);
        EXPECT_LT(nameCorners[2].x, rowCorners[2].x);
        // The mean height of two opposite corners is the middle of a rectangle, so this compares
        // the vertical centres.
        EXPECT_NEAR((nameCorners[0].y + nameCorners[2].y) * 0.5f, (pictureCorners[0].y + pictureCorners[2].y) * 0.5f,
                    1e-3f);
    }
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "short film.mp4");
    EXPECT_NE(names[1], longName);
    // Both ends of a shortened name must survive, so the start of the title and the file extension
    // stay readable.
    EXPECT_TRUE(names[1].starts_with("The.Grand.")) << names[1];
    EXPECT_TRUE(names[1].ends_with(".mkv")) << names[1];
    EXPECT_NE(names[1].find("\xE2\x80\xA6"), std::string::npos) << "an ellipsis where it was cut";
    // The byte E9 opens a three-byte UTF-8 sequence, but a full stop follows, so that one byte is
    // replaced and the rest is kept.
    EXPECT_EQ(names[2], "caf\xEF\xBF\xBD.webm") << "a bad byte shows as a replacement character";
}

TEST_F(PickedList, ListingThePicksReplacesEarlierRowsAndLaysThemOut) {
    listPickedVideos(*list);
    sim.step(0.02f);
    EXPECT_TRUE(rows().empty()) << "no pick yet";
    EXPECT_TRUE(list->loading->isActive());

    // The paths come from the evening's shared state, so it must be set before the call.
    evening(engine).videoPaths = paths(4);
    listPickedVideos(*list);
    sim.step(0.02f);
    // Fewer paths, in descending order: two rows instead of six prove replacement, and 6 before 5
    // proves that the given order is kept unsorted.
    evening(engine).videoPaths = std::vector<std::string>{path(6), path(5)};
    listPickedVideos(*list);
    sim.step(0.02f);

    const auto r = rows();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(item(r[0]).path, path(6));
    EXPECT_EQ(item(r[1]).path, path(5));
    EXPECT_FALSE(list->loading->isActive());
    const auto* first = r[0]->getComponent<engine::ui::UiRect>();
    const auto* second = r[1]->getComponent<engine::ui::UiRect>();
    // Equal offsets would mean that the rows lie on top of each other.
    EXPECT_NE(first->offset(), second->offset());
}

} // namespace
} // namespace app
