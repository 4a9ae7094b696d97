// Where a text was drawn, as the text probe saw it: for tests that click on
// a label by its words.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "ui/kit/base/text_probe/text_probe.hpp"
#include "ui/kit/input/mapped/mapped.hpp"

namespace morvek_test {

// Where the text probe saw a text drawn last frame (its centre), if it did.
inline std::optional<ui::mapped::Point> drawn_at(std::string_view text) {
    return ui::text_probe::LOG.with_borrow(
        [&](const std::vector<ui::text_probe::Drawn>& log) -> std::optional<ui::mapped::Point> {
            for (const auto& d : log)
                if (d.text == text) return ui::mapped::Point{d.x + d.width / 2, d.y - d.size / 3};
            return std::nullopt;
        });
}

}  // namespace morvek_test
