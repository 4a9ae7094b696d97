// The telemetry's three small windows: the consent question, the data panel
// (my id, delete my data, new id) and the crash question. Drawn once a
// frame by `modal`; each answers through the telemetry front.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/shell/geometry.hpp"

namespace ui::telemetry_view {

inline constexpr std::uint8_t CLOSED = 3;
// The data panel's page: 0 "My id", 1 "Delete my data?", 2 "New id?", 3 closed.
extern std::atomic<std::uint8_t> PANEL;
// The consent question was dismissed in this run.
extern std::atomic<bool> DISMISSED;

// The address of the page that lists what is sent.
inline constexpr const char* WHAT_WE_SEND = "https://morvek.app/telemetry";

enum class ConsentAnswer : std::uint8_t { Yes = 0, No = 1, Dismissed = 2, None = 3 };
enum class CrashAnswer : std::uint8_t { No = 0, Send = 1, None = 2 };

// A window's texts: what the drawing shows and the tests read.
struct Page {
    std::string title;
    std::vector<std::string> lines;
    std::vector<std::string> buttons;
};
Page consent_page();
Page crash_page(bool with_save);
Page panel_page(std::uint8_t page);

// Where a page's window lies on a screen of W x H, with its wrapped lines.
struct Layout {
    shell::Rect box;
    std::vector<std::string> lines;
    float k = 1, size = 14, step = 20;
};
Layout layout(const Page& p, float W, float H);

// Whether a window of these is shown this frame (the screen below takes no
// input): a staged scene, the data panel the player opened, or one of the
// questions nobody asked for, which wait while another window is open.
bool showing(bool other_window);
void modal(bool other_window);
void open(std::uint8_t page);
bool consent_yes();
void toggle_consent();

// The window and its answer from the pressed button or Escape.
ConsentAnswer consent_window();
void consent_step();
CrashAnswer crash_window(bool with_save);
void crash_step(bool with_save);
void panel_step(std::uint8_t page);

}  // namespace ui::telemetry_view
