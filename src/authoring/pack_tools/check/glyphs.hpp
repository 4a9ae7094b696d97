// Glyph coverage: whether the program's own fonts draw every character of a
// package's texts, since a character outside them falls back to whatever
// system font the device has.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "packages/pack/diag/report.hpp"
#include "packages/pack/load/package.hpp"

namespace pack_tools::check {

inline constexpr std::size_t MOST_QUOTED = 5;

// TrueType faces parsed once; a file that does not parse is left out.
class Faces {
public:
    explicit Faces(std::span<const std::span<const std::uint8_t>> files);
    ~Faces();
    Faces(const Faces&) = delete;
    Faces& operator=(const Faces&) = delete;

    // The program's own faces in their coverage order.
    static std::vector<std::span<const std::uint8_t>> program();

    // A face covers a character when a Unicode subtable of its character map
    // gives it a glyph other than 0 whose outline is not empty.
    bool covers(char32_t c) const;

private:
    struct Held;
    std::unique_ptr<Held> held_;
};

// White space, controls and invisible marks, which no face needs to draw.
bool skipped(char32_t c);

// The line assigning a dotted key in a language file, if any.
std::optional<std::uint32_t> key_line(std::string_view content, std::string_view key);

// One warning per key, in the first language whose text lacks a character.
void glyph_rules(const pack::load::Package& package, const Faces& faces, pack::diag::Report& report);

}  // namespace pack_tools::check
