// The English-data readers: the Russian unit, item and spell tables and the
// language's copies of them, all from the input (parts split at NUL bytes);
// a dictionary that loads answers every text it maps.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/driver/split.hpp"
#include "formats/qm/text/english.hpp"
#include "formats/qm/text/ini.hpp"

namespace {

std::string_view ENGLISH;

std::optional<std::string_view> built_in(std::string_view) { return ENGLISH; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> parts = fuzz::split(in, '\0');
    parts.resize(4);
    ENGLISH = parts[3];
    const qm::text::ini::Ini units = qm::text::ini::Ini::parse(parts[0]);
    const qm::text::ini::Ini items = qm::text::ini::Ini::parse(parts[1]);
    const qm::text::ini::Ini spells = qm::text::ini::Ini::parse(parts[2]);
    auto d = qm::text::english::Dictionary::load_prefix("/nonexistent", "Eng", {&units, &items, &spells}, built_in);
    if (d)
        for (const auto& [from, to] : d->map)
            if (!d->english(from)) std::abort();
    (void)qm::text::english::header_name(parts[0]);
    (void)qm::text::english::units_prefix(parts[1]);
    return 0;
}
