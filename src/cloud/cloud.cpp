// Stand-in for cloud: there is no worker, so finishing always succeeds at once.
#include "cloud/cloud.hpp"

namespace cloud {

bool Cloud::finish(std::chrono::milliseconds) { return true; }

}  // namespace cloud
