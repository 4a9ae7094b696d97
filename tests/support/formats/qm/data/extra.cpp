// The row's kept entries as the tests build, change and print them.
#include "formats/qm/data/extra.hpp"

#include <ostream>
#include <stdexcept>

namespace qm::data {

Extra::Extra(std::initializer_list<value_type> items) {
    for (const value_type& item : items) {
        const size_t at = lower_bound(item.first);
        if (at == size() || begin()[at].first != item.first) insert_at(at, item);
    }
}

Extra::iterator Extra::find(std::string_view key) {
    const size_t at = lower_bound(key);
    return at < size() && begin()[at].first == key ? begin() + at : end();
}

const std::string& Extra::at(std::string_view key) const {
    const auto it = find(key);
    if (it == end()) throw std::out_of_range("no extra entry " + std::string(key));
    return it->second;
}

std::string& Extra::operator[](std::string_view key) {
    const size_t at = lower_bound(key);
    if (at < size() && begin()[at].first == key) return begin()[at].second;
    return insert_at(at, value_type(key, std::string())).second;
}

Extra::value_type& Extra::insert_at(size_t at, value_type item) {
    if (empty()) return one_.emplace(std::move(item));
    to_list();
    return *many_.insert(many_.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
}

std::ostream& operator<<(std::ostream& os, const Extra& e) {
    os << "{";
    for (const auto& [k, v] : e) os << (&k == &e.begin()->first ? "" : ", ") << "{\"" << k << "\", \"" << v << "\"}";
    return os << "}";
}

}  // namespace qm::data
