// The overlay of finished depth cards: only non-empty lists are kept.
#include "formats/depth/queue/queue.hpp"

namespace depth::queue {

const std::vector<Card>* Overlay::get(const Key& key) const {
    const auto it = cards_.find(key);
    return it == cards_.end() ? nullptr : &it->second;
}

void Overlay::insert(const Key& key, std::vector<Card> cards) {
    if (cards.empty()) return;
    cards_.insert_or_assign(key, std::move(cards));
}

}  // namespace depth::queue
