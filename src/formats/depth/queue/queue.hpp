// The depth cards computed at run time: the job and result records of the card
// service and the overlay of finished cards the map draws from.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "formats/qm/gfx/image.hpp"
#include "formats/qm/sprites/cards.hpp"

namespace depth::queue {

using Card = qm::sprites::cards::Card;

// A picture's name in its atlas: (kind, first code, second code).
struct Key {
    uint32_t kind = 0, first = 0, second = 0;
    bool operator==(const Key&) const = default;
};
struct KeyHash {
    size_t operator()(const Key& k) const {
        return std::hash<uint64_t>()((uint64_t(k.kind) << 40) ^ (uint64_t(k.first) << 20) ^ k.second);
    }
};

struct Job {
    qm::gfx::Image picture;
    Key key;
};

struct Done {
    std::vector<Card> cards;
    Key key;
};

// Finished cards per picture; only non-empty lists are kept.
class Overlay {
public:
    const std::vector<Card>* get(const Key& key) const;
    // An empty list is dropped and any earlier entry stays.
    void insert(const Key& key, std::vector<Card> cards);
    size_t size() const { return cards_.size(); }

private:
    std::unordered_map<Key, std::vector<Card>, KeyHash> cards_;
};

}  // namespace depth::queue
