#include "entry/lock.hpp"

namespace entry {

local::Once<int> LOCK;

}  // namespace entry
