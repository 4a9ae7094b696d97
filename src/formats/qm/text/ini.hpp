// The source game's ini files: sections in file order, each with its
// key=value entries and its other lines. The reader never fails; any bytes
// give an Ini, possibly without sections. Lookups compare bytes exactly.
//
// An Ini keeps all its text (decoded once to UTF-8) and entry lists in one
// store of its own; sections, entries and lines are views into it. Copies
// share the store, which never changes after reading, so a view stays valid
// as long as any copy of the Ini lives.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qm::text::ini {

using Entry = std::pair<std::string_view, std::string_view>;

struct Section {
    std::string_view name;
    std::span<const Entry> entries;
    std::span<const std::string_view> lines;

    // The value of the last entry with exactly this key, empty or not.
    const std::string_view* get(std::string_view key) const;
    // The value of the last entry with this key, unless it is empty.
    std::optional<std::string> get_nonempty(std::string_view key) const;
};

class Ini {
public:
    std::vector<Section> sections;

    // Raw file bytes: lines end at CR only, each decoded on its own.
    static Ini from_cp1251(std::string_view bytes);
    // The same, keeping the bytes themselves instead of a copy.
    template <class S>
    requires std::same_as<S, std::string>
    static Ini from_cp1251(S&& bytes) { return adopting_cp1251(std::move(bytes)); }
    // Text already in UTF-8 (built-in ini text): lines end at LF.
    static Ini parse(std::string_view text);

    // The last section with exactly this name.
    const Section* section(std::string_view name) const;

private:
    struct Store;
    class Reader;
    static Ini adopting_cp1251(std::string&& bytes);
    std::shared_ptr<const Store> store_;
};

// Where the first ',' from a place on lies, or the value's size. A plain
// loop: table values are short, and a library search costs more to start.
inline size_t comma_at(std::string_view value, size_t from) {
    while (from < value.size() && value[from] != ',') ++from;
    return from;
}

// Field n of a value cut at every ',' (from 1; 0 counts as 1); "" past the end.
inline std::string_view field_of(std::string_view value, size_t n) {
    if (n == 0) n = 1;
    size_t start = 0;
    for (size_t k = 1; k < n; ++k) {
        const size_t comma = comma_at(value, start);
        if (comma == value.size()) return {};
        start = comma + 1;
    }
    return value.substr(start, comma_at(value, start) - start);
}

// Fields 1 to N, as field_of gives them, in one pass.
template <size_t N>
std::array<std::string_view, N> fields_of(std::string_view value) {
    std::array<std::string_view, N> out{};
    for (size_t k = 0, start = 0; k < N; ++k) {
        const size_t comma = comma_at(value, start);
        out[k] = value.substr(start, comma - start);
        if (comma == value.size()) break;
        start = comma + 1;
    }
    return out;
}

// The lenient integer of every numeric ini value: spaces and other
// characters are skipped, digits accumulate with 32-bit wrap-around, and any
// '-' negates.
// Inline: every numeric table value goes through it.
inline int32_t loose_int(std::string_view value) {
    // Unsigned arithmetic wraps by definition; the conversion back is modular.
    uint32_t v = 0;
    bool negative = false;
    for (char ch : value) {
        if (ch >= '0' && ch <= '9') {
            v = v * 10u + static_cast<uint32_t>(ch - '0');
        } else if (ch == '-') {
            negative = true;
        }
    }
    return static_cast<int32_t>(negative ? 0u - v : v);
}

}  // namespace qm::text::ini
