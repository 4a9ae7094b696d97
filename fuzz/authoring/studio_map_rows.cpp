// Any map text, copied entry and diagnostic: the object rows, the brushes'
// squares over them (any sprite is a range, never walked cell by cell), a
// pasted entry's cell and its rewriting, and the marks of a diagnostic.
// The input is the map text, a fragment and a message, apart by 0x01 bytes,
// and a last part whose bytes give the cells and the line.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "authoring/studio/brush/object_brush.hpp"
#include "authoring/studio/map/marks.hpp"
#include "core/toml/document.hpp"
#include "fuzz/driver/split.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const auto parts = fuzz::split(in, '\x01');
    const std::string text(parts[0]);
    const std::string fragment(parts.size() > 1 ? parts[1] : "");
    const std::string message(parts.size() > 2 ? parts[2] : "");
    const std::string_view numbers = parts.size() > 3 ? parts[3] : "";
    const auto num = [&](std::size_t i) -> std::int64_t {
        if (i >= numbers.size()) return std::int64_t(i % 7);
        const auto b = static_cast<std::uint8_t>(numbers[i]);
        return b >= 250 ? (b % 2 ? INT64_MAX - b : INT64_MIN + b) : std::int64_t(b) - 20;
    };
    const std::string path = "maps/m/map.toml";

    const auto rows = studio::brush::object_rows(text);
    for (std::size_t i = 1; i < rows.size(); ++i)
        if (rows[i].index <= rows[i - 1].index) std::abort();

    std::vector<studio::brush::Cell> cells;
    for (std::size_t i = 0; i + 1 < 16; i += 2) cells.emplace_back(num(i), num(i + 1));
    (void)studio::brush::hills_erase_edits(path, rows, cells);
    (void)studio::brush::plant_erase_edits(path, rows, cells);
    (void)studio::brush::burn_tree_edits(path, rows);
    (void)studio::brush::hill_edits(path, rows, num(0), num(1), std::uint32_t(num(2) & 63));
    (void)studio::brush::covers_mountains(rows, num(3), num(4), std::uint32_t(num(5)), std::uint32_t(num(6)));
    const studio::brush::RowIndex index(rows);
    const auto scanned =
        studio::brush::forest_edits(path, rows, cells, num(7) % 2, std::uint32_t(num(8) & 15), num(9) % 2, 3);
    const auto indexed =
        studio::brush::forest_edits(path, rows, cells, num(7) % 2, std::uint32_t(num(8) & 15), num(9) % 2, 3, &index);
    if (scanned.size() != indexed.size()) std::abort();
    for (std::size_t i = 0; i < scanned.size(); ++i)
        if (scanned[i].label() != indexed[i].label() || scanned[i].at() != indexed[i].at()) std::abort();

    (void)studio::brush::cell_of_fragment(fragment);
    const std::int64_t x = num(10), y = num(11);
    if (const auto moved = studio::brush::retarget(fragment, x, y, message.substr(0, 40))) {
        if (!toml_doc::parse(*moved)) std::abort();
        if (studio::brush::cell_of_fragment(*moved) != studio::brush::Cell{x, y}) std::abort();
    }

    auto spans = studio::edit::spans(path, text);
    const studio::edit::SpanList listed = spans ? std::move(spans).value() : studio::edit::SpanList{};
    pack::diag::Diagnostic d;
    d.file = num(12) % 2 ? path : "other.toml";
    if (num(13) % 3) d.line = std::uint32_t(num(14) & 0xFFFF);
    d.message = message;
    const auto found = studio::map::targets(d, path, text, listed);
    const auto marks = studio::map::marks(path, text, listed, {d, d});
    if (marks.size() != 2 * found.size()) std::abort();
    (void)studio::map::quoted_after(message, "building ");
    return 0;
}
