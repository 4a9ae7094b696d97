// Whether a text may serve as a file name on every platform: the hub's own
// name guard.
#pragma once

#include "hub/guards.hpp"
