// The stored body of the built-in demo game at its start with a fuzz input
// written over part of it, so the readers behind the decompressor see a
// body that is nearly whole: the first two bytes pick the place, the rest
// replaces as many bytes there. An input beginning with "{" is a body of its
// own.
#pragma once

#include <cstdint>
#include <string>

#include "builtin_content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/recording/snapshot.hpp"

namespace fuzz {

inline std::string demo_body_with(const uint8_t* data, size_t size) {
    static const std::string base = [] {
        auto c = rules::recording::snapshot::capture(rules::playthrough::Game::create(builtin_content(), 0));
        return c ? c->body : std::string("{}");
    }();
    if (size > 0 && data[0] == '{') return std::string(reinterpret_cast<const char*>(data), size);
    std::string body = base;
    if (size < 2) return body;
    const size_t at = (size_t{data[0]} << 8 | data[1]) * body.size() / 65536;
    for (size_t i = 2; i < size && at + i - 2 < body.size(); ++i) body[at + i - 2] = static_cast<char>(data[i]);
    return body;
}

}  // namespace fuzz
