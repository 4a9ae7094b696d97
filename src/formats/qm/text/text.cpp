#include "formats/qm/text/text.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "core/text/utf8.hpp"

namespace qm::text {

namespace {

// The WHATWG index for bytes 0x80 to 0xFF. 0x98 maps to U+0098 there, while
// some system converters leave it undefined.
constexpr std::array<char16_t, 128> HIGH = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410,
    0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A,
    0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444,
    0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

}  // namespace

std::optional<unsigned char> cp1251_byte(char32_t c) {
    if (c < 0x80) return static_cast<unsigned char>(c);
    // Cyrillic А..я is one contiguous run; the rest is a short scan.
    if (c >= 0x0410 && c <= 0x044F) return static_cast<unsigned char>(0xC0 + (c - 0x0410));
    for (size_t i = 0; i < 64; ++i)
        if (HIGH[i] == c) return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

bool in_cp1251(char32_t c) { return cp1251_byte(c).has_value(); }

namespace {

// The UTF-8 form of every byte packed in one word (bytes low first, the
// length in the top byte), so decoding is one load and one store a byte.
// Built at compile time, so that a call tests no guard.
constexpr std::array<uint32_t, 256> make_packed() {
    std::array<uint32_t, 256> packed{};
    for (uint32_t b = 0; b < 256; ++b) {
        const uint32_t c = b < 0x80 ? b : uint32_t(HIGH[b - 0x80]);
        if (c < 0x80) packed[b] = (1u << 24) | c;
        else if (c < 0x800) packed[b] = (2u << 24) | ((0x80 | (c & 0x3F)) << 8) | (0xC0 | (c >> 6));
        else
            packed[b] = (3u << 24) | ((0x80 | (c & 0x3F)) << 16) | ((0x80 | ((c >> 6) & 0x3F)) << 8) |
                        (0xE0 | (c >> 12));
    }
    return packed;
}

constexpr std::array<uint32_t, 256> PACKED = make_packed();

static_assert(std::endian::native == std::endian::little, "the packed words store low byte first");

// Each store writes four bytes; the one spare byte of the room keeps the
// last in bounds.
char* decode_by_table(const unsigned char* p, const unsigned char* end, char* w) {
    for (; p != end; ++p) {
        const uint32_t u = PACKED[*p];
        std::memcpy(w, &u, 4);
        w += u >> 24;
    }
    return w;
}

#if defined(__x86_64__) || defined(__i386__)

// Sixteen (or 32) bytes a chunk, each made a (lead, trail) pair: ASCII
// keeps only its trail (the byte itself), the letters 0xC0..0xFF
// (U+0410..U+044F) get 0xD0 or 0xD1 and b - 0x30 or b - 0x70 by their high
// nibble, and the two-byte characters of rows 0xA0..0xBF (ё, Ё, «, » and
// the like) by lookup. A shuffle per eight pairs drops the leads of ASCII.
// The other bytes (rows 0x80..0x9F and №) go by table.
//
// The last chunk is the last 16 (or 32) bytes; those already done are
// written again to the same place with the same bytes, unless one of them
// went by table. The stores of a chunk end at most 32 (or 64) bytes past
// where its output starts, which a whole chunk of input leaves room for.

struct Tables {
    // By the letters among eight pairs, the shuffle that keeps both bytes
    // of a letter and only the trail of the rest.
    alignas(16) uint8_t compress[256][16];
    // By high nibble: the lead of a letter and what turns it into the
    // trail; by low nibble for rows 0xA and 0xB: the lead of a two-byte
    // character (0 for №) and what turns the byte into its trail. Twice
    // over, for both lanes of a 32-byte register.
    alignas(32) uint8_t letter_lead[32];
    alignas(32) uint8_t letter_adjust[32];
    alignas(32) uint8_t row_lead[2][32];
    alignas(32) uint8_t row_adjust[2][32];
};

constexpr Tables make_tables() {
    Tables t{};
    for (int m = 0; m < 256; ++m) {
        int o = 0;
        for (int k = 0; k < 8; ++k) {
            if (m >> k & 1) t.compress[m][o++] = uint8_t(2 * k);
            t.compress[m][o++] = uint8_t(2 * k + 1);
        }
        while (o < 16) t.compress[m][o++] = 0x80;
    }
    for (int b = 0x80; b < 0x100; ++b) {
        const uint32_t u = PACKED[b];
        if (u >> 24 != 2) continue;
        const auto lead = uint8_t(u), adjust = uint8_t((u >> 8) - uint32_t(b));
        for (int lane = 0; lane < 32; lane += 16)
            if (b >= 0xC0) {
                t.letter_lead[lane + (b >> 4)] = lead;
                t.letter_adjust[lane + (b >> 4)] = adjust;
            } else if (b >= 0xA0) {
                t.row_lead[(b >> 4) - 0xA][lane + (b & 0xF)] = lead;
                t.row_adjust[(b >> 4) - 0xA][lane + (b & 0xF)] = adjust;
            }
    }
    return t;
}

constexpr Tables TABLES = make_tables();

// Which bytes go by table is tested straight on the bytes: those below
// 0xA0 and №, the one three-byte character of rows 0xA0..0xBF. Every
// letter takes its lead and trail from its high nibble.
constexpr bool pairs_cover(const Tables& t) {
    for (int b = 0xA0; b < 0xC0; ++b)
        if ((t.row_lead[(b >> 4) - 0xA][b & 0xF] == 0) != (b == 0xB9)) return false;
    for (int b = 0xC0; b < 0x100; ++b)
        if (uint8_t(PACKED[b]) != t.letter_lead[b >> 4] ||
            uint8_t(PACKED[b] >> 8) != uint8_t(b + t.letter_adjust[b >> 4]))
            return false;
    return true;
}
static_assert(pairs_cover(TABLES));

// Past a chunk from byte c whose output starts at w, where other marks the
// bytes without a pair: the output up to the first, then that byte by
// table, or with more such bytes the run through the last; a loop of one
// or two turns would be hard to predict.
inline char* past_others(const unsigned char* in, size_t c, size_t& i, char* w, unsigned high, unsigned other) {
    const unsigned first = unsigned(__builtin_ctz(other));
    w += first + unsigned(__builtin_popcount(high & ((1u << first) - 1)));
    if (other & (other - 1)) {
        const unsigned past = 32 - unsigned(__builtin_clz(other));
        i = c + past;
        return decode_by_table(in + c + first, in + i, w);
    }
    const uint32_t u = PACKED[in[c + first]];
    std::memcpy(w, &u, 4);
    i = c + first + 1;
    return w + (u >> 24);
}

// Of the chunk at a byte: the bytes not ASCII (high) and those going by
// table (other), a bit each.
struct Marks {
    unsigned high, other;
};

// Whole chunks from byte i on, the output so far ending at w, then the
// last chunk over the done bytes; i stays short of the end where that last
// chunk would redo a byte that went by table. Only masks and pointers pass
// through here, the vectors stay inside the chunk's own functions, which
// the flattened callers inline with their targets.
template <class Chunk>
inline char* decode_chunks(const Chunk& chunk, const unsigned char* in, size_t n, size_t& i, char* w) {
    constexpr size_t SIZE = Chunk::SIZE;
    if (n < SIZE) return w;
    while (n - i >= SIZE) {
        const Marks m = chunk.marks(in + i);
        chunk.put(in + i, m.high, w);
        if (m.other) {
            w = past_others(in, i, i, w, m.high, m.other);
            continue;
        }
        w += SIZE + unsigned(__builtin_popcount(m.high));
        i += SIZE;
    }
    if (i == n) return w;
    const size_t c = n - SIZE;
    const Marks m = chunk.marks(in + c);
    const unsigned redone = (1u << (i - c)) - 1;
    if (m.other & redone) return w;
    w -= (i - c) + unsigned(__builtin_popcount(m.high & redone));
    chunk.put(in + c, m.high, w);
    if (m.other) return past_others(in, c, i, w, m.high, m.other);
    i = n;
    return w + SIZE + unsigned(__builtin_popcount(m.high));
}

[[gnu::target("ssse3,popcnt")]] inline __m128i load16(const uint8_t* p) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(p));
}

[[gnu::target("ssse3,popcnt")]] inline __m128i loadu16(const unsigned char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The lookups for 16 bytes held in registers: marks reads a chunk's
// masks, put writes its pairs.
struct Chunk16 {
    static constexpr size_t SIZE = 16;
    __m128i letter_lead, letter_adjust, lead_a, adjust_a, lead_b, adjust_b;
    __m128i low4, row_a, in_row, numero;

    [[gnu::target("ssse3,popcnt")]] Chunk16()
        : letter_lead(load16(TABLES.letter_lead)), letter_adjust(load16(TABLES.letter_adjust)),
          lead_a(load16(TABLES.row_lead[0])), adjust_a(load16(TABLES.row_adjust[0])),
          lead_b(load16(TABLES.row_lead[1])), adjust_b(load16(TABLES.row_adjust[1])), low4(_mm_set1_epi8(0x0F)),
          row_a(_mm_set1_epi8(char(0xA0))),
          // Added to b - row, keeps 0..15 below 0x80 and takes the rest
          // above, where a shuffle gives 0.
          in_row(_mm_set1_epi8(0x70)), numero(_mm_set1_epi8(char(0xB9))) {}

    [[gnu::target("ssse3,popcnt")]] Marks marks(const unsigned char* p) const {
        const __m128i x = loadu16(p);
        const __m128i other = _mm_or_si128(_mm_cmplt_epi8(x, row_a), _mm_cmpeq_epi8(x, numero));
        return {unsigned(_mm_movemask_epi8(x)), unsigned(_mm_movemask_epi8(other))};
    }

    [[gnu::target("ssse3,popcnt")]] void put(const unsigned char* p, unsigned high, char* w) const {
        const __m128i x = loadu16(p);
        const __m128i nibble = _mm_and_si128(_mm_srli_epi16(x, 4), low4);
        const __m128i at_a = _mm_adds_epu8(_mm_sub_epi8(x, row_a), in_row);
        const __m128i at_b = _mm_adds_epu8(_mm_sub_epi8(x, _mm_set1_epi8(char(0xB0))), in_row);
        const __m128i lead = _mm_or_si128(_mm_shuffle_epi8(letter_lead, nibble),
                                          _mm_or_si128(_mm_shuffle_epi8(lead_a, at_a), _mm_shuffle_epi8(lead_b, at_b)));
        const __m128i adjust =
            _mm_add_epi8(_mm_shuffle_epi8(letter_adjust, nibble),
                         _mm_add_epi8(_mm_shuffle_epi8(adjust_a, at_a), _mm_shuffle_epi8(adjust_b, at_b)));
        const __m128i trail = _mm_add_epi8(x, adjust);
        const __m128i lo = _mm_shuffle_epi8(_mm_unpacklo_epi8(lead, trail), load16(TABLES.compress[high & 0xFF]));
        const __m128i hi = _mm_shuffle_epi8(_mm_unpackhi_epi8(lead, trail), load16(TABLES.compress[high >> 8 & 0xFF]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(w), lo);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(w + 8 + __builtin_popcount(high & 0xFF)), hi);
    }
};

// Two of those a chunk, so that a chunk costs one branch for 32 bytes.
struct Chunk2x16 {
    static constexpr size_t SIZE = 32;
    Chunk16 half;

    [[gnu::target("ssse3,popcnt")]] Marks marks(const unsigned char* p) const {
        const Marks lo = half.marks(p), hi = half.marks(p + 16);
        return {lo.high | hi.high << 16, lo.other | hi.other << 16};
    }

    [[gnu::target("ssse3,popcnt")]] void put(const unsigned char* p, unsigned high, char* w) const {
        half.put(p, high, w);
        half.put(p + 16, high >> 16, w + 16 + __builtin_popcount(high & 0xFFFF));
    }
};

[[gnu::target("avx2,popcnt")]] inline __m256i load32(const uint8_t* p) {
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(p));
}

// The same for 32 bytes.
struct Chunk32 {
    static constexpr size_t SIZE = 32;
    __m256i letter_lead, letter_adjust, lead_a, adjust_a, lead_b, adjust_b;
    __m256i low4, row_a, in_row, numero;

    [[gnu::target("avx2,popcnt")]] Chunk32()
        : letter_lead(load32(TABLES.letter_lead)), letter_adjust(load32(TABLES.letter_adjust)),
          lead_a(load32(TABLES.row_lead[0])), adjust_a(load32(TABLES.row_adjust[0])),
          lead_b(load32(TABLES.row_lead[1])), adjust_b(load32(TABLES.row_adjust[1])), low4(_mm256_set1_epi8(0x0F)),
          row_a(_mm256_set1_epi8(char(0xA0))), in_row(_mm256_set1_epi8(0x70)), numero(_mm256_set1_epi8(char(0xB9))) {}

    [[gnu::target("avx2,popcnt")]] static __m256i loadu32(const unsigned char* p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }

    [[gnu::target("avx2,popcnt")]] Marks marks(const unsigned char* p) const {
        const __m256i x = loadu32(p);
        const __m256i other = _mm256_or_si256(_mm256_cmpgt_epi8(row_a, x), _mm256_cmpeq_epi8(x, numero));
        return {unsigned(_mm256_movemask_epi8(x)), unsigned(_mm256_movemask_epi8(other))};
    }

    // The shuffles for the pairs in the two lanes of an unpacked chunk.
    [[gnu::target("avx2,popcnt")]] static __m256i compress(unsigned lane0, unsigned lane1) {
        return _mm256_set_m128i(load16(TABLES.compress[lane1 & 0xFF]), load16(TABLES.compress[lane0 & 0xFF]));
    }

    [[gnu::target("avx2,popcnt")]] void put(const unsigned char* p, unsigned high, char* w) const {
        const __m256i x = loadu32(p);
        const __m256i nibble = _mm256_and_si256(_mm256_srli_epi16(x, 4), low4);
        const __m256i at_a = _mm256_adds_epu8(_mm256_sub_epi8(x, row_a), in_row);
        const __m256i at_b = _mm256_adds_epu8(_mm256_sub_epi8(x, _mm256_set1_epi8(char(0xB0))), in_row);
        const __m256i lead =
            _mm256_or_si256(_mm256_shuffle_epi8(letter_lead, nibble),
                            _mm256_or_si256(_mm256_shuffle_epi8(lead_a, at_a), _mm256_shuffle_epi8(lead_b, at_b)));
        const __m256i adjust =
            _mm256_add_epi8(_mm256_shuffle_epi8(letter_adjust, nibble),
                            _mm256_add_epi8(_mm256_shuffle_epi8(adjust_a, at_a), _mm256_shuffle_epi8(adjust_b, at_b)));
        const __m256i trail = _mm256_add_epi8(x, adjust);
        // Unpacking keeps to the 16-byte lanes: lo holds the pairs of bytes
        // 0..7 and 16..23, hi those of 8..15 and 24..31.
        const __m256i lo = _mm256_shuffle_epi8(_mm256_unpacklo_epi8(lead, trail), compress(high, high >> 16));
        const __m256i hi = _mm256_shuffle_epi8(_mm256_unpackhi_epi8(lead, trail), compress(high >> 8, high >> 24));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(w), _mm256_castsi256_si128(lo));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(w + 8 + __builtin_popcount(high & 0xFF)),
                         _mm256_castsi256_si128(hi));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(w + 16 + __builtin_popcount(high & 0xFFFF)),
                         _mm256_extracti128_si256(lo, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(w + 24 + __builtin_popcount(high & 0xFFFFFF)),
                         _mm256_extracti128_si256(hi, 1));
    }
};

// 32-byte chunks, then 16-byte ones for what is left (text under 32 bytes,
// or a last chunk that would redo a byte gone by table), then the table.
template <class Wide>
inline size_t decode_by_vector(std::string_view bytes, char* out, const Wide& wide, const Chunk16& narrow) {
    const auto* const in = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    char* w = decode_chunks(wide, in, n, i, out);
    if (i < n) w = decode_chunks(narrow, in, n, i, w);
    return size_t(decode_by_table(in + i, in + n, w) - out);
}

[[gnu::target("ssse3,popcnt"), gnu::flatten]] size_t decode_by_ssse3(std::string_view bytes, char* out) {
    const Chunk16 narrow;
    return decode_by_vector(bytes, out, Chunk2x16{narrow}, narrow);
}

[[gnu::target("avx2,popcnt"), gnu::flatten]] size_t decode_by_avx2(std::string_view bytes, char* out) {
    return decode_by_vector(bytes, out, Chunk32{}, Chunk16{});
}

// Text under 16 bytes with 16 bytes readable from its start: one chunk,
// its output cut to the text's own bytes, unless one of those goes by table.
// The stores reach 32 bytes past out.
[[gnu::target("ssse3,popcnt"), gnu::flatten]] size_t decode_short_by_ssse3(std::string_view bytes, char* out) {
    const auto* const in = reinterpret_cast<const unsigned char*>(bytes.data());
    const Chunk16 chunk;
    const Marks m = chunk.marks(in);
    const unsigned own = (1u << bytes.size()) - 1;
    if (m.other & own) return size_t(decode_by_table(in, in + bytes.size(), out) - out);
    chunk.put(in, m.high, out);
    return bytes.size() + unsigned(__builtin_popcount(m.high & own));
}

#endif

using Decoder = size_t (*)(std::string_view, char*);

size_t decode_by_table(std::string_view bytes, char* out) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    return size_t(decode_by_table(p, p + bytes.size(), out) - out);
}

struct Path {
    const char* name;
    Decoder decode;
    Decoder decode_short;  // under 16 bytes, 16 readable
    bool (*runs)();
};

// Best first: CPUs with AVX2 take 32-byte chunks, those with SSSE3 and
// POPCNT two 16-byte chunks, the rest (and other machines) the table.
constexpr Path PATHS[] = {
#if defined(__x86_64__) || defined(__i386__)
    {"avx2", decode_by_avx2, decode_short_by_ssse3,
     [] { return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt"); }},
    {"ssse3", decode_by_ssse3, decode_short_by_ssse3,
     [] { return __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("popcnt"); }},
#endif
    {"table", decode_by_table, decode_by_table, [] { return true; }},
};

const Path& best_path() {
    static const Path& BEST = *std::find_if(std::begin(PATHS), std::end(PATHS), [](const Path& p) { return p.runs(); });
    return BEST;
}

template <Decoder Path::*WHICH>
size_t decode_first(std::string_view bytes, char* out);

// Each decoder starts at decode_first, which sets the best path's; a plain
// load a call after that, where a guarded static would test its guard
// every line.
template <Decoder Path::*WHICH>
std::atomic<Decoder> DECODER{decode_first<WHICH>};

template <Decoder Path::*WHICH>
size_t decode_first(std::string_view bytes, char* out) {
    const Decoder best = best_path().*WHICH;
    DECODER<WHICH>.store(best, std::memory_order_relaxed);
    return best(bytes, out);
}

}  // namespace

namespace detail {

// The paths apart, for the tests and the benchmark: each by name ("table",
// "ssse3", "avx2") where this build and CPU have it, and the name of the one
// decode_cp1251_into takes.
size_t (*decode_cp1251_by(const char* name))(std::string_view, char*);
const char* decode_cp1251_path();

size_t (*decode_cp1251_by(const char* name))(std::string_view, char*) {
    for (const Path& p : PATHS)
        if (std::string_view(p.name) == name) return p.runs() ? p.decode : nullptr;
    return nullptr;
}

const char* decode_cp1251_path() { return best_path().name; }

}  // namespace detail

size_t decode_cp1251_into(std::string_view bytes, char* out) {
    // Short text has no whole chunk for the vector paths.
    if (bytes.size() < 16) return decode_by_table(bytes, out);
    return DECODER<&Path::decode>.load(std::memory_order_relaxed)(bytes, out);
}

size_t decode_cp1251_into_readable(std::string_view bytes, char* out) {
    if (bytes.size() < 16) return DECODER<&Path::decode_short>.load(std::memory_order_relaxed)(bytes, out);
    return DECODER<&Path::decode>.load(std::memory_order_relaxed)(bytes, out);
}

namespace {

void cp1251_to(std::string_view bytes, std::string& out) {
    out.resize(bytes.size() * 3 + 1);
    out.resize(decode_cp1251_into(bytes, out.data()));
}

}  // namespace

size_t ascii_start(std::string_view bytes) {
    size_t n = 0;
    // Eight bytes at a time: the start is often a table line's whole key.
    for (uint64_t w; n + 8 <= bytes.size(); n += 8) {
        std::memcpy(&w, bytes.data() + n, 8);
        if (w & 0x8080808080808080ull) break;
    }
    while (n < bytes.size() && static_cast<unsigned char>(bytes[n]) < 0x80) ++n;
    return n;
}

bool reads_as_cp1251(std::string_view bytes) { return reads_as_cp1251_from(bytes, ascii_start(bytes)); }

// From a UTF-8 lead and trail on: whether the rest is not UTF-8, or UTF-8
// with only characters Windows-1251 has.
bool detail::reads_as_cp1251_past(std::string_view rest) {
    if (!::text::is_utf8(rest)) return true;
    size_t i = 0;
    while (i < rest.size())
        if (!in_cp1251(::text::next_utf8(rest, i))) return false;
    return true;
}

std::string decode_cp1251(std::string_view bytes) {
    std::string out;
    cp1251_to(bytes, out);
    return out;
}

std::string_view decode_into(std::string_view bytes, char* room) {
    if (!reads_as_cp1251(bytes)) return bytes;
    return {room, decode_cp1251_into(bytes, room)};
}

std::string decode(std::string_view bytes) {
    if (!reads_as_cp1251(bytes)) return std::string(bytes);
    std::string out;
    cp1251_to(bytes, out);
    return out;
}

std::string encode_any(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const size_t at = i;
        const char32_t c = ::text::next_utf8(text, i);
        auto b = cp1251_byte(c);
        // Invalid UTF-8 has no characters to map; keep the bytes as they are.
        if (!b || (c == 0xFFFD && i - at != 3)) return std::string(text);
        out += static_cast<char>(*b);
    }
    return out;
}

}  // namespace qm::text
