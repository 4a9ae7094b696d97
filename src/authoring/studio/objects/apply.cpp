#include "authoring/studio/objects/apply.hpp"

#include "authoring/pack_tools/compile/objects.hpp"

namespace studio::objects {

namespace {

using qm::qmm::MapObject;

bool before_or_at(const MapObject& a, const MapObject& b) { return a.y != b.y ? a.y < b.y : a.x <= b.x; }
bool before(const MapObject& a, std::uint16_t x, std::uint16_t y) { return a.y != y ? a.y < y : a.x < x; }

void shift_from(std::vector<std::uint32_t>& position, std::uint32_t at, int by) {
    for (std::uint32_t& p : position)
        if (by < 0 ? p > at : p >= at) p = static_cast<std::uint32_t>(static_cast<std::int64_t>(p) + by);
}

}  // namespace

bool apply(std::vector<MapObject>& objects, pack_tools::compile::ObjectOrder& order,
           const std::vector<edit::Edit>& edits, std::uint32_t width, std::uint32_t height) {
    std::vector<MapObject> list = objects;
    std::vector<std::uint32_t> position = order.position;
    const bool sorted = order.sorted;
    for (const edit::Edit& e : edits) {
        if (e.at().kind != edit::Kind::Object) return false;
        if (std::holds_alternative<edit::Edit::Delete>(e.what)) {
            const std::size_t i = e.at().index;
            if (i >= position.size()) return false;
            const std::uint32_t p = position[i];
            if (p >= list.size()) return false;
            list.erase(list.begin() + p);
            position.erase(position.begin() + std::ptrdiff_t(i));
            shift_from(position, p, -1);
        } else if (const auto* add = std::get_if<edit::Edit::Add>(&e.what)) {
            auto compiled = pack_tools::compile::objects_of_fragment(e.at().file, add->fragment);
            if (!compiled) return false;
            for (const MapObject& o : compiled.value()) {
                std::size_t m = list.size();
                if (sorted) {
                    m = 0;
                    while (m < list.size() && before_or_at(list[m], o)) ++m;
                }
                list.insert(list.begin() + std::ptrdiff_t(m), o);
                shift_from(position, static_cast<std::uint32_t>(m), 1);
                position.push_back(static_cast<std::uint32_t>(m));
            }
        } else if (const auto* move = std::get_if<edit::Edit::Move>(&e.what)) {
            const std::size_t i = e.at().index;
            if (move->x < 0 || move->y < 0 || std::uint32_t(move->x) >= width || std::uint32_t(move->y) >= height ||
                move->x >= 65536 || move->y >= 65536 || i >= position.size())
                return false;
            const std::uint32_t p = position[i];
            if (p >= list.size()) return false;
            const auto x = static_cast<std::uint16_t>(move->x), y = static_cast<std::uint16_t>(move->y);
            if (!sorted) {
                list[p].x = x, list[p].y = y;
                continue;
            }
            MapObject o = list[p];
            list.erase(list.begin() + p);
            shift_from(position, p, -1);
            std::size_t m = 0;
            while (m < list.size() && before(list[m], x, y)) ++m;
            // Among objects of one cell the file order decides, which a
            // patch cannot see: a fresh build does.
            if (m < list.size() && list[m].x == x && list[m].y == y) return false;
            o.x = x, o.y = y;
            list.insert(list.begin() + std::ptrdiff_t(m), o);
            shift_from(position, static_cast<std::uint32_t>(m), 1);
            position[i] = static_cast<std::uint32_t>(m);
        } else {
            return false;
        }
    }
    objects = std::move(list);
    order.position = std::move(position);
    return true;
}

}  // namespace studio::objects
