// The map-object sheet Objects.ugs: a run of records, each an object's
// identity (kind, variant), a few extra bytes and its scrambled ARGB4444
// picture.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/qm/gfx/bytes.hpp"
#include "formats/qm/error.hpp"
#include "formats/qm/gfx/image.hpp"

namespace qm::gfx {

struct ObjectSprite {
    uint32_t kind = 0;
    uint32_t variant = 0;
    uint32_t aux = 0;
    std::vector<uint8_t> extra;  // the minimap colour when there are three or more
    Image picture;
    uint32_t group = 0;  // run number of records with the same extra-byte count

    bool operator==(const ObjectSprite&) const = default;
};

struct ObjectSprites {
    std::vector<ObjectSprite> sprites;

    // The first record of group 0 with this kind and variant.
    const ObjectSprite* decoration(uint8_t kind, uint8_t variant) const;
};

QmResult<ObjectSprites> decode_objects_ugs(Bytes bytes);

}  // namespace qm::gfx
