// The single-instance lock kept for the whole run (set once by start-up,
// released by the orderly exit).
#pragma once

#include "core/local/once.hpp"

namespace entry {

// The descriptor of the locked "morvek.lock".
extern local::Once<int> LOCK;

}  // namespace entry
