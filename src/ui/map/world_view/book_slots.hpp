// The windows over the map reach its aim, its spell effects and the backdrop from here.
#pragma once

#include "ui/map/world_view/backdrop.hpp"
#include "ui/map/world_view/events.hpp"
#include "ui/map/world_view/map_view.hpp"
