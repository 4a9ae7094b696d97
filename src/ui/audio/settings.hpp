// Stand-in for ui::audio: only the old keep-experience switch that "settings.json" took over is real.
// The user's settings record in "audio.json".
#pragma once

namespace ui::audio {

struct Settings {
    bool keep_xp_on_promotion = false;

    // Defaults when the file is missing or unreadable.
    static Settings load();
};

}  // namespace ui::audio
