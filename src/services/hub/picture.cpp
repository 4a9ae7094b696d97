#include "services/hub/picture.hpp"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <unistd.h>

#include "services/hub/guards.hpp"
#include "services/hub/hub.hpp"
#include "core/platform/read_file.hpp"
#include "core/platform/write_file.hpp"
#include "formats/qm/gfx/lit.hpp"
#include "formats/qm/qmm/scenario.hpp"
#include "core/text/ascii.hpp"

namespace hub {

namespace fs = std::filesystem;

namespace {

void u32be(std::string& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out += static_cast<char>((v >> s) & 0xff);
}

std::uint32_t read_u32be(std::string_view b, size_t at) {
    std::uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

constexpr std::string_view SIGNATURE{"\x89PNG\r\n\x1a\n", 8};

}  // namespace

fs::path preview_path(const fs::path& hub, const FileRef& file) {
    return hub / "previews" / (text::ascii::lower(file.sha256) + ".png");
}

void png_chunk(std::string& out, std::string_view type, std::string_view data) {
    u32be(out, static_cast<std::uint32_t>(data.size()));
    const size_t from = out.size();
    out += type;
    out += data;
    const auto crc =
        ::crc32(0, reinterpret_cast<const Bytef*>(out.data() + from), static_cast<uInt>(out.size() - from));
    u32be(out, static_cast<std::uint32_t>(crc));
}

std::string png_rgba(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgba) {
    const std::uint64_t row = std::uint64_t(width) * 4;
    if (rgba.size() != row * height) {
        std::fprintf(stderr, "assertion failed: %zu == %llu: pixels for a %ux%u picture\n", rgba.size(),
                     static_cast<unsigned long long>(row * height), width, height);
        std::abort();
    }
    std::string raw;
    raw.reserve((row + 1) * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        raw += '\0';
        raw.append(reinterpret_cast<const char*>(rgba.data()) + y * row, row);
    }
    std::string z = "\x78\x01";
    for (size_t at = 0;;) {
        const size_t k = std::min<size_t>(65535, raw.size() - at);
        const bool last = at + k == raw.size();
        z += static_cast<char>(last ? 1 : 0);
        z += static_cast<char>(k & 0xff), z += static_cast<char>(k >> 8);
        z += static_cast<char>(~k & 0xff), z += static_cast<char>((~k >> 8) & 0xff);
        z.append(raw, at, k);
        at += k;
        if (last) break;
    }
    u32be(z, static_cast<std::uint32_t>(
                 ::adler32(1, reinterpret_cast<const Bytef*>(raw.data()), static_cast<uInt>(raw.size()))));
    std::string out(SIGNATURE);
    std::string ihdr;
    u32be(ihdr, width);
    u32be(ihdr, height);
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);
    png_chunk(out, "IHDR", ihdr);
    png_chunk(out, "IDAT", z);
    png_chunk(out, "IEND", {});
    return out;
}

base::Result<fs::path, std::string> Hub::cache_preview(const FileRef& file) const {
    const fs::path p = preview_path(dir, file);
    std::error_code ec;
    if (fs::is_regular_file(p, ec)) return p;
    fs::create_directories(p.parent_path(), ec);
    if (ec) return base::err("previews: " + ec.message());
    // Each job downloads under a name of its own, so two jobs for one
    // picture never write into the same file.
    static std::atomic<unsigned> serial{0};
    const fs::path t = p.parent_path() / (text::ascii::lower(file.sha256) + "." + std::to_string(::getpid()) + "-" +
                                          std::to_string(serial++) + ".part");
    const auto drop = [&] {
        std::error_code e;
        fs::remove(t, e);
    };
    // A picture is small: no more than its listed size, and never past
    // 4 MiB, is taken from the network.
    auto got = fetch(file.path, std::min<std::uint64_t>(file.size, PREVIEW_BYTES) + 1);
    if (!got) return base::err(std::move(got).error());
    if (auto w = platform::write_new_file(t, *got, false); !w) {
        drop();
        return base::err("previews: " + w.error().text);
    }
    if (auto c = check_sum(t, file.size, file.sha256, file.path); !c) {
        drop();
        return base::err(std::move(c).error());
    }
    auto bytes = platform::read_file(t);
    if (!bytes) {
        drop();
        return base::err(file.path + ": " + bytes.error().text);
    }
    const std::string_view b = *bytes;
    const bool png = b.size() >= 24 && b.substr(0, 8) == SIGNATURE && b.substr(12, 4) == "IHDR" &&
                     read_u32be(b, 16) >= 1 && read_u32be(b, 16) <= PREVIEW_WIDTH && read_u32be(b, 20) >= 1 &&
                     read_u32be(b, 20) <= PREVIEW_HEIGHT;
    if (!png) {
        drop();
        return base::err(file.path + ": not a PNG within " + std::to_string(PREVIEW_WIDTH) + "x" +
                         std::to_string(PREVIEW_HEIGHT));
    }
    fs::rename(t, p, ec);
    if (ec) {
        drop();
        return base::err("previews: " + ec.message());
    }
    return p;
}

base::Result<bool, std::string> map_picture(const fs::path& map, const fs::path& png) {
    auto s = qm::qmm::Scenario::load(map);
    if (!s) return base::err(s.error().text());
    if (!s->picture) return false;
    auto image = qm::gfx::decode_lit(*s->picture);
    if (!image) return base::err("the picture: " + image.error().text());
    if (image->width == 0 || image->height == 0 ||
        image->rgba.size() != std::uint64_t(image->width) * image->height * 4)
        return base::err(std::string("the picture has no pixels"));
    const std::string bytes = png_rgba(image->width, image->height,
                                       {reinterpret_cast<const std::uint8_t*>(image->rgba.data()), image->rgba.size()});
    std::ofstream out(png, std::ios::binary | std::ios::trunc);
    if (!out) return base::err(png.string() + ": " + std::error_code(errno, std::generic_category()).message());
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) return base::err(png.string() + ": " + std::error_code(errno, std::generic_category()).message());
    return true;
}

}  // namespace hub
