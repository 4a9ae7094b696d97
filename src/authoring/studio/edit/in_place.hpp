// Map edits spliced into the text by the known spans of its entries: only
// the lines of the entries concerned are parsed and written, the span list
// is moved along instead of listed again, and each edit reports what
// happened to which entry so cached rows can follow. Each operation gives
// up (nothing, the list untouched) where it cannot be sure; the caller then
// edits the whole text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "authoring/studio/edit/map_edit.hpp"
#include "authoring/studio/edit/spans.hpp"

namespace studio::edit {

struct Shift {
    enum class What : std::uint8_t { Removed, Added, Changed };
    What what = What::Changed;
    Kind kind = Kind::Hero;
    std::size_t index = 0;
    // Added: the inserted text; Changed: the entry's new block.
    std::string text;
    bool operator==(const Shift&) const = default;
};

template <class T>
using InPlace = std::optional<std::pair<std::string, T>>;

InPlace<Shift> edit_in_place(std::string_view text, SpanList& spans, const Edit& edit);
InPlace<Shift> insert_fast(std::string_view text, SpanList& spans, const Locator& at, std::string_view fragment);
InPlace<std::vector<Shift>> edit_batch_in_place(std::string_view text, SpanList& spans, const std::vector<Edit>& edits);
// Each locator is looked up after the removals before it.
InPlace<std::vector<Shift>> remove_all_in_place(std::string_view text, SpanList& spans,
                                                const std::vector<Locator>& locators);

Edit with_locator(const Edit& edit, const Locator& at);

// One entry's part of a batch: its rewritten block.
struct BatchPiece {
    std::string block;
    std::size_t position = 0;        // in the span list
    std::size_t start = 0, end = 0;  // the old block
    Range range;                     // the entry in the new block
    Kind kind = Kind::Hero;
    std::size_t index = 0;
    std::optional<std::string> id;
};

}  // namespace studio::edit
