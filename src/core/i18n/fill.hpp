// Filling "{name}" placeholders after translation, so a translation may move,
// drop or repeat the values. "{{" and "}}" give single braces; a placeholder
// without a value stays as written. Values are formatted only when used.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/local/local.hpp"

namespace i18n {

class Arg {
public:
    Arg(std::string_view name, std::string_view v) : name_(name), kind_(Text), text_(v) {}
    Arg(std::string_view name, const char* v) : Arg(name, std::string_view(v)) {}
    Arg(std::string_view name, const std::string& v) : Arg(name, std::string_view(v)) {}
    template <std::signed_integral T>
    Arg(std::string_view name, T v) : name_(name), kind_(Signed), i_(v) {}
    template <std::unsigned_integral T>
    requires(!std::same_as<T, bool>) Arg(std::string_view name, T v) : name_(name), kind_(Unsigned), u_(v) {}
    Arg(std::string_view name, double v) : name_(name), kind_(Double), d_(v) {}
    Arg(std::string_view name, float v) : name_(name), kind_(Float), f_(v) {}
    Arg(std::string_view name, bool v) : Arg(name, std::string_view(v ? "true" : "false")) {}
    // Error types and other records show their user-facing text().
    template <class T>
    requires requires(const T& t) {
        { t.text() } -> std::convertible_to<std::string>;
    }
    Arg(std::string_view name, const T& v)
        : name_(name), kind_(Other), other_(&v),
          append_([](std::string& out, const void* p) { out += static_cast<const T*>(p)->text(); }) {}

    std::string_view name() const { return name_; }
    void append_to(std::string& out) const;

private:
    enum Kind : uint8_t { Text, Signed, Unsigned, Double, Float, Other };
    std::string_view name_;
    Kind kind_;
    union {
        std::string_view text_;
        int64_t i_;
        uint64_t u_;
        double d_;
        float f_;
        const void* other_;
    };
    void (*append_)(std::string&, const void*) = nullptr;
};

std::string fill(std::string_view tmpl, std::initializer_list<Arg> args);

// While true on a thread, fill gives empty texts there: the battle AI's
// search threads build no log lines that nobody reads.
inline constinit local::Local<bool> SILENT{[] { return false; }};

}  // namespace i18n
