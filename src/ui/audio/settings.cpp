#include "ui/audio/settings.hpp"

#include <fstream>
#include <iterator>

#include "record/record.hpp"
#include "rules/save/writer.hpp"

namespace ui::audio {

Settings Settings::load() {
    auto dir = rules::save::default_dir();
    if (!dir) return {};
    std::ifstream in(*dir / "audio.json", std::ios::binary);
    if (!in) return {};
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto v = record::read<record::Value>(text);
    if (!v) return {};
    const record::Value* keep = v->find("keep_xp_on_promotion");
    return {keep && keep->is_bool() && keep->as_bool()};
}

}  // namespace ui::audio
