#include "formats/qm/stored/frame.hpp"

#include <lz4frame.h>

#include <memory>

#include "core/diag/panic.hpp"

namespace qm::stored {

namespace {

constexpr uint32_t MAGIC = 0x184D2204;
constexpr size_t RESERVE_LIMIT = size_t{64} << 20;

uint64_t le(std::string_view b, size_t at, int n) {
    uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
    return v;
}

const char* const NO_SIZE = "no content size in the frame header";
const char* const BAD_END = "the frame is truncated or has bytes after its end";

struct DctxFree {
    void operator()(LZ4F_dctx* d) const { LZ4F_freeDecompressionContext(d); }
};
struct CctxFree {
    void operator()(LZ4F_cctx* c) const { LZ4F_freeCompressionContext(c); }
};

}  // namespace

std::optional<uint64_t> header_content_size(std::string_view head) {
    if (head.size() < 14 || le(head, 0, 4) != MAGIC) return std::nullopt;
    const auto flg = static_cast<unsigned char>(head[4]);
    if (flg < 0x40 || flg > 0x7F || !(flg & 0x08)) return std::nullopt;
    return le(head, 6, 8);
}

base::Result<std::string, QmError::Io> decode(std::string_view frame, uint64_t cap) {
    if (frame.size() < 5 || le(frame, 0, 4) != MAGIC) return base::err(QmError::Io::invalid_data(NO_SIZE));
    auto size = header_content_size(frame);
    if (!size) return base::err(QmError::Io::invalid_data(NO_SIZE));
    const uint64_t content = *size;
    if (content > cap)
        return base::err(QmError::Io::invalid_data("the frame says " + std::to_string(content) +
                                                   " bytes, more than the " + std::to_string(cap) +
                                                   " a converted copy may hold"));

    const auto flg = static_cast<unsigned char>(frame[4]);
    uint64_t at = (flg & 0x01) ? 19 : 15;
    const uint64_t len = frame.size();
    bool ended = false;
    while (at + 4 <= len) {
        const uint64_t word = le(frame, at, 4);
        if (word == 0) {
            const uint64_t tail = (flg & 0x04) ? 8 : 4;
            if (at + tail != len) return base::err(QmError::Io::invalid_data(BAD_END));
            ended = true;
            break;
        }
        at += 4 + (word & 0x7FFFFFFF) + ((flg & 0x10) ? 4 : 0);
    }
    if (!ended) return base::err(QmError::Io::invalid_data(BAD_END));

    LZ4F_dctx* raw = nullptr;
    if (LZ4F_isError(LZ4F_createDecompressionContext(&raw, LZ4F_VERSION)))
        return base::err(QmError::Io::invalid_data("the LZ4 decoder cannot start"));
    std::unique_ptr<LZ4F_dctx, DctxFree> dctx(raw);

    std::string out;
    out.reserve(static_cast<size_t>(std::min<uint64_t>(content, RESERVE_LIMIT)));
    std::string chunk(size_t{1} << 16, '\0');
    const char* src = frame.data();
    size_t left = frame.size();
    while (true) {
        size_t dst_size = chunk.size();
        size_t src_size = left;
        const size_t hint = LZ4F_decompress(dctx.get(), chunk.data(), &dst_size, src, &src_size, nullptr);
        if (LZ4F_isError(hint)) return base::err(QmError::Io::invalid_data(LZ4F_getErrorName(hint)));
        out.append(chunk.data(), dst_size);
        // Never produce more than the header promised.
        if (out.size() > content)
            return base::err(QmError::Io::invalid_data("decoded more than " + std::to_string(content) +
                                                       " bytes, the frame says " + std::to_string(content)));
        src += src_size;
        left -= src_size;
        if (hint == 0) break;
        if (left == 0 && dst_size == 0) return base::err(QmError::Io::invalid_data(BAD_END));
    }
    if (out.size() != content)
        return base::err(QmError::Io::invalid_data("decoded " + std::to_string(out.size()) + " bytes, the frame says " +
                                                   std::to_string(content)));
    return out;
}

std::string encode(std::string_view bytes) {
    // The library reads a content size of 0 as "unknown" and leaves the field
    // out; an empty picture still gets the fixed header, with its checksum
    // and the checksum of no content.
    if (bytes.empty()) return std::string("\x04\x22\x4d\x18\x6c\x40\0\0\0\0\0\0\0\0\x09\0\0\0\0\x05\x5d\xcc\x02", 23);
    LZ4F_preferences_t prefs{};
    prefs.frameInfo.blockSizeID = bytes.size() <= 65536    ? LZ4F_max64KB
                                  : bytes.size() <= 262144 ? LZ4F_max256KB
                                                           : LZ4F_max4MB;
    prefs.frameInfo.blockMode = LZ4F_blockIndependent;
    prefs.frameInfo.contentChecksumFlag = LZ4F_contentChecksumEnabled;
    prefs.frameInfo.blockChecksumFlag = LZ4F_noBlockChecksum;
    prefs.frameInfo.frameType = LZ4F_frame;
    prefs.frameInfo.contentSize = bytes.size();
    prefs.frameInfo.dictID = 0;

    LZ4F_cctx* raw = nullptr;
    if (LZ4F_isError(LZ4F_createCompressionContext(&raw, LZ4F_VERSION))) diag::panic("LZ4 encoder cannot start");
    std::unique_ptr<LZ4F_cctx, CctxFree> cctx(raw);

    std::string out(LZ4F_HEADER_SIZE_MAX + LZ4F_compressBound(bytes.size(), &prefs), '\0');
    size_t n = LZ4F_compressBegin(cctx.get(), out.data(), out.size(), &prefs);
    if (LZ4F_isError(n)) diag::panic(std::string("LZ4 frame header: ") + LZ4F_getErrorName(n));
    size_t pos = n;
    // One write, so the block size is chosen from the whole length.
    n = LZ4F_compressUpdate(cctx.get(), out.data() + pos, out.size() - pos, bytes.data(), bytes.size(), nullptr);
    if (LZ4F_isError(n)) diag::panic(std::string("LZ4 frame body: ") + LZ4F_getErrorName(n));
    pos += n;
    n = LZ4F_compressEnd(cctx.get(), out.data() + pos, out.size() - pos, nullptr);
    if (LZ4F_isError(n)) diag::panic(std::string("LZ4 frame end: ") + LZ4F_getErrorName(n));
    pos += n;
    out.resize(pos);
    return out;
}

}  // namespace qm::stored
