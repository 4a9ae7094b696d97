// Outside changes of open documents, and the difference text the conflict
// banner shows: Myers' algorithm over lines, written as diff -u writes it.
#include <algorithm>

#include "authoring/studio/workspace.hpp"

namespace studio {

namespace reconcile {

namespace {

constexpr std::size_t CONTEXT = 3;

// Lines with their line break, so a last line without one differs from the
// same line with one.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto nl = text.find('\n', at);
        const std::size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
        out.push_back(text.substr(at, end - at));
        at = end;
    }
    return out;
}

struct Block {
    std::size_t a0, a1, b0, b1;  // [a0, a1) removed, [b0, b1) added
};

// The changed blocks of a shortest edit script between a[lo, ha) and b[lo, hb).
void myers(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b, std::size_t lo,
           std::size_t ha, std::size_t hb, std::vector<Block>& out) {
    const long n = static_cast<long>(ha - lo), m = static_cast<long>(hb - lo);
    const long max = n + m;
    if (max == 0) return;
    std::vector<long> v(static_cast<std::size_t>(2 * max + 3), 0);
    const long off = max + 1;
    std::vector<std::vector<long>> trace;  // v[-d..d] before step d
    long found = -1;
    for (long d = 0; d <= max && found < 0; ++d) {
        trace.emplace_back(v.begin() + (off - d), v.begin() + (off + d + 1));
        for (long k = -d; k <= d; k += 2) {
            long x = (k == -d || (k != d && v[off + k - 1] < v[off + k + 1])) ? v[off + k + 1] : v[off + k - 1] + 1;
            long y = x - k;
            while (x < n && y < m && a[lo + x] == b[lo + y]) ++x, ++y;
            v[off + k] = x;
            if (x >= n && y >= m) {
                found = d;
                break;
            }
        }
    }
    // Walk back, marking each line as kept, removed or added.
    std::vector<char> gone(static_cast<std::size_t>(n), 0), come(static_cast<std::size_t>(m), 0);
    long x = n, y = m;
    for (long d = found; d > 0; --d) {
        const auto& pv = trace[static_cast<std::size_t>(d)];
        const auto at = [&](long k) { return pv[static_cast<std::size_t>(k + d)]; };
        const long k = x - y;
        const bool down = k == -d || (k != d && at(k - 1) < at(k + 1));
        const long pk = down ? k + 1 : k - 1;
        const long px = at(pk), py = px - pk;
        while (x > px && y > py && (down ? x > px : x > px + 1)) --x, --y;
        if (down) come[static_cast<std::size_t>(--y)] = 1;
        else gone[static_cast<std::size_t>(--x)] = 1;
        x = px, y = py;
    }
    std::size_t i = 0, j = 0;
    while (i < std::size_t(n) || j < std::size_t(m)) {
        if (i < std::size_t(n) && j < std::size_t(m) && !gone[i] && !come[j]) {
            ++i, ++j;
            continue;
        }
        Block blk{lo + i, lo + i, lo + j, lo + j};
        while (i < std::size_t(n) && gone[i]) ++i;
        while (j < std::size_t(m) && come[j]) ++j;
        blk.a1 = lo + i, blk.b1 = lo + j;
        out.push_back(blk);
    }
}

std::string range(std::size_t start, std::size_t len) {
    const std::size_t first = len == 0 ? start : start + 1;
    return len == 1 ? std::to_string(first) : std::to_string(first) + "," + std::to_string(len);
}

void line(std::string& out, char mark, std::string_view text) {
    out += mark;
    out += text;
    if (text.empty() || text.back() != '\n') out += "\n\\ No newline at end of file\n";
}

}  // namespace

std::string unified(std::string_view studio, std::string_view disk) {
    const auto a = lines_of(studio), b = lines_of(disk);
    std::size_t pre = 0;
    while (pre < a.size() && pre < b.size() && a[pre] == b[pre]) ++pre;
    std::size_t post = 0;
    while (post < a.size() - pre && post < b.size() - pre && a[a.size() - 1 - post] == b[b.size() - 1 - post]) ++post;
    // The middle is diffed with indices shifted so both sides start at pre.
    std::vector<std::string_view> ma(a.begin(), a.end() - static_cast<std::ptrdiff_t>(post));
    std::vector<std::string_view> mb(b.begin(), b.end() - static_cast<std::ptrdiff_t>(post));
    std::vector<Block> blocks;
    {
        std::vector<std::string_view> sa(ma.begin() + static_cast<std::ptrdiff_t>(pre), ma.end());
        std::vector<std::string_view> sb(mb.begin() + static_cast<std::ptrdiff_t>(pre), mb.end());
        std::vector<Block> inner;
        myers(sa, sb, 0, sa.size(), sb.size(), inner);
        for (Block blk : inner) blocks.push_back({blk.a0 + pre, blk.a1 + pre, blk.b0 + pre, blk.b1 + pre});
    }
    if (blocks.empty()) return {};
    std::string out = "--- studio\n+++ disk\n";
    for (std::size_t h = 0; h < blocks.size();) {
        std::size_t last = h;
        while (last + 1 < blocks.size() && blocks[last + 1].a0 - blocks[last].a1 <= 2 * CONTEXT) ++last;
        const std::size_t before = std::min(CONTEXT, blocks[h].a0);
        const std::size_t after = std::min(CONTEXT, a.size() - blocks[last].a1);
        const std::size_t a0 = blocks[h].a0 - before, b0 = blocks[h].b0 - before;
        const std::size_t a1 = blocks[last].a1 + after, b1 = blocks[last].b1 + after;
        out += "@@ -" + range(a0, a1 - a0) + " +" + range(b0, b1 - b0) + " @@\n";
        std::size_t i = a0;
        for (std::size_t k = h; k <= last; ++k) {
            for (; i < blocks[k].a0; ++i) line(out, ' ', a[i]);
            for (; i < blocks[k].a1; ++i) line(out, '-', a[i]);
            for (std::size_t j = blocks[k].b0; j < blocks[k].b1; ++j) line(out, '+', b[j]);
        }
        for (; i < a1; ++i) line(out, ' ', a[i]);
        h = last + 1;
    }
    return out;
}

}  // namespace reconcile

reconcile::Outcome Workspace::on_disk_change(std::string_view path, std::string disk) {
    const auto i = doc_index(path);
    if (!i) return {reconcile::Outcome::Nothing{}};
    Doc& doc = docs[*i];
    if (disk == doc.saved || disk == doc.text) {
        doc.saved = std::move(disk);
        std::erase(unanswered, doc.path);
        return {reconcile::Outcome::Nothing{}};
    }
    if (text_edit && text_edit->first == path) end_text_edit();
    if (docs[*i].is_dirty()) {
        if (std::find(unanswered.begin(), unanswered.end(), docs[*i].path) == unanswered.end())
            unanswered.push_back(docs[*i].path);
        return {reconcile::Outcome::Conflict{docs[*i].path, std::move(disk)}};
    }
    take(*i, std::move(disk));
    return {reconcile::Outcome::Reloaded{}};
}

void Workspace::take(std::size_t index, std::string disk) {
    Doc& doc = docs[index];
    std::string old = std::move(doc.text);
    doc.text = disk;
    doc.saved = disk;
    // Straight into the history: a reload is never part of an open group.
    history.record(history::Step::text(doc.path, std::move(old), std::move(disk), "outside change: " + doc.path));
}

Error Workspace::keep_mine(std::string_view path, std::string disk) {
    auto i = open_doc(path);
    if (!i) return i.error();
    docs[i.value()].saved = std::move(disk);
    std::erase(unanswered, std::string(path));
    return std::nullopt;
}

Error Workspace::take_disk(std::string_view path, std::string disk) {
    auto i = open_doc(path);
    if (!i) return i.error();
    end_text_edit();
    take(i.value(), std::move(disk));
    std::erase(unanswered, std::string(path));
    return std::nullopt;
}

}  // namespace studio
