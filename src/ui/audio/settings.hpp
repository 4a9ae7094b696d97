// Stand-in for the user's settings record in "audio.json" until the settings
// are built: only the old keep-experience switch that "settings.json" took
// over.
#pragma once

namespace ui::audio {

struct Settings {
    bool keep_xp_on_promotion = false;

    // Defaults when the file is missing or unreadable.
    static Settings load();
};

}  // namespace ui::audio
