#pragma once

#include "engine/behaviour.hpp"
#include "engine/ref.hpp"

#include <string>
#include <vector>

namespace engine {
class Object;
}

namespace app {

/// One row of the picked-videos list: a click on the button of its object marks or unmarks its path
/// in the evening's markedVideos, which all rows share. Main thread only.
class SelectedMovieListItem : public engine::Behaviour {
public:
    /// Most paths markedVideos holds at once.
    static constexpr std::size_t kMaxMarked = 5;

    /// The row's video path; set by SelectedMovieList.
    std::string path;
    /// The row's mark, shown while path is marked.
    engine::Ref<engine::Object> markObject;

protected:
    void onStart() override;

private:
    void toggleInMovieList();
};

} // namespace app
