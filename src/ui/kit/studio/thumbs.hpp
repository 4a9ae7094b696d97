// Stand-in for ui::studio::thumbs: only the Source interface the art holder implements.
// Where the studio's palette thumbnails come from.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "formats/qm/gfx/image.hpp"

namespace ui::studio::thumbs {

class Source {
public:
    virtual ~Source() = default;
    virtual std::optional<qm::gfx::Image> figure_sheet(const std::string& name) = 0;
    virtual std::optional<qm::gfx::Image> object(uint8_t first, uint8_t second) = 0;
};

}  // namespace ui::studio::thumbs
