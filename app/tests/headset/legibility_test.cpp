// Every text in the headset must be tall enough to read from where the viewer is, and none may run
// into another text or a picture on its panel. A phone shows about six pixels a degree per eye, and
// letters need about eight pixels of cap height to read: 1.2 degrees.

#include "headset_view.hpp"
#include "theatre/subtitle_style.hpp"

#include "engine/collider.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/physics.hpp"
#include "engine/transform.hpp"
#include "scenes/icons.hpp"

#include <algorithm>
#include <map>
#include <sstream>

namespace app::test {
namespace {

using engine::Vec2;
using engine::Vec3;
namespace ui = engine::ui;

constexpr float kLeastCapDegrees = 1.2f;

std::vector<Viewpoint> headsetViewpoints() {
    std::vector<Viewpoint> all{{std::string(scenes::kMovieSelection), ""},
                               {std::string(scenes::kTheatreSelection), ""}};
    for (const Viewpoint& at : theatreViewpoints())
        all.push_back(at);
    return all;
}

bool inHeadset(const engine::Object& object) {
    const auto* canvas = object.getComponentInParent<ui::Canvas>();
    return canvas != nullptr && canvas->effectiveSpace() != ui::CanvasSpace::Screen;
}

std::string pathOf(const engine::Object& object) {
    std::string path = object.name();
    for (const engine::Object* up = object.parent(); up != nullptr; up = up->parent())
        path = up->name() + " > " + path;
    return path;
}

// What a label shows once the scene runs, for the labels a behaviour fills later: the longest of it.
std::map<std::string, std::string> laterTexts() {
    return {{"ExitMessage", "Look at the screen: the view locks where you look in 5 seconds."},
            {"Battery status", "100 %"},
            {"Time", "23:59"},
            {"SubtitleText", "Ünter den Linden, Übermorgen"},
            // The offer to go on with a film of ten hours or more.
            {"ResumeText", "Resume at 10:00:00"}};
}

// The View panel's values at their widest, in place of what they show at first.
std::map<std::string, std::string> widestValues() {
    return {{"ScreenSizeValue", "100 %"},     {"ScreenDistanceValue", "30.0 m"}, {"TiltValue", "90°"},
            {"SubtitleDelayValue", "-60.0 s"}, {"SubtitleDepthValue", "Step 8"}};
}

// The page of the View panel a control is on, or null: pages share their place, one shown at a time.
const engine::Object* pageOf(const engine::Object& object) {
    for (const engine::Object* up = &object; up != nullptr; up = up->parent())
        if (up->name().starts_with("ViewPage "))
            return up;
    return nullptr;
}

bool onOtherPages(const engine::Object& a, const engine::Object& b) {
    const engine::Object* pa = pageOf(a);
    const engine::Object* pb = pageOf(b);
    return pa != nullptr && pb != nullptr && pa != pb;
}

// An area on one canvas, in the canvas's units.
struct Box {
    Vec2 min{0.0f};
    Vec2 max{0.0f};
    bool overlaps(const Box& other, float margin) const {
        return min.x + margin < other.max.x && other.min.x + margin < max.x && min.y + margin < other.max.y &&
               other.min.y + margin < max.y;
    }
};

class LegibilityTest : public HeadsetView {
protected:
    // The cap height of a label's text in degrees, seen from the eye, at the middle of its rectangle.
    float capDegrees(const ui::TextLabel& label, float fontSize) const {
        const ui::UiRect* rect = label.uiRect();
        const Vec2 centre = rect ? rect->rect().centre() : Vec2(0.0f);
        const engine::Transform& t = label.transform();
        return degreesBetween(eye(), t.transformPoint(Vec3(centre, 0.0f)),
                              t.transformPoint(Vec3(centre + Vec2(0.0f, capHeight() * fontSize), 0.0f)));
    }

    // Where a label's lines put ink on its canvas root.
    std::vector<Box> inkOf(const ui::TextLabel& label, const ui::Canvas& root) const {
        std::vector<Box> boxes;
        const engine::Mat4 toRoot = root.transform().worldToLocal() * label.transform().localToWorld();
        for (const ui::PlacedLine& line : label.layout().lines) {
            const Vec2 a = line.origin + Vec2(0.0f, -0.2f * label.fontSize);
            const Vec2 b = line.origin + Vec2(line.width, capHeight() * label.fontSize);
            const Vec3 p = Vec3(toRoot * glm::vec4(a, 0.0f, 1.0f));
            const Vec3 q = Vec3(toRoot * glm::vec4(b, 0.0f, 1.0f));
            boxes.push_back({glm::min(Vec2(p), Vec2(q)), glm::max(Vec2(p), Vec2(q))});
        }
        return boxes;
    }

    // Turns the head so that the view centre is on a point of an element's rectangle (fractions of it,
    // from the bottom left), and runs the frames in which the bar shows and the gaze finds it.
    void lookAtOnRect(const engine::Object& element, Vec2 fraction) {
        const ui::UiRect& rect = *element.getComponent<ui::UiRect>();
        const ui::Rect r = rect.rect();
        const Vec3 point = rect.transform().transformPoint(Vec3(r.min + r.size() * fraction, 0.0f));
        engine::Camera* camera = engine.viewCamera();
        ASSERT_NE(camera, nullptr);
        const engine::Quat world = glm::quatLookAtLH(glm::normalize(point - eye()), engine::kUp);
        const engine::Transform* rig = camera->transform().parent();
        sim.vr.setHeadRotation(rig ? glm::inverse(rig->rotation()) * world : world);
        sim.run(4, 1.0f / 60.0f);
    }

    static Box boxOf(const ui::Graphic& graphic, const ui::Canvas& root) {
        const engine::Mat4 toRoot = root.transform().worldToLocal();
        Box box{Vec2(1e9f), Vec2(-1e9f)};
        for (const Vec3& corner : graphic.worldCorners()) {
            const Vec2 at = Vec2(Vec3(toRoot * glm::vec4(corner, 1.0f)));
            box.min = glm::min(box.min, at);
            box.max = glm::max(box.max, at);
        }
        return box;
    }
};

TEST_F(LegibilityTest, EveryTextIsTallEnoughToReadFromTheSeat) {
    for (const Viewpoint& at : headsetViewpoints()) {
        SCOPED_TRACE(at.name());
        enter(at);
        std::ostringstream offenders;
        int labels = 0;
        for (engine::Object* object : engine.objects()) {
            if (object->destroyed() || !inHeadset(*object))
                continue;
            if (const auto* label = object->getComponent<ui::TextLabel>()) {
                ++labels;
                const float degrees = capDegrees(*label, label->fontSize);
                if (degrees < kLeastCapDegrees)
                    offenders << "\n  " << pathOf(*object) << ": " << degrees << " degrees";
            }
            // A drop-down's list is made when it opens, its rows in the list's font at the control.
            if (const auto* dropdown = object->getComponent<ui::Dropdown>())
                if (const ui::TextLabel* caption = dropdown->captionLabel.get()) {
                    const float degrees = capDegrees(*caption, dropdown->itemFontSize);
                    if (degrees < kLeastCapDegrees)
                        offenders << "\n  " << pathOf(*object) << " (its list): " << degrees << " degrees";
                }
        }
        EXPECT_GE(labels, 4);
        // In a theatre, the View panel's texts are among them, on every page.
        if (findEvenHidden("VideoControls") != nullptr) {
            for (const char* name : {"StereoLayout Caption", "Tilt Caption", "SubtitleDelay Caption"})
                EXPECT_NE(findEvenHidden(name), nullptr) << name;
        }
        EXPECT_TRUE(offenders.str().empty()) << "cap heights under " << kLeastCapDegrees << " degrees:"
                                             << offenders.str();
    }
}

TEST_F(LegibilityTest, SmallSubtitlesStillReadFromEverySeat) {
    for (const Viewpoint& at : theatreViewpoints()) {
        SCOPED_TRACE(at.name());
        enter(at);
        engine.find("Subtitles")->getComponent<SubtitleStyling>()->setStyle({.size = 0});
        sim.run(1, 1.0f / 60.0f);
        const auto& label = *engine.find("SubtitleText")->getComponent<ui::TextLabel>();
        EXPECT_GE(capDegrees(label, label.fontSize), kLeastCapDegrees);
    }
}

TEST_F(LegibilityTest, NoTextRunsIntoAnotherOrIntoAPicture) {
    const std::map<std::string, std::string> later = laterTexts();
    const std::map<std::string, std::string> widest = widestValues();
    for (const Viewpoint& at : headsetViewpoints()) {
        if (at.seat == "Seat A1" || at.seat == "Seat E8")
            continue; // the same panels as from the middle seats
        SCOPED_TRACE(at.name());
        enter(at);
        struct Ink {
            const engine::Object* object;
            const ui::Canvas* root;
            Box box;
        };
        std::vector<Ink> inks;
        std::vector<Ink> pictures;
        for (engine::Object* object : engine.objects()) {
            if (object->destroyed() || !inHeadset(*object))
                continue;
            auto* canvas = object->getComponentInParent<ui::Canvas>();
            const ui::Canvas* root = canvas->rootCanvas();
            if (auto* label = object->getComponent<ui::TextLabel>()) {
                if (label->text.empty())
                    if (auto it = later.find(object->name()); it != later.end())
                        label->text = it->second;
                if (auto it = widest.find(object->name()); it != widest.end())
                    label->text = it->second;
                for (const Box& box : inkOf(*label, *root))
                    inks.push_back({object, root, box});
                continue;
            }
            // The pictures that share a panel with text: icons and switches, not the panels' grounds.
            if (object == &root->object())
                continue;
            if (const auto* raw = object->getComponent<ui::RawImage>())
                pictures.push_back({object, root, boxOf(*raw, *root)});
        }
        EXPECT_FALSE(inks.empty());
        const auto isAncestor = [](const engine::Object* up, const engine::Object* of) {
            for (const engine::Object* o = of->parent(); o != nullptr; o = o->parent())
                if (o == up)
                    return true;
            return false;
        };
        // A millimetre's grace on a canvas of millimetres: touching is not running into.
        constexpr float kMargin = 1.0f;
        for (std::size_t i = 0; i < inks.size(); ++i) {
            for (std::size_t j = i + 1; j < inks.size(); ++j)
                if (inks[i].object != inks[j].object && inks[i].root == inks[j].root &&
                    !onOtherPages(*inks[i].object, *inks[j].object) && inks[i].box.overlaps(inks[j].box, kMargin))
                    ADD_FAILURE() << pathOf(*inks[i].object) << " runs into " << pathOf(*inks[j].object);
            for (const Ink& picture : pictures)
                if (picture.root == inks[i].root && !isAncestor(picture.object, inks[i].object) &&
                    !onOtherPages(*picture.object, *inks[i].object) && inks[i].box.overlaps(picture.box, kMargin))
                    ADD_FAILURE() << pathOf(*inks[i].object) << " runs into " << pathOf(*picture.object);
        }
    }
}

// The figures painted into the step controls' pictures ("10", "30") read as the bar's text must.
TEST_F(LegibilityTest, TheFiguresInThePicturesAreTallEnoughToRead) {
    for (const Viewpoint& at : theatreViewpoints()) {
        SCOPED_TRACE(at.name());
        enter(at);
        int figures = 0;
        for (engine::Object* object : engine.objects()) {
            if (object->destroyed() || !inHeadset(*object))
                continue;
            for (const ui::Graphic* graphic : object->getComponents<ui::Graphic>()) {
                std::shared_ptr<engine::Texture> texture;
                if (const auto* image = dynamic_cast<const ui::Image*>(graphic))
                    texture = image->sprite.texture;
                else if (const auto* raw = dynamic_cast<const ui::RawImage*>(graphic))
                    texture = raw->texture;
                const float share = texture ? scenes::iconFigureHeight(texture->name) : 0.0f;
                if (share <= 0.0f)
                    continue;
                ++figures;
                const ui::Rect r = graphic->uiRect()->rect();
                const engine::Transform& t = graphic->transform();
                const float degrees =
                    degreesBetween(eye(), t.transformPoint(Vec3(r.centre(), 0.0f)),
                                   t.transformPoint(Vec3(r.centre() + Vec2(0.0f, share * r.size().y), 0.0f)));
                EXPECT_GE(degrees, kLeastCapDegrees) << pathOf(*object);
            }
        }
        EXPECT_GE(figures, 2);
    }
}

// The seek bar's tip, wherever along the bar the gaze puts it, reads and runs into no text or picture
// shown on the bar with it. The film is over ten hours long, so the tip's text is at its widest.
TEST_F(LegibilityTest, TheSeekBarsTipReadsAndRunsIntoNothingAlongTheBar) {
    for (const Viewpoint& at : theatreViewpoints()) {
        SCOPED_TRACE(at.name());
        enter(at);
        engine::Object* seek = findEvenHidden("SeekBar");
        ASSERT_NE(seek, nullptr);
        for (const float along : {0.001f, 0.25f, 0.5f, 0.75f, 0.999f}) {
            SCOPED_TRACE(along);
            lookAtOnRect(*seek, {along, 0.5f});
            engine::Object* tip = engine.find("SeekTime");
            ASSERT_NE(tip, nullptr) << "no tip under the gaze";
            const auto& label = *tip->getComponent<ui::TextLabel>();
            ASSERT_FALSE(label.text.empty());
            EXPECT_GE(capDegrees(label, label.fontSize), kLeastCapDegrees);
            const ui::Canvas& root = *tip->getComponentInParent<ui::Canvas>()->rootCanvas();
            const std::vector<Box> ink = inkOf(label, root);
            ASSERT_FALSE(ink.empty());
            const auto onTip = [&](const engine::Object& o) {
                for (const engine::Object* up = &o; up != nullptr; up = up->parent())
                    if (up->name() == "SeekTip")
                        return true;
                return false;
            };
            for (engine::Object* object : engine.objects()) {
                if (object->destroyed() || !object->isActiveInTree() || onTip(*object) ||
                    object->getComponentInParent<ui::Canvas>() == nullptr ||
                    object->getComponentInParent<ui::Canvas>()->rootCanvas() != &root)
                    continue;
                std::vector<Box> others;
                if (const auto* other = object->getComponent<ui::TextLabel>())
                    others = inkOf(*other, root);
                else if (const auto* raw = object->getComponent<ui::RawImage>();
                         raw && object != &root.object())
                    others = {boxOf(*raw, root)};
                for (const Box& mine : ink)
                    for (const Box& theirs : others)
                        EXPECT_FALSE(mine.overlaps(theirs, 1.0f)) << "the tip runs into " << pathOf(*object);
            }
        }
    }
}

TEST_F(LegibilityTest, NothingTheRoomsAreBuiltOfHidesTheBarsText) {
    for (const Viewpoint& at : theatreViewpoints()) {
        SCOPED_TRACE(at.name());
        enter(at);
        engine::Object* bar = findEvenHidden("VideoControls");
        ASSERT_NE(bar, nullptr);
        bar->setActive(true);
        // Walls, seats and scenery have no colliders of their own (the gaze needs none there).
        for (engine::Object* object : engine.objects()) {
            auto* renderer = object->getComponent<engine::MeshRenderer>();
            if (!object->destroyed() && object->isActiveInTree() && renderer != nullptr && renderer->mesh &&
                object->getComponent<engine::MeshCollider>() == nullptr)
                object->addComponent<engine::MeshCollider>(renderer->mesh);
        }
        const Vec3 from = eye();
        for (engine::Object* object : engine.objects()) {
            const auto* label = object->getComponent<ui::TextLabel>();
            if (object->destroyed() || label == nullptr || !object->isActiveInTree() ||
                object->getComponentInParent<ui::Canvas>()->rootCanvas() != bar->getComponent<ui::Canvas>())
                continue;
            for (const Box& box : inkOf(*label, *bar->getComponent<ui::Canvas>()))
                for (const Vec2 corner : {box.min, box.max, Vec2(box.min.x, box.max.y), Vec2(box.max.x, box.min.y)}) {
                    const Vec3 p = bar->transform().transformPoint(Vec3(corner, 0.0f));
                    const auto hit = engine.physics().raycast(from, p - from, glm::length(p - from) - 0.005f);
                    EXPECT_FALSE(hit.has_value())
                        << pathOf(*object) << " hidden by " << (hit ? pathOf(*hit->object) : "");
                }
        }
    }
}

} // namespace
} // namespace app::test
