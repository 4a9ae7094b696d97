// A text of a table row. The rows one table read builds keep their longer
// texts side by side in shared blocks, a few allocations for the whole
// table rather than one a text; a copy shares its block, so a row copied out
// of its table keeps its text alive. Any other text gets a block of its own.
#pragma once

#include <cstddef>
#include <cstring>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace qm::data {

class RowText {
public:
    RowText() = default;
    RowText(std::string_view text);
    RowText(const std::string& text) : RowText(std::string_view(text)) {}
    RowText(const char* text) : RowText(std::string_view(text)) {}

    std::string_view view() const { return {data_, size_}; }
    operator std::string_view() const { return view(); }
    // Always followed by a NUL.
    const char* c_str() const { return data_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    friend bool operator==(const RowText& a, const RowText& b) { return a.view() == b.view(); }
    friend bool operator==(const RowText& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const RowText& a, const char* b) { return a.view() == b; }
    friend bool operator==(const RowText& a, const std::string& b) { return a.view() == b; }

    // Texts of one table, written into blocks it shares out.
    class Pool {
    public:
        // bytes: about how much text the table holds.
        explicit Pool(size_t bytes) : next_(bytes) {}
        // Inline, as a table adds several texts a row.
        RowText add(std::string_view text) {
            if (text.empty()) return {};
            const size_t need = text.size() + 1;
            if (size_ - at_ < need) [[unlikely]]
                grow(need);
            char* to = block_.get() + at_;
            std::memcpy(to, text.data(), text.size());
            to[text.size()] = '\0';
            at_ += need;
            return RowText(block_, to, text.size());
        }

    private:
        // A new block with room for need bytes at least.
        void grow(size_t need);

        std::shared_ptr<char[]> block_;
        size_t at_ = 0, size_ = 0, next_;
    };

private:
    RowText(std::shared_ptr<const char[]> keep, const char* data, size_t size)
        : keep_(std::move(keep)), data_(data), size_(size) {}

    std::shared_ptr<const char[]> keep_;
    const char* data_ = "";
    size_t size_ = 0;
};

std::ostream& operator<<(std::ostream& os, const RowText& t);

}  // namespace qm::data
