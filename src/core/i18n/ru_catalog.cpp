#include "core/i18n/ru_catalog.hpp"

#include <atomic>
#include <vector>

#include "core/i18n/catalog.hpp"

namespace i18n::ru_catalog {

namespace {

std::atomic<bool> BUILT{false};

struct Catalog {
    std::vector<Entry> entries;  // owns the texts the map points into
    Map map;
    Catalog() : entries(ru_entries()) {
        map.reserve(entries.size());
        // A later entry for the same English text wins.
        for (const Entry& e : entries) map[e.english] = e.russian;
        BUILT = true;
    }
};

}  // namespace

const Map& ru() {
    static const Catalog RU;
    return RU.map;
}

bool built() { return BUILT; }

}  // namespace i18n::ru_catalog
