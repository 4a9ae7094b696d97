#include "services/cloud/pack.hpp"

#include <zstd.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace cloud::pack {

namespace {

std::string zstd_error(size_t code) { return "zstd: " + std::string(ZSTD_getErrorName(code)); }

struct FreeDStream {
    void operator()(ZSTD_DStream* d) const { ZSTD_freeDStream(d); }
};

}  // namespace

base::Result<std::string, std::string> pack(std::string_view save) {
    std::string out(ZSTD_compressBound(save.size()), '\0');
    const size_t n = ZSTD_compress(out.data(), out.size(), save.data(), save.size(), LEVEL);
    if (ZSTD_isError(n)) return base::err(zstd_error(n));
    if (n > PACKED_LIMIT)
        return base::err("the save packs to " + std::to_string(n) + " bytes, over the " + std::to_string(PACKED_LIMIT) +
                         " limit");
    out.resize(n);
    return out;
}

base::Result<std::string, std::string> unpack(std::string_view packed) {
    // A frame that states its size is judged before anything is decoded.
    const unsigned long long stated = ZSTD_getFrameContentSize(packed.data(), packed.size());
    if (stated != ZSTD_CONTENTSIZE_UNKNOWN && stated != ZSTD_CONTENTSIZE_ERROR && stated > UNPACKED_LIMIT)
        return base::err(std::string("the unpacked save is over the limit"));
    std::unique_ptr<ZSTD_DStream, FreeDStream> d(ZSTD_createDStream());
    if (!d) return base::err(std::string("zstd: the decoder could not be made"));
    if (const size_t r = ZSTD_initDStream(d.get()); ZSTD_isError(r)) return base::err(zstd_error(r));
    // Decoded in fixed pieces and never past one byte over the limit, so a
    // small frame that claims gigabytes costs no more than the limit.
    constexpr size_t CAP = UNPACKED_LIMIT + 1;
    const size_t piece = ZSTD_DStreamOutSize();
    std::vector<std::string> pieces;
    size_t total = 0;
    ZSTD_inBuffer in{packed.data(), packed.size(), 0};
    size_t last = 1;  // non-zero: the frame is not complete yet
    while (total < CAP) {
        std::string buf(std::min(piece, CAP - total), '\0');
        ZSTD_outBuffer o{buf.data(), buf.size(), 0};
        const size_t read_before = in.pos;
        const size_t r = ZSTD_decompressStream(d.get(), &o, &in);
        if (ZSTD_isError(r)) return base::err(zstd_error(r));
        // A call that moves nothing only hints at a next frame.
        if (o.pos > 0 || in.pos > read_before) last = r;
        buf.resize(o.pos);
        total += o.pos;
        const bool filled = o.pos == o.size;
        if (o.pos > 0) pieces.push_back(std::move(buf));
        // Done once the input is used up and the decoder holds nothing back.
        if (in.pos == in.size && !filled) break;
    }
    if (total > UNPACKED_LIMIT) return base::err(std::string("the unpacked save is over the limit"));
    if (last != 0) return base::err(std::string("zstd: the frame is cut short"));
    std::string out;
    out.reserve(total);
    for (const std::string& p : pieces) out += p;
    return out;
}

}  // namespace cloud::pack
