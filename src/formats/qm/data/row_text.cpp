#include "formats/qm/data/row_text.hpp"

#include <algorithm>
#include <cstring>
#include <ostream>

namespace qm::data {

namespace {

// A block for the text and its NUL.
std::shared_ptr<char[]> block_for(std::string_view text, size_t size) {
    auto block = std::make_shared_for_overwrite<char[]>(size);
    if (!text.empty()) std::memcpy(block.get(), text.data(), text.size());
    block[text.size()] = '\0';
    return block;
}

}  // namespace

RowText::RowText(std::string_view text) {
    if (text.empty()) return;
    std::shared_ptr<char[]> block = block_for(text, text.size() + 1);
    data_ = block.get();
    size_ = text.size();
    keep_ = std::move(block);
}

void RowText::Pool::grow(size_t need) {
    // A text bigger than a block gets one of its own size.
    size_ = std::max(need, next_);
    block_ = block_for({}, size_);
    at_ = 0;
}

std::ostream& operator<<(std::ostream& os, const RowText& t) { return os << t.view(); }

}  // namespace qm::data
