#include "game/rules/marks/records.hpp"

#include <system_error>

#include "core/diag/log.hpp"
#include "core/platform/read_file.hpp"
#include "core/platform/write_file.hpp"
#include "game/rules/marks/date.hpp"
#include "game/rules/save/writer.hpp"
#include "core/search/unicode.hpp"

namespace rules::marks {

namespace fs = std::filesystem;

namespace {

std::optional<Records> parse(std::string_view text) {
    auto r = record::read<Records>(text);
    if (!r) return std::nullopt;
    for (auto& [key, rec] : r->maps) rec.mark = regrade(std::move(rec.mark));
    return std::move(*r);
}

void log_failure(const fs::path& p, const std::string& why) { diag::log(p.string() + ": " + why); }

// An existing file we cannot read would be overwritten by the next save:
// keep a copy beside it instead.
void keep_unreadable(const fs::path& p) {
    auto text = platform::read_file(p);
    if (!text || parse(*text)) return;
    if (auto kept = platform::keep_bad(p, *text); !kept) diag::log(kept.error().text);
}

}  // namespace

std::optional<fs::path> Records::path() {
    auto dir = rules::save::default_dir();
    if (!dir) return std::nullopt;
    return *dir / "marks.json";
}

Records Records::load() {
    auto p = path();
    if (!p) return {};
    auto text = platform::read_file(*p);
    if (!text) return {};
    return from_json(*text);
}

Records Records::from_json(std::string_view text) { return parse(text).value_or(Records{}); }

std::string Records::to_json() const { return record::to_pretty(*this); }

void Records::save() const {
    auto p = path();
    if (!p) return;
    std::error_code ec;
    fs::create_directories(p->parent_path(), ec);
    if (ec) return log_failure(*p, ec.message());
    keep_unreadable(*p);
    if (auto w = platform::replace_file(*p, to_json()); !w) log_failure(*p, w.error().code.message());
}

const Record* Records::get(std::string_view name) const {
    auto it = maps.find(search::unicode::lower(name));
    return it == maps.end() ? nullptr : &it->second;
}

const Record* Records::campaign(std::span<const std::string> names) const {
    const Record* worst = nullptr;
    for (const auto& n : names) {
        const Record* r = get(n);
        if (!r) return nullptr;
        if (!worst || r->mark.level > worst->mark.level) worst = r;
    }
    return worst;
}

bool Records::put_key(std::string key, Record record) {
    if (key.size() > MAX_KEY_BYTES) return false;
    auto it = maps.find(key);
    if (it != maps.end()) {
        it->second = std::move(record);
        return true;
    }
    if (maps.size() >= MAX_RECORDS) return false;
    maps.emplace(std::move(key), std::move(record));
    return true;
}

bool Records::record_victory(std::string_view name, const RunMark& mark, std::string date) {
    std::string key = search::unicode::lower(name);
    auto it = maps.find(key);
    if (it == maps.end()) {
        maps.emplace(std::move(key), Record{mark, std::move(date)});
    } else {
        if (mark.level >= it->second.mark.level) return false;
        it->second = Record{mark, std::move(date)};
    }
    return true;
}

namespace {

std::mutex& file_mutex() {
    static std::mutex m;
    return m;
}

}  // namespace

void update_file(const std::function<bool(Records&)>& change) {
    std::lock_guard lock(file_mutex());
    Records r = Records::load();
    if (change(r)) r.save();
}

void record_victory(std::string_view name, const RunMark& mark) {
    update_file([&](Records& r) { return r.record_victory(name, mark, today()); });
}

}  // namespace rules::marks
