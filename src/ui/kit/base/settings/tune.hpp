// The map camera's two tunes as the settings store them: the camera's own
// record, with its defaults and ranges.
#pragma once

#include "ui/kit/layers/view25/tune.hpp"
