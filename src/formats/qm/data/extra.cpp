#include "formats/qm/data/extra.hpp"

#include <algorithm>
#include <tuple>

namespace qm::data {

size_t Extra::lower_bound(std::string_view key) const {
    const auto it = std::lower_bound(begin(), end(), key, [](const value_type& e, std::string_view k) {
        return std::string_view(e.first) < k;
    });
    return static_cast<size_t>(it - begin());
}

Extra::const_iterator Extra::find(std::string_view key) const {
    const size_t at = lower_bound(key);
    return at < size() && begin()[at].first == key ? begin() + at : end();
}

void Extra::push_back_sorted(std::string_view key, std::string_view value) {
    // Made in place: a row reading its extra keys builds the usual single
    // entry with no pair made and moved on the way.
    if (empty()) {
        one_.emplace(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple(value));
        return;
    }
    to_list();
    many_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple(value));
}

void Extra::to_list() {
    if (!one_) return;
    many_.reserve(std::max<size_t>(2, many_.capacity()));
    many_.push_back(std::move(*one_));
    one_.reset();
}

bool operator==(const Extra& a, const Extra& b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }

}  // namespace qm::data
