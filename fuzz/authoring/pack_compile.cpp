// A package file set made from the bytes ("path\0content\0" entries), parsed
// and compiled: the compile gives a whole scenario or a failed report, never
// a scenario that breaks its own limits.
#include <cstdint>
#include <string>

#include "support/authoring/pack_tools/compile/fixture.hpp"
#include "authoring/pack_tools/compile/compile.hpp"

namespace {
void check(bool holds) {
    if (!holds) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string in(reinterpret_cast<const char*>(data), size);
    pack::files::Files files;
    for (std::size_t at = 0; at < in.size();) {
        const std::size_t a = in.find('\0', at);
        if (a == std::string::npos) break;
        const std::size_t b = std::min(in.find('\0', a + 1), in.size());
        files.files[in.substr(at, a - at)] = in.substr(a + 1, b - a - 1);
        at = b + 1;
    }
    auto [package, problems] = pack::load::Package::parse(files);
    (void)problems;
    // The fixture's map, on the file set's own terrain picture when it has one.
    auto fixture = morvek_test::pack_compile::map_file();
    if (!package.maps.contains("m")) {
        package.maps["m"] = pack::map::MapEntry{"m", "maps/m/map.toml", fixture, std::nullopt, {}};
        if (!package.files.files.contains("maps/m/terrain.png"))
            package.files.files["maps/m/terrain.png"] = morvek_test::pack_compile::terrain_png(50, 50);
    }
    std::vector<std::string> ids;
    for (const auto& [id, m] : package.maps) ids.push_back(id);
    ids.push_back("absent");
    for (const std::string& id : ids)
        for (const char* lang : {"en", "ru"}) {
            auto c = pack_tools::compile::compile_map(package, morvek_test::pack_compile::tables(), lang, id);
            if (!c) {
                check(c.error().has_errors());
                continue;
            }
            const auto& s = c->scenario;
            check(s.terrain.size() == std::size_t(s.header.width) * s.header.height);
            check(s.named_characters.size() <= 32 && s.armies.size() <= 255 && s.points.size() <= 255);
            check(!s.events.empty());
            check(c->order.position.size() == s.objects.size());
            check(c->units.size() <= package.units.size() && c->items.size() <= package.items.size());
        }
    return 0;
}
