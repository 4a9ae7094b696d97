// terrain.png through libpng. Size and colour type are judged from the
// header chunks before any row is decoded, and only an accepted picture
// (at most 200 x 200) is decoded, into a buffer fixed in advance: a small
// file that claims a huge picture allocates nothing large.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <memory>
#include <type_traits>

#include "core/diag/panic.hpp"
#include "packages/pack/terrain/terrain.hpp"

namespace pack::terrain {

namespace {

constexpr std::uint32_t MAX_SIDE = 200;
constexpr std::size_t MAX_PIXEL_PROBLEMS = 8;
// Bounds libpng keeps for what it reads before judging: a header may claim
// any size (it is refused unread), chunks are kept small.
constexpr std::uint32_t USER_LIMIT = 1'000'000;
constexpr png_alloc_size_t CHUNK_MAX = 8u << 20;

bool side_ok(std::uint32_t n) { return n == 50 || n == 100 || n == 200; }

// Everything the libpng calls share: plain data only, since a libpng error
// leaves through longjmp.
struct Reading {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;
    char error[192] = {};
    bool past_header = false;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int colour_type = 0;             // as the header gives it
    bool transparent = false;        // a tRNS chunk
    unsigned channels = 0;           // after the expansions: 3 or 4
    std::uint8_t* pixels = nullptr;  // MAX_SIDE * MAX_SIDE * 4 bytes
    png_bytep rows[MAX_SIDE] = {};
};

enum class Outcome { Decoded, HeaderFailed, FrameFailed, Judged };

void on_error(png_structp png, png_const_charp message) {
    auto* r = static_cast<Reading*>(png_get_error_ptr(png));
    std::strncpy(r->error, message ? message : "unknown error", sizeof r->error - 1);
    png_longjmp(png, 1);
}
void on_warning(png_structp, png_const_charp) {}

void on_read(png_structp png, png_bytep out, png_size_t length) {
    auto* r = static_cast<Reading*>(png_get_io_ptr(png));
    if (length > r->size - r->pos) png_error(png, "the file ends early");
    std::memcpy(out, r->data + r->pos, length);
    r->pos += length;
}

bool accepted(const Reading& r) {
    const bool grey = r.colour_type == PNG_COLOR_TYPE_GRAY || r.colour_type == PNG_COLOR_TYPE_GRAY_ALPHA;
    return side_ok(r.width) && side_ok(r.height) && !grey;
}

// The one function with a setjmp: no object with a destructor lives here.
Outcome read_png(Reading& r) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, on_error, on_warning);
    if (!png) {
        std::strncpy(r.error, "out of memory", sizeof r.error - 1);
        return Outcome::HeaderFailed;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::strncpy(r.error, "out of memory", sizeof r.error - 1);
        return Outcome::HeaderFailed;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return r.past_header ? Outcome::FrameFailed : Outcome::HeaderFailed;
    }
    png_set_read_fn(png, &r, on_read);
    png_set_user_limits(png, USER_LIMIT, USER_LIMIT);
    png_set_chunk_malloc_max(png, CHUNK_MAX);
    // Texts and chunks libpng does not know are never looked at.
    static const png_byte TEXTS[] = {'t', 'E', 'X', 't', 0, 'z', 'T', 'X', 't', 0, 'i', 'T', 'X', 't', 0};
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, TEXTS, 3);
    png_read_info(png, info);
    r.past_header = true;
    r.width = png_get_image_width(png, info);
    r.height = png_get_image_height(png, info);
    r.colour_type = png_get_color_type(png, info);
    r.transparent = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (!accepted(r)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Outcome::Judged;
    }
    if (r.colour_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (r.transparent) png_set_tRNS_to_alpha(png);
    png_set_strip_16(png);  // a 16-bit channel keeps its high byte
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    r.channels = png_get_channels(png, info);
    if ((r.channels != 3 && r.channels != 4) || png_get_rowbytes(png, info) != std::size_t(r.width) * r.channels)
        png_error(png, "unexpected pixel layout");
    for (std::uint32_t y = 0; y < r.height; ++y) r.rows[y] = r.pixels + std::size_t(y) * r.width * r.channels;
    png_read_image(png, r.rows);
    png_destroy_read_struct(&png, &info, nullptr);
    return Outcome::Decoded;
}

std::string colour_text(const std::uint8_t* px, bool alpha_fault) {
    static const char* const DIGITS = "0123456789abcdef";
    std::string out = "#";
    for (int i = 0; i < 3; ++i) {
        out += DIGITS[px[i] >> 4];
        out += DIGITS[px[i] & 15];
    }
    if (alpha_fault) out += " with alpha " + std::to_string(px[3]);
    return out;
}

TerrainProblem header_problem(const char* error) {
    return {std::string("terrain.png is not a PNG picture (") + error + ")", "save the terrain as a PNG", {}};
}

struct Writing {
    std::vector<std::uint8_t>* out = nullptr;
    char error[192] = {};
};

void on_write_error(png_structp png, png_const_charp message) {
    auto* w = static_cast<Writing*>(png_get_error_ptr(png));
    std::strncpy(w->error, message ? message : "unknown error", sizeof w->error - 1);
    png_longjmp(png, 1);
}
void on_write(png_structp png, png_bytep data, png_size_t length) {
    auto* w = static_cast<Writing*>(png_get_io_ptr(png));
    w->out->insert(w->out->end(), data, data + length);
}
void on_flush(png_structp) {}

// The one function with a setjmp: rows are made by the caller.
bool write_png(Writing& w, std::uint32_t width, std::uint32_t height, const std::uint8_t* pixels) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &w, on_write_error, on_warning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &w, on_write, on_flush);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Flat areas of one colour: no row filter packs them as well, faster.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    for (std::uint32_t y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(pixels + std::size_t(y) * width * 3));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

base::Result<TerrainGrid, std::vector<TerrainProblem>> decode(const std::uint8_t* bytes, std::size_t size,
                                                              const Palette& palette) {
    // Every byte that is looked at is written by the decoder first.
    const auto pixels = std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t(MAX_SIDE) * MAX_SIDE * 4);
    Reading r;
    r.data = bytes;
    r.size = size;
    r.pixels = pixels.get();
    const Outcome outcome = read_png(r);
    std::vector<TerrainProblem> problems;
    if (outcome == Outcome::HeaderFailed) {
        problems.push_back(header_problem(r.error));
        return base::err(std::move(problems));
    }
    if (outcome == Outcome::FrameFailed) {
        problems.push_back({std::string("terrain.png cannot be read (") + r.error + ")",
                            "save the terrain as an 8-bit RGB or indexed PNG",
                            {}});
        return base::err(std::move(problems));
    }
    if (outcome == Outcome::Judged) {
        if (!side_ok(r.width) || !side_ok(r.height))
            problems.push_back(
                {"terrain is " + std::to_string(r.width) + "\u00d7" + std::to_string(r.height) +
                     " cells: a map is 50, 100 or 200 cells on each side",
                 "resize the picture to 50\u00d750, 100\u00d7100 or 200\u00d7200 (one pixel is one cell)",
                 {}});
        const bool grey_alpha = r.colour_type == PNG_COLOR_TYPE_GRAY_ALPHA ||
                                (r.colour_type == PNG_COLOR_TYPE_GRAY && r.transparent);
        if (r.colour_type == PNG_COLOR_TYPE_GRAY || r.colour_type == PNG_COLOR_TYPE_GRAY_ALPHA)
            problems.push_back({std::string("terrain.png is ") + (grey_alpha ? "GrayscaleAlpha" : "Grayscale") +
                                    ": the terrain must be an RGB or an indexed picture",
                                "save it as RGB or indexed colour (a palette), one colour per terrain kind",
                                {}});
        return base::err(std::move(problems));
    }

    TerrainGrid grid;
    grid.width = r.width;
    grid.height = r.height;
    grid.codes.assign(std::size_t(r.width) * r.height, 0);
    // Colours packed as numbers and found through a small table, with a hash
    // chosen so that no two colours share a slot (slot -1: no colour); a
    // palette no hash separates (one colour twice) is searched in order.
    std::array<std::uint32_t, 16> packed{};
    for (std::size_t i = 0; i < 16; ++i)
        packed[i] = std::uint32_t(palette.colours[i][0]) << 16 | std::uint32_t(palette.colours[i][1]) << 8 |
                    palette.colours[i][2];
    std::array<std::int8_t, 256> slot{};
    std::uint32_t multiplier = 0;
    for (std::uint32_t m = 2654435761u; m != 2654435761u + 64 * 2; m += 2) {
        slot.fill(-1);
        bool apart = true;
        for (std::size_t i = 0; i < 16 && apart; ++i) {
            std::int8_t& at = slot[(packed[i] * m) >> 24];
            apart = at == -1;
            at = static_cast<std::int8_t>(i);
        }
        if (apart) {
            multiplier = m;
            break;
        }
    }
    auto code_of = [&](std::uint32_t rgb) -> int {
        if (multiplier) {
            const int at = slot[(rgb * multiplier) >> 24];
            return ((at >= 0) & (packed[at & 15] == rgb)) ? at : -1;
        }
        for (int i = 0; i < 16; ++i)
            if (packed[i] == rgb) return i;
        return -1;
    };
    // One quick pass for the usual good picture; the faults, if any, are
    // gathered by a second one.
    auto quick = [&](auto channels) {
        constexpr unsigned N = decltype(channels)::value;
        bool bad = false;
        const std::uint8_t* q = pixels.get();
        std::uint8_t* const out = grid.codes.data();
        const std::size_t count = grid.codes.size();
        // Neighbouring cells are mostly one kind: a colour like the last one
        // reuses its code. No 24-bit colour is all ones.
        std::uint32_t last = ~0u;
        int code = -1;
        for (std::size_t i = 0; i < count; ++i, q += N) {
            const std::uint32_t rgb = std::uint32_t(q[0]) << 16 | std::uint32_t(q[1]) << 8 | q[2];
            if (rgb != last) {
                last = rgb;
                code = code_of(rgb);
            }
            out[i] = static_cast<std::uint8_t>(code & 15);
            bad |= (code < 0) | (N == 4 && q[N - 1] != 255);
        }
        return bad;
    };
    const bool alpha = r.channels == 4;
    if (!(alpha ? quick(std::integral_constant<unsigned, 4>{}) : quick(std::integral_constant<unsigned, 3>{})))
        return grid;
    std::vector<std::uint32_t> reported;  // faulty values as red, green, blue, alpha
    const std::uint8_t* px = pixels.get();
    for (std::uint32_t y = 0; y < r.height; ++y) {
        for (std::uint32_t x = 0; x < r.width; ++x, px += r.channels) {
            const std::uint8_t a = alpha ? px[3] : 255;
            const std::uint32_t rgb = std::uint32_t(px[0]) << 16 | std::uint32_t(px[1]) << 8 | px[2];
            if (a == 255 && code_of(rgb) >= 0) continue;
            const std::uint32_t value = rgb << 8 | a;
            bool seen = false;
            for (std::uint32_t v : reported) seen = seen || v == value;
            if (seen) continue;
            reported.push_back(value);
            const std::uint8_t full[4] = {px[0], px[1], px[2], a};
            problems.push_back({"pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                                    colour_text(full, a != 255) + ": not a terrain colour",
                                "use one of the palette's colours (docs/reference/mvpack-format.md) or set this "
                                "kind's colour under [terrain_palette]",
                                std::pair{x, y}});
            // Later faults would be dropped unmentioned, and the grid is not given.
            if (problems.size() == MAX_PIXEL_PROBLEMS) return base::err(std::move(problems));
        }
    }
    return base::err(std::move(problems));
}

std::vector<std::uint8_t> encode(const TerrainGrid& grid, const Palette& palette) {
    std::vector<std::uint8_t> pixels(std::size_t(grid.width) * grid.height * 3);
    for (std::size_t i = 0; i < std::size_t(grid.width) * grid.height; ++i) {
        const std::uint8_t code = grid.codes[i];
        const Rgb c = code < 16 ? palette.colours[code] : Rgb{0, 0, 0};
        std::memcpy(&pixels[i * 3], c.data(), 3);
    }
    std::vector<std::uint8_t> out;
    out.reserve(pixels.size() / 8 + 256);
    Writing w;
    w.out = &out;
    if (!write_png(w, grid.width, grid.height, pixels.data()))
        ::diag::panic(std::string("terrain picture not written: ") + w.error);
    return out;
}

}  // namespace pack::terrain
