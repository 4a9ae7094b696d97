// The offer of the mod a save needs when its load fails for lacking units
// or items: which mod made the save (recorded in it, or the one installed
// mod that covers the lacking ids, found on the "lacking-check" thread),
// what can be offered (start with it, download it, or nothing), the offer's
// message, and the mod's download on the "lacking-download" thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "services/hub/catalog.hpp"
#include "services/hub/save_mod/save_mod.hpp"
#include "game/rules/map_refs/map_refs.hpp"
#include "game/rules/save/meta.hpp"

namespace ui::lacking {

// Bytes in megabytes of 1,000,000 with one decimal: 12,345,678 gives "12.3".
std::string megabytes(uint64_t bytes);

// One answer from a worker; the worker's end without one is seen too.
template <class T>
class Answer {
    struct State {
        std::mutex mu;
        std::optional<T> value;
        bool gone = false;
    };

public:
    enum class Poll { Nothing, Value, Gone };
    class Sender {
    public:
        explicit Sender(std::shared_ptr<State> s) : s_(std::move(s)) {}
        Sender(Sender&&) noexcept = default;
        Sender& operator=(Sender&&) noexcept = default;
        ~Sender() {
            if (!s_) return;
            std::lock_guard lock(s_->mu);
            s_->gone = true;
        }
        void send(T v) {
            std::lock_guard lock(s_->mu);
            s_->value = std::move(v);
        }

    private:
        std::shared_ptr<State> s_;
    };
    static std::pair<Sender, Answer> make() {
        auto s = std::make_shared<State>();
        return {Sender(s), Answer(s)};
    }
    Poll poll(std::optional<T>& out) {
        std::lock_guard lock(s_->mu);
        if (s_->value) {
            out = std::exchange(s_->value, std::nullopt);
            return Poll::Value;
        }
        return s_->gone ? Poll::Gone : Poll::Nothing;
    }

private:
    explicit Answer(std::shared_ptr<State> s) : s_(std::move(s)) {}
    std::shared_ptr<State> s_;
};

// Success, or the error text.
using Downloaded = std::optional<std::string>;

struct Lacking {
    std::optional<Answer<std::vector<std::string>>> check;
    std::optional<Answer<Downloaded>> download;
    std::filesystem::path save;
    std::string name;
    std::string ids;
    std::string title;
    std::optional<std::string> message;
    std::optional<std::string> error;
    std::optional<::hub::save_mod::Need> need;
    ::hub::save_mod::Offer offer = ::hub::save_mod::Unidentified{};
    bool ask = false;
    bool waiting = false;

    void refresh_message();
};

// The "lacking-check" thread: the installed mods covering the ids.
Answer<std::vector<std::string>> start_check(const std::filesystem::path& hub, const std::filesystem::path& game,
                                             const rules::map_refs::Unknown& ids);
// The "lacking-download" thread: downloads and installs the mod.
Answer<Downloaded> start_download(const std::filesystem::path& hub, const std::string& id);

// The offered mod's title in the interface language: installed.json's,
// else the catalog's, else the id itself; empty when no mod is offered.
std::string title_of(const ::hub::save_mod::Offer& offer, const ::hub::Installed& installed,
                     const ::hub::Catalog* catalog);

}  // namespace ui::lacking
