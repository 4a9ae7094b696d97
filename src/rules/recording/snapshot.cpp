// Stand-in for rules::recording::snapshot: see snapshot.hpp.
#include "rules/recording/snapshot.hpp"

#include "record/record.hpp"
#include "rules/game/game.hpp"
#include "rules/game/save_body.hpp"

namespace rules::recording::snapshot {

namespace {


// Puts the slot back however the write ends.
struct ModeGuard {
    bool set;
    explicit ModeGuard(uint8_t mode) : set(mode != 0) {
        if (set) HASHING.slot() = mode;
    }
    ~ModeGuard() {
        if (set) HASHING.slot() = AT_REST;
    }
};

}  // namespace

std::string body_json(const game::Game& g, uint8_t mode) {
    ModeGuard guard(mode);
    std::string out = "{\"version\":1,\"game\":";
    game::append_body_text(out, g);
    out += ",\"rules\":";
    record::append_text(out, g.rule_settings());
    out += ",\"timing\":";
    record::append_text(out, std::pair<uint64_t, uint32_t>{g.stretches, g.asks});
    out += '}';
    return out;
}

uint64_t fnv1a(const std::string& bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

uint64_t state_hash(const game::Game& g) { return fnv1a(body_json(g, 1)); }
uint64_t recorded_state_hash(const game::Game& g) { return fnv1a(body_json(g, 2)); }

}  // namespace rules::recording::snapshot
