// Any bytes read as a source-game ini file and through every table reader:
// no crash, valid UTF-8 out, and the same result when read twice.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "formats/qm/data/build.hpp"
#include "formats/qm/data/global_options.hpp"
#include "formats/qm/data/items.hpp"
#include "formats/qm/data/spells.hpp"
#include "formats/qm/data/units.hpp"
#include "formats/qm/text/ini.hpp"
#include "formats/qm/text/text.hpp"
#include "core/text/utf8.hpp"
#include "support/formats/qm/text/ini_equal.hpp"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

void check_utf8(const qm::text::ini::Ini& ini) {
    for (const auto& s : ini.sections) {
        check(text::is_utf8(s.name));
        for (const auto& [k, v] : s.entries) check(text::is_utf8(k) && text::is_utf8(v));
        for (const auto& l : s.lines) check(text::is_utf8(l));
    }
}

void check_utf8(const std::vector<std::string>& warnings) {
    for (const auto& w : warnings) check(text::is_utf8(w));
}

void read_tables(const qm::text::ini::Ini& ini) {
    using namespace qm::data;
    auto units = parse_units(ini);
    auto items = parse_artefacts(ini);
    const auto spells = parse_spells(ini);
    const auto options = GlobalOptions::from_ini(ini);
    const auto frames = unit_picture_frames(ini);
    check_utf8(units.warnings);
    check_utf8(items.warnings);
    check_utf8(spells.warnings);
    check_utf8(options.warnings);
    for (const auto& u : units.value) {
        check(u.global_index >= 1 && u.upgrades.size() <= 3);
        for (const auto& up : u.upgrades) check(up.target && up.slot >= 1 && up.slot <= 3);
    }
    for (size_t i = 1; i < frames.size(); ++i) check(frames[i - 1].first < frames[i].first);
    // Readers keep no state: a second read gives the same rows and warnings.
    check(parse_units(ini).value == units.value && parse_units(ini).warnings == units.warnings);
    check(GlobalOptions::from_ini(ini).value == options.value);
    apply_build(units.value, items.value, true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto ini = qm::text::ini::Ini::from_cp1251(bytes);
    check_utf8(ini);
    read_tables(ini);
    // Bytes handed over read as a copy of them does.
    check(qm::text::ini::Ini::from_cp1251(std::string(bytes)) == ini);
    if (text::is_utf8(bytes)) {
        const auto parsed = qm::text::ini::Ini::parse(bytes);
        check_utf8(parsed);
        read_tables(parsed);
    }
    return 0;
}
