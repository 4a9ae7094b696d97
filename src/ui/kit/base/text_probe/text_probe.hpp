// The text probe's log: every text drawn while the probe is on, with where
// and how large, written out beside a scripted screenshot so the picture can
// be checked for clipped or misplaced text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/local/local.hpp"

namespace ui::text_probe {

struct Drawn {
    std::string text;
    float x = 0, y = 0, width = 0, size = 0;
    int32_t line_offset = 0;
    // The height of "Н" at the size in the same face.
    float height = 0;
};

inline constinit local::Local<local::Cell<std::vector<Drawn>>> LOG{[] { return local::Cell<std::vector<Drawn>>(); }};

namespace path {
// MORVEK_TEXT_PROBE when set and not empty, else none (the probe is off).
std::optional<std::filesystem::path> from_env();
// from_env, worked out once per run (tests may set it).
std::optional<std::filesystem::path>& PATH();
}  // namespace path

bool on();
// Appends a record when the probe is on and the text is not blank.
void record(std::string_view text, float x, float y, float width, float size, float height);
// Empties the log when the probe is on; the frame loop calls it first thing.
void begin_frame();

// "# dp\t<dp>\tscreen\t<w>x<h>\n": the density (0 when not above 0) in its
// shortest form and the screen's size rounded; the touch probe's too.
std::string header(float dp, float screen_w, float screen_h);
// The header and one tab-separated line per record:
// size, height, x, y, width (one decimal each) and the text with tabs and
// line breaks made spaces.
std::string file_text(const std::vector<Drawn>& log, float dp, float screen_w, float screen_h);
// Writes the file over any earlier one when the probe is on; a failure is
// ignored (the screenshot matters more than its probe).
void write();
void write_to(const std::filesystem::path& file, float dp, float screen_w, float screen_h);

}  // namespace ui::text_probe
