#include "core/diag/quiet.hpp"

namespace diag {

constinit local::Local<int> QUIET{[] { return 0; }};

}  // namespace diag
