// How many tactical costs a content has cached, for the tests that see a
// copy start empty.
#include <mutex>

#include "game/rules/content/content.hpp"

namespace rules::content {

size_t TacticalCache::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return costs_.size();
}

}  // namespace rules::content
