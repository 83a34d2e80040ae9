// Subtitles over a 3D film, drawn by the renderer into the two eyes of a seat at the back of the
// hall: the text's horizontal place differs between the eyes by what a point at the depth the style
// asks for would show, a depth step's disparity in front of the picture.

#include "headset_view.hpp"
#include "renderer_gl_context.hpp"

#include "engine/transform.hpp"
#include "platform/gles/renderer.hpp"
#include "scenes/subtitle_display.hpp"
#include "theatre/film_view.hpp"
#include "theatre/subtitle_style.hpp"

#include <cstdlib>
#include <memory>

namespace app::test {
namespace {

using engine::Vec2;
using engine::Vec3;
namespace ui = engine::ui;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kEyeWidth = kWidth / 2;
const float kSeparation = Settings{}.eyeSeparation;

class SubtitleDepthTest : public HeadsetView {
protected:
    void SetUp() override {
        HeadsetView::SetUp();
        if (IsSkipped())
            return;
        m_context = std::make_unique<renderer_test::GlContext>(kWidth, kHeight);
        if (!m_context->ready())
            GTEST_SKIP() << "no GL ES 3.0 context: " << m_context->error();
        renderer = std::make_unique<platform::gles::Renderer>(font());
    }
    void TearDown() override {
        renderer.reset();
        m_context.reset();
        HeadsetView::TearDown();
    }

    std::vector<std::uint8_t> draw() {
        const platform::gles::View view{
            .width = kWidth, .height = kHeight, .stereo = true, .eyeSeparation = kSeparation};
        // The first frames warm the renderer up.
        for (int i = 0; i < 3; ++i)
            renderer->render(engine, view);
        return renderer->readPixels(kWidth, kHeight);
    }

    // Mean column, in its eye's own pixels, of the pixels that differ between two frames in one eye.
    static std::optional<float> changedColumn(const std::vector<std::uint8_t>& a,
                                              const std::vector<std::uint8_t>& b, int eye) {
        double sum = 0.0, weight = 0.0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kEyeWidth; ++x) {
                const std::size_t i = (std::size_t(y) * kWidth + std::size_t(eye * kEyeWidth + x)) * 4;
                const int d = std::abs(int(a[i]) - int(b[i])) + std::abs(int(a[i + 1]) - int(b[i + 1])) +
                              std::abs(int(a[i + 2]) - int(b[i + 2]));
                if (d < 24)
                    continue;
                sum += (x + 0.5) * d;
                weight += d;
            }
        if (weight == 0.0)
            return std::nullopt;
        return float(sum / weight);
    }

    // Column, in its eye's pixels, where a world point lands in eye -1 (left) or +1 (right) of the
    // view camera, as the renderer places its eyes: apart along the camera's right axis, parallel.
    float columnOf(Vec3 world, int side) const {
        const engine::Camera& camera = *engine.viewCamera();
        const engine::Mat4 view =
            glm::translate(engine::Mat4(1.0f), Vec3(-float(side) * kSeparation * 0.5f, 0.0f, 0.0f)) * camera.view();
        const glm::vec4 clip = camera.projection(float(kEyeWidth) / float(kHeight)) * view * glm::vec4(world, 1.0f);
        return (clip.x / clip.w * 0.5f + 0.5f) * float(kEyeWidth);
    }

    std::unique_ptr<platform::gles::Renderer> renderer;

private:
    std::unique_ptr<renderer_test::GlContext> m_context;
};

TEST_F(SubtitleDepthTest, SubtitleDisparityInTheTwoEyesEqualsTheChosenDepthsExpectedPixels) {
    enter({std::string(scenes::kClassicHall), "Seat E5"});
    engine::Object* subtitles = engine.find("Subtitles");
    engine::Object* picture = findEvenHidden("VideoPlayer");
    ASSERT_TRUE(subtitles != nullptr && picture != nullptr);
    auto& styling = *subtitles->getComponent<SubtitleStyling>();
    auto& label = *engine.find("SubtitleText")->getComponent<ui::TextLabel>();
    auto& film = *picture->getComponent<FilmView>();

    // Shows a line in the style, turns the head to it, and measures how far apart the eyes see it;
    // `text` is the middle of its ink.
    const auto measure = [&](const SubtitleStyle& style, Vec3& text) -> std::optional<float> {
        styling.setStyle(style);
        label.text = "HELLO THERE";
        sim.run(2, 1.0f / 60.0f);
        const ui::PlacedLine& line = label.layout().lines.at(0);
        text = label.transform().transformPoint(
            Vec3(line.origin.x + line.width * 0.5f, line.origin.y + capHeight() * label.fontSize * 0.5f, 0.0f));
        engine.viewCamera()->transform().setRotation(glm::quatLookAtLH(glm::normalize(text - eye()), engine::kUp));
        const std::vector<std::uint8_t> with = draw();
        label.text.clear();
        const std::vector<std::uint8_t> without = draw();
        const auto left = changedColumn(with, without, 0), right = changedColumn(with, without, 1);
        if (!left || !right)
            return std::nullopt;
        return *left - *right;
    };

    film.setLayout({.stereo = platform::StereoLayout::SideBySideHalf});
    for (int depth : {0, 2, SubtitleStyle::kMaxDepth}) {
        SCOPED_TRACE(depth);
        Vec3 text{0.0f};
        const std::optional<float> apart = measure({.depth = depth}, text);
        ASSERT_TRUE(apart) << "the text shows in both eyes";
        // Where the style puts the text: depth steps of disparity in front of the picture behind it.
        const Vec3 from = eye();
        const engine::Transform& plane = picture->transform();
        const Vec3 ray = glm::normalize(text - from);
        const float pictureDistance =
            glm::dot(plane.forward(), plane.position() - from) / glm::dot(plane.forward(), ray);
        const float vergence =
            kSeparation / pictureDistance + float(depth) * glm::radians(SubtitleStyle::kDepthStepDegrees);
        const Vec3 seen = from + ray * (kSeparation / vergence);
        const float expected = columnOf(seen, -1) - columnOf(seen, 1);
        EXPECT_NEAR(*apart, expected, 0.35f) << "expected " << expected << " px apart ("
                                             << columnOf(text, -1) - columnOf(text, 1)
                                             << " where the text stands)";
        if (depth == SubtitleStyle::kMaxDepth) {
            EXPECT_GT(expected, 5.0f) << "a degree of disparity shows as pixels";
        }
    }

    // A flat mono film: the text is where it stands, with its own parallax alone.
    film.setLayout({});
    Vec3 text{0.0f};
    const std::optional<float> apart = measure({.depth = SubtitleStyle::kMaxDepth}, text);
    ASSERT_TRUE(apart);
    EXPECT_NEAR(*apart, columnOf(text, -1) - columnOf(text, 1), 0.35f);
}

} // namespace
} // namespace app::test
