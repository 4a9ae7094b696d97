#include "entry/start.hpp"

#include <gtest/gtest.h>

// SDL's logging call, declared here: the tests stay clear of SDL's headers.
extern "C" void SDL_Log(const char* fmt, ...);

namespace {

TEST(Start, SdlsOwnMessagesBecomeStampedLogLines) {
    entry::route_sdl_log();
    ::testing::internal::CaptureStderr();
    SDL_Log("a message of %s", "SDL's");
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(err.starts_with("[")) << err;
    EXPECT_NE(err.find("] SDL: a message of SDL's\n"), std::string::npos) << err;
}

}  // namespace
