// The built-in sprite documents. They hold only the entries made so far; the
// other building sprites of the source game have no annotations or cards yet
// and simply draw without lit windows or standing cards.
#include "qm/cards.hpp"
#include "qm/windows.hpp"

namespace qm {

std::string_view windows::annotation_document() {
    static constexpr std::string_view doc = R"json({"version":1,"model":"hand-marked boxes","sprites":{
"016a973b91484bb8":{"w":130,"h":99,"points":[{"kind":"chimney","box":[55,0,77,18],"score":1.0}]},
"1dd649eee8a58362":{"w":76,"h":93,"points":[{"kind":"window","box":[63,41,67,50],"score":1.0},{"kind":"door","box":[41,79,54,92],"score":1.0}]}
}}
)json";
    return doc;
}

std::string_view cards::card_document() {
    static constexpr std::string_view doc =
        R"json({"version":5,"model":"hand-cut cards","alpha_opaque":204,"one_card":[],"sprites":{"4503fda03497fdc1":{"w":47,"h":38,"cards":[{"foot":[24.0,37.0],"verts":[24,23,22,37,31,37,30,24],"tris":[1,0,3,1,3,2],"ground":false}]}}}
)json";
    return doc;
}

}  // namespace qm
