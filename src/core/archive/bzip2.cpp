#include "core/archive/bzip2.hpp"

#include <bzlib.h>

#include <algorithm>

namespace archive::bzip2 {
namespace {

// libbz2 counts in unsigned ints: feed and drain at most 1 GiB at a time.
constexpr std::size_t STEP = std::size_t{1} << 30;

template <class Buffer>
base::Status<Fault> inflate_any(const char* in, std::size_t in_size, Buffer& out, std::size_t cap) {
    bz_stream s{};
    if (const int rc = BZ2_bzDecompressInit(&s, 0, 0); rc != BZ_OK) return base::err(Fault{Fault::Kind::Library, rc});
    struct End {
        bz_stream& s;
        ~End() { BZ2_bzDecompressEnd(&s); }
    } end{s};
    std::size_t fed = 0;
    auto feed = [&] {
        const std::size_t n = std::min(in_size - fed, STEP);
        s.next_in = const_cast<char*>(in + fed);
        s.avail_in = static_cast<unsigned>(n);
        fed += n;
    };
    feed();
    std::size_t used = out.size();
    for (;;) {
        char probe = 0;
        const bool full = used == out.size() && out.size() >= cap;
        if (used == out.size() && !full) {
            std::size_t grown = std::max<std::size_t>(out.size() * 2, 64 * 1024);
            if (out.size() < out.capacity()) grown = std::min(grown, out.capacity());
            out.resize(std::min(grown, cap));
        }
        // At the cap, one byte of scratch tells a stream that ends here from
        // one that would go on.
        s.next_out = full ? &probe : reinterpret_cast<char*>(out.data()) + used;
        s.avail_out = full ? 1u : static_cast<unsigned>(std::min(out.size() - used, STEP));
        const unsigned before = s.avail_out;
        const int rc = BZ2_bzDecompress(&s);
        const std::size_t got = before - s.avail_out;
        if (full && got > 0) {
            out.resize(used);
            return base::err(Fault{Fault::Kind::TooLarge});
        }
        used += got;
        if (rc == BZ_STREAM_END) break;
        if (rc != BZ_OK) {
            out.resize(used);
            return base::err(Fault{Fault::Kind::Library, rc});
        }
        if (s.avail_in == 0 && fed < in_size) feed();
        if (s.avail_in == 0 && s.avail_out != 0) {
            out.resize(used);
            return base::err(Fault{Fault::Kind::Truncated, BZ_UNEXPECTED_EOF});
        }
    }
    out.resize(used);
    return base::Unit{};
}

template <class Buffer>
base::Status<int> deflate_any(const char* in, std::size_t in_size, int level, Buffer& out) {
    bz_stream s{};
    if (const int rc = BZ2_bzCompressInit(&s, level, 0, 0); rc != BZ_OK) return base::err(rc);
    struct End {
        bz_stream& s;
        ~End() { BZ2_bzCompressEnd(&s); }
    } end{s};
    std::size_t fed = 0;
    std::size_t used = out.size();
    out.resize(used + in_size / 4 + 1024);
    for (;;) {
        if (s.avail_in == 0 && fed < in_size) {
            const std::size_t n = std::min(in_size - fed, STEP);
            s.next_in = const_cast<char*>(in + fed);
            s.avail_in = static_cast<unsigned>(n);
            fed += n;
        }
        if (used == out.size()) out.resize(out.size() * 2);
        s.next_out = reinterpret_cast<char*>(out.data()) + used;
        s.avail_out = static_cast<unsigned>(std::min(out.size() - used, STEP));
        const unsigned before = s.avail_out;
        const int rc = BZ2_bzCompress(&s, fed < in_size || s.avail_in != 0 ? BZ_RUN : BZ_FINISH);
        used += before - s.avail_out;
        if (rc == BZ_STREAM_END) break;
        if (rc != BZ_RUN_OK && rc != BZ_FINISH_OK) {
            out.resize(used);
            return base::err(rc);
        }
    }
    out.resize(used);
    return base::Unit{};
}

}  // namespace

std::string code_text(int code) {
    switch (code) {
        case BZ_DATA_ERROR: return "the compressed data is corrupt";
        case BZ_DATA_ERROR_MAGIC: return "not bzip2 data";
        case BZ_MEM_ERROR: return "out of memory";
        case BZ_UNEXPECTED_EOF: return "the compressed data ends early";
        case BZ_PARAM_ERROR: return "bad compressor parameters";
        case BZ_CONFIG_ERROR: return "the bzip2 library is misbuilt";
        default: return "bzip2 error " + std::to_string(code);
    }
}

base::Status<Fault> inflate_into(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out, std::size_t cap) {
    return inflate_any(reinterpret_cast<const char*>(in.data()), in.size(), out, cap);
}

base::Status<Fault> inflate_into(std::string_view in, std::string& out, std::size_t cap) {
    return inflate_any(in.data(), in.size(), out, cap);
}

base::Result<std::string, int> deflate(std::string_view bytes, int level) {
    std::string out;
    auto done = deflate_any(bytes.data(), bytes.size(), level, out);
    if (!done) return base::err(done.error());
    return out;
}

base::Status<int> deflate_into(std::span<const std::uint8_t> bytes, int level, std::vector<std::uint8_t>& out) {
    return deflate_any(reinterpret_cast<const char*>(bytes.data()), bytes.size(), level, out);
}

}  // namespace archive::bzip2
