#include "main/lock.hpp"

namespace main_app {

local::Once<int> LOCK;

}  // namespace main_app
