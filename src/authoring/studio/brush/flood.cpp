#include "authoring/studio/brush/flood.hpp"

#include <deque>

#include "authoring/studio/select/mask.hpp"

namespace studio::brush {

std::vector<Cell> flood_masked(const std::vector<std::uint8_t>& codes, std::uint32_t width, std::uint32_t height,
                               std::int64_t x, std::int64_t y, const select::Mask* mask) {
    std::vector<Cell> out;
    const std::uint64_t cells = std::uint64_t(width) * height;
    if (codes.size() != cells) return out;
    if (x < 0 || y < 0 || x >= width || y >= height) return out;
    const auto allowed = [&](std::int64_t cx, std::int64_t cy) { return !mask || mask->get(cx, cy); };
    if (!allowed(x, y)) return out;
    const std::uint8_t code = codes[std::size_t(y) * width + std::size_t(x)];
    std::vector<std::uint8_t> seen(cells, 0);
    std::deque<Cell> queue;
    seen[std::size_t(y) * width + std::size_t(x)] = 1;
    queue.emplace_back(x, y);
    while (!queue.empty()) {
        const Cell c = queue.front();
        queue.pop_front();
        out.push_back(c);
        const Cell next[4] = {
            {c.first - 1, c.second}, {c.first + 1, c.second}, {c.first, c.second - 1}, {c.first, c.second + 1}};
        for (const auto& [nx, ny] : next) {
            if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
            const std::size_t i = std::size_t(ny) * width + std::size_t(nx);
            if (seen[i] || codes[i] != code || !allowed(nx, ny)) continue;
            seen[i] = 1;
            queue.emplace_back(nx, ny);
        }
    }
    return out;
}

std::vector<Cell> flood(const std::vector<std::uint8_t>& codes, std::uint32_t width, std::uint32_t height,
                        std::int64_t x, std::int64_t y) {
    return flood_masked(codes, width, height, x, y, nullptr);
}

}  // namespace studio::brush
