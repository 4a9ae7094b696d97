// A picture read back from the GPU against a stored PNG, within a
// per-channel tolerance. With MORVEK_WRITE_REFERENCE set the picture is
// written in place of the stored one instead.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace morvek_test {

// Passes when at most `allowed_over` channel values differ by more than
// `tolerance`; sets *wrote when the picture was written instead.
template <class Image>
::testing::AssertionResult matches_reference(const std::string& path, const Image& screen, int tolerance,
                                             size_t allowed_over, bool* wrote = nullptr) {
    if (std::getenv("MORVEK_WRITE_REFERENCE")) {
        if (wrote) *wrote = true;
        if (!stbi_write_png(path.c_str(), int(screen.w), int(screen.h), 4, screen.rgba.data(), int(screen.w * 4)))
            return ::testing::AssertionFailure() << "cannot write " << path;
        return ::testing::AssertionSuccess();
    }
    int w = 0, h = 0, n = 0;
    std::unique_ptr<uint8_t, void (*)(void*)> want(stbi_load(path.c_str(), &w, &h, &n, 4), stbi_image_free);
    if (!want) return ::testing::AssertionFailure() << "cannot read " << path;
    if (w != int(screen.w) || h != int(screen.h))
        return ::testing::AssertionFailure() << path << " is " << w << "x" << h << ", the screen " << screen.w << "x"
                                             << screen.h;
    size_t over = 0, at = 0;
    int worst = 0;
    for (size_t i = 0; i < screen.rgba.size(); ++i) {
        const int d = std::abs(int(screen.rgba[i]) - int(want.get()[i]));
        over += d > tolerance;
        if (d > worst) worst = d, at = i;
    }
    if (over <= allowed_over) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << path << ": " << over << " values off by more than " << tolerance
                                         << ", the worst by " << worst << " at pixel " << (at / 4) % screen.w << ","
                                         << (at / 4) / screen.w;
}

}  // namespace morvek_test
