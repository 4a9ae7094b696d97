#include "entry/start.hpp"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace {

TEST(Start, SdlsOwnMessagesBecomeStampedLogLines) {
    entry::route_sdl_log();
    testing::internal::CaptureStderr();
    SDL_Log("a message of %s", "SDL's");
    const std::string err = testing::internal::GetCapturedStderr();
    SDL_LogSetOutputFunction(nullptr, nullptr);
    EXPECT_TRUE(err.starts_with("[")) << err;
    EXPECT_NE(err.find("] SDL: a message of SDL's\n"), std::string::npos) << err;
}

}  // namespace
