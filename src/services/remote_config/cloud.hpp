// Whether the cloud tab and rows of the options show.
#pragma once

#include "services/remote_config/config.hpp"
