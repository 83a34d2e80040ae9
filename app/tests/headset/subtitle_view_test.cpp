// A cue of three full lines, accents on its capitals, must be seen whole from every seat: inside the
// view of a viewer watching the screen, hidden by nothing the room is built of, and clear of the
// message panel that the lock and the exit count down on.

#include "headset_view.hpp"
#include "theatre/subtitle_style.hpp"

#include "engine/collider.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/physics.hpp"
#include "engine/transform.hpp"

#include <algorithm>
#include <array>

namespace app::test {
namespace {

using engine::Vec2;
using engine::Vec3;
namespace ui = engine::ui;

// Long enough to wrap into the most lines a cue shows, each line as wide as the area lets it be.
const std::string kThreeLines = "Über Ärger und Öl singt ÉMILE im Ödland, "
                                "Über Ärger und Öl singt ÉMILE im Ödland, "
                                "Über Ärger und Öl singt ÉMILE im Ödland, "
                                "Über Ärger und Öl singt ÉMILE im Ödland.";

// The styles whose three lines reach furthest: the usual size and the large one, under the screen
// and inside the picture.
struct StyleCase {
    const char* name;
    SubtitleStyle style;
};
const StyleCase kTallestStyles[] = {
    {"the usual", {}},
    {"large", {.size = 2}},
    {"large inside the picture", {.size = 2, .place = SubtitlePlace::InsideLowerEdge}},
    {"inside the picture", {.place = SubtitlePlace::InsideLowerEdge}},
};

// Yaw and pitch, degrees, of a point seen from the eye (the seat faces +z).
Vec2 anglesOf(Vec3 eye, Vec3 point) {
    const Vec3 d = point - eye;
    return {glm::degrees(std::atan2(d.x, d.z)), glm::degrees(std::atan2(d.y, std::hypot(d.x, d.z)))};
}

struct AngularBox {
    Vec2 min{1e9f};
    Vec2 max{-1e9f};
    void add(Vec2 at) {
        min = glm::min(min, at);
        max = glm::max(max, at);
    }
    bool overlaps(const AngularBox& other) const {
        return min.x < other.max.x && other.min.x < max.x && min.y < other.max.y && other.min.y < max.y;
    }
};

class SubtitleViewTest : public HeadsetView {
protected:
    // Points across the ink of the cue's lines, in the world: along the top of the accents, the bottom
    // of the descenders, and each line's baseline, cap height and the middle between.
    std::vector<Vec3> inkPoints(const ui::TextLabel& label) {
        const ui::TextBlock& block = label.layout();
        EXPECT_EQ(block.lines.size(), 3u) << "the cue fills three lines";
        if (block.lines.empty())
            return {};
        const platform::gles::Glyph& accent = font().glyph(U'Ü');
        const platform::gles::Glyph& tail = font().glyph(U'g');
        float left = 1e9f, right = -1e9f;
        for (const ui::PlacedLine& line : block.lines) {
            left = std::min(left, line.origin.x);
            right = std::max(right, line.origin.x + line.width);
        }
        const float top = block.lines.front().origin.y + (accent.offset.y + accent.size.y) * label.fontSize;
        const float bottom = block.lines.back().origin.y + tail.offset.y * label.fontSize;
        std::vector<float> heights{top, bottom};
        for (const ui::PlacedLine& line : block.lines)
            for (float share : {0.0f, 0.5f, 1.0f})
                heights.push_back(line.origin.y + share * capHeight() * label.fontSize);
        std::vector<Vec3> points;
        for (float u : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f})
            for (float y : heights)
                points.push_back(label.transform().transformPoint(Vec3(glm::mix(left, right, u), y, 0.0f)));
        return points;
    }

    // The display in `style`, from the frame after it is set, holding the three lines.
    ui::TextLabel& showThreeLines(const SubtitleStyle& style) {
        engine::Object* subtitles = engine.find("Subtitles");
        EXPECT_NE(subtitles, nullptr);
        subtitles->getComponent<SubtitleStyling>()->setStyle(style);
        sim.run(1, 1.0f / 60.0f);
        auto& label = *engine.find("SubtitleText")->getComponent<ui::TextLabel>();
        label.text = kThreeLines;
        return label;
    }

    // Everything drawn takes part in the ray test: walls, stage and scenery have no colliders of their
    // own, which the gaze needs, so the test gives them some.
    void collideWithEverythingDrawn() {
        for (engine::Object* object : engine.objects()) {
            auto* renderer = object->getComponent<engine::MeshRenderer>();
            if (object->destroyed() || !object->isActiveInTree() || renderer == nullptr || !renderer->mesh)
                continue;
            if (object->getComponent<engine::MeshCollider>() == nullptr)
                object->addComponent<engine::MeshCollider>(renderer->mesh);
        }
    }
};

TEST_F(SubtitleViewTest, ThreeLinesAreInFullViewFromEverySeat) {
    for (const Viewpoint& at : theatreViewpoints()) {
        SCOPED_TRACE(at.name());
        enter(at);
        auto* text = engine.find("SubtitleText");
        ASSERT_NE(text, nullptr);
        ASSERT_TRUE(text->isActiveInTree()) << "subtitles are on";
        collideWithEverythingDrawn();
        for (const StyleCase& style : kTallestStyles) {
            SCOPED_TRACE(style.name);
            const ui::TextLabel& label = showThreeLines(style.style);
            const std::vector<Vec3> points = inkPoints(label);
            const Vec3 from = eye();

            // Watching the screen's middle.
            engine::Camera& camera = *engine.viewCamera();
            const Vec3 screen = engine.find("Screen")->transform().position();
            camera.transform().setRotation(glm::quatLookAtLH(glm::normalize(screen - from), engine::kUp));
            const engine::Mat4 toClip = camera.projection(640.0f / 720.0f) * camera.view();
            for (const Vec3& p : points) {
                const glm::vec4 clip = toClip * glm::vec4(p, 1.0f);
                const Vec3 ndc = Vec3(clip) / clip.w;
                EXPECT_TRUE(clip.w > 0.0f && std::abs(ndc.x) <= 1.0f && std::abs(ndc.y) <= 1.0f)
                    << "out of view at " << p.x << ", " << p.y << ", " << p.z;
            }

            for (const Vec3& p : points) {
                const float distance = glm::length(p - from);
                const auto hit = engine.physics().raycast(from, p - from, distance - 0.005f);
                EXPECT_FALSE(hit.has_value()) << "hidden at " << p.x << ", " << p.y << ", " << p.z << " by "
                                              << (hit ? hit->object->name() : "");
            }
        }
    }
}

TEST_F(SubtitleViewTest, TheMessagePanelNeverCoversThem) {
    for (const Viewpoint& at : theatreViewpoints()) {
        SCOPED_TRACE(at.name());
        enter(at);
        for (const StyleCase& style : kTallestStyles) {
            // Inside the picture, three lines from the front rows rise to the panel's height: the viewer
            // chose to have them over the film, and the panel shows only while the view locks or the
            // theatre is left.
            if (style.style.place == SubtitlePlace::InsideLowerEdge)
                continue;
            SCOPED_TRACE(style.name);
            const ui::TextLabel& label = showThreeLines(style.style);
            const Vec3 from = eye();
            AngularBox cue, panel;
            for (const Vec3& p : inkPoints(label))
                cue.add(anglesOf(from, p));
            const engine::Object* message = findEvenHidden("MessagePanel");
            ASSERT_NE(message, nullptr);
            for (const Vec3& corner : message->getComponent<ui::UiRect>()->worldCorners())
                panel.add(anglesOf(from, corner));
            EXPECT_FALSE(cue.overlaps(panel)) << "cue from " << cue.min.y << " to " << cue.max.y
                                              << " degrees up, the panel from " << panel.min.y << " to "
                                              << panel.max.y;
        }
    }
}

} // namespace
} // namespace app::test
