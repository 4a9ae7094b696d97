// The address rule for addresses taken from outside, and the configuration's
// hub base addresses.
#pragma once

#include "remote_config/config.hpp"
