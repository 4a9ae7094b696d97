// How the world-map AI offers items to squad units and troops alike: the
// gain in tactical value an item would give, and putting it on.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>

namespace rules::content {
class Content;
}

namespace rules::ai {

template <class W>
concept Wearer = requires(W& w, const W& cw, const content::Content& c, uint32_t item, int32_t bonus) {
    { cw.gain_of(c, item, bonus) } -> std::same_as<std::optional<int32_t>>;
    {w.wear_item(c, item)};
};

}  // namespace rules::ai
