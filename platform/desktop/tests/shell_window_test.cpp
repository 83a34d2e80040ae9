#include "platform/desktop/window.hpp"

#include "platform/desktop/input_mapper.hpp"
#include "platform/gles/gl.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace platform::desktop {
namespace {

// SDL's offscreen driver draws through EGL with no X server; where even that is missing the tests skip.
std::unique_ptr<Window> openWindow(const WindowOptions& options, std::string& why) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    try {
        return std::make_unique<Window>(options);
    } catch (const std::runtime_error& e) {
        why = e.what();
        return nullptr;
    }
}

// Clears the whole drawable and reads back its top-right pixel: only a surface of the new size has one.
bool cornerIsRed(const Window& window) {
    glViewport(0, 0, window.drawableWidth(), window.drawableHeight());
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {0, 0, 0, 0};
    glReadPixels(window.drawableWidth() - 1, window.drawableHeight() - 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixel);
    return pixel[0] == 255 && pixel[1] == 0 && pixel[2] == 0;
}

TEST(WindowTest, OpensInTheAskedOrientationAndTurnsToTheTransposedSize) {
    std::string why;
    auto window = openWindow({.landscapeWidth = 640, .landscapeHeight = 360}, why);
    if (!window)
        GTEST_SKIP() << "no GL context here: " << why;
    EXPECT_EQ(window->orientation(), Orientation::Portrait);
    EXPECT_EQ(window->drawableWidth(), 360);
    EXPECT_EQ(window->drawableHeight(), 640);
    EXPECT_TRUE(cornerIsRed(*window));
    EXPECT_NE(window->description().find("driver offscreen"), std::string::npos) << window->description();

    window->setOrientation(Orientation::Landscape);
    EXPECT_EQ(window->orientation(), Orientation::Landscape);
    EXPECT_EQ(window->drawableWidth(), 640);
    EXPECT_EQ(window->drawableHeight(), 360);
    EXPECT_TRUE(cornerIsRed(*window)) << "the drawable did not take the new size";

    window->setOrientation(Orientation::Landscape); // already so
    EXPECT_EQ(window->width(), 640);
    window->setOrientation(Orientation::Portrait);
    EXPECT_EQ(window->drawableWidth(), 360);
    EXPECT_TRUE(cornerIsRed(*window));

    // Events reach the mapper with the window's sizes; nothing is pending here.
    InputMapper mapper;
    window->pollEvents(mapper);
    window->swap();
    EXPECT_FALSE(mapper.takeCommands().quit);
}

} // namespace
} // namespace platform::desktop
