// The canvas, the pointer, the orientation sensor and the headset mode, through shell.js.
#include "platform/web/shell.hpp"

#include <glm/geometric.hpp>

#include <vector>

extern "C" {
void matineeShellInit();
double matineeShellFitCanvas(int* out);
void matineeShellTakePointer(float* out);
int matineeShellSensor(float* out);
int matineeShellMotion(float* out);
void matineeShellSetHeadset(int on);
int matineeShellQuery(const char* name, char* out, int size);
void matineeShellNotice(const char* text, double seconds, int reload);
void matineeShellHideNotice(const char* text);
}

namespace platform::web {

Shell::Shell() {
    matineeShellInit();
    // Sets the size at once, because takePointer() needs m_height to turn the pointer's position
    // over.
    fitCanvas();
}

engine::Vec2 Shell::fitCanvas() {
    // Starts from 1 by 1, so the size is not zero even if nothing is filled in.
    int size[2] = {1, 1};
    matineeShellFitCanvas(size);
    m_width = size[0];
    m_height = size[1];
    return {static_cast<float>(m_width), static_cast<float>(m_height)};
}

void Shell::setHeadset(bool on) {
    if (on == m_headset)
        return;
    m_headset = on;
    matineeShellSetHeadset(on ? 1 : 0);
}

Shell::Pointer Shell::takePointer() {
    float raw[6] = {};
    matineeShellTakePointer(raw);
    Pointer p;
    // The page counts y from the top and the engine from the bottom: on a canvas 800 high, 100
    // becomes 700.
    p.position = {raw[0], static_cast<float>(m_height) - raw[1]};
    p.down = raw[2] != 0.0f;
    p.presses = static_cast<int>(raw[3]);
    p.drag = {raw[4], raw[5]};
    // A new press starts a new measurement. m_dragged then stays set until the next press, even if
    // the finger returns to where it began, so the frame of the release can still tell a drag from
    // a tap.
    if (p.presses > 0) {
        m_pressAt = p.position;
        m_dragged = false;
    }
    if (p.down && glm::length(p.position - m_pressAt) > kDragSlop)
        m_dragged = true;
    p.dragged = m_dragged;
    return p;
}

void Shell::readSensor(WebHeadPose& head) {
    float angles[4] = {};
    // Without a reading the head is left as it was, and a drag can go on steering it if no sensor
    // has ever reported.
    if (matineeShellSensor(angles) != 0)
        head.setSensor(angles[0], angles[1], angles[2], angles[3]);
}

engine::Vec3 Shell::acceleration() {
    float motion[3] = {};
    // With no motion data the answer is a steady unit vector pointing down, as for a phone at
    // rest.
    if (matineeShellMotion(motion) == 0)
        return {0.0f, -1.0f, 0.0f};
    return {motion[0], motion[1], motion[2]};
}

std::optional<std::string> Shell::query(const char* name) {
    std::vector<char> buffer(256);
    const int length = matineeShellQuery(name, buffer.data(), static_cast<int>(buffer.size()));
    // A negative length means the parameter is absent, which is kept apart from one that is
    // present but empty.
    if (length < 0)
        return std::nullopt;
    return std::string(buffer.data());
}

void Shell::notify(const std::string& text, double seconds, bool tapToReload) {
    matineeShellNotice(text.c_str(), seconds, tapToReload ? 1 : 0);
}

void Shell::hideNotice(const std::string& text) {
    matineeShellHideNotice(text.c_str());
}

} // namespace platform::web
