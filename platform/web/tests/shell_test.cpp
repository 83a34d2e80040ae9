// The browser shell's arithmetic, run under node in the wasm build: the sensor's angles as the head,
// the home direction, the drag, and the links a page opens.
#include "platform/web/device.hpp"
#include "platform/web/vr.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using platform::web::WebHeadPose;

// One reading of the sensor in degrees, with the screen's own rotation, and the directions the
// head should then have. In these axes x is east, y is up and z is north.
struct Pose {
    const char* what;
    float alpha, beta, gamma, screen;
    engine::Vec3 forward, up;
};

void expectNear(const engine::Vec3& got, const engine::Vec3& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

TEST(WebHeadPose, SensorAnglesAreTheViewOutOfTheBackOfThePhone) {
    // The length of each part of a unit vector that points halfway between two axes, here north
    // and east.
    const float half = std::sqrt(0.5f);
    const Pose poses[] = {
        {"upright, facing north", 0, 90, 0, 0, {0, 0, 1}, {0, 1, 0}},
        {"upright, turned to the west", 90, 90, 0, 0, {-1, 0, 0}, {0, 1, 0}},
        {"tilted back 30 degrees: looking up", 0, 120, 0, 0, {0, 0.5f, std::sqrt(0.75f)}, {0, std::sqrt(0.75f), -0.5f}},
        {"flat on its back: looking at the floor", 0, 0, 0, 0, {0, -1, 0}, {0, 0, 1}},
        {"sideways (top to the left) in landscape, facing north", 90, 0, -90, 90, {0, 0, 1}, {0, 1, 0}},
        {"sideways (top to the right) in landscape, facing north", -90, 0, 90, -90, {0, 0, 1}, {0, 1, 0}},
        {"upright, facing north-east", -45, 90, 0, 0, {half, 0, half}, {0, 1, 0}},
    };
    for (const Pose& p : poses) {
        const engine::Quat q = WebHeadPose::fromSensor(p.alpha, p.beta, p.gamma, p.screen);
        expectNear(q * engine::kForward, p.forward, p.what);
        // Forward alone would leave the roll open: a head tilted to the side can still look north.
        expectNear(q * engine::kUp, p.up, p.what);
    }
}

TEST(WebHeadPose, TheFirstReadingFacesHomeAndLaterOnesTurnFromThere) {
    WebHeadPose head;
    head.setHome(30.0f, 0.0f);
    EXPECT_FALSE(head.hasSensor());
    // An alpha of -45 is a heading of 45 degrees, and home is 30, so the first reading fixes an
    // offset of -15.
    head.setSensor(-45.0f, 90.0f, 0.0f, 0.0f); // facing north-east
    const auto yawOf = [&] {
        const engine::Vec3 f = head.rotation() * engine::kForward;
        // Taken as atan2(x, z), the yaw is 0 to the north and grows to the east.
        return glm::degrees(std::atan2(f.x, f.z));
    };
    EXPECT_NEAR(yawOf(), 30.0f, 1e-3f);
    // The raw heading is now 135 degrees, and with the offset of -15 that makes 120.
    head.setSensor(-135.0f, 90.0f, 0.0f, 0.0f); // a quarter turn right
    EXPECT_NEAR(yawOf(), 120.0f, 1e-3f);
    // A drag does nothing while the sensor speaks; recentring faces home again.
    head.drag(-400.0f, 0.0f);
    EXPECT_NEAR(yawOf(), 120.0f, 1e-3f);
    head.recentre();
    // The same reading as before, now 30 degrees instead of 120: after recentre() the next reading
    // counts as home.
    head.setSensor(-135.0f, 90.0f, 0.0f, 0.0f);
    EXPECT_NEAR(yawOf(), 30.0f, 1e-3f);
}

TEST(WebHeadPose, WithoutASensorADragLooksAroundWithinReach) {
    WebHeadPose head;
    head.setHome(4.0f, -16.0f);
    // Only the yaw may change here, from 4 degrees by 40 pixels' worth; the pitch stays at the
    // home value of -16.
    head.drag(-40.0f, 0.0f); // the picture dragged left: the head turns right
    engine::Vec3 f = head.rotation() * engine::kForward;
    EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), 4.0f + 40.0f * WebHeadPose::kDragDegreesPerPixel, 1e-3f);
    EXPECT_NEAR(glm::degrees(std::asin(f.y)), -16.0f, 1e-3f);
    // Far more than any screen is high, so the pitch has to stop at its limit.
    head.drag(0.0f, 100000.0f);
    f = head.rotation() * engine::kForward;
    EXPECT_NEAR(glm::degrees(std::asin(f.y)), WebHeadPose::kMaxPitch, 1e-2f);
}

TEST(WebLinks, TheStoreLinkBecomesItsWebPageAndOthersStay) {
    // The scheme is matched in any case and what follows the id is kept. Only the details form is
    // rewritten: a market search stays as it is.
    const std::pair<std::string, std::string> cases[] = {
        {"market://details?id=org.matinee.pro", "https://play.google.com/store/apps/details?id=org.matinee.pro"},
        {"MARKET://details?id=a&referrer=b", "https://play.google.com/store/apps/details?id=a&referrer=b"},
        {"https://example.org/a?b", "https://example.org/a?b"},
        {"market://search?q=x", "market://search?q=x"},
        {"", ""},
    };
    for (const auto& [link, expected] : cases)
        EXPECT_EQ(platform::web::webLink(link), expected) << link;
}

} // namespace
