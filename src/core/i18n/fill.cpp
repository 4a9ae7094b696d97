#include "core/i18n/fill.hpp"

#include <charconv>

namespace i18n {

void Arg::append_to(std::string& out) const {
    char buf[400];
    std::to_chars_result r{buf, {}};
    switch (kind_) {
        case Text: out += text_; return;
        case Other: append_(out, other_); return;
        case Signed: r = std::to_chars(buf, buf + sizeof buf, i_); break;
        case Unsigned: r = std::to_chars(buf, buf + sizeof buf, u_); break;
        // Shortest form that reads back the same number, never an exponent.
        case Double: r = std::to_chars(buf, buf + sizeof buf, d_, std::chars_format::fixed); break;
        case Float: r = std::to_chars(buf, buf + sizeof buf, f_, std::chars_format::fixed); break;
    }
    out.append(buf, r.ptr);
}

std::string fill(std::string_view tmpl, std::initializer_list<Arg> args) {
    if (SILENT.slot()) return {};
    std::string out;
    out.reserve(tmpl.size() + 16);
    size_t pos = 0;
    while (true) {
        size_t b = tmpl.find_first_of("{}", pos);
        if (b == std::string_view::npos) {
            out.append(tmpl.substr(pos));
            return out;
        }
        out.append(tmpl.substr(pos, b - pos));
        std::string_view rest = tmpl.substr(b);
        if (rest.size() >= 2 && (rest.starts_with("{{") || rest.starts_with("}}"))) {
            out += rest[0];
            pos = b + 2;
            continue;
        }
        if (rest[0] == '{' && args.size() > 0) {
            size_t close = rest.find('}');
            if (close != std::string_view::npos) {
                std::string_view name = rest.substr(1, close - 1);
                const Arg* hit = nullptr;
                for (const Arg& a : args)
                    if (a.name() == name) {
                        hit = &a;
                        break;
                    }
                if (hit) {
                    hit->append_to(out);
                    pos = b + close + 1;
                    continue;
                }
            }
        }
        out += rest[0];
        pos = b + 1;
    }
}

}  // namespace i18n
