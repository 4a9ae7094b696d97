// The studio screen on scripted frames of the toolkit with no renderer, on
// a clock the test moves and with a build thread the test plays: requests
// are kept, and a result goes back only when the test hands one in (a real
// fast build of a kept request, or a check made up for the case). The
// folder watcher is a list the test fills.
#pragma once

#include <chrono>
#include <cstdio>
#include <fstream>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "authoring/pack_tools/compile/compile.hpp"
#include "authoring/studio/build.hpp"
#include "support/temp_dir.hpp"
#include "support/ui/kit/gui_frames.hpp"
#include "support/ui/screens/studio/fed_shell.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/screens/studio/screen.hpp"

namespace studio_screen_test {

// The studio fixture package with two maps, coast and inland, copied to a
// folder of its own.
struct Package {
    morvek_test::TempDir dir{"studio-screen"};
    Package() {
        std::filesystem::copy(std::filesystem::path(MORVEK_TEST_DATA) / "studio" / "pkg_small", dir.path(),
                              std::filesystem::copy_options::recursive);
    }
    std::filesystem::path path() const { return dir.path(); }
    void write(const std::string& rel, const std::string& text) const { std::ofstream(dir.path() / rel) << text; }
};

inline pack::diag::Diagnostic problem(pack::diag::Severity s, std::string file, std::optional<uint32_t> line,
                                      std::string message) {
    pack::diag::Diagnostic d;
    d.severity = s;
    d.file = std::move(file);
    d.line = line;
    d.message = std::move(message);
    return d;
}

// "H0.25(a|b*,c)": a split's direction and fraction, a leaf's tabs with its
// shown one starred when it has several.
inline std::string shape(const ui::studio::workspaces::Node& n, int digits = 5) {
    if (n.leaf()) {
        std::string out = "[";
        for (size_t i = 0; i < n.tabs.size(); ++i) {
            if (i) out += ",";
            out += ui::studio::stored_name(n.tabs[i]);
            if (i == n.active && n.tabs.size() > 1) out += "*";
        }
        return out + "]";
    }
    char f[32];
    std::snprintf(f, sizeof f, "%.*f", digits, double(n.fraction));
    return std::string(n.split == ui::studio::workspaces::Split::Horizontal ? "H" : "V") + f + "(" +
           shape(n.kids[0], digits) + "|" + shape(n.kids[1], digits) + ")";
}

struct Played {
    std::vector<std::pair<uint64_t, studio::build::Job>> sent;
    std::deque<studio::worker::Done> results;
};

class PlayedBuilds final : public ui::studio::Builds {
public:
    explicit PlayedBuilds(std::shared_ptr<Played> p) : p_(std::move(p)) {}
    void send(uint64_t generation, studio::build::Job job) override {
        p_->sent.emplace_back(generation, std::move(job));
    }
    std::optional<studio::worker::Done> try_recv() override {
        if (p_->results.empty()) return std::nullopt;
        studio::worker::Done d = std::move(p_->results.front());
        p_->results.pop_front();
        return d;
    }

private:
    std::shared_ptr<Played> p_;
};

class ListedChanges final : public ui::studio::disk_changes::Reports {
public:
    explicit ListedChanges(std::shared_ptr<std::vector<std::string>> l) : l_(std::move(l)) {}
    std::vector<std::string> changed() override { return std::exchange(*l_, {}); }

private:
    std::shared_ptr<std::vector<std::string>> l_;
};

struct Studio {
    FedShell fed;
    morvek_test::GuiFrames g;
    std::shared_ptr<Played> builds = std::make_shared<Played>();
    std::shared_ptr<std::vector<std::string>> changes = std::make_shared<std::vector<std::string>>();
    ui::studio::StudioScreen s;
    ui::settings::StudioPrefs prefs;
    ui::studio::Instant now = ui::studio::Instant() + std::chrono::hours(1);
    std::optional<ui::studio::Action> action;

    explicit Studio(const std::filesystem::path& folder, ui::shell::Size screen = {1280, 800})
        : fed(screen), s(make(folder, builds, changes)) {
        g.screen = screen;
        s.clock = [this] { return now; };
    }

    static ui::studio::StudioScreen make(const std::filesystem::path& folder, const std::shared_ptr<Played>& builds,
                                         const std::shared_ptr<std::vector<std::string>>& changes) {
        auto ws = studio::Workspace::open(folder);
        EXPECT_TRUE(ws) << (ws ? "" : ws.error());
        return ui::studio::StudioScreen::make(
            std::move(ws).value(), std::make_unique<PlayedBuilds>(builds),
            std::unique_ptr<ui::studio::disk_changes::Reports>(std::make_unique<ListedChanges>(changes)));
    }

    // One display frame; an action it returns is kept (until the test drops it).
    void frame(const morvek_test::GuiFrames::Events& events = {}) {
        fed.begin(events);
        ui::text_probe::begin_frame();
        g.host.begin(events, g.screen, 1, 1.0 / 60.0);
        ui::studio::Given given;
        given.host = &g.host;
        given.start_toolkit = [this] { g.host.new_frame(); };
        given.screen = g.screen;
        if (std::optional<ui::studio::Action> a = s.frame(given, prefs)) action = std::move(a);
        g.host.render(nullptr);
        fed.end();
    }
    void frames(const morvek_test::GuiFrames::Hand& hand) {
        for (const auto& e : hand) frame(e);
    }
    void wait(std::chrono::milliseconds ms) { now += ms; }

    // The fast build of the request of a generation, as the build thread
    // makes it (with the built-in tables when no install was given).
    studio::worker::Done fast(uint64_t generation) const {
        for (const auto& [g2, job] : builds->sent)
            if (g2 == generation) {
                studio::build::Job j = job;
                if (!j.install)
                    j.install = std::make_shared<const pack_tools::compile::BaseTables>(
                        pack_tools::compile::BaseTables::builtin());
                auto r = studio::build::run_fast(std::move(j));
                EXPECT_TRUE(r) << (r ? "" : r.error());
                return studio::worker::Done{studio::worker::Done::Fast{
                    generation, std::make_unique<studio::build::Fast>(std::move(r).value())}};
            }
        ADD_FAILURE() << "no request of generation " << generation;
        return studio::worker::Done{studio::worker::Done::Fast{generation, base::err(std::string("none"))}};
    }
    static studio::worker::Done failed(uint64_t generation, std::string why) {
        return studio::worker::Done{studio::worker::Done::Fast{generation, base::err(std::move(why))}};
    }
    static studio::worker::Done check(uint64_t generation, std::vector<pack::diag::Diagnostic> found,
                                      std::optional<std::string> map = std::nullopt) {
        studio::build::Slow slow;
        slow.check.diagnostics = std::move(found);
        slow.map = std::move(map);
        return studio::worker::Done{studio::worker::Done::Slow{generation, std::move(slow)}};
    }
    void deliver(studio::worker::Done d) { builds->results.push_back(std::move(d)); }
    // Builds each request as it comes until no new one is asked for.
    void settle() {
        for (int i = 0; i < 20; ++i) {
            frame();
            if (!builds->sent.empty() && s.fast_generation != builds->sent.back().first) {
                deliver(fast(builds->sent.back().first));
                continue;
            }
            if (!s.build_wanted) break;
        }
        frame();
    }

    // A hand's click on a text the last frame showed, and frames that show
    // what it did.
    bool click(const std::string& text, size_t nth = 0) {
        const auto at = g.where(text, nth);
        if (!at) return false;
        frames(morvek_test::GuiFrames::click(*at));
        frame();
        frame();
        return true;
    }
    // A hand's key, and the frame after (which sends a build the key asked for).
    void key(ui::shell::Key k, std::vector<ui::shell::Key> held = {}) {
        frames(morvek_test::GuiFrames::key(k, std::move(held)));
        frame();
    }
    // A function key, which only the shell reports, the same way.
    void function_key(ui::shell::Key k) {
        ui::frame_input::inject_key(uint16_t(k));
        frame();
        frame();
    }
};

}  // namespace studio_screen_test
