// Forced into every file of the libFuzzer build. clang 14 lacks the builtin
// that libstdc++ 12's std::source_location is made of, so that header leaves
// it out; this gives the same members over the builtins clang 14 has. The
// g++ builds never see it.
#pragma once

#if defined(__clang__) && defined(__has_builtin)
#if !__has_builtin(__builtin_source_location)
#include <cstdint>

namespace std {

struct source_location {
    static constexpr source_location current(const char* file = __builtin_FILE(),
                                             const char* function = __builtin_FUNCTION(),
                                             uint_least32_t line = __builtin_LINE(),
                                             uint_least32_t column = __builtin_COLUMN()) noexcept {
        return source_location(file, function, line, column);
    }
    constexpr source_location() noexcept = default;
    constexpr uint_least32_t line() const noexcept { return line_; }
    constexpr uint_least32_t column() const noexcept { return column_; }
    constexpr const char* file_name() const noexcept { return file_; }
    constexpr const char* function_name() const noexcept { return function_; }

private:
    constexpr source_location(const char* f, const char* fn, uint_least32_t l, uint_least32_t c) noexcept
        : file_(f), function_(fn), line_(l), column_(c) {}

    const char* file_ = "";
    const char* function_ = "";
    uint_least32_t line_ = 0;
    uint_least32_t column_ = 0;
};

}  // namespace std

#endif
#endif
