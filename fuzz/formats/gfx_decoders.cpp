// One harness over every picture decoder: the first byte picks the decoder,
// the rest is the file. A decoder gives a whole picture or one error.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "formats/qm/gfx/bmp.hpp"
#include "formats/qm/gfx/lit.hpp"
#include "formats/qm/gfx/objects.hpp"
#include "formats/qm/gfx/spi.hpp"
#include "formats/qm/gfx/ugs.hpp"

namespace {

void check(const qm::gfx::Image& im) {
    if (im.rgba.size() != 4ull * im.width * im.height) std::abort();
}

template <class R>
void check_one(const R& r) {
    if (r) check(*r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    qm::gfx::Bytes b(data + 1, size - 1);
    switch (data[0] % 8) {
        case 0: {
            auto r = qm::gfx::decode_ugs(b);
            if (r)
                for (auto& f : *r) check(f);
            break;
        }
        case 1: check_one(qm::gfx::argb4444_still(b, false)); break;
        case 2: check_one(qm::gfx::argb4444_still(b, true)); break;
        case 3: check_one(qm::gfx::decode_ugs_grey(b)); break;
        case 4: check_one(qm::gfx::decode_bmp(b)); break;
        case 5: check_one(qm::gfx::decode_spi(b)); break;
        case 6: check_one(qm::gfx::decode_lit(b)); break;
        case 7: {
            auto r = qm::gfx::decode_objects_ugs(b);
            if (r)
                for (auto& s : r->sprites) check(s.picture);
            break;
        }
    }
    return 0;
}
