#include "formats/qm/qmm/container.hpp"

#include <algorithm>
#include <string>

#include "core/archive/bzip2.hpp"
#include "core/diag/panic.hpp"

namespace qm::qmm::container {

namespace {

constexpr size_t HEADER = 12;

// The declared payload length is only a hint: reserve no more than this.
constexpr uint64_t RESERVE_CAP = 16ull << 20;

// Room for the declared length and one byte more, so that the stream's end
// is seen without growing a buffer that the payload filled exactly; never
// more than the limit allows the payload to reach.
size_t reservation(uint32_t declared, uint64_t limit) {
    return size_t(std::min<uint64_t>({declared, RESERVE_CAP, limit})) + 1;
}

uint32_t u32_at(std::span<const uint8_t> b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

QmResult<Decoded> decode_chunked(std::span<const uint8_t> file, Tag tag, uint64_t limit) {
    const uint8_t kind = file[6];
    if (kind > 63) return base::err(QmError::Bzip2{"scrambled chunks cannot be read"});
    const uint32_t chunk_size = (uint32_t(file[5]) * 256 + file[4]) * 1024;
    const uint32_t declared = u32_at(file, 8);
    const uint64_t chunks = chunk_size == 0 ? 1 : uint64_t(declared / chunk_size) + 1;
    Decoded out;
    out.tag = tag;
    out.payload.reserve(reservation(declared, limit));
    uint64_t at = HEADER;
    for (uint64_t i = 0; i < chunks; ++i) {
        if (at + 4 > file.size()) return base::err(QmError::Truncated{"container chunk", at});
        const uint64_t len = u32_at(file, at);
        at += 4;
        if (at + len > file.size()) return base::err(QmError::Truncated{"container chunk", at});
        auto done = bunzip_into(file.subspan(at, len), out.payload, limit);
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
    using Kind = archive::bzip2::Fault::Kind;
    auto done = archive::bzip2::inflate_into(in, out, static_cast<size_t>(std::min<uint64_t>(limit, SIZE_MAX)));
    if (done) return base::Unit{};
    switch (done.error().kind) {
        case Kind::TooLarge:
            return base::err(
                QmError::Bzip2{"the map decompresses to more than " + std::to_string(limit >> 20) + " MiB"});
        case Kind::Truncated: return base::err(QmError::Bzip2{"the stream ends before its end marker"});
        case Kind::Library: break;
    }
    return base::err(QmError::Bzip2{archive::bzip2::code_text(done.error().code)});
}

QmResult<Decoded> decode(std::span<const uint8_t> file, Scramble mode1, uint64_t limit) {
    if (file.size() < HEADER) {
        if (file.size() < 4 || has_magic(file)) return base::err(QmError::Truncated{"container header", file.size()});
        return base::err(QmError::BadMagic{"AIpf container"});
    }
    if (!has_magic(file)) return base::err(QmError::BadMagic{"AIpf container"});
    const uint8_t kind = file[6];
    const uint8_t mode = file[7];
    const Tag tag = static_cast<Tag>(kind | mode << 8);
    if (file[1] != 'I') return decode_chunked(file, tag, limit);

    if (mode > 1 || (mode == 1 && mode1 == nullptr))
        return base::err(QmError::Bzip2{"scramble mode " + std::to_string(mode) + " cannot be read"});
    auto body = file.subspan(HEADER);
    Decoded out;
    out.tag = tag;
    out.payload.reserve(reservation(u32_at(file, 8), limit));
    base::Status<QmError> done = base::Unit{};
    if (mode == 1) {
        std::vector<uint8_t> copy(body.begin(), body.end());
        scramble(copy, mode1);
        done = bunzip_into(copy, out.payload, limit);
    } else {
        done = bunzip_into(body, out.payload, limit);
    }
    if (!done) return base::err(std::move(done).error());
    return out;
}

std::vector<uint8_t> encode(Tag tag, std::span<const uint8_t> payload) {
    std::vector<uint8_t> out;
    out.reserve(payload.size() / 4 + HEADER);
    const auto len = static_cast<uint32_t>(payload.size());
    const uint8_t head[HEADER] = {'A',
                                  'I',
                                  'p',
                                  'f',
                                  13,
                                  10,
                                  static_cast<uint8_t>(tag & 0xff),
                                  0,
                                  static_cast<uint8_t>(len),
                                  static_cast<uint8_t>(len >> 8),
                                  static_cast<uint8_t>(len >> 16),
                                  static_cast<uint8_t>(len >> 24)};
    out.insert(out.end(), head, head + HEADER);

    if (auto done = archive::bzip2::deflate_into(payload, 9, out); !done)
        diag::panic("bzip2 compression failed with code " + std::to_string(done.error()));
    return out;
}

}  // namespace qm::qmm::container
