// Source-game map files: qm::qmm::Scenario and its records; the container
// around the payload is qm::qmm::container.
#pragma once

#include "formats/qm/qmm/event_picture.hpp"
#include "formats/qm/qmm/scenario.hpp"
#include "formats/qm/qmm/terrain.hpp"
#include "formats/qm/qmm/texts.hpp"
