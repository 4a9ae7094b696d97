// The hub screen "Maps and mods": its state (the catalog shown, the
// installed list, the selection, the running catalog fetch and job), the
// rules that pick, title, search and label its entries, and its frame.
#pragma once

#include <future>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/base/result.hpp"
#include "services/hub/hub.hpp"
#include "ui/kit/draw/chrome/chrome.hpp"
#include "ui/screens/hub_view/hub_view.hpp"
#include "ui/shell/geometry.hpp"

namespace ui::hub_view {

// What an install, update or removal job sends once, when it ends.
struct Done {
    struct Installed {
        base::Result<std::vector<std::string>, std::string> ids;
    };
    struct Updated {
        base::Result<std::string, std::string> id;
    };
    struct Removed {
        base::Result<std::string, std::string> id;
    };
    std::variant<Installed, Updated, Removed> is;
};

// None yet, failed with a text, or a catalog.
using CatalogSlot = std::variant<std::monostate, std::string, hub::Catalog>;
using Fetch = base::Result<hub::Catalog, std::string>;

enum class Job { Install, Update, Remove };

// The selected entry's picture: its key (id, ":" and the picture's digest),
// the running download and the loaded texture.
struct Preview {
    std::string key;
    std::optional<std::future<base::Result<std::filesystem::path, std::string>>> rx;
    std::optional<chrome::Texture> texture;
};

// The lowered texts the search and the order read, made once per catalog
// rather than every frame.
struct SearchTexts {
    struct Row {
        std::string ru, en, author;
        // Each required id, then the titles the catalog has for it.
        std::vector<std::string> needs;
    };
    std::vector<Row> rows;  // one per catalog entry, in its order
    static SearchTexts of(const hub::Catalog& catalog);
};

struct HubView {
    std::optional<hub::Hub> hub;
    CatalogSlot catalog;
    hub::Installed installed;
    std::optional<std::string> pick;
    std::string search;
    std::optional<std::future<Done>> jobs;
    std::optional<std::future<Fetch>> catalog_rx;
    // The text and whether it is an error.
    std::optional<std::pair<std::string, bool>> message;
    std::set<std::string> updates;
    std::vector<std::string> updated;
    std::optional<Preview> preview;
    // Of the catalog shown; made again when another is shown.
    std::optional<SearchTexts> texts;
    unsigned tab = 0;  // 0 all, 1 maps, 2 campaigns, 3 mods
    unsigned first_row = 0;
    DragState list_drag;
    DragState pane_drag;
    // The mod in play, read with the installed list (not every frame).
    std::optional<std::string> active_mod;
    float pane_offset = 0;
    float pane_height = 0;
    std::optional<std::string> pane_for;
    bool details_open = false;
    bool offline = false;
    bool changed = false;

    // From the launch's catalog when it came, else the cache while a fetch runs.
    static HubView make();
    static HubView on_mods();
    void reload();
    void poll();
    void start(Job job, const std::string& id);
    std::string titles(const std::vector<std::string>& ids) const;
    void stage(unsigned tab, const std::optional<std::string>& pick);
    void search_for_snapshot(std::string text) { search = std::move(text); }

    void show(hub::Catalog c) {
        catalog = std::move(c);
        texts.reset();
    }
    const SearchTexts* shown_texts();
    const hub::Catalog* shown() const { return std::get_if<hub::Catalog>(&catalog); }
    void compute_updates();
};

std::optional<std::string> keep_pick(const std::optional<std::string>& pick, const hub::Catalog& catalog);
// A row's requirement status: the text (maybe empty) and its colour.
std::pair<std::string, shell::Color> state(const hub::Catalog& catalog, const hub::Installed& installed,
                                           const hub::Entry& entry);
// The entries the tab and the search show today, rated first; a search
// matches the lowered titles, author and required entries of `texts`.
std::vector<const hub::Entry*> visible_entries(const hub::Catalog& catalog, const SearchTexts& texts, unsigned tab,
                                               std::string_view search);
// "Update (1.2 MB)": the entry's files for the language in megabytes, one decimal.
std::string update_label(const hub::Entry& entry, std::string_view lang);
// The job error as the player reads it.
std::string shown_error(const std::string& error);

// One frame of the screen; true when the player leaves it.
bool frame(HubView& view);

}  // namespace ui::hub_view
