#include "authoring/studio/edit/in_place.hpp"

#include <algorithm>
#include <map>

namespace studio::edit {

namespace {

bool plain_lines(std::string_view text) {
    return !text.empty() && text.back() == '\n' && text.find('\r') == std::string_view::npos;
}

void move_from(SpanList& spans, std::size_t from, std::ptrdiff_t d) {
    if (d == 0) return;
    for (auto& [l, r] : spans)
        if (r.start >= from) {
            r.start = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(r.start) + d);
            r.end = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(r.end) + d);
        }
}

const std::string* key_of(const Edit& e) {
    if (const auto* s = std::get_if<Edit::Set>(&e.what)) return &s->key;
    if (const auto* l = std::get_if<Edit::SetList>(&e.what)) return &l->key;
    if (const auto* r = std::get_if<Edit::RemoveKey>(&e.what)) return &r->key;
    return nullptr;
}

bool keyed(const Edit& e) { return std::holds_alternative<Edit::Move>(e.what) || key_of(e) != nullptr; }

Locator block_locator(const Locator& at) { return Locator{at.file, at.kind, at.id, 0}; }

// Removes the entry at list position i: its lines from the text, its item
// from the list, one from the later indices of its kind.
Shift remove_at(std::string& text, SpanList& spans, std::size_t i) {
    const auto [at, range] = spans[i];
    const Range cut = removed_lines(text, range.start, range.end);
    text.erase(cut.start, cut.end - cut.start);
    spans.erase(spans.begin() + static_cast<std::ptrdiff_t>(i));
    move_from(spans, range.end, -static_cast<std::ptrdiff_t>(cut.end - cut.start));
    for (auto& [l, r] : spans)
        if (l.kind == at.kind && l.index > at.index) --l.index;
    return Shift{Shift::What::Removed, at.kind, at.index, {}};
}

}  // namespace

InPlace<Shift> edit_in_place(std::string_view text, SpanList& spans, const Edit& edit) {
    if (const auto* add = std::get_if<Edit::Add>(&edit.what)) return insert_fast(text, spans, add->at, add->fragment);
    const Locator& at = edit.at();
    if (std::holds_alternative<Edit::Delete>(edit.what)) {
        if (at.kind == Kind::Hero || spans.empty()) return std::nullopt;
        const auto i = find_span(spans, at);
        if (!i) return std::nullopt;
        std::string out(text);
        Shift shift = remove_at(out, spans, *i);
        return std::pair{std::move(out), std::move(shift)};
    }
    if (!plain_lines(text) || spans.empty()) return std::nullopt;
    const auto i = find_span(spans, at);
    if (!i) return std::nullopt;
    const std::size_t start = spans[*i].second.start;
    const std::size_t p = past_line(text, spans[*i].second.end);
    const std::string_view block = text.substr(start, p - start);
    const Locator local = block_locator(at);
    if (!std::holds_alternative<Edit::RemoveKey>(edit.what)) {
        auto doc = toml_doc::parse(block);
        if (!doc) return std::nullopt;
        auto table = table_ref(doc.value(), local);
        if (!table) return std::nullopt;
        const std::string* key = key_of(edit);
        if (!table.value().find(key ? std::string_view(*key) : std::string_view("cell"))) return std::nullopt;
    }
    auto edited = apply_to_text(block, with_locator(edit, local));
    if (!edited) return std::nullopt;
    const std::string& nb = edited.value();
    auto one = spans_of_one(at.file, nb);
    if (!one) return std::nullopt;
    std::string out;
    out.reserve(text.size() + nb.size());
    out.append(text.substr(0, start)).append(nb).append(text.substr(p));
    const std::size_t index = spans[*i].first.index;
    spans[*i] = {Locator{at.file, at.kind, one->first.id, index},
                 Range{start + one->second.start, start + one->second.end}};
    move_from(spans, p, static_cast<std::ptrdiff_t>(nb.size()) - static_cast<std::ptrdiff_t>(p - start));
    // The edited entry itself starts before p, so the move left it alone.
    return std::pair{std::move(out), Shift{Shift::What::Changed, at.kind, index, nb}};
}

InPlace<Shift> insert_fast(std::string_view text, SpanList& spans, const Locator& at, std::string_view fragment) {
    if (at.kind == Kind::Hero) return std::nullopt;
    const std::string piece = with_eol(text, fragment);
    const std::size_t lead = piece.find_first_not_of(" \t\r\n");
    if (lead == std::string::npos || piece[lead] != '[') return std::nullopt;
    auto own = edit::spans(at.file, piece);
    if (!own || own.value().empty()) return std::nullopt;
    for (const auto& [l, r] : own.value())
        if (l.kind != at.kind) return std::nullopt;
    const auto count = static_cast<std::size_t>(
        std::count_if(spans.begin(), spans.end(), [&](const auto& s) { return s.first.kind == at.kind; }));
    auto spliced = splice_table(text, spans, at, piece);
    if (!spliced) return std::nullopt;
    Spliced& s = spliced.value();
    move_from(spans, s.point, static_cast<std::ptrdiff_t>(s.text.size()) - static_cast<std::ptrdiff_t>(text.size()));
    std::size_t i = 0;
    for (const auto& [l, r] : own.value()) {
        const Range moved{r.start + s.offset, r.end + s.offset};
        const auto where =
            std::find_if(spans.begin(), spans.end(), [&](const auto& e) { return e.second.start >= moved.start; });
        spans.insert(where, std::pair{Locator{at.file, at.kind, l.id, count + i}, moved});
        ++i;
    }
    return std::pair{std::move(s.text), Shift{Shift::What::Added, at.kind, count, piece}};
}

InPlace<std::vector<Shift>> edit_batch_in_place(std::string_view text, SpanList& spans,
                                                const std::vector<Edit>& edits) {
    if (!plain_lines(text)) return std::nullopt;
    for (const Edit& e : edits) {
        if (!keyed(e)) return std::nullopt;
        if (const std::string* key = key_of(e); key && *key == "id") return std::nullopt;
    }
    std::map<std::pair<Kind, std::size_t>, std::size_t> by_index;
    for (std::size_t i = 0; i < spans.size(); ++i) by_index.try_emplace({spans[i].first.kind, spans[i].first.index}, i);
    std::map<std::size_t, std::vector<const Edit*>> groups;
    for (const Edit& e : edits) {
        const Locator& at = e.at();
        std::optional<std::size_t> pos;
        if (at.id) {
            pos = find_span(spans, at);
        } else if (auto it = by_index.find({at.kind, at.index}); it != by_index.end()) {
            pos = it->second;
        }
        if (!pos) return std::nullopt;
        groups[*pos].push_back(&e);
    }
    std::vector<BatchPiece> pieces;
    for (const auto& [pos, group] : groups) {
        const std::size_t start = spans[pos].second.start;
        const std::size_t p = past_line(text, spans[pos].second.end);
        const Locator& first = group.front()->at();
        const Locator local = block_locator(first);
        std::string block(text.substr(start, p - start));
        for (const Edit* e : group) {
            auto edited = apply_to_text(block, with_locator(*e, local));
            if (!edited) return std::nullopt;
            block = std::move(edited).value();
        }
        auto one = spans_of_one(first.file, block);
        if (!one) return std::nullopt;
        if (const std::size_t nl = block.find('\n', one->second.end); nl != std::string::npos && nl + 1 != block.size())
            return std::nullopt;
        pieces.push_back(BatchPiece{std::move(block), pos, start, p, one->second, first.kind, spans[pos].first.index,
                                    one->first.id});
    }
    SpanList out_spans;
    out_spans.reserve(spans.size());
    std::string out;
    out.reserve(text.size() + 64);
    std::vector<Shift> shifts;
    std::ptrdiff_t d = 0;
    std::size_t c = 0, next = 0, prev_end = 0;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const auto& [l, r] = spans[i];
        if (next < pieces.size() && pieces[next].position == i) {
            const BatchPiece& piece = pieces[next++];
            out.append(text.substr(c, piece.start - c)).append(piece.block);
            const std::size_t at = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(piece.start) + d);
            out_spans.push_back({Locator{l.file, piece.kind, piece.id, piece.index},
                                 Range{at + piece.range.start, at + piece.range.end}});
            d += static_cast<std::ptrdiff_t>(piece.block.size()) - static_cast<std::ptrdiff_t>(piece.end - piece.start);
            c = piece.end;
            prev_end = piece.end;
            shifts.push_back(Shift{Shift::What::Changed, piece.kind, piece.index, piece.block});
        } else {
            const std::size_t next_start = next < pieces.size() ? pieces[next].start : text.size();
            if (r.start < prev_end || r.end > next_start) return std::nullopt;
            out_spans.push_back({l, Range{static_cast<std::size_t>(static_cast<std::ptrdiff_t>(r.start) + d),
                                          static_cast<std::size_t>(static_cast<std::ptrdiff_t>(r.end) + d)}});
        }
    }
    out.append(text.substr(c));
    spans = std::move(out_spans);
    return std::pair{std::move(out), std::move(shifts)};
}

InPlace<std::vector<Shift>> remove_all_in_place(std::string_view text, SpanList& spans,
                                                const std::vector<Locator>& locators) {
    for (const Locator& l : locators)
        if (l.kind == Kind::Hero) return std::nullopt;
    std::string out(text);
    SpanList copy = spans;
    std::vector<Shift> shifts;
    for (const Locator& l : locators) {
        const auto i = find_span(copy, l);
        if (!i) return std::nullopt;
        shifts.push_back(remove_at(out, copy, *i));
    }
    spans = std::move(copy);
    return std::pair{std::move(out), std::move(shifts)};
}

Edit with_locator(const Edit& edit, const Locator& at) {
    Edit out = edit;
    std::visit(
        [&](auto& e) {
            using T = std::decay_t<decltype(e)>;
            if constexpr (!std::is_same_v<T, Edit::Add> && !std::is_same_v<T, Edit::Delete>) e.at = at;
        },
        out.what);
    return out;
}

}  // namespace studio::edit
