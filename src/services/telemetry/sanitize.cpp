#include "services/telemetry/sanitize.hpp"

#include <algorithm>
#include <cstdlib>

#include "core/platform/folders.hpp"
#include "game/rules/save/folders.hpp"
#include "core/text/utf8.hpp"

namespace telemetry::sanitize {

namespace fs = std::filesystem;

namespace {

std::string lower_ascii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::size_t chars(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

void Paths::add(std::string text, std::string_view placeholder) {
    while (!text.empty() && (text.back() == '/' || text.back() == '\\')) text.pop_back();
    if (text.empty()) return;
    std::string fwd = text, back = text;
    std::replace(fwd.begin(), fwd.end(), '\\', '/');
    std::replace(back.begin(), back.end(), '/', '\\');
    for (std::string* form : {&fwd, &back, &text}) {
        const bool known =
            std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.path == *form; });
        if (!known) entries_.push_back({*form, placeholder});
    }
}

void Paths::sort() {
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.path.size() > b.path.size(); });
}

Paths Paths::make(const std::optional<fs::path>& home, const std::optional<fs::path>& qm,
                  const std::optional<fs::path>& saves, const std::vector<std::string>& save_names) {
    Paths p;
    if (home) p.add(text::lossy_utf8(home->native()), "<home>");
    if (qm) p.add(text::lossy_utf8(qm->native()), "<qm>");
    if (saves) p.add(text::lossy_utf8(saves->native()), "<saves>");
    for (const std::string& name : save_names) {
        if (chars(name) > 3) p.add(name, "<save>");
        const auto dot = name.rfind('.');
        const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
        if (chars(stem) > 3) p.add(stem, "<save>");
    }
    p.sort();
    return p;
}

Paths Paths::of_run(const std::optional<fs::path>& qm) {
    std::optional<fs::path> home;
    if (const char* h = std::getenv("HOME"); h && *h) home = fs::path(h);
    const auto saves = rules::save::games_dir();
    Paths p = make(home, qm, saves, {});
    // Folders outside the home one name the user's disks too.
    std::vector<std::pair<std::optional<fs::path>, std::string_view>> more = {{rules::save::install_dir(), "<qm>"},
                                                                              {platform::app_dir(), "<home>"},
                                                                              {platform::cache_dir(), "<home>"},
                                                                              {platform::unpack_dir(), "<home>"}};
    if (const char* t = std::getenv("TMPDIR"); t && *t) more.push_back({fs::path(t), "<home>"});
    std::vector<std::pair<std::optional<fs::path>, std::string_view>> all = {
        {home, "<home>"}, {qm, "<qm>"}, {saves, "<saves>"}};
    all.insert(all.end(), more.begin(), more.end());
    for (const auto& [dir, placeholder] : all) {
        if (!dir) continue;
        p.add(text::lossy_utf8(dir->native()), placeholder);
        std::error_code ec;
        const fs::path real = fs::canonical(*dir, ec);
        if (!ec) p.add(text::lossy_utf8(real.native()), placeholder);
    }
    p.sort();
    return p;
}

std::string Paths::clean(std::string_view input) const {
    std::string cur(input);
    for (const Entry& e : entries_) {
        const std::string low = lower_ascii(cur), needle = lower_ascii(e.path);
        std::string out;
        std::size_t at = 0;
        for (;;) {
            const std::size_t hit = low.find(needle, at);
            if (hit == std::string::npos) break;
            out.append(cur, at, hit - at);
            out.append(e.placeholder);
            at = hit + needle.size();
        }
        if (at == 0 && out.empty()) continue;
        out.append(cur, at, std::string::npos);
        cur = std::move(out);
    }
    return cur;
}

}  // namespace telemetry::sanitize
