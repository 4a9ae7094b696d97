#include "ui/screens/cloud_view/window.hpp"

#include <algorithm>
#include <mutex>
#include <system_error>

#include "services/cloud/account.hpp"
#include "core/diag/log.hpp"
#include "core/diag/secret.hpp"
#include "core/diag/thread.hpp"
#include "services/hub/guards.hpp"
#include "services/hub/hub.hpp"
#include "services/hub/local_dir.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/lang.hpp"
#include "core/i18n/tr.hpp"
#include "core/platform/folders.hpp"
#include "core/platform/write_file.hpp"
#include "services/remote_config/config.hpp"
#include "core/search/unicode.hpp"
#include "ui/kit/reports/cloud_store/cloud_store.hpp"
#include "ui/screens/cloud_view/chrome.hpp"
#include "ui/screens/cloud_view/view.hpp"

namespace ui::cloud_view {

namespace fs = std::filesystem;

namespace {

using detail::Locked;

Locked<Page>& WINDOW() {
    static Locked<Page> w{{}, Page::Closed};
    return w;
}
Locked<std::string>& ENTRY() {
    static Locked<std::string> e;
    return e;
}

template <class T>
T get(Locked<T>& l) {
    std::lock_guard g(l.lock);
    return l.value;
}
template <class T>
void set(Locked<T>& l, T v) {
    std::lock_guard g(l.lock);
    l.value = std::move(v);
}

// A fixed sample account of the staged phrase page; never written anywhere.
constexpr std::string_view SAMPLE_KEY = "3f6c0a9be14d7582c6a1f03e9b7d24580e1c6fa93b2d7e4c5a8f1b0d6e3c9a27";

std::string tr(std::string_view s) { return std::string(i18n::tr(s)); }

std::string trimmed(const std::string& s) { return std::string(search::unicode::trim(s)); }

void remember_offer(const std::string& signature) {
    auto app = platform::app_dir();
    if (!app) return;
    const fs::path dir = *app / "cloud";
    (void)cloud_store::private_folder(dir);
    if (auto w = platform::replace_file(dir / "hub_offer.txt", signature, 0600); !w)
        diag::log("cloud: the Hub offer is not remembered: " + w.error().text);
}

void install_offered(std::vector<std::string> ids) {
    const std::optional<fs::path> hub_dir = hub::local_dir();
    if (!hub_dir) return;
    const bool russian = i18n::lang() == i18n::Lang::Russian;
    try {
        diag::spawn("hub-offer", [dir = *hub_dir, ids = std::move(ids), russian] {
            const hub::Hub h(hub::Source::from_env(), dir);
            const std::optional<hub::Catalog> catalog = h.cached_catalog();
            if (!catalog) {
                diag::log("hub offer: the catalog is not loaded");
                return;
            }
            for (const std::string& id : ids)
                if (auto r = h.install(*catalog, id, russian); !r)
                    diag::log("hub offer: " + diag::shown(id) + ": " + diag::shown(r.error()));
        }).detach();
    } catch (const std::system_error&) {
        diag::log("hub offer: the install thread did not start");
    }
}

// Steps 2 and 3 of the offer: checks a new hub list once per run, then
// shows the offer until it is answered.
void hub_offer_step() {
    if (remote_config::cloud_allowed()) {
        const std::optional<wire::cloud::HubList> list = cloud_store::hub_offer();
        if (list && !list->items.empty()) {
            const std::string sig = signature_of(*list);
            bool fresh = false;
            {
                std::lock_guard g(detail::OFFER_SEEN.lock);
                if (detail::OFFER_SEEN.value != sig) {
                    detail::OFFER_SEEN.value = sig;
                    fresh = true;
                }
            }
            const std::optional<fs::path> hub_dir = fresh ? hub::local_dir() : std::nullopt;
            if (hub_dir) {
                const hub::Installed installed = hub::read_installed(*hub_dir);
                std::vector<std::string> missing;
                for (const auto& item : list->items)
                    if (!installed.has(item.id)) missing.push_back(item.id);
                std::string remembered;
                if (auto dir = cloud_store::cloud_dir())
                    if (auto text = cloud_store::read_capped(*dir / "hub_offer.txt", 1 << 20)) remembered = *text;
                while (!remembered.empty() &&
                       std::string_view(" \t\r\n\v\f").find(remembered.back()) != std::string_view::npos)
                    remembered.pop_back();
                if (!missing.empty() && remembered != sig)
                    set(detail::OFFER, std::optional<Offer>(Offer{missing, sig}));
            }
        }
    }
    const std::optional<Offer> o = get(detail::OFFER);
    if (!o) return;
    const std::uint8_t a = offer_window(o->items);
    if (a == 2) return;
    set(detail::OFFER, std::optional<Offer>());
    remember_offer(o->signature);
    if (a == 1) install_offered(o->items);
}

void link_page(Chrome& c) {
    const View v = view();
    const std::string code = v.code ? *v.code : tr("Making a code…");
    std::vector<std::string> lines = {tr("Code for the other device") + ": " + code,
                                      v.code ? tr("Valid for 10 minutes, once. Until") + " " + hhmm(v.code_until)
                                             : std::string(),
                                      tr("On the other device:"), tr("Settings, Other, Cloud saves, Enter a code.")};
    const Chrome::Frame f = c.frame(tr("Link a device"), lines);
    const std::optional<size_t> b = c.buttons(f.content, {tr("Copy"), tr("Close")});
    if (b == 0u) {
        c.copy(code);
        close();
    } else if (b == 1u || f.closed || c.escape()) {
        close();
    }
}

void enter_page(Chrome& c) {
    const Chrome::Frame f = c.frame(tr("Enter a code"), {tr("Type the code shown on the other device."), ""});
    std::string typed = get(ENTRY());
    c.field("cloud-code", typed, f.content, 1);
    set(ENTRY(), typed);
    const std::optional<size_t> b = c.buttons(f.content, {tr("Link"), tr("Cancel")});
    if (b == 0u) {
        const std::string code = trimmed(typed);
        if (!code.empty()) cloud_store::submit(cloud::Job(cloud::Job::Redeem{code}), false);
        set(ENTRY(), std::string());
        close();
    } else if (b == 1u || f.closed || c.escape()) {
        close();
    }
}

// The phrase's groups, five to a line.
std::vector<std::string> phrase_lines(const std::string& phrase) {
    std::vector<std::string> groups, lines;
    size_t at = 0;
    while (at <= phrase.size()) {
        const size_t dash = phrase.find('-', at);
        groups.push_back(phrase.substr(at, dash == std::string::npos ? std::string::npos : dash - at));
        if (dash == std::string::npos) break;
        at = dash + 1;
    }
    for (size_t i = 0; i < groups.size(); i += 5) {
        std::string line;
        for (size_t j = i; j < std::min(groups.size(), i + 5); ++j) line += (j > i ? "-" : "") + groups[j];
        lines.push_back(line);
    }
    return lines;
}

void phrase_page(Chrome& c, bool staging) {
    std::optional<std::string> key;
    if (staging) key = std::string(SAMPLE_KEY);
    else if (auto app = platform::app_dir()) key = cloud::account::load_key(*app / "cloud");
    std::vector<std::string> lines = {tr("Write it down."), tr("On a new device it brings the account back.")};
    auto phrase = key ? cloud::account::phrase(*key) : cloud::account::Made(base::err(std::string()));
    if (phrase) {
        for (auto& l : phrase_lines(*phrase)) lines.push_back(l);
    } else {
        lines.push_back(tr("No account on this device."));
    }
    lines.emplace_back();
    const Chrome::Frame f = c.frame(tr("Recovery phrase"), lines);
    std::string typed = get(ENTRY());
    c.field("cloud-phrase", typed, f.content, lines.size() - 1);
    set(ENTRY(), typed);
    const std::optional<size_t> b = c.buttons(f.content, {tr("Restore"), tr("Close")});
    const std::string text = trimmed(typed);
    if (b == 0u && (!text.empty() || staging || cloud_store::has_account())) {
        // Staging shows the page only: nothing typed is ever stored.
        set(ENTRY(), std::string());
        close();
        if (staging) return;
        auto app = platform::app_dir();
        if (!app) return;
        auto restored = cloud::account::key_from_phrase(text);
        if (!restored) {
            diag::log("cloud: the recovery phrase does not check out");
            return;
        }
        const fs::path dir = *app / "cloud";
        if (!cloud::account::store_key(dir, *restored)) return;
        std::error_code ec;
        fs::remove(dir / "off", ec);
        cloud_store::submit(cloud::Job(cloud::Job::Sync{}), true);
    } else if (b.has_value() || f.closed || c.escape()) {
        close();
    }
}

void delete_page(Chrome& c) {
    const Chrome::Frame f =
        c.frame(tr("Delete the account?"),
                {tr("The server deletes the account and every save of it. The saves on this device stay."),
                 tr("This cannot be undone.")});
    const std::optional<size_t> b = c.buttons(f.content, {tr("Delete"), tr("Cancel")});
    if (b == 0u) {
        cloud_store::submit(cloud::Job(cloud::Job::DeleteAccount{}), false);
        close();
    } else if (b == 1u || f.closed || c.escape()) {
        close();
    }
}

void draw_page(Page p, bool staging) {
    Chrome& c = chrome();
    switch (p) {
        case Page::Link: link_page(c); break;
        case Page::Enter: enter_page(c); break;
        case Page::Phrase: phrase_page(c, staging); break;
        case Page::Delete: delete_page(c); break;
        case Page::Closed: break;
    }
}

}  // namespace

std::string signature_of(const wire::cloud::HubList& list) {
    std::vector<std::string> lines;
    for (const auto& item : list.items) lines.push_back(item.id + " " + item.version);
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
    return out;
}

void open(Page p) {
    set(ENTRY(), std::string());
    set(WINDOW(), p);
    if (p == Page::Link && !staged()) cloud_store::submit(cloud::Job(cloud::Job::Link{}), false);
}

void close() { set(WINDOW(), Page::Closed); }

Page page() { return get(WINDOW()); }

bool covering() { return page() != Page::Closed || get(detail::OFFER).has_value(); }

std::uint8_t offer_window(const std::vector<std::string>& ids) {
    Chrome& c = chrome();
    std::string names;
    for (size_t i = 0; i < ids.size(); ++i) names += (i ? ", " : "") + ids[i];
    const Chrome::Frame f = c.frame(
        tr("Install the same?"),
        {i18n::fill(i18n::tr("Your other devices have Hub items not installed here: {names}"), {{"names", names}})});
    const std::optional<size_t> b = c.buttons(f.content, {tr("Install"), tr("No")});
    if (b == 0u) return 1;
    if (b == 1u || f.closed || c.escape()) return 0;
    return 2;
}

void modal() {
    if (const std::optional<std::string> scene = staged()) {
        if (*scene == "hub-offer") (void)offer_window({"demo-map", "demo-mod"});
        if (*scene == "link") draw_page(Page::Link, true);
        else if (*scene == "enter") draw_page(Page::Enter, true);
        else if (*scene == "phrase") draw_page(Page::Phrase, true);
        else if (*scene == "delete") draw_page(Page::Delete, true);
        return;
    }
    hub_offer_step();
    draw_page(page(), false);
}

}  // namespace ui::cloud_view
