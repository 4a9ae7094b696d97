#include "pack/map/map.hpp"

#include <cctype>

namespace pack::map {

base::Result<Date, std::string> parse_date(std::string_view text) {
    const std::string t(text);
    const auto bad = [&] { return base::err("`" + t + "` is not a date: write it as YYYY-MM-DD, e.g. 1300-04-01"); };
    const auto digits = [](std::string_view s) {
        if (s.empty() || s.size() > 9) return false;
        for (char c : s)
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        return true;
    };
    const std::size_t a = text.find('-');
    const std::size_t b = a == std::string_view::npos ? a : text.find('-', a + 1);
    if (b == std::string_view::npos) return bad();
    const std::string_view y = text.substr(0, a), m = text.substr(a + 1, b - a - 1), d = text.substr(b + 1);
    if (!digits(y) || m.size() != 2 || d.size() != 2 || !digits(m) || !digits(d)) return bad();
    Date out{std::stoll(std::string(y)), std::stoll(std::string(m)), std::stoll(std::string(d))};
    if (out.month < 1 || out.month > 12)
        return base::err("month " + std::to_string(out.month) + " in `" + t + "`: months run 1 to 12 (30-day months)");
    if (out.day < 1 || out.day > 30)
        return base::err("day " + std::to_string(out.day) + " in `" + t + "`: days run 1 to 30 (30-day months)");
    return out;
}

}  // namespace pack::map
