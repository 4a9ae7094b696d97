// Any MORVEK_SCENE_OPEN target read as the hub screen's scene: only "hub"
// and "hub:..." read, the tab stays within 0..3, an empty pick is none, and
// the fields read back make the text again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ui/app/switches.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto scene = ui::app::parse_hub_scene(text);
    if (!scene) {
        if (text == "hub" || text.starts_with("hub:")) std::abort();
        return 0;
    }
    if (text != "hub" && !text.starts_with("hub:")) std::abort();
    if (scene->tab > 3 || (scene->pick && scene->pick->empty())) std::abort();
    if (scene->pick && scene->pick->find(':') != std::string::npos) std::abort();
    if (scene->search && text.size() < scene->search->size()) std::abort();
    // The pick and the search are the text's own fields, in order.
    std::string tail;
    if (scene->search) tail = ":" + scene->pick.value_or("") + ":" + *scene->search;
    else if (scene->pick) tail = ":" + *scene->pick;
    if (!text.ends_with(tail)) std::abort();
    return 0;
}
