#include "ui/screens/studio/start/start.hpp"

#include <imgui.h>

#include <algorithm>
#include <ctime>
#include <system_error>

#include "authoring/studio/newpkg/newpkg.hpp"
#include "core/i18n/lang.hpp"
#include "core/i18n/tr.hpp"
#include "core/platform/env.hpp"
#include "core/platform/folders.hpp"
#include "core/platform/read_file.hpp"
#include "core/search/unicode.hpp"
#include "core/text/utf8.hpp"
#include "core/toml/document.hpp"
#include "packages/pack/manifest/manifest.hpp"
#include "packages/pack/texts/flatten.hpp"
#include "services/mirror/identity.hpp"
#include "services/update/version.hpp"
#include "ui/kit/controls/gui_host/items.hpp"
#include "ui/kit/base/text_probe/text_probe.hpp"
#include "ui/shell/shell.hpp"
#include "ui/screens/mobile/open_url.hpp"
#include "ui/screens/studio/icons/icons.hpp"
#include "ui/screens/studio/theme/theme.hpp"
#include "ui/screens/studio/typing/typing.hpp"

namespace ui::studio::start {

namespace {

using gui_host::separator;
using gui_host::space;
using gui_host::tooltip;

namespace fs = std::filesystem;

constexpr shell::Color ERROR_RED = theme::rgb(224, 90, 90);

ImVec4 start_vec(shell::Color c) { return ImVec4(c.r, c.g, c.b, c.a); }


bool holds_package(const fs::path& folder) {
    std::error_code ec;
    return fs::is_regular_file(folder / "package.toml", ec);
}

// Upper case, character by character (Cyrillic too).
std::string upper(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const size_t at = i;
        (void)text::next_utf8(text, i);
        out += search::unicode::upper_first(text.substr(at, i - at));
    }
    return out;
}

void heading(std::string_view text) {
    ImGui::PushFont(theme::font(theme::Style::Small));
    gui_host::label_colored(upper(text), theme::DIM);
    ImGui::PopFont();
    space(4);
}

void weak(std::string_view text) { gui_host::label_colored(text, theme::WEAK); }


std::string maps_line(const Entry& e) {
    return e.name + "\n" + platform::shown_path(e.path) + " · " + std::string(i18n::tr("Maps")) + ": " +
           std::to_string(e.maps);
}

// A package's button as wide as the column: its name over its path and maps.
bool entry_button(const Entry& e, size_t index, float width) {
    ImGui::PushFont(theme::font_at(13.5f));
    ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, ImVec2(0, 0.5f));
    const std::string label = maps_line(e) + "##entry" + std::to_string(index);
    const bool clicked = ImGui::Button(label.c_str(), ImVec2(width, 46));
    if (text_probe::on() && ImGui::IsItemVisible()) {
        const ImVec2 min = ImGui::GetItemRectMin();
        const float pad = ImGui::GetStyle().FramePadding.x, size = ImGui::GetFontSize();
        const float top = min.y + (46 - 2 * size) / 2;
        gui_host::note_at(e.name, min.x + pad, top, size);
        gui_host::note_at(platform::shown_path(e.path) + " · " + std::string(i18n::tr("Maps")) + ": " +
                              std::to_string(e.maps),
                          min.x + pad, top + size, size);
    }
    ImGui::PopStyleVar();
    ImGui::PopFont();
    return clicked;
}

// An action's button as wide as the column: its icon, a space, its label.
bool action_button(char32_t icon, std::string_view label, float width, bool enabled = true) {
    return gui_host::button(icons::text(icon) + " " + std::string(label), width, 34, enabled);
}

}  // namespace

std::optional<fs::path> packages_folder() {
    const std::optional<fs::path> app = platform::app_dir();
    if (!app) return std::nullopt;
    const fs::path folder = *app / "packages";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder, ec)) return std::nullopt;
    return folder;
}

uint32_t map_count(const fs::path& package) {
    std::error_code ec;
    uint32_t n = 0;
    fs::directory_iterator it(package / "maps", ec);
    if (ec) return 0;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        std::error_code e2;
        if (fs::is_regular_file(it->path() / "map.toml", e2)) ++n;
    }
    return n;
}

Entry entry_of(const fs::path& folder, uint64_t opened) {
    const fs::path last = folder.filename().empty() ? folder.parent_path().filename() : folder.filename();
    const std::string name = last.empty() ? folder.string() : last.string();
    return {folder, shell::valid_utf8(name), map_count(folder), opened};
}

std::string utc_minute(uint64_t seconds) {
    const std::time_t t = std::time_t(std::min<uint64_t>(seconds, uint64_t(253402300799)));
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                  tm.tm_min);
    return buf;
}

std::optional<Example> find_example(const std::vector<fs::path>& candidates) {
    for (const fs::path& folder : candidates) {
        if (folder.empty() || !holds_package(folder)) continue;
        Example ex{folder, entry_of(folder, 0).name, ""};
        // The title key of package.toml, in the package's texts of each language.
        const auto manifest_text = platform::read_file(folder / "package.toml");
        if (manifest_text) {
            const auto m = pack::manifest::read_manifest(*manifest_text);
            if (m.ok()) {
                ex.title_en = m->title;
                for (auto [lang, title] : {std::pair{"en", &ex.title_en}, std::pair{"ru", &ex.title_ru}}) {
                    const auto text = platform::read_file(folder / "texts" / (std::string(lang) + ".toml"));
                    if (!text) continue;
                    auto doc = toml_doc::parse(*text);
                    if (!doc.ok()) continue;
                    auto flat = pack::texts::flatten(doc->root());
                    if (!flat.ok()) continue;
                    if (const auto it = flat->find(m->title); it != flat->end()) *title = it->second;
                }
            }
        }
        if (ex.title_ru.empty()) ex.title_ru = ex.title_en;
        return ex;
    }
    return std::nullopt;
}

StartPage StartPage::create(const std::vector<ui::settings::RecentPackage>& recent,
                            const std::vector<fs::path>& example_candidates) {
    StartPage p;
    for (const ui::settings::RecentPackage& r : recent)
        if (holds_package(r.path)) p.recent.push_back(entry_of(r.path, r.opened));
    p.where_folder = packages_folder();
    if (!p.where_folder) p.error_line = std::string(i18n::tr("The packages folder cannot be made."));
    p.example = find_example(example_candidates);
    return p;
}

std::string guide_address() {
    const std::string base = mirror::identity().guide_base();
    if (base.empty()) return base;
    return base + (i18n::lang() == i18n::Lang::Russian ? "studio.html" : "studio-en.html");
}

void footer_row(Result& choice) {
    if (gui_host::button(icons::text(icons::ARROW_LEFT) + " " + std::string(i18n::tr("Back to the menu"))))
        choice = Back{};
    if (const std::string guide = guide_address(); !guide.empty()) {
        ImGui::SameLine();
        ImGui::AlignTextToFramePadding();
        const std::string link = icons::text(icons::OPEN_BOOK) + " " + std::string(i18n::tr("Studio guide"));
        gui_host::label_colored(link, theme::HYPERLINK);
        if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        if (gui_host::item_clicked()) (void)mobile::open_url(guide);
    }
    // The program's name and version at the row's right end.
    const std::string version = std::string("Morvek ") + std::string(update::built_version());
    ImGui::PushFont(theme::font(theme::Style::Small));
    const float w = ImGui::CalcTextSize(version.c_str()).x;
    ImGui::SameLine(std::max(ImGui::GetCursorPosX(), ImGui::GetWindowContentRegionMax().x - w));
    ImGui::AlignTextToFramePadding();
    gui_host::label_colored(version, theme::DIM);
    ImGui::PopFont();
}

Result StartPage::show() {
    Result result;
    const auto open = [&](const fs::path& folder) {
        if (std::holds_alternative<std::monostate>(result)) result = Open{folder};
    };
    if (std::optional<FolderChoice> choice = std::exchange(pending, std::nullopt)) {
        if (choice->purpose == FolderChoice::Where) where_folder = choice->folder;
        else if (holds_package(choice->folder)) open(choice->folder);
        else error_line = platform::shown_path(choice->folder) + ": " + std::string(i18n::tr("not a package folder"));
    }

    const ImGuiViewport* vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(vp->Pos);
    ImGui::SetNextWindowSize(vp->Size);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, start_vec(theme::START_PANEL));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus;
    ImGui::Begin("studio-start", nullptr, flags);
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor();

    const float avail = ImGui::GetContentRegionAvail().x;
    const float column = std::max(0.0f, std::min(avail - 32, 760.0f));
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (avail - column) / 2);
    ImGui::BeginChild("studio-start-column", ImVec2(column, 0), false, ImGuiWindowFlags_NoBackground);

    space(24);
    ImGui::PushFont(theme::font_at(20));
    gui_host::label("Morvek Studio");
    ImGui::PopFont();
    weak(i18n::tr("The editor for Morvek 2.0 packages."));
    space(20);

    const float gap = ImGui::GetStyle().ItemSpacing.x;
    const float half = std::max(0.0f, (column - gap) / 2);
    ImGui::BeginGroup();
    {
        heading(i18n::tr("Recent packages"));
        if (recent.empty()) weak(i18n::tr("No package opened yet."));
        for (size_t k = 0; k < recent.size(); ++k) {
            const Entry& e = recent[k];
            if (entry_button(e, k, half)) open(e.path);
            tooltip(platform::shown_path(e.path) + "\n" + utc_minute(e.opened));
        }
        // The column keeps its width with no entries too.
        ImGui::Dummy(ImVec2(half, 0));
    }
    ImGui::EndGroup();
    ImGui::SameLine();
    ImGui::BeginGroup();
    {
        heading(i18n::tr("Actions"));
        if (action_button(icons::DOCUMENT_PLUS, i18n::tr("New package"), half)) form_open = !form_open;
        if (action_button(icons::OPEN_FOLDER, i18n::tr("Open package folder…"), half)) {
            // Read again at every click, the closing one too.
            listed.clear();
            if (const std::optional<fs::path> folder = packages_folder()) {
                std::error_code ec;
                for (fs::directory_iterator it(*folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
                    if (std::error_code e2; fs::is_directory(it->path(), e2) && holds_package(it->path()))
                        listed.push_back(entry_of(it->path(), 0));
                std::sort(listed.begin(), listed.end(), [](const Entry& a, const Entry& b) { return a.path < b.path; });
            }
            list_open = !list_open;
        }
        if (list_open) {
            space(4);
            if (listed.empty()) {
                weak(i18n::tr("No package in the packages folder yet."));
            } else {
                const float row = 46 + ImGui::GetStyle().ItemSpacing.y;
                ImGui::BeginChild("studio-start-listed", ImVec2(half, std::min(260.0f, row * float(listed.size()))));
                for (size_t k = 0; k < listed.size(); ++k)
                    if (entry_button(listed[k], 1000 + k, ImGui::GetContentRegionAvail().x)) open(listed[k].path);
                ImGui::EndChild();
            }
        }
        const std::string title = !example                              ? std::string()
                                  : i18n::lang() == i18n::Lang::Russian ? example->title_ru
                                                                        : example->title_en;
        const std::string example_label = std::string(i18n::tr("Open the example")) +
                                          (example ? " «" + title + "»" : std::string());
        // The shipped example stays as shipped: the user edits a copy of it
        // where new packages go, made at the first opening.
        if (action_button(icons::LAYERS, example_label, half, example.has_value()) && example) {
            if (!where_folder) {
                error_line = std::string(i18n::tr("The packages folder cannot be made."));
            } else {
                auto copy = ::studio::newpkg::copy_example(*where_folder, example->folder);
                if (copy) open(copy.value());
                else error_line = copy.error();
            }
        }
        if (!example) tooltip(i18n::tr("The example package is not in this folder."));
        if (form_open) {
            space(8);
            separator(6);
            space(6);
            gui_host::label(i18n::tr("Folder name"));
            ImGui::SetNextItemWidth(half);
            typing::line("##studio-start-folder-name", folder_name);
            space(4);
            gui_host::label(i18n::tr("Where"));
            ImGui::PushFont(theme::font(theme::Style::Small));
            weak(where_folder ? platform::shown_path(*where_folder) : std::string("—"));
            ImGui::PopFont();
            space(6);
            const bool can = !platform::trim(folder_name).empty() && where_folder.has_value();
            ImGui::PushStyleColor(ImGuiCol_Button, start_vec(theme::ACCENT));
            ImGui::PushStyleColor(ImGuiCol_ButtonHovered, start_vec(theme::rgb(99, 156, 255)));
            ImGui::PushStyleColor(ImGuiCol_ButtonActive, start_vec(theme::rgb(99, 156, 255)));
            if (gui_host::button(i18n::tr("Create package"), 0, 0, can)) {
                auto made = ::studio::newpkg::create(*where_folder, folder_name);
                if (made) open(made.value());
                else error_line = made.error();
            }
            ImGui::PopStyleColor(3);
        }
        if (error_line) {
            space(8);
            gui_host::label_wrapped(*error_line, ERROR_RED);
        }
    }
    ImGui::EndGroup();

    space(20);
    separator(6);
    footer_row(result);
    ImGui::EndChild();
    ImGui::End();
    // Any result clears the error line.
    if (!std::holds_alternative<std::monostate>(result)) error_line.reset();
    return result;
}

}  // namespace ui::studio::start
