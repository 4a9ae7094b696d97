// The nine cloud jobs, in tag order. The worker runs them one at a time;
// callers only queue them.
#pragma once

#include <cstddef>
#include <string>
#include <variant>

namespace cloud {

struct Job {
    struct CreateAccount {};
    struct Link {};
    // The link code as the player typed it; it never reaches the log.
    struct Redeem {
        std::string code;
    };
    struct DeleteAccount {};
    struct Sync {};
    struct Pull {};
    struct Push {};
    struct Refresh {};
    // The key of one cloud save.
    struct Download {
        std::string key;
    };

    using What = std::variant<CreateAccount, Link, Redeem, DeleteAccount, Sync, Pull, Push, Refresh, Download>;
    What what;

    template <class T>
    requires std::is_constructible_v<What, T&&> Job(T&& job) : what(std::forward<T>(job)) {}

    std::size_t tag() const { return what.index(); }
    template <class T>
    bool is() const {
        return std::holds_alternative<T>(what);
    }
    // The name as in the log; a Download adds its key in quotes.
    std::string text() const;
    // Sync, Pull, Push and Refresh: background syncing that a pause drops.
    bool background_sync() const { return tag() >= 4 && tag() <= 7; }
    // Retried after an offline failure.
    bool retried() const { return is<CreateAccount>() || background_sync(); }
};

}  // namespace cloud
