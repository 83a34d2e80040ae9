#include "theatre/film_view.hpp"

namespace app {

void FilmView::setLayout(platform::FilmLayout layout) { m_layout = layout; }

void FilmView::recentre(engine::Vec3 forward) { (void)forward; }

} // namespace app
