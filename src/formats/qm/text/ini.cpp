#include "formats/qm/text/ini.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "formats/qm/text/text.hpp"

namespace qm::text::ini {

namespace {

struct Marks {
    size_t open = std::string_view::npos;   // the first '['
    size_t close = std::string_view::npos;  // the first ']'
    size_t eq = std::string_view::npos;     // the first '='
};

Marks marks_of(std::string_view line) {
    Marks m;
    m.open = line.find('[');
    if (m.open != std::string_view::npos) m.close = line.find(']');
    m.eq = line.find('=');
    return m;
}

std::optional<std::string_view> header_view(std::string_view line, const Marks& m) {
    if (m.open == std::string_view::npos || m.close == std::string_view::npos || m.close < m.open) return std::nullopt;
    return line.substr(m.open + 1, m.close - m.open - 1);
}

std::string_view without_trailing_spaces(std::string_view line) {
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    return line;
}

bool is_dropped(unsigned char b) { return b <= 0x0C; }

// One line of raw bytes: where it ends and what it holds, found in one pass.
struct Line {
    size_t end;    // the CR that ends it, or the end of the bytes
    Marks marks;   // from the line's start; close only once asked for
    bool dropped;  // a byte 0x00..0x0C
    size_t high;   // from the line's start, the first byte 0x80 or above
};

Line scan_line(std::string_view bytes, size_t start) {
    Line l{bytes.size(), {}, false, std::string_view::npos};
    const char* p = bytes.data();
    size_t i = start;
#if defined(__SSE2__)
    // Sixteen bytes at a time; the bytes from the CR on belong to the next line.
    auto first = [&](size_t& slot, uint32_t mask) {
        if (mask && slot == std::string_view::npos) slot = i + static_cast<size_t>(__builtin_ctz(mask)) - start;
    };
    const __m128i CR = _mm_set1_epi8('\r'), OPEN = _mm_set1_epi8('['), EQ = _mm_set1_epi8('='),
                  LAST_DROPPED = _mm_set1_epi8(0x0C);
    for (; i + 16 <= bytes.size(); i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const auto cr = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, CR)));
        // The bytes before the first CR, or all of them without one (the
        // masks have 16 bits); no branch, as whether a chunk holds the CR
        // is hard to predict.
        const uint32_t below = (cr & (0u - cr)) - 1;
        const auto dropped = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, LAST_DROPPED), v)));
        l.dropped |= (dropped & below) != 0;
        first(l.high, static_cast<uint32_t>(_mm_movemask_epi8(v)) & below);
        first(l.marks.open, static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, OPEN))) & below);
        first(l.marks.eq, static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, EQ))) & below);
        if (cr) {
            l.end = i + static_cast<size_t>(__builtin_ctz(cr));
            return l;
        }
    }
#endif
    for (; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(p[i]);
        if (b == '\r') {
            l.end = i;
            return l;
        }
        l.dropped |= is_dropped(b);
        if (b >= 0x80 && l.high == std::string_view::npos) l.high = i - start;
        if (b == '[' && l.marks.open == std::string_view::npos) l.marks.open = i - start;
        if (b == '=' && l.marks.eq == std::string_view::npos) l.marks.eq = i - start;
    }
    return l;
}

// The usual line's scan: where it ends and its first '=', while it holds
// no byte that is high, dropped or '['; plain is false from the first chunk
// holding one, and scan_line reads that line again.
struct Plain {
    size_t end;
    size_t eq;
    bool plain;
};

Plain scan_plain(std::string_view bytes, size_t start) {
    const char* p = bytes.data();
    size_t i = start;
    size_t eq = std::string_view::npos;
#if defined(__SSE2__)
    const __m128i CR = _mm_set1_epi8('\r'), OPEN = _mm_set1_epi8('['), EQ = _mm_set1_epi8('='),
                  FIRST_KEPT = _mm_set1_epi8(0x0D);
    struct Chunk {
        uint32_t cr, other, eqs;
    };
    auto chunk = [&] {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const auto cr = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, CR)));
        const uint32_t below = (cr & (0u - cr)) - 1;
        // Compared as signed, the high bytes are below 0x0D as well.
        const auto other = static_cast<uint32_t>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmplt_epi8(v, FIRST_KEPT), _mm_cmpeq_epi8(v, OPEN))));
        return Chunk{cr, other & below, static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, EQ))) & below};
    };
    // The first chunk apart: most lines end in it, and no '=' came before.
    if (i + 16 <= bytes.size()) {
        const Chunk c = chunk();
        if (c.eqs) eq = static_cast<size_t>(__builtin_ctz(c.eqs));
        if (c.other) return {0, 0, false};
        if (c.cr) return {i + static_cast<size_t>(__builtin_ctz(c.cr)), eq, true};
        for (i += 16; i + 16 <= bytes.size(); i += 16) {
            const Chunk d = chunk();
            if (d.eqs && eq == std::string_view::npos) eq = i + static_cast<size_t>(__builtin_ctz(d.eqs)) - start;
            if (d.other) return {0, 0, false};
            if (d.cr) return {i + static_cast<size_t>(__builtin_ctz(d.cr)), eq, true};
        }
    }
#endif
    for (; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(p[i]);
        if (b == '\r') return {i, eq, true};
        if (b >= 0x80 || is_dropped(b) || b == '[') return {0, 0, false};
        if (b == '=' && eq == std::string_view::npos) eq = i - start;
    }
    return {bytes.size(), eq, true};
}

}  // namespace

// The store: text and entry lists in blocks that never move, so views into
// them stay valid for the store's life.
struct Ini::Store {
    std::vector<std::unique_ptr<char[]>> blocks;
    std::string adopted;  // the bytes read, when handed over
};

// Builds an Ini line by line. A section's entries are written in place,
// together, in blocks of their own; its other lines gather in a reused
// list and move to the store when the section ends.
class Ini::Reader {
public:
    explicit Reader(size_t input_size)
        : store_(std::make_shared<Store>()), next_block_(std::clamp<size_t>(input_size * 4, 256, MAX_BLOCK)) {
        // A table section is some fifteen to forty lines of some 17 bytes;
        // room for one in 128 bytes saves the list growing step by step.
        ini_.sections.reserve(std::min<size_t>(input_size / 128, 4096));
        next_entries_ = std::clamp<size_t>(input_size / 16, 64, MAX_BLOCK / sizeof(Entry));
    }

    // Space for n bytes at the store's end, not yet taken.
    char* room(size_t n) {
        if (static_cast<size_t>(end_ - at_) < n) grow(n);
        return at_;
    }

    // Where a line's text lies: elsewhere (to be copied), written to room(),
    // or already in the store.
    enum class Where { outside, room, store };

    // One cleaned line (no dropped bytes).
    void take_line(std::string_view line, Where where) {
        line = without_trailing_spaces(line);
        take_marked(line, marks_of(line), where);
    }

    // An entry line of an open section, already in the store.
    void take_entry(std::string_view line, size_t eq) {
        put_entry(std::string_view(line.data(), eq), std::string_view(line.data() + eq + 1, line.size() - eq - 1));
    }

    void put_entry(std::string_view key, std::string_view value) {
        if (entry_at_ == entry_end_) grow_entries();
        ::new (static_cast<void*>(entry_at_++)) Entry(key, value);
    }

    // A line in the store to be read as Windows-1251, with its marks and
    // its first high byte. The marks are ASCII, which decoding keeps, so
    // the pieces between them decode apart: only what is kept is decoded,
    // and an ASCII key stays where it is.
    void take_cp1251(std::string_view raw, const Marks& m, size_t high) {
        if (auto name = header_view(raw, m)) {
            // Decoded before the last section's lists move, which may use the room.
            const std::string_view kept = decoded(*name);
            end_section();
            ini_.sections.push_back(Section{kept, {}, {}});
            open_ = true;
            return;
        }
        // Not empty, as it holds a high byte; its trailing spaces stay spaces.
        if (!open_) return;
        raw = without_trailing_spaces(raw);
        if (m.eq == std::string_view::npos) {
            lines_.push_back(decoded(raw));
            return;
        }
        const std::string_view key = raw.substr(0, m.eq);
        put_entry(high < m.eq ? decoded(key) : key, decoded(raw.substr(m.eq + 1)));
    }

    // One cleaned line without trailing spaces, with its marks.
    void take_marked(std::string_view line, const Marks& m, Where where) {
        if (auto name = header_view(line, m)) {
            // Kept before the last section's lists move, which may use the room.
            const std::string_view kept = keep(*name, where);
            end_section();
            ini_.sections.push_back(Section{kept, {}, {}});
            open_ = true;
            return;
        }
        if (!open_ || line.empty()) return;
        const std::string_view kept = keep(line, where);
        if (m.eq == std::string_view::npos) {
            lines_.push_back(kept);
        } else {
            take_entry(kept, m.eq);
        }
    }

    // A copy of all the bytes, in the store but outside the room.
    const char* keep_all(std::string_view bytes) {
        if (bytes.empty()) return nullptr;
        store_->blocks.push_back(std::make_unique_for_overwrite<char[]>(bytes.size()));
        std::memcpy(store_->blocks.back().get(), bytes.data(), bytes.size());
        return store_->blocks.back().get();
    }

    // The bytes themselves, kept in the store.
    std::string_view adopt(std::string&& bytes) {
        store_->adopted = std::move(bytes);
        return store_->adopted;
    }

    Ini read_cp1251(std::string_view bytes, const char* kept) &&;

    Ini finish() && {
        end_section();
        ini_.store_ = std::move(store_);
        return std::move(ini_);
    }

private:
    // Blocks stay below the size at which the allocator maps pages afresh.
    static constexpr size_t MAX_BLOCK = 64 << 10;

    void grow(size_t n) {
        const size_t size = std::max(n, next_block_);
        next_block_ = MAX_BLOCK;
        store_->blocks.push_back(std::make_unique_for_overwrite<char[]>(size));
        at_ = store_->blocks.back().get();
        end_ = at_ + size;
    }

    // Bytes of the kept ones decoded into the room, and kept there. Short
    // pieces read on past their end where the kept bytes go on.
    std::string_view decoded(std::string_view raw) {
        char* const to = room(raw.size() * 3 + 32);
        const size_t n = static_cast<size_t>(kept_end_ - raw.data()) >= 16 ? text::decode_cp1251_into_readable(raw, to)
                                                                           : text::decode_cp1251_into(raw, to);
        at_ = to + n;
        return {to, n};
    }

    // The text kept in the store: taken where it was written to room(),
    // else copied there.
    std::string_view keep(std::string_view text, Where where) {
        if (where == Where::store) return text;
        if (where == Where::room) {
            at_ = const_cast<char*>(text.data()) + text.size();
            return text;
        }
        char* to = room(text.size());
        if (!text.empty()) std::memcpy(to, text.data(), text.size());
        at_ += text.size();
        return {to, text.size()};
    }

    template <class T>
    std::span<const T> move_to_store(std::vector<T>& items) {
        if (items.empty()) return {};
        const size_t align = alignof(T);
        char* p = room(items.size() * sizeof(T) + align);
        p += (align - reinterpret_cast<uintptr_t>(p) % align) % align;
        T* to = reinterpret_cast<T*>(p);
        std::uninitialized_copy(items.begin(), items.end(), to);
        const size_t n = items.size();
        at_ = p + n * sizeof(T);
        items.clear();
        return {to, n};
    }

    // A section's entries lie together in blocks of their own, written
    // in place; one that outgrows its block moves to a bigger one.
    [[gnu::noinline]] void grow_entries() {
        const size_t have = static_cast<size_t>(entry_at_ - section_entries_);
        const size_t count = std::max(next_entries_, 2 * have);
        next_entries_ = MAX_BLOCK / sizeof(Entry);
        auto block = std::make_unique_for_overwrite<char[]>(count * sizeof(Entry));
        Entry* to = reinterpret_cast<Entry*>(block.get());
        std::uninitialized_copy(section_entries_, entry_at_, to);
        // A block that held only this section's entries is let go, so a
        // section of very many keys grows its block as a list would.
        if (have > 0 && reinterpret_cast<char*>(section_entries_) == store_->blocks[entries_block_].get()) {
            store_->blocks[entries_block_] = std::move(block);
        } else {
            entries_block_ = store_->blocks.size();
            store_->blocks.push_back(std::move(block));
        }
        section_entries_ = to;
        entry_at_ = to + have;
        entry_end_ = to + count;
    }

    void end_section() {
        if (!open_) return;
        Section& s = ini_.sections.back();
        s.entries = {section_entries_, static_cast<size_t>(entry_at_ - section_entries_)};
        section_entries_ = entry_at_;
        s.lines = move_to_store(lines_);
    }

    std::shared_ptr<Store> store_;
    char* at_ = nullptr;
    char* end_ = nullptr;
    size_t next_block_;
    Ini ini_;
    bool open_ = false;  // a section has begun
    Entry* section_entries_ = nullptr;
    Entry* entry_at_ = nullptr;
    Entry* entry_end_ = nullptr;
    size_t next_entries_;       // the first block: about a line in sixteen bytes
    size_t entries_block_ = 0;  // the entries' block, in the store's list
    std::vector<std::string_view> lines_;
    const char* kept_end_ = nullptr;  // the end of the kept bytes
};

Ini Ini::from_cp1251(std::string_view bytes) {
    Reader r(bytes.size());
    return std::move(r).read_cp1251(bytes, r.keep_all(bytes));
}

Ini Ini::adopting_cp1251(std::string&& bytes) {
    Reader r(bytes.size());
    // The bytes move into the store as they are, and lines are views into them.
    const std::string_view kept = r.adopt(std::move(bytes));
    return std::move(r).read_cp1251(kept, kept.data());
}

// kept: where a copy of the bytes lies in the store (or the bytes themselves).
Ini Ini::Reader::read_cp1251(std::string_view bytes, const char* kept) && {
    // Lines that need no change are views into the kept bytes.
    auto in_copy = [&](std::string_view raw) {
        return std::string_view(kept + (raw.data() - bytes.data()), raw.size());
    };
    kept_end_ = kept + bytes.size();
    std::string cleaned;
    size_t at = 0;
    while (at < bytes.size()) {
        // The LF of a CR LF pair is the usual dropped byte; skip it cheaply.
        if (bytes[at] == '\n') ++at;
        // The usual line, a plain key=value in a section, goes straight to
        // the entries. Trailing spaces hold no marks, so the scan's marks
        // stand.
        if (const Plain q = scan_plain(bytes, at); q.plain && q.eq != std::string_view::npos && open_) {
            take_entry(without_trailing_spaces(std::string_view(kept + at, q.end - at)), q.eq);
            at = q.end + 1;
            continue;
        }
        const Line l = scan_line(bytes, at);
        std::string_view raw = bytes.substr(at, l.end - at);
        at = l.end + 1;
        if (raw.empty()) continue;
        if (l.dropped) {
            cleaned.clear();
            for (unsigned char b : raw)
                if (!is_dropped(b)) cleaned += static_cast<char>(b);
            raw = cleaned;
            // Decoding writes every byte it hands back, straight into the store.
            char* const into = room(raw.size() * 3 + 1);
            const std::string_view text = l.high != std::string_view::npos ? text::decode_into(raw, into) : raw;
            take_line(text, text.data() == into ? Where::room : Where::outside);
            continue;
        }
        // A ']' matters only after a '[', which few lines have.
        Marks marks = l.marks;
        if (marks.open != std::string_view::npos) marks.close = raw.find(']');
        if (text::reads_as_cp1251_from(raw, l.high)) {
            take_cp1251(in_copy(raw), marks, l.high);
        } else {
            take_marked(without_trailing_spaces(in_copy(raw)), marks, Where::store);
        }
    }
    return std::move(*this).finish();
}

Ini Ini::parse(std::string_view text) {
    Reader r(text.size());
    std::string cleaned;
    size_t at = 0;
    while (true) {
        const size_t lf = text.find('\n', at);
        std::string_view piece = text.substr(at, lf == std::string_view::npos ? std::string_view::npos : lf - at);
        const bool last = lf == std::string_view::npos;
        // One CR before an LF, or at the very end of the text, belongs to the line end.
        if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
        cleaned.clear();
        for (unsigned char b : piece)
            if (!is_dropped(b)) cleaned += static_cast<char>(b);
        r.take_line(cleaned, Reader::Where::outside);
        if (last) break;
        at = lf + 1;
    }
    return std::move(r).finish();
}

const Section* Ini::section(std::string_view name) const {
    for (auto it = sections.rbegin(); it != sections.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

const std::string_view* Section::get(std::string_view key) const {
    // Table keys share lengths often; the first byte settles most of them.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        const std::string_view k = it->first;
        if (k.size() == key.size() && (key.empty() || k[0] == key[0]) && k == key) return &it->second;
    }
    return nullptr;
}

std::optional<std::string> Section::get_nonempty(std::string_view key) const {
    const std::string_view* v = get(key);
    if (!v || v->empty()) return std::nullopt;
    return std::string(*v);
}

}  // namespace qm::text::ini
