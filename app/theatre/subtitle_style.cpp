#include "theatre/subtitle_style.hpp"

namespace app {

void SubtitleStyling::setStyle(const SubtitleStyle& style) { m_style = style; }

} // namespace app
