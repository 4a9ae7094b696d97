// Source-game map files: qm::qmm::Scenario and its records; the container
// around the payload is qm::qmm::container.
#pragma once

#include "qm/qmm/event_picture.hpp"
#include "qm/qmm/scenario.hpp"
#include "qm/qmm/terrain.hpp"
#include "qm/qmm/texts.hpp"
