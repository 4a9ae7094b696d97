#include "ui/audio/settings.hpp"

#include "platform/read_file.hpp"
#include "record/record.hpp"
#include "rules/save/writer.hpp"

namespace ui::audio {

Settings Settings::load() {
    auto dir = rules::save::default_dir();
    if (!dir) return {};
    auto text = platform::read_file(*dir / "audio.json");
    if (!text) return {};
    auto v = record::read<record::Value>(*text);
    if (!v) return {};
    const record::Value* keep = v->find("keep_xp_on_promotion");
    return {keep && keep->is_bool() && keep->as_bool()};
}

}  // namespace ui::audio
