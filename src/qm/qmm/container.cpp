#include "qm/qmm/container.hpp"

#include <bzlib.h>

#include <algorithm>
#include <string>

#include "diag/panic.hpp"

namespace qm::qmm::container {

namespace {

constexpr size_t HEADER = 12;

// The declared payload length is only a hint: reserve no more than this.
constexpr uint64_t RESERVE_CAP = 16ull << 20;

// Room for the declared length and one byte more, so that the stream's end
// is seen without growing a buffer that the payload filled exactly.
size_t reservation(uint32_t declared) { return size_t(std::min<uint64_t>(declared, RESERVE_CAP)) + 1; }

uint32_t u32_at(std::span<const uint8_t> b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

std::string bz_message(int rc) {
    switch (rc) {
        case BZ_DATA_ERROR_MAGIC: return "not a bzip2 stream";
        case BZ_DATA_ERROR: return "the compressed data is corrupt";
        case BZ_MEM_ERROR: return "out of memory";
        case BZ_PARAM_ERROR: return "bad parameters";
        case BZ_CONFIG_ERROR: return "the library is miscompiled";
        default: return "decompression failed (code " + std::to_string(rc) + ")";
    }
}

struct Decompressor {
    bz_stream s{};
    Decompressor() { rc = BZ2_bzDecompressInit(&s, 0, 0); }
    ~Decompressor() {
        if (rc == BZ_OK) BZ2_bzDecompressEnd(&s);
    }
    int rc;
};

QmResult<Decoded> decode_chunked(std::span<const uint8_t> file, Tag tag) {
    const uint8_t kind = file[6];
    if (kind > 63) return base::err(QmError::Bzip2{"scrambled chunks cannot be read"});
    const uint32_t chunk_size = (uint32_t(file[5]) * 256 + file[4]) * 1024;
    const uint32_t declared = u32_at(file, 8);
    const uint64_t chunks = chunk_size == 0 ? 1 : uint64_t(declared / chunk_size) + 1;
    Decoded out;
    out.tag = tag;
    out.payload.reserve(reservation(declared));
    uint64_t at = HEADER;
    for (uint64_t i = 0; i < chunks; ++i) {
        if (at + 4 > file.size()) return base::err(QmError::Truncated{"container chunk", at});
        const uint64_t len = u32_at(file, at);
        at += 4;
        if (at + len > file.size()) return base::err(QmError::Truncated{"container chunk", at});
        auto done = bunzip_into(file.subspan(at, len), out.payload);
        if (!done) return base::err(std::move(done).error());
        at += len;
    }
    return out;
}

}  // namespace

bool has_magic(std::span<const uint8_t> file) {
    return file.size() >= 4 && file[0] == 'A' && file[2] == 'p' && file[3] == 'f';
}

void scramble(std::span<uint8_t> body, Scramble f) {
    for (size_t i = 0; i < body.size(); ++i) body[i] ^= f(i);
}

base::Status<QmError> bunzip_into(std::span<const uint8_t> in, std::vector<uint8_t>& out, uint64_t limit) {
    Decompressor d;
    if (d.rc != BZ_OK) return base::err(QmError::Bzip2{bz_message(d.rc)});
    // libbz2 counts input in unsigned ints; a body is never near that, but
    // feed it in pieces all the same.
    constexpr size_t STEP_IN = 1u << 30;
    size_t fed = 0;
    auto feed = [&] {
        const size_t n = std::min(in.size() - fed, STEP_IN);
        d.s.next_in = const_cast<char*>(reinterpret_cast<const char*>(in.data() + fed));
        d.s.avail_in = static_cast<unsigned>(n);
        fed += n;
    };
    feed();
    size_t used = out.size();
    for (;;) {
        if (used == out.size()) {
            if (out.size() >= limit)
                return base::err(QmError::Bzip2{"the map decompresses to more than " + std::to_string(limit >> 20) +
                                                " MiB"});
            // Doubling, but filling the capacity reserved from the declared
            // length before moving to a bigger buffer. A false declared length
            // so costs no more than the output it really has.
            size_t grown = std::max<size_t>(out.size() * 2, 64 * 1024);
            if (out.size() < out.capacity()) grown = std::min(grown, out.capacity());
            out.resize(std::min<uint64_t>(grown, limit));
        }
        d.s.next_out = reinterpret_cast<char*>(out.data() + used);
        d.s.avail_out = static_cast<unsigned>(std::min<size_t>(out.size() - used, 1u << 30));
        const unsigned before = d.s.avail_out;
        const int rc = BZ2_bzDecompress(&d.s);
        used += before - d.s.avail_out;
        if (rc == BZ_STREAM_END) break;
        if (rc != BZ_OK) {
            out.resize(used);
            return base::err(QmError::Bzip2{bz_message(rc)});
        }
        if (d.s.avail_in == 0 && fed < in.size()) feed();
        if (d.s.avail_in == 0 && d.s.avail_out != 0) {
            out.resize(used);
            return base::err(QmError::Bzip2{"the stream ends before its end marker"});
        }
    }
    out.resize(used);
    return base::Unit{};
}

QmResult<std::vector<uint8_t>> bunzip(std::span<const uint8_t> in) {
    std::vector<uint8_t> out;
    auto done = bunzip_into(in, out);
    if (!done) return base::err(std::move(done).error());
    return out;
}

QmResult<Decoded> decode(std::span<const uint8_t> file) { return decode(file, MODE1_SCRAMBLE); }

QmResult<Decoded> decode(std::span<const uint8_t> file, Scramble mode1) {
    if (file.size() < HEADER) {
        if (file.size() < 4 || has_magic(file)) return base::err(QmError::Truncated{"container header", file.size()});
        return base::err(QmError::BadMagic{"AIpf container"});
    }
    if (!has_magic(file)) return base::err(QmError::BadMagic{"AIpf container"});
    const uint8_t kind = file[6];
    const uint8_t mode = file[7];
    const Tag tag = static_cast<Tag>(kind | mode << 8);
    if (file[1] != 'I') return decode_chunked(file, tag);

    if (mode > 1 || (mode == 1 && mode1 == nullptr))
        return base::err(QmError::Bzip2{"scramble mode " + std::to_string(mode) + " cannot be read"});
    auto body = file.subspan(HEADER);
    Decoded out;
    out.tag = tag;
    out.payload.reserve(reservation(u32_at(file, 8)));
    base::Status<QmError> done = base::Unit{};
    if (mode == 1) {
        std::vector<uint8_t> copy(body.begin(), body.end());
        scramble(copy, mode1);
        done = bunzip_into(copy, out.payload);
    } else {
        done = bunzip_into(body, out.payload);
    }
    if (!done) return base::err(std::move(done).error());
    return out;
}

std::vector<uint8_t> encode(Tag tag, std::span<const uint8_t> payload) {
    std::vector<uint8_t> out;
    out.reserve(payload.size() / 4 + HEADER);
    const auto len = static_cast<uint32_t>(payload.size());
    const uint8_t head[HEADER] = {'A', 'I', 'p', 'f', 13, 10, static_cast<uint8_t>(tag & 0xff), 0,
                                  static_cast<uint8_t>(len), static_cast<uint8_t>(len >> 8),
                                  static_cast<uint8_t>(len >> 16), static_cast<uint8_t>(len >> 24)};
    out.insert(out.end(), head, head + HEADER);

    bz_stream s{};
    if (BZ2_bzCompressInit(&s, 9, 0, 0) != BZ_OK) diag::panic("bzip2 compressor cannot start");
    constexpr size_t STEP = 1u << 30;
    size_t fed = 0;
    size_t used = out.size();
    for (;;) {
        if (s.avail_in == 0 && fed < payload.size()) {
            const size_t n = std::min(payload.size() - fed, STEP);
            s.next_in = const_cast<char*>(reinterpret_cast<const char*>(payload.data() + fed));
            s.avail_in = static_cast<unsigned>(n);
            fed += n;
        }
        if (used == out.size()) out.resize(std::max<size_t>(out.size() * 2, used + 64 * 1024));
        s.next_out = reinterpret_cast<char*>(out.data() + used);
        s.avail_out = static_cast<unsigned>(std::min<size_t>(out.size() - used, STEP));
        const unsigned before = s.avail_out;
        const int rc = BZ2_bzCompress(&s, fed < payload.size() || s.avail_in != 0 ? BZ_RUN : BZ_FINISH);
        used += before - s.avail_out;
        if (rc == BZ_STREAM_END) break;
        if (rc < 0) diag::panic("bzip2 compression failed with code " + std::to_string(rc));
    }
    BZ2_bzCompressEnd(&s);
    out.resize(used);
    return out;
}

}  // namespace qm::qmm::container
