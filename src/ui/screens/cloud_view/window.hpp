// The cloud window: linking another device, entering a code, the recovery
// phrase and deleting the account, one page at a time; and beside it the
// offer to install the hub items the account's other devices have. It only
// queues jobs and reads the worker's state.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "services/wire/cloud/synced.hpp"

namespace ui::cloud_view {

enum class Page : std::uint8_t { Link = 0, Enter = 1, Phrase = 2, Delete = 3, Closed = 4 };

// Empties the typed text and shows the page; the link page also asks the
// worker for a fresh code (not in screenshot staging).
void open(Page page);
void close();
Page page();

// Once a frame after the screen is drawn: the hub offer, then the page.
void modal();
// A page or an offer is open, so the screen under it takes no input.
bool covering();

// The offer's own window: 1 "Install", 0 "No" or dismissed, 2 unanswered.
std::uint8_t offer_window(const std::vector<std::string>& ids);

struct Offer {
    std::vector<std::string> items;
    std::string signature;
    bool operator==(const Offer&) const = default;
};

// The signature of a hub list: "id version" per item, sorted, joined by
// line feeds.
std::string signature_of(const wire::cloud::HubList& list);

// The offer waiting for an answer, if any, and the signature this run
// checked last (the tests' helpers read and forget them).
namespace detail {
template <class T>
struct Locked {
    std::mutex lock;
    T value;
};
inline Locked<std::optional<Offer>> OFFER;
inline Locked<std::optional<std::string>> OFFER_SEEN;
}  // namespace detail

}  // namespace ui::cloud_view
