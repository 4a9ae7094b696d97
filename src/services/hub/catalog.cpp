#include "services/hub/catalog.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "core/diag/log.hpp"
#include "services/hub/guards.hpp"
#include "services/remote_config/config.hpp"
#include "core/search/unicode.hpp"
#include "core/text/ascii.hpp"
#include "core/text/utf8.hpp"

namespace hub {

void LaterIdWins::write(record::Writer& w, const std::map<std::string, InstalledEntry>& v) {
    record::Codec<std::map<std::string, InstalledEntry>>::write(w, v);
}

bool LaterIdWins::read(record::Reader& r, std::map<std::string, InstalledEntry>& out) {
    const record::Token& open = r.take();
    if (open.kind != record::Kind::BeginObject) return r.invalid_type(open, "an object");
    out.clear();
    while (r.peek() == record::Kind::Key) {
        const record::Token& key = r.take();
        InstalledEntry e;
        if (!record::Codec<InstalledEntry>::read(r, e)) return false;
        out.insert_or_assign(std::string(r.str(key)), std::move(e));
    }
    r.take();
    return true;
}

const std::string& Text::get(bool english) const {
    if (english && !search::unicode::trim(en).empty()) return en;
    return ru;
}

namespace {

std::string date_text(const Date& d) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u", static_cast<long long>(d.year), d.month, d.day);
    return buf;
}

}  // namespace

bool Entry::visible_on(const Date& date) const { return !visible_from || *visible_from <= date_text(date); }

std::vector<const FileRef*> Entry::files_for(std::string_view lang) const {
    const bool has = std::any_of(files.begin(), files.end(), [&](const FileRef& f) { return f.lang == lang; });
    const std::string chosen = has ? std::string(lang) : "ru";
    std::vector<const FileRef*> out;
    for (const FileRef& f : files)
        if (!f.lang || *f.lang == chosen) out.push_back(&f);
    return out;
}

std::size_t Entry::map_count() const {
    std::size_t n = 0;
    for (const FileRef* f : files_for("ru")) {
        const auto dot = f->name.rfind('.');
        if (dot != std::string::npos && text::ascii::lower(std::string_view(f->name).substr(dot + 1)) == "qmm") ++n;
    }
    return n;
}

const Entry* Catalog::entry(std::string_view id) const {
    for (const Entry& e : entries)
        if (e.id == id) return &e;
    return nullptr;
}

Catalog Catalog::listed_on(Catalog c, const Date& date) {
    std::erase_if(c.entries, [&](const Entry& e) { return !e.visible_on(date); });
    return c;
}

std::weak_ordering by_rating(const Entry& a, const Entry& b, std::string_view a_lower, std::string_view b_lower) {
    if (a.rating.has_value() != b.rating.has_value())
        return a.rating ? std::weak_ordering::less : std::weak_ordering::greater;
    if (a.rating) {
        const auto net = [](const Rating& r) { return std::int64_t(r.up) - std::int64_t(r.down); };
        const auto votes = [](const Rating& r) { return std::uint64_t(r.up) + std::uint64_t(r.down); };
        if (net(*a.rating) != net(*b.rating))
            return net(*a.rating) > net(*b.rating) ? std::weak_ordering::less : std::weak_ordering::greater;
        if (votes(*a.rating) != votes(*b.rating))
            return votes(*a.rating) > votes(*b.rating) ? std::weak_ordering::less : std::weak_ordering::greater;
    }
    const int c = a_lower.compare(b_lower);
    return c < 0 ? std::weak_ordering::less : c > 0 ? std::weak_ordering::greater : std::weak_ordering::equivalent;
}

namespace {

using Checked = base::Result<base::Unit, std::string>;
const std::string P = "index.json: ";

// The value in double quotes, escaped so it stays on one line.
std::string q(std::string_view s) {
    std::string out = "\"";
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (ch == '\n') out += "\\n";
        else if (ch == '\r') out += "\\r";
        else if (ch == '\t') out += "\\t";
        else if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u{%x}", c);
            out += buf;
        } else out += ch;
    }
    return out + "\"";
}

bool valid_id(std::string_view id) { return safe_id(id); }

// Valid digests are lowered in place.
bool digest(std::string& d) {
    if (d.size() != 64) return false;
    for (const char c : d)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    d = text::ascii::lower(d);
    return true;
}

bool plain_web(std::string_view s) { return s.size() >= 7 && s.starts_with("http://"); }

bool date_form(std::string_view s) {
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    for (const size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    const int month = (s[5] - '0') * 10 + (s[6] - '0'), day = (s[8] - '0') * 10 + (s[9] - '0');
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

void filter_mirrors(std::vector<std::string>& mirrors, std::string_view own) {
    std::vector<std::string> kept;
    for (std::string& m : mirrors)
        if (remote_config::good_address(m) && m != own && std::find(kept.begin(), kept.end(), m) == kept.end())
            kept.push_back(std::move(m));
    mirrors = std::move(kept);
}

}  // namespace

// The container rule of one file; the message without its prefix.
base::Result<base::Unit, std::string> check_wrapped(FileRef& f) {
    if (!f.wrapped) {
        if (f.member || f.archive_size || f.archive_sha256)
            return base::err(std::string("the archive's fields need \"wrapped\""));
        return base::Unit{};
    }
    if (*f.wrapped != "zip") return base::err("the archive " + q(*f.wrapped) + " is not a zip");
    if (f.archive) return base::err(std::string("a mod's zip is not wrapped again"));
    if (!f.member || !safe_name(*f.member))
        return base::err(std::string("the file's name in the archive is not a safe file name"));
    if (!f.archive_size || *f.archive_size < 1 || *f.archive_size > 268435456)
        return base::err(std::string("the archive's size is missing or too big"));
    if (!f.archive_sha256 || !digest(*f.archive_sha256))
        return base::err(std::string("the archive's SHA-256 is not 64 hex digits"));
    return base::Unit{};
}

Checked check_holiday_file(HolidayFile& f, std::string_view what, std::initializer_list<std::string_view> names) {
    const std::string at = P + "holiday: " + std::string(what) + ": ";
    if (std::find(names.begin(), names.end(), f.name) == names.end())
        return base::err(at + q(f.name) + " is not one of its names");
    if (!safe_location(f.path) || plain_web(f.path)) return base::err(at + "bad address " + q(f.path));
    if (!digest(f.sha256)) return base::err(at + "the SHA-256 is not 64 hex digits");
    if (f.size < 1 || f.size > 4194304) return base::err(at + "bad size " + std::to_string(f.size));
    filter_mirrors(f.mirrors, f.path);
    return base::Unit{};
}

namespace {

Checked check_entry(Entry& e) {
    if (!valid_id(e.id)) return base::err(P + "bad id " + q(e.id));
    for (const std::string& r : e.requires_)
        if (!valid_id(r)) return base::err(P + "bad id " + q(e.id));
    if (e.visible_from && !date_form(*e.visible_from))
        return base::err(P + e.id + ": bad visible_from " + q(*e.visible_from));
    for (FileRef& f : e.files) {
        const bool name_ok = e.kind == Kind::Mod ? safe_pieces(f.name) : safe_name(f.name);
        if (!name_ok || !safe_location(f.path)) return base::err(P + e.id + ": bad file name " + q(f.name));
        if (!digest(f.sha256)) return base::err(P + e.id + ": " + f.name + ": the SHA-256 is not 64 hex digits");
        if (f.archive && e.kind != Kind::Mod) return base::err(P + e.id + ": only a mod may be an archive");
        if (auto w = check_wrapped(f); !w) return base::err(P + e.id + ": " + f.name + ": " + w.error());
        filter_mirrors(f.mirrors, f.path);
    }
    for (auto [pic, what] : {std::pair{&e.preview, "preview"}, std::pair{&e.picture, "picture"}}) {
        if (!*pic) continue;
        if (!safe_location((*pic)->path)) return base::err(P + e.id + ": bad " + what + " path");
        if (!digest((*pic)->sha256)) return base::err(P + e.id + ": the " + what + "'s SHA-256 is not 64 hex digits");
    }
    return base::Unit{};
}

Checked check_game(GameRef& g) {
    if (!safe_name(g.name)) return base::err(P + "game: bad file name " + q(g.name));
    if (plain_web(g.url)) return base::err(P + "game: the address must be https");
    if (!safe_location(g.url)) return base::err(P + "game: bad address " + q(g.url));
    std::vector<std::string> kept;
    for (std::string& m : g.mirrors) {
        if (m.starts_with("https://") && safe_location(m)) kept.push_back(std::move(m));
        else diag::log(P + "game: mirror " + q(m) + " is dropped (not an https address)");
    }
    g.mirrors = std::move(kept);
    if (!digest(g.sha256)) return base::err(P + "game: the SHA-256 is not 64 hex digits");
    if (g.size < 1 || g.size > 268435456) return base::err(P + "game: bad size " + std::to_string(g.size));
    return base::Unit{};
}

bool caption_ok(std::string_view s) {
    if (s.size() > 200) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7f) return false;
        if (c == 0xc2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) <= 0x9f &&
            static_cast<unsigned char>(s[i + 1]) >= 0x80)
            return false;
    }
    return true;
}

bool link_ok(std::string_view s) {
    if (!(s.starts_with("https://") || s.starts_with("http://")) || s.size() < 9) return false;
    for (size_t i = 0; i < s.size();) {
        const char32_t c = text::next_utf8(s, i);
        if (c < 0x20 || (c >= 0x7f && c <= 0x9f) || search::unicode::is_white_space(c)) return false;
    }
    return true;
}

Checked check_ad(AdRef& a) {
    if (!valid_id(a.id)) return base::err(P + "ad: bad id " + q(a.id));
    if (!safe_location(a.image) || plain_web(a.image)) return base::err(P + "ad: bad picture address " + q(a.image));
    if (!digest(a.sha256)) return base::err(P + "ad: the SHA-256 is not 64 hex digits");
    if (a.size < 1 || a.size > 2097152) return base::err(P + "ad: bad size " + std::to_string(a.size));
    if (!link_ok(a.url)) return base::err(P + "ad: bad link " + q(a.url));
    if (!caption_ok(a.caption_ru)) return base::err(P + "ad: bad caption_ru");
    if (!caption_ok(a.caption_en)) return base::err(P + "ad: bad caption_en");
    return base::Unit{};
}

Checked check_holiday(HolidayRef& h, const std::vector<Entry>& entries) {
    if (!valid_id(h.id)) return base::err(P + "holiday: bad id " + q(h.id));
    if (!safe_location(h.music) || plain_web(h.music)) return base::err(P + "holiday: bad music address " + q(h.music));
    if (!digest(h.sha256)) return base::err(P + "holiday: the SHA-256 is not 64 hex digits");
    if (h.size < 1 || h.size > 16777216) return base::err(P + "holiday: bad size " + std::to_string(h.size));
    if (h.mod) {
        if (!safe_id(*h.mod)) return base::err(P + "holiday: bad mod id " + q(*h.mod));
        const bool is_mod = std::any_of(entries.begin(), entries.end(),
                                        [&](const Entry& e) { return e.id == *h.mod && e.kind == Kind::Mod; });
        if (!is_mod) return base::err(P + "holiday: mod " + q(*h.mod) + " is not a mod of the hub");
    }
    if (h.hover)
        if (auto r = check_holiday_file(*h.hover, "hover", {"hover.ogg"}); !r) return r;
    if (h.sleigh) {
        std::vector<std::string> seen;
        for (HolidayFile& f : *h.sleigh) {
            if (auto r = check_holiday_file(
                    f, "sleigh", {"frame-0.png", "frame-1.png", "frame-2.png", "frame-3.png", "present.png"});
                !r)
                return r;
            if (std::find(seen.begin(), seen.end(), f.name) != seen.end())
                return base::err(P + "holiday: sleigh: " + q(f.name) + " is named twice");
            seen.push_back(f.name);
        }
    }
    return base::Unit{};
}

}  // namespace

base::Result<Catalog, std::string> Catalog::checked(Catalog c) {
    if (c.format != 1) return base::err(P + "format " + std::to_string(c.format) + " is not known");
    for (Entry& e : c.entries)
        if (auto r = check_entry(e); !r) return base::err(std::move(r).error());
    if (c.game)
        if (auto r = check_game(*c.game); !r) return base::err(std::move(r).error());
    if (c.ad)
        if (auto r = check_ad(*c.ad); !r) return base::err(std::move(r).error());
    if (c.holiday)
        if (auto r = check_holiday(*c.holiday, c.entries); !r) return base::err(std::move(r).error());
    return c;
}

base::Result<Catalog, std::string> Catalog::parse(std::string_view bytes) {
    auto c = record::read<Catalog>(bytes);
    if (!c) return base::err(P + c.error().text());
    return checked(std::move(*c));
}

}  // namespace hub
