// Any text as a stored studio dock layout: it reads as a layout or as
// nothing (the workspace then takes its default), never crashes; a layout
// read holds no tab kind twice, gives every split two children and reads
// back from its own text as the same layout, whose text is the same again.
// Built with the interface, so only the plain runs take it.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ui/screens/studio/workspaces/workspaces.hpp"

namespace {

namespace ws = ui::studio::workspaces;

bool sound(const ws::Node& n, size_t depth, bool (&seen)[ui::studio::TAB_KINDS]) {
    if (depth > ws::MAX_DEPTH) return false;
    if (n.leaf()) {
        for (ui::studio::Tab t : n.tabs) {
            if (seen[size_t(t)]) return false;
            seen[size_t(t)] = true;
        }
        return n.tabs.empty() ? n.active == 0 : n.active < n.tabs.size();
    }
    if (n.kids.size() != 2 || !(n.fraction >= 0 && n.fraction <= 1)) return false;
    return sound(n.kids[0], depth + 1, seen) && sound(n.kids[1], depth + 1, seen);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<ws::Layout> l = ws::from_json(text);
    const ws::Layout shown = ws::restored(ws::Kind::Map, 1280, {{std::string(ws::MAP_KEY), std::string(text)}});
    if (!l) {
        if (!(shown == ws::default_dock(ws::Kind::Map, 1280))) std::abort();
        return 0;
    }
    if (!(shown == *l)) std::abort();
    bool seen[ui::studio::TAB_KINDS]{};
    if (!sound(l->root, 1, seen)) std::abort();
    const std::optional<std::string> written = ws::to_json(*l);
    if (!written) std::abort();
    const std::optional<ws::Layout> again = ws::from_json(*written);
    if (!again || !(*again == *l) || ws::to_json(*again) != written) std::abort();
    return 0;
}
