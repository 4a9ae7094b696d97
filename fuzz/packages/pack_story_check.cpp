// Stories whose dialogs open themselves and each other in cycles chosen by
// the input, through the story check and one map's reference checks: both
// end, and report the same twice.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "packages/pack/load/package.hpp"
#include "packages/pack/triggers/check.hpp"
#include "packages/pack/triggers/map_refs.hpp"

namespace {

void check(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    std::string triggers = "[vars]\nn = 0\n", dialogs;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const std::string from = "d" + std::to_string(data[i] % 16), to = "d" + std::to_string(data[i + 1] % 16);
        dialogs += "[[dialog]]\nid = \"" + from +
                   "\"\ntitle = \"\"\ntext = \"\"\n[[dialog.choice]]\nid = \"c\"\n"
                   "text = \"\"\nthen = [{ dialog = \"" +
                   to + "\" }, { army_goal = \"a" + std::to_string(data[i] % 3) + "\", go_to = [" +
                   std::to_string(data[i + 1]) + ", 3] }]\n";
        triggers += "[[trigger]]\nid = \"t" + std::to_string(i) + "\"\nonce = " + (data[i] & 1 ? "true" : "false") +
                    "\nwhen = { event = \"hero_meets_army\", army = \"a" + std::to_string(data[i + 1] % 3) +
                    "\" }\nthen = [{ " + (data[i] & 2 ? "ending" : "dialog") + " = \"" + from + "\" }]\n";
    }
    pack::files::Files f;
    f.insert("triggers/t.toml", triggers);
    f.insert("dialogs/d.toml", dialogs);
    auto parsed = pack::load::Package::parse(std::move(f));
    const auto& pkg = parsed.first;  // not bound: clang 14 cannot capture a structured binding
    const std::vector<pack::triggers::MapArmy> armies{{1, "a0", true}, {2, "a1", true}, {3, "a2", false}};
    auto run = [&] {
        pack::diag::Report r;
        pack::triggers::check(pkg, r);
        pack::triggers::check_greeters(pkg, "m", armies, "maps/m/map.toml", r);
        pack::triggers::check_map_refs(pkg, "m", 40, 30, {"a0", "a1"}, {}, r);
        return r;
    };
    check(run() == run());
    return 0;
}
