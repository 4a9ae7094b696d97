// Stand-in for pack::aliases: placeholder aliases of the first base-game units, items and spells.
#include "pack/aliases/table.hpp"

namespace pack::aliases {

const Tables& table() {
    static const Tables t{
        {{"peasant", 1}, {"militia", 2}, {"archer", 3}, {"knight", 5}, {"ghost", 40}, {"dragon", 300}},
        {{"sword", 1}, {"shield", 2}, {"ring", 7}},
        {{"heal", 1}, {"bless", 2}, {"curse", 3}},
    };
    return t;
}

}  // namespace pack::aliases
