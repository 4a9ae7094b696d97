#include "core/i18n/ru_catalog.hpp"

#include <vector>

#include "core/i18n/catalog.hpp"

namespace i18n::ru_catalog {

namespace {

struct Catalog {
    std::vector<Entry> entries;  // owns the texts the map points into
    Map map;
    Catalog() : entries(ru_entries()) {
        map.reserve(entries.size());
        // A later entry for the same English text wins.
        for (const Entry& e : entries) map[e.english] = e.russian;
        detail::BUILT = true;
    }
};

}  // namespace

const Map& ru() {
    static const Catalog RU;
    return RU.map;
}

}  // namespace i18n::ru_catalog
