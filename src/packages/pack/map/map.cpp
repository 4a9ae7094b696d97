#include "packages/pack/map/map.hpp"

#include <charconv>

namespace pack::read::detail {

bool read_cell(Ctx& c, toml_doc::Value v, map::Cell& out) {
    std::array<std::uint32_t, 2> xy{};
    if (!read_value(c, v, xy)) return false;
    out = {xy[0], xy[1]};
    return true;
}

bool read_palette(Ctx& c, toml_doc::Value v, std::map<std::string, std::string>& out) {
    if (!convertible(c, v)) return false;
    out.clear();
    // A date-time reaches table readers as a table of its one private key.
    if (v.kind() == toml_doc::Kind::DateTime) {
        out["$__toml_private_datetime"] = std::string(v.raw());
        return true;
    }
    if (v.kind() != toml_doc::Kind::Table) return invalid_type(c, v, "a map");
    for (toml_doc::Key k : v.keys()) {
        std::string colour;
        if (!read_string(c, k.value(), colour)) return false;
        out.emplace_hint(out.end(), std::string(k.name()), std::move(colour));
    }
    return true;
}

bool read_victory(Ctx& c, toml_doc::Value v, Spanned<map::Victory>& out) {
    out.span = v.span();
    map::VictoryRepr repr;
    if (!read_value(c, v, repr)) return false;
    auto made = map::victory_of(repr);
    if (!made.ok()) return c.fail(std::move(made.error()), v.span());
    out.value = std::move(*made);
    return true;
}

}  // namespace pack::read::detail

namespace pack::map {

base::Result<Victory, std::string> victory_of(const VictoryRepr& r) {
    const std::string& k = r.kind;
    auto refuse = [&](std::string fields) {
        return base::err("victory: " + fields + " are not fields of kind `" + k + "`");
    };
    if (k == "defeat_all") {
        if (r.army || r.building || r.cell) return refuse("`army`, `building` and `cell`");
        return Victory{DefeatAll{r.message}};
    }
    if (k == "defeat_army") {
        if (r.building || r.cell) return refuse("`building` and `cell`");
        if (!r.army) return base::err(std::string("victory: defeat_army needs an `army`"));
        return Victory{DefeatArmy{*r.army, r.message}};
    }
    if (k == "capture") {
        if (r.army || r.cell) return refuse("`army` and `cell`");
        if (!r.building) return base::err(std::string("victory: capture needs a `building`"));
        return Victory{Capture{*r.building, r.message}};
    }
    if (k == "reach") {
        if (r.army || r.building) return refuse("`army` and `building`");
        if (!r.cell) return base::err(std::string("victory: reach needs a `cell`"));
        return Victory{Reach{*r.cell, r.message}};
    }
    if (k == "qmm") {
        if (r.army || r.building || r.cell || r.message) return refuse("`army`, `building`, `cell` and `message`");
        return Victory{Qmm{}};
    }
    return base::err("victory: unknown kind `" + k + "`");
}

base::Result<Date, std::string> parse_date(std::string_view text) {
    const std::string whole(text);
    auto not_a_date = [&] {
        return base::err("`" + whole + "` is not a date: write it as YYYY-MM-DD, e.g. 1300-04-01");
    };
    std::array<std::uint32_t, 3> parts{};
    std::size_t n = 0;
    std::size_t at = 0;
    for (;;) {
        const std::size_t dash = text.find('-', at);
        const std::string_view piece = text.substr(at, dash == std::string_view::npos ? text.npos : dash - at);
        if (n == 3 || piece.empty()) return not_a_date();
        for (char ch : piece)
            if (ch < '0' || ch > '9') return not_a_date();
        const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), parts[n]);
        if (ec != std::errc{} || end != piece.data() + piece.size()) return not_a_date();
        ++n;
        if (dash == std::string_view::npos) break;
        at = dash + 1;
    }
    if (n != 3) return not_a_date();
    const Date d{parts[0], parts[1], parts[2]};
    if (d.month < 1 || d.month > 12)
        return base::err("month " + std::to_string(d.month) + " in `" + whole +
                         "`: months run 1 to 12 (30-day months)");
    if (d.day < 1 || d.day > 30)
        return base::err("day " + std::to_string(d.day) + " in `" + whole + "`: days run 1 to 30 (30-day months)");
    return d;
}

read::Read<MapFile> read_map(std::string_view text, std::shared_ptr<const toml_doc::Document>& doc) {
    auto parsed = toml_doc::parse(text);
    if (!parsed.ok()) return base::err(read::syntax(parsed.error()));
    auto m = read::read_value<MapFile>(parsed->root());
    if (m.ok()) doc = std::make_shared<const toml_doc::Document>(std::move(*parsed));
    return m;
}

}  // namespace pack::map
