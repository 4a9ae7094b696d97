// The help beside the title's menu when no copy of the source game is
// loaded: which game is needed, how to bring its archive in, what was found
// and what is missing, and buttons for the fixes (open or copy the
// archive's page, unpack a found archive, restore missing files, look
// again, the install guide and the community chat).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/shell/geometry.hpp"

namespace ui::not_found {

// The guide's folder, the community chat and the store page come from the
// build's project setting; each is empty when the build names none, and
// then nothing offers it.
namespace links {
std::string site();
std::string chat();
std::string store();
// The chat button's label names the chat's service.
inline constexpr std::string_view CHAT_LABEL = "Ask in the Morvek chat";
// The title's links show the services' own names, untranslated.
inline constexpr std::string_view CHAT_NAME = "Morvek chat";
inline constexpr std::string_view STORE_NAME = "Morvek store";
}  // namespace links

enum class Action { Restore, OpenLink, CopyLink, Unpack, Recheck, Guide, Chat };

struct BlockButton {
    std::string label;
    Action action = Action::Recheck;
    bool enabled = true;
};

struct Block {
    std::vector<std::string> lines;
    std::vector<std::vector<BlockButton>> rows;
    float scale = 1;
    float text_size = 16, line_height = 22, title_size = 22;
    float button_height = 34, button_width = 240, gap = 12;
    float text_height = 0, available_height = 0;
    // The heading with the margins above and below it.
    float heading_height() const;
    // Heading, text and buttons, capped by the available height.
    float full_height() const;
};

// A phone's screen, which gets the phone's layout and help texts: a density
// is set and the short side is under 600 density points.
bool phone_screen(float w, float h);
// The text before wrapping, one paragraph a line.
std::vector<std::string> paragraphs(bool phone);
// A line still wider than the width cut into pieces that fit (at least one
// character each).
std::vector<std::string> break_wide(std::string_view line, float width, float size);
// `area_bottom`: where the block's area ends; `screen_h` and `dp` as the
// screen has them.
Block block(bool phone, float scale, float width, float area_bottom, float screen_h, float dp);

// `fill_parts`: where to lay the dark panel (null: all of it), when the rest
// of it is in what lies below already.
void draw_not_found(const std::vector<shell::Rect>* fill_parts = nullptr);
// The title's entry: drawn only while shown and no automatic game download
// is pending or running.
void menu_not_found(bool shown, const std::vector<shell::Rect>* fill_parts = nullptr);
// The dark panel the title's entry lays under its text, its colour
// PANEL_FILL; none when it draws none or on a phone.
std::optional<shell::Rect> menu_panel(bool shown);
inline constexpr shell::Color PANEL_FILL{0, 0, 0, 0.6f};
// The height the block takes above an upright title; 0 otherwise.
float upright_reserve(float scale);

void open_guide();
void open_chat();
void open_store();
void copy_folder_link();
void open_folder_link();

}  // namespace ui::not_found
