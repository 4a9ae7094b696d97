#include "formats/qm/gfx/objects.hpp"

#include "formats/qm/gfx/ugs.hpp"

namespace qm::gfx {

const ObjectSprite* ObjectSprites::decoration(uint8_t kind, uint8_t variant) const {
    for (const ObjectSprite& s : sprites)
        if (s.group == 0 && s.kind == kind && s.variant == variant) return &s;
    return nullptr;
}

QmResult<ObjectSprites> decode_objects_ugs(Bytes b) {
    const uint64_t n = b.size();
    ObjectSprites out;
    uint64_t r = 0;
    uint32_t group = 0;
    int64_t prev_e = -1;
    while (r < n) {
        if (r + 4 > n) return base::err(QmError::BadValue{"Objects.ugs slot", r});
        if (le32(b, r) == 0) {
            r += 4;
            continue;
        }
        if (r + 20 > n) return base::err(QmError::BadValue{"Objects.ugs record", r});
        ObjectSprite s;
        s.kind = le32(b, r);
        s.variant = le32(b, r + 4);
        s.aux = le32(b, r + 8);
        uint32_t w = le32(b, r + 12), h = le32(b, r + 16);
        uint64_t body = 2ull * w * h;
        int64_t e = -1;
        if (w < 65536 && h < 65536)
            for (uint64_t c = 0; c <= 32; c += 4) {
                uint64_t at = r + 20 + c;
                if (at + 4 <= n && le16(b, at) == w && le16(b, at + 2) == h && at + 4 + body <= n) {
                    e = int64_t(c);
                    break;
                }
            }
        if (e < 0) return base::err(QmError::BadValue{"Objects.ugs record", r});
        if (prev_e >= 0 && e != prev_e) ++group;
        prev_e = e;
        s.group = group;
        s.extra.assign(b.begin() + r + 20, b.begin() + r + 20 + e);
        s.picture = ugs_pixels(b, r + 24 + e, w, h);
        out.sprites.push_back(std::move(s));
        r += 24 + e + body;
    }
    return out;
}

}  // namespace qm::gfx
