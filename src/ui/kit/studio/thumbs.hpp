// Stand-in for ui::studio::thumbs: the Source interface the art holder implements, and a cache that prepares nothing yet.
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

// The palette's thumbnails, made a few a frame from the art.
class Thumbs {
public:
    // Prepares at most `budget` thumbnails; nothing without art.
    void prepare(Source* art, uint32_t budget) {
        (void)art;
        (void)budget;
    }
};

}  // namespace ui::studio::thumbs
