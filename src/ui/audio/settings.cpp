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
    Settings s;
    const record::Value* keep = v->find("keep_xp_on_promotion");
    s.keep_xp_on_promotion = keep && keep->is_bool() && keep->as_bool();
    if (const record::Value* rec = v->find("record_game"); rec && rec->is_bool()) s.record_game = rec->as_bool();
    return s;
}

}  // namespace ui::audio
