#include "services/telemetry/queue.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "core/diag/secret.hpp"
#include "services/telemetry/files.hpp"

namespace telemetry::queue {

namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 8> PATHS = {"/v1/ping",    "/v1/out",  "/v1/install/delete", "/v1/events",
                                                   "/v1/battles", "/v1/perf", "/v1/crash",          "/v1/crash/save"};

// Sort keys inside the JSON header: a Value keeps its object keys ordered.
std::string header_line(const Meta& m) { return record::to_text(m); }

void drop_file(const fs::path& p) {
    std::error_code ec;
    fs::remove(p, ec);
}

}  // namespace

bool known_path(std::string_view path) { return std::find(PATHS.begin(), PATHS.end(), path) != PATHS.end(); }

std::string PushError::debug() const {
    if (const auto* t = std::get_if<TooBig>(&what))
        return "TooBig { len: " + std::to_string(t->len) + ", cap: " + std::to_string(t->cap) + " }";
    return "Io(" + diag::escaped(std::get<Io>(what).text) + ")";
}

std::string Queue::file_name(std::uint64_t seq) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%020llu.item", static_cast<unsigned long long>(seq));
    return buf;
}

std::string item_text(const Meta& meta, std::string_view body) {
    std::string out = header_line(meta);
    out.push_back('\n');
    out.append(body);
    return out;
}

std::optional<std::pair<Meta, std::size_t>> parse_item(std::string_view text) {
    const std::size_t nl = text.find('\n');
    if (nl == std::string_view::npos) return std::nullopt;
    auto meta = record::read<Meta>(text.substr(0, nl));
    if (!meta || !known_path(meta->path)) return std::nullopt;
    return std::pair{std::move(meta).value(), nl + 1};
}

base::Result<Queue, std::string> Queue::open(const fs::path& folder, std::uint64_t limit) {
    if (auto made = files::make_private_dir(folder); !made) return base::err(made.error());
    Queue q;
    q.folder_ = folder;
    q.limit_ = limit;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return base::err(folder.string() + ": " + ec.message());
    std::vector<Item> kept;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const fs::path p = it->path();
        const std::string name = p.filename().string();
        // A write cut short by a crash leaves its temporary; never sent.
        if (name.ends_with(".tmp") || name.ends_with(".part")) {
            drop_file(p);
            continue;
        }
        if (p.extension() != ".item") continue;
        std::error_code kind;
        if (!fs::is_regular_file(fs::symlink_status(p, kind))) continue;
        auto text = files::read_capped(p, limit + 1);
        std::optional<std::pair<Meta, std::size_t>> parsed;
        if (text) parsed = parse_item(*text);
        if (!parsed) {
            drop_file(p);
            continue;
        }
        std::error_code sz;
        const auto size = fs::file_size(p, sz);
        kept.push_back({std::move(parsed->first), sz ? 0 : static_cast<std::uint64_t>(size)});
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Item& a, const Item& b) { return a.meta.seq < b.meta.seq; });
    for (auto& i : kept) {
        q.next_ = std::max(q.next_, i.meta.seq + 1);
        q.items_.push_back(std::move(i));
    }
    return q;
}

base::Result<std::uint64_t, PushError> Queue::push(Meta meta, std::string_view body) {
    const std::uint64_t needed = header_line(meta).size() + 1 + body.size();
    if (needed > limit_) return base::err(PushError{PushError::TooBig{needed, limit_}});
    meta.seq = next_++;
    const std::string text = item_text(meta, body);
    const fs::path p = folder_ / file_name(meta.seq);
    if (auto w = files::put(p, text); !w) {
        drop_file(p);
        return base::err(PushError{PushError::Io{w.error()}});
    }
    const std::uint64_t seq = meta.seq;
    items_.push_back({std::move(meta), text.size()});
    std::uint64_t total = 0;
    for (const Item& i : items_) total += i.size;
    while (total > limit_ && !items_.empty()) {
        total -= items_.front().size;
        drop_file(folder_ / file_name(items_.front().meta.seq));
        items_.pop_front();
    }
    return seq;
}

base::Result<std::string, std::string> Queue::body(std::uint64_t seq) const {
    auto text = files::read_capped(folder_ / file_name(seq), limit_ + 1);
    if (!text) return base::err(text.error());
    const std::size_t nl = text->find('\n');
    if (nl == std::string::npos) return base::err(std::string("no header"));
    return text->substr(nl + 1);
}

void Queue::remove(std::uint64_t seq) {
    auto it = std::find_if(items_.begin(), items_.end(), [&](const Item& i) { return i.meta.seq == seq; });
    if (it == items_.end()) return;
    items_.erase(it);
    drop_file(folder_ / file_name(seq));
}

base::Status<std::string> Queue::reschedule(std::uint64_t seq, std::uint32_t tries, std::uint64_t not_before) {
    auto it = std::find_if(items_.begin(), items_.end(), [&](const Item& i) { return i.meta.seq == seq; });
    if (it == items_.end()) return base::Unit{};
    auto b = body(seq);
    if (!b) return base::err(b.error());
    Meta m = it->meta;
    m.tries = tries;
    m.not_before = not_before;
    const std::string text = item_text(m, *b);
    if (auto w = files::put(folder_ / file_name(seq), text); !w) return w;
    it->meta = std::move(m);
    it->size = text.size();
    return base::Unit{};
}

void Queue::purge_consent() {
    std::vector<std::uint64_t> seqs;
    for (const Item& i : items_)
        if (i.meta.klass == Class::Consent) seqs.push_back(i.meta.seq);
    for (auto s : seqs) remove(s);
}

void Queue::purge_all() {
    std::vector<std::uint64_t> seqs;
    for (const Item& i : items_) seqs.push_back(i.meta.seq);
    for (auto s : seqs) remove(s);
}

}  // namespace telemetry::queue
