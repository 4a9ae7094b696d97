// The relation factor on prices, for the buyers that include it by this
// name (the world-map AI's hiring and buying); price.hpp holds it.
#pragma once

#include "game/rules/economy/price.hpp"
