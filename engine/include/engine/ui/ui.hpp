#pragma once

// Interface controls: canvases of rectangles, graphics, selectables and the event system.
#include "engine/ui/builder.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/dropdown.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/pointer_events.hpp"
#include "engine/ui/clip_rect.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/scroll_area.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text_label.hpp"
#include "engine/ui/text_layout.hpp"
