#include "ui/screens/studio/map_tab/palette_tab.hpp"

#include <imgui.h>

#include "core/i18n/tr.hpp"
#include "core/search/unicode.hpp"
#include "packages/pack/terrain/terrain.hpp"
#include "core/text/utf8.hpp"
#include "ui/kit/controls/gui_host/host.hpp"
#include "ui/kit/controls/gui_host/items.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/screens/studio/grid/grid.hpp"
#include "ui/screens/studio/icons/icons.hpp"
#include "ui/screens/studio/theme/theme.hpp"
#include "ui/screens/studio/viewer.hpp"
#include "ui/screens/studio/typing/typing.hpp"

namespace ui::studio::map_tab {

namespace {

constexpr std::string_view BUILDING_TYPES[] = {
    "palace", "town",     "village", "castle",           "fort",  "tavern",       "market",        "church",
    "smithy", "shipyard", "altar",   "dungeon_entrance", "ruins", "stone_bridge", "wooden_bridge", "obelisk"};
constexpr std::string_view ARMY_MODELS[] = {"feudal",      "bandits", "peasants", "inactive",
                                            "necromancer", "ghosts",  "zombies"};
// The map object kinds; hills, trees, dead trees and thickets have panels of their own.
constexpr std::string_view OBJECT_KINDS[] = {"hills", "mountains", "stones", "trees", "dead_trees", "thicket"};

std::string glyph_of(char32_t layout_point) {
    const char32_t g = icons::of(layout_point);
    return icons::text(g ? g : layout_point);
}

void row_background(ImDrawList* list, ImVec2 at, ImVec2 end, bool selected, bool hovered) {
    if (selected) {
        list->AddRectFilled(at, end, IM_COL32(51, 56, 65, 255), 4);
        list->AddRect(at, end, IM_COL32(79, 140, 255, 255), 4, 0, 1);
    } else if (hovered) {
        list->AddRectFilled(at, end, IM_COL32(41, 45, 52, 255), 4);
    }
}

ImU32 title_colour(bool selected) { return selected ? IM_COL32(228, 231, 236, 255) : IM_COL32(160, 167, 178, 255); }

void terrain_panel(Canvas& c, const std::string& search) {
    for (uint8_t code : terrain_rows(search)) {
        const std::string title = terrain_title(code);
        const Pick pick{Pick::Terrain{code}};
        const bool selected = c.current == pick;
        ImGui::PushID(code);
        const ImVec2 at = ImGui::GetCursorScreenPos();
        const float w = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
        const bool clicked = ImGui::InvisibleButton("##terrain", ImVec2(w, 24));
        const bool hovered = ImGui::IsItemHovered();
        ImDrawList* list = ImGui::GetWindowDrawList();
        row_background(list, at, ImVec2(at.x + w, at.y + 24), selected, hovered);
        const auto& k = pack::terrain::KINDS[code];
        list->AddRectFilled(ImVec2(at.x + 6, at.y + 5), ImVec2(at.x + 20, at.y + 19),
                            IM_COL32(k.red, k.green, k.blue, 255), 2);
        // A narrow dock cuts the name with "…", the whole name in the tooltip.
        const std::string name = grid::fitted(title, w - 28 - 6, 13.5f);
        list->AddText(ImGui::GetFont(), 13.5f, ImVec2(at.x + 28, at.y + 12 - 13.5f / 2), title_colour(selected),
                      name.c_str());
        if (ImGui::IsItemVisible()) gui_host::note_at(name, at.x + 28, at.y + 12 - 13.5f / 2, 13.5f);
        if (hovered) gui_host::tooltip(title);
        if (clicked) c.choose(pick);
        ImGui::PopID();
    }
}

// The thumbnail of a key, uploaded on its first showing; none without one.
std::optional<shell::TextureId> thumbnail(Canvas& c, thumbs::Group group, std::string_view key) {
    shell::Gpu* gpu = sharp::gpu();
    if (!gpu) return std::nullopt;
    return c.thumbs.texture(*gpu, group, key);
}

void thumb_row(Canvas& c, const std::string& search, std::optional<std::string_view> thumb, std::string_view glyph,
               const std::string& title, const Pick& pick, float height) {
    if (!title_shows(title, search)) return;
    const bool selected = c.current == pick;
    ImGui::PushID(title.c_str());
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float w = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    const bool clicked = ImGui::InvisibleButton("##row", ImVec2(w, height));
    const bool hovered = ImGui::IsItemHovered();
    ImDrawList* list = ImGui::GetWindowDrawList();
    row_background(list, at, ImVec2(at.x + w, at.y + height), selected, hovered);
    const float side = height - 8;
    const ImVec2 sq(at.x + 4, at.y + 4);
    if (const auto picture = thumb ? thumbnail(c, thumbs::Group::Objects, *thumb) : std::nullopt) {
        list->AddImage(gui_host::image_id(*picture), sq, ImVec2(sq.x + side, sq.y + side));
    } else {
        list->AddRectFilled(sq, ImVec2(sq.x + side, sq.y + side), IM_COL32(41, 45, 52, 255), 3);
        const std::string g(glyph);
        const ImVec2 gs = ImGui::GetFont()->CalcTextSizeA(side / 2, FLT_MAX, 0, g.c_str());
        list->AddText(ImGui::GetFont(), side / 2, ImVec2(sq.x + (side - gs.x) / 2, sq.y + (side - gs.y) / 2),
                      IM_COL32(110, 117, 128, 255), g.c_str());
    }
    const std::string name = grid::fitted(title, w - height - 4 - 6, 13.5f);
    list->AddText(ImGui::GetFont(), 13.5f, ImVec2(at.x + height + 4, at.y + height / 2 - 13.5f / 2),
                  title_colour(selected), name.c_str());
    if (ImGui::IsItemVisible()) gui_host::note_at(name, at.x + height + 4, at.y + height / 2 - 13.5f / 2, 13.5f);
    if (hovered) gui_host::tooltip(title);
    if (clicked) c.choose(pick);
    ImGui::PopID();
}

void panel_grid(Canvas& c, const std::string& search, uint8_t panel) {
    const std::vector<PanelItem> items = panel_items(panel);
    std::vector<std::string> labels;
    for (const PanelItem& i : items) labels.push_back(i.label);
    const std::vector<size_t> shown = grid::filter(search, labels);
    std::vector<grid::GridItem> cells;
    const thumbs::Group group = panel == OBJECTS_PANEL     ? thumbs::Group::Objects
                                : panel == BUILDINGS_PANEL ? thumbs::Group::Buildings
                                                           : thumbs::Group::Armies;
    for (size_t i : shown)
        cells.push_back({thumbnail(c, group, items[i].key), items[i].label, items[i].glyph,
                         pick_of(panel, items[i].key) == c.current});
    if (const auto clicked = grid::grid(cells, 72)) c.choose(pick_of(panel, items[shown[*clicked]].key));
}

// One panel's header, in upper case character by character, and its entries.
void section(Canvas& c, const std::string& search, uint8_t panel) {
    static constexpr std::string_view HEADERS[] = {"Terrain", "Hills", "Forest", "Objects", "Buildings", "Armies"};
    ImGui::PushFont(theme::font(theme::Style::Small));
    const std::string_view name = i18n::tr(HEADERS[panel]);
    std::string upper;
    for (size_t i = 0; i < name.size();) {
        const size_t from = i;
        text::next_utf8(name, i);
        upper += search::unicode::upper_first(name.substr(from, i - from));
    }
    gui_host::label_colored(upper, theme::rgb(110, 117, 128));
    ImGui::PopFont();
    switch (panel) {
        case TERRAIN_PANEL: terrain_panel(c, search); break;
        case HILLS_PANEL:
            thumb_row(c, search, "hills", glyph_of(0xE7AE), std::string(i18n::tr("Hills")), Pick{Pick::Hills{}}, 44);
            break;
        case FOREST_PANEL:
            for (uint8_t n = 0; n < 10; ++n) {
                const auto thumb = n == 0   ? std::optional<std::string_view>("trees")
                                   : n == 8 ? std::optional<std::string_view>("dead_trees")
                                            : std::nullopt;
                thumb_row(c, search, thumb, glyph_of(0xE6DA), std::string(i18n::tr("Family")) + " " + std::to_string(n),
                          Pick{Pick::Forest{0, n}}, 32);
            }
            thumb_row(c, search, "thicket", glyph_of(0xEBAE), std::string(i18n::tr("Thicket")),
                      Pick{Pick::Forest{1, 0}}, 32);
            break;
        default: panel_grid(c, search, panel); break;
    }
}

}  // namespace

uint8_t panel_for(uint8_t tool, uint8_t last) {
    switch (tool) {
        case ARMY: return ARMIES_PANEL;
        case OBJECT: return OBJECTS_PANEL;
        case BUILDING: return BUILDINGS_PANEL;
        case BRUSH:
        case FILL:
        case WAND:
        case ERASER:
        case EYEDROPPER: return TERRAIN_PANEL;
        case HILLS: return HILLS_PANEL;
        case FOREST: return FOREST_PANEL;
        case STAMP: return STAMPS_PANEL;
        default: return last;
    }
}

std::string search_of(std::string_view text) { return search::unicode::lower(search::unicode::trim(text)); }

bool title_shows(std::string_view title, const std::string& search) {
    return search.empty() || search::unicode::lower(title).find(search) != std::string::npos;
}

std::vector<uint8_t> terrain_rows(const std::string& search) {
    std::vector<uint8_t> out;
    for (uint8_t code = 0; code < 16; ++code)
        if (title_shows(terrain_title(code), search)) out.push_back(code);
    return out;
}

std::vector<PanelItem> panel_items(uint8_t panel) {
    std::vector<PanelItem> out;
    if (panel == OBJECTS_PANEL) {
        for (std::string_view kind : OBJECT_KINDS) {
            if (kind == "hills" || kind == "trees" || kind == "dead_trees" || kind == "thicket") continue;
            const bool mountains = kind == "mountains";
            out.push_back({std::string(kind), std::string(i18n::tr(mountains ? "Mountains" : "Stones")),
                           glyph_of(mountains ? 0xE7AE : 0xE1DA)});
        }
    } else if (panel == BUILDINGS_PANEL) {
        // The tools' own glyphs stand in where no picture of the game is to be had.
        for (std::string_view t : BUILDING_TYPES)
            out.push_back({std::string(t), std::string(t), icons::text(icons::BUILDINGS)});
    } else if (panel == ARMIES_PANEL) {
        for (std::string_view m : ARMY_MODELS)
            out.push_back({std::string(m), std::string(m), icons::text(icons::SWORD)});
    }
    return out;
}

Pick pick_of(uint8_t panel, const std::string& key) {
    if (panel == OBJECTS_PANEL) return Pick::object(key);
    if (panel == BUILDINGS_PANEL) return Pick::building(key);
    return Pick::army(key);
}

void palette_tab(Viewer& v) {
    Canvas& c = v.canvas;
    c.palette_panel = panel_for(c.tool, c.palette_panel);
    if (c.palette_panel == STAMPS_PANEL) return v.stamps_dock();
    ImGui::SetNextItemWidth(-1);
    const std::string hint(i18n::tr("Search"));
    typing::line("##studio-palette-search", c.palette_search, hint.c_str());
    gui_host::space(4);
    const std::string search = search_of(c.palette_search);
    ImGui::BeginChild("studio-palette-panel", ImVec2(0, 0));
    // The tool's own panel first; no tool column button reaches the object,
    // hills and forest tools, so their sections always follow.
    section(c, search, c.palette_panel);
    for (const uint8_t panel : {HILLS_PANEL, FOREST_PANEL, OBJECTS_PANEL})
        if (panel != c.palette_panel) {
            gui_host::space(6);
            section(c, search, panel);
        }
    gui_host::space(6);
    ImGui::PushFont(theme::font(theme::Style::Small));
    gui_host::label_colored(i18n::tr("X swaps the last two picks"), theme::rgb(110, 117, 128));
    ImGui::PopFont();
    ImGui::EndChild();
}

}  // namespace ui::studio::map_tab
