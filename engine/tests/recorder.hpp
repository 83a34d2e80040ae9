#pragma once

#include "engine/engine.hpp"

#include <string>
#include <vector>

namespace engine::testing {

using Journal = std::vector<std::string>;

// Appends "<label>.<hook>" to a shared journal for every hook, so tests compare whole orders.
class Recorder : public Behaviour {
public:
    Recorder(Journal& journal, std::string label) : journal(&journal), label(std::move(label)) {}

    Journal* journal;
    std::string label;

    void note(const std::string& what) { journal->push_back(label + "." + what); }

protected:
    void onCreate() override { note("create"); }
    void onStart() override { note("start"); }
    void onFrame() override { note("frame"); }
    void onPhysicsStep() override { note("physics"); }
    void onTriggerStay(Collider&) override { note("trigger"); }
    void onDestroy() override { note("destroy"); }
};

// Sets a flag when destroyed: shows that a sequence frame was unwound.
struct DestroyFlag {
    bool* flag;
    explicit DestroyFlag(bool& f) : flag(&f) {}
    DestroyFlag(const DestroyFlag&) = delete;
    ~DestroyFlag() { *flag = true; }
};

} // namespace engine::testing
