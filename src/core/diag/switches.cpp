#include "core/diag/switches.hpp"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "core/platform/env.hpp"
#include "core/platform/folders.hpp"
#include "core/platform/read_file.hpp"
#include "core/text/utf8.hpp"

namespace diag {

namespace {

std::optional<std::filesystem::path> profile_file() {
    auto app = ::platform::app_dir();
    if (!app) return std::nullopt;
    return *app / "profile";
}

std::optional<uint32_t> threshold(std::string_view text) {
    auto v = ::platform::parse_u32(::platform::trim(text));
    if (v && *v > 1) return v;
    return std::nullopt;
}

}  // namespace

namespace {

void put_bit(uint8_t bit, bool on) {
    if (on) detail::SWITCHES.fetch_or(bit, std::memory_order_relaxed);
    else detail::SWITCHES.fetch_and(uint8_t(~bit), std::memory_order_relaxed);
}

}  // namespace

void set_debug(bool on) { put_bit(detail::DEBUG, on); }
void set_forced_profile(bool on) { put_bit(detail::FORCED, on); }

uint8_t detail::read_profile_env() {
    const bool env = [] {
        if (const char* v = std::getenv("MORVEK_PROFILE")) {
            // Any value switches profiling on; only a number sets the threshold.
            const std::string_view t = ::platform::trim(v);
            if (!t.empty() && t != "0" && t != "1" && !threshold(t))
                ::platform::refuse_env("profile", "MORVEK_PROFILE",
                                       "is not a whole number of milliseconds above 1; using profiling with the "
                                       "threshold of the profile file or 100 ms");
            return true;
        }
        auto file = profile_file();
        std::error_code ec;
        return file && std::filesystem::is_regular_file(*file, ec);
    }();
    // The first answer stands, as does a value the tests put.
    uint8_t b = detail::SWITCHES.load(std::memory_order_relaxed);
    while (b & detail::UNREAD &&
           !detail::SWITCHES.compare_exchange_weak(b, uint8_t((b & ~detail::UNREAD) | (env ? detail::ENV : 0)),
                                                   std::memory_order_relaxed)) {
    }
    return detail::SWITCHES.load(std::memory_order_relaxed);
}

uint32_t slow_frame_ms_from(std::optional<std::string_view> env, std::optional<std::string_view> file) {
    if (env) {
        if (auto v = threshold(*env)) return *v;
    }
    if (file) {
        if (auto v = threshold(*file)) return *v;
    }
    return 100;
}

uint32_t slow_frame_ms() {
    static const uint32_t MS = [] {
        auto env = ::platform::env_text("MORVEK_PROFILE");
        std::optional<std::string> text;
        if (auto file = profile_file())
            if (auto read = ::platform::read_file(*file); read && text::is_utf8(*read)) text = std::move(*read);
        return slow_frame_ms_from(env, text);
    }();
    return MS;
}

}  // namespace diag
