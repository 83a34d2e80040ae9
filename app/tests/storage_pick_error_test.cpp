// A picker that cannot even open tells the storage screen why, in the hint of the step it was asked
// from; a cancelled or a working pick leaves the usual hint.
#include "storage_test_support.hpp"

#include "engine/ui/text_label.hpp"

#include <string>

namespace app::test {
namespace {

constexpr float kPickAndSlide = 1.5f;
constexpr const char* kNoDialog = "No file dialog found: install zenity, or start with --videos";

class StoragePickErrorTest : public StorageScreenTest {
protected:
    std::string hint(std::string_view panel) {
        const engine::Object* step = engine.find(panel);
        if (step == nullptr)
            return "<no " + std::string(panel) + ">";
        for (const engine::Transform* child : step->transform().children())
            if (child->object().name() == "Hint")
                return child->object().getComponent<engine::ui::TextLabel>()->text;
        return "<no hint>";
    }
};

TEST_F(StoragePickErrorTest, AGalleryThatCannotOpenShowsItsMessageUntilAPickGetsThrough) {
    openScreen();
    const std::string usual = hint("VideoPanel");
    ASSERT_FALSE(usual.empty());

    // Cancelled without a message: the usual hint stays.
    sim.gallery.cancelNext();
    press("SelectVideosButton");
    run(kPickAndSlide);
    EXPECT_EQ(hint("VideoPanel"), usual);

    sim.gallery.setLastError(kNoDialog);
    sim.gallery.cancelNext();
    press("SelectVideosButton");
    run(kPickAndSlide);
    EXPECT_EQ(hint("VideoPanel"), kNoDialog);
    EXPECT_FALSE(evening(engine).videoPaths.has_value());
    EXPECT_FLOAT_EQ(layoutOffset(), 0.0f) << "still on the video step, where the message shows";

    // A message left from before does not count once a pick brings paths.
    sim.gallery.answerNext({"/v/a.mp4"});
    press("SelectVideosButton");
    run(kPickAndSlide);
    EXPECT_EQ(hint("VideoPanel"), usual);
    EXPECT_FLOAT_EQ(layoutOffset(), -1080.0f);
}

TEST_F(StoragePickErrorTest, ASubtitlePickerThatCannotOpenShowsItsMessageOnTheSubtitleStep) {
    openScreen();
    sim.gallery.answerNext({"/v/a.mp4"});
    press("SelectVideosButton");
    run(kPickAndSlide);
    const std::string usualVideo = hint("VideoPanel");
    const std::string usual = hint("SubtitlePanel");

    sim.filePicker.setLastError(kNoDialog);
    sim.filePicker.cancelNext();
    press("SelectSubsButton");
    run(kPickAndSlide);
    EXPECT_EQ(hint("SubtitlePanel"), kNoDialog);
    EXPECT_EQ(hint("VideoPanel"), usualVideo) << "the other step's hint is not touched";
    EXPECT_EQ(engine.activeSceneName(), scenes::kStorageAccess);

    // The dialog is there again and the user cancels it: the usual hint is back.
    sim.filePicker.setLastError("");
    sim.filePicker.cancelNext();
    press("SelectSubsButton");
    run(kPickAndSlide);
    EXPECT_EQ(hint("SubtitlePanel"), usual);
}

} // namespace
} // namespace app::test
