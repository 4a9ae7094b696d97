// A drawn picture against its stored reference PNG: every channel value
// within the software renderer's difference between machines, and no
// allowance of changed pixels. With MORVEK_WRITE_REFERENCE set the picture
// is written in place of the stored one instead.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace morvek_test {

// RGBA rows of one picture, borrowed.
struct Pixels {
    uint32_t w = 0, h = 0;
    const uint8_t* rgba = nullptr;
};

// Passes when both are one size and every channel value is the same (the
// software renderer draws the same bytes whatever its vector width);
// otherwise says how many differ, the worst and where.
inline ::testing::AssertionResult like_reference(const std::string& name, Pixels got, Pixels want) {
    if (got.w != want.w || got.h != want.h)
        return ::testing::AssertionFailure()
               << name << " is " << want.w << "x" << want.h << ", the picture " << got.w << "x" << got.h;
    size_t differ = 0, at = 0;
    int worst = 0;
    for (size_t i = 0; i < size_t(got.w) * got.h * 4; ++i) {
        const int d = std::abs(int(got.rgba[i]) - int(want.rgba[i]));
        differ += d != 0;
        if (d > worst) worst = d, at = i;
    }
    if (differ == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << name << ": " << differ << " values differ, the worst by " << worst
                                         << " at pixel " << (at / 4) % got.w << "," << (at / 4) / got.w;
}

// A stored picture as RGBA rows; none when it cannot be read.
struct Picture {
    uint32_t w = 0, h = 0;
    std::vector<uint8_t> rgba;
    Pixels pixels() const { return {w, h, rgba.data()}; }
};

inline std::optional<Picture> read_picture(const std::string& path) {
    int w = 0, h = 0, n = 0;
    std::unique_ptr<uint8_t, void (*)(void*)> px(stbi_load(path.c_str(), &w, &h, &n, 4), stbi_image_free);
    if (!px) return std::nullopt;
    Picture p{uint32_t(w), uint32_t(h), {}};
    p.rgba.assign(px.get(), px.get() + size_t(w) * h * 4);
    return p;
}

// The screen read back against the picture at `path`; sets *wrote when the
// picture was written instead.
template <class Image>
::testing::AssertionResult matches_reference(const std::string& path, const Image& screen, bool* wrote = nullptr) {
    if (std::getenv("MORVEK_WRITE_REFERENCE")) {
        if (wrote) *wrote = true;
        if (!stbi_write_png(path.c_str(), int(screen.w), int(screen.h), 4, screen.rgba.data(), int(screen.w * 4)))
            return ::testing::AssertionFailure() << "cannot write " << path;
        return ::testing::AssertionSuccess();
    }
    const std::optional<Picture> want = read_picture(path);
    if (!want) return ::testing::AssertionFailure() << "cannot read " << path;
    return like_reference(path, {uint32_t(screen.w), uint32_t(screen.h), screen.rgba.data()}, want->pixels());
}

}  // namespace morvek_test
