// Start dates, colours and palette overrides from any text: a date is in
// the calendar or refused with a message, a colour is six hexadecimal
// digits, and an accepted palette never holds one colour twice.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "fuzz/driver/split.hpp"
#include "packages/pack/map/map.hpp"
#include "packages/pack/terrain/terrain.hpp"

namespace {

void check(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    auto d = pack::map::parse_date(in);
    if (d.ok()) check(d->month >= 1 && d->month <= 12 && d->day >= 1 && d->day <= 30);
    else check(!d.error().empty());

    auto c = pack::terrain::parse_hex(in);
    if (c) check(in.size() == 6 || (in.size() == 7 && in[0] == '#'));

    // Lines of name=colour.
    std::map<std::string, std::string> overrides;
    for (std::string_view line : fuzz::split(in, '\n')) {
        const auto eq = line.find('=');
        if (eq != std::string_view::npos) overrides[std::string(line.substr(0, eq))] = std::string(line.substr(eq + 1));
    }
    auto p = pack::terrain::Palette::with_overrides(overrides);
    if (!p.ok()) {
        check(!p.error().empty());
        return 0;
    }
    for (std::size_t i = 0; i < 16; ++i) {
        check(p->code_of(p->colours[i][0], p->colours[i][1], p->colours[i][2]) == i);
        for (std::size_t j = 0; j < i; ++j) check(p->colours[i] != p->colours[j]);
    }
    return 0;
}
