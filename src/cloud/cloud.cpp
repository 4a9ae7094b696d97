// Stand-in until cloud saves arrive.
#include "cloud/cloud.hpp"

namespace cloud {

bool Cloud::finish(std::chrono::milliseconds) { return true; }

}  // namespace cloud
