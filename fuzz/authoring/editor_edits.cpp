// Edit commands and pointer gestures from the input on the tests' builder
// map, with values in range: each command is applied, or refused with the map
// and revision unchanged; a gesture ends idle; undoing everything
// gives the map back.
#include <cstdint>
#include <span>

#include "support/authoring/editor/map.hpp"
#include "authoring/editor/doc.hpp"
#include "authoring/editor/events.hpp"
#include "authoring/editor/palette.hpp"
#include "authoring/editor/tools.hpp"

namespace {

void check(bool holds) {
    if (!holds) __builtin_trap();
}

struct Input {
    std::span<const uint8_t> in;
    size_t at = 0;
    uint8_t byte() { return at < in.size() ? in[at++] : 0; }
    uint16_t u16() { return uint16_t(byte() | byte() << 8); }
    int32_t cell() { return int32_t(byte() % 40) - 4; }
    bool more() const { return at < in.size(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace editor::command;
    static const auto seed = morvek_test::editor_map_file(morvek_test::editor_map());
    auto d = editor::doc::EditorDoc::from_bytes(seed, "seed.QMm", std::nullopt);
    check(d.ok());
    const auto opened = d->scenario();
    Input in{std::span(data, size)};
    editor::tools::ToolState gesture;
    for (int n = 0; n < 64 && in.more(); ++n) {
        const auto& s = d->scenario();
        Command c;
        using Kind = editor::doc::Selection::Kind;
        switch (in.byte() % 28) {
            case 26: {
                using namespace editor::tools;
                static const auto palette = editor::palette::Palette::fallback();
                const Tool tools[] = {Select{},
                                      Terrain{Terrain::Mode(in.byte() % 3), uint32_t(in.byte() % 5), in.byte()},
                                      Objects{uint32_t(in.byte() % 4), in.byte(), in.byte()},
                                      Erase{uint32_t(in.byte() % 4), uint8_t(in.byte() % 3)},
                                      Building{in.byte(), in.byte(), in.byte()},
                                      Army{},
                                      Point{bool(in.byte() & 1)},
                                      Start{uint8_t(in.byte() % 4)}};
                gesture.tool = tools[in.byte() % 8];
                gesture.press(*d, palette, in.cell(), in.cell());
                for (int k = in.byte() % 4; k > 0; --k) gesture.drag_to(*d, in.cell(), in.cell());
                if ((in.byte() & 7) == 0) gesture.delete_selected(*d);
                gesture.release(*d, in.cell(), in.cell());
                check(gesture.drag == Drag{});
                continue;
            }
            case 27:
                if (s.events.empty()) continue;
                {
                    using namespace editor::events;
                    const size_t k = in.byte() % s.events.size();
                    auto e = s.events[k];
                    set_opcode(e, in.byte() & 1, in.byte());
                    if (in.byte() & 1)
                        set_second_edit(e, Edit{in.u16(), int16_t(in.u16()), int16_t(in.u16()), int16_t(in.u16())});
                    else set_second_edit(e, std::nullopt);
                    e.title = with_name(e.title, std::string(1, char(in.byte())));
                    set_repeat_days(e, in.u16());
                    set_duration_hours(e, in.u16());
                    if (in.byte() & 1) {
                        const std::vector<uint8_t> rgba(12, in.byte());
                        e.picture = picture_from_rgba(3, 1, rgba);
                    }
                    c = EditEvent{e, uint16_t(k + 1)};
                }
                break;
            case 20: c = DeleteBuilding{uint16_t(in.byte() % (s.buildings.size() + 2))}; break;
            case 21: c = DeleteArmy{uint8_t(in.byte() % (s.armies.size() + 2))}; break;
            case 22: c = DeletePoint{uint8_t(in.byte() % (s.points.size() + 2))}; break;
            case 23: c = DeleteEvent{uint16_t(in.byte() % (s.events.size() + 2))}; break;
            case 24: c = RemoveNamedCharacter{uint8_t(in.byte() % (s.named_characters.size() + 2))}; break;
            case 25: {
                const Kind kinds[] = {Kind::Building, Kind::Point, Kind::Army, Kind::Nothing};
                const editor::doc::Selection h{kinds[in.byte() % 4], uint16_t(in.byte() % 6)};
                const auto e = uint16_t(in.byte() % (s.events.size() + 2));
                if (in.byte() & 1) c = AttachEvent{h, e};
                else c = DetachEvent{h, e};
                break;
            }
            case 0: c = PaintTerrain{in.cell(), in.cell(), uint32_t(in.byte() % 6), in.byte()}; break;
            case 1: c = FillTerrain{in.cell(), in.cell(), in.byte()}; break;
            case 2: c = TerrainRect{in.cell(), in.cell(), in.cell(), in.cell(), in.byte()}; break;
            case 3: c = PlaceObjects{in.cell(), in.cell(), uint32_t(in.byte() % 5), in.byte(), in.byte()}; break;
            case 4: c = EraseObjects{in.cell(), in.cell(), uint32_t(in.byte() % 5), uint8_t(in.byte() % 3)}; break;
            case 5:
                c = PlaceBuilding{uint16_t(in.cell() & 63),
                                  uint16_t(in.cell() & 63),
                                  uint8_t(in.byte() % 8),
                                  uint8_t(in.byte() % 8),
                                  uint8_t(in.byte() % 17),
                                  in.byte(),
                                  in.byte()};
                break;
            case 6:
                c = MoveBuilding{uint16_t(in.byte() % 6), uint16_t(in.cell() & 63), uint16_t(in.cell() & 63)};
                break;
            case 7:
                if (s.buildings.empty()) continue;
                {
                    auto b = s.buildings[in.byte() % s.buildings.size()];
                    b.name = std::string(1, char('a' + in.byte() % 26));
                    c = EditBuilding{b, uint16_t(in.byte() % (s.buildings.size() + 1))};
                }
                break;
            case 8: c = PlaceArmy{uint16_t(in.cell() & 63), uint16_t(in.cell() & 63)}; break;
            case 9: c = MoveArmy{uint16_t(in.cell() & 63), uint16_t(in.cell() & 63), uint8_t(in.byte() % 6)}; break;
            case 10:
                if (s.armies.empty()) continue;
                {
                    const size_t k = in.byte() % s.armies.size();
                    auto a = s.armies[k];
                    a.leader = in.byte();
                    if (in.byte() & 1) a.id = uint8_t(k + 1);
                    c = EditArmy{a, uint8_t(k + 1)};
                }
                break;
            case 11: c = PlacePoint{uint16_t(in.cell() & 63), uint16_t(in.cell() & 63), bool(in.byte() & 1)}; break;
            case 12: c = MovePoint{uint16_t(in.cell() & 63), uint16_t(in.cell() & 63), uint8_t(in.byte() % 5)}; break;
            case 13: {
                auto st = settings_of(s);
                st.texts[1] = std::string(in.byte() % 4, 'd');
                if (in.byte() == 0) st.header.width += 1;
                c = EditSettings{st};
                break;
            }
            case 14: c = AddNamedCharacter{"N", in.byte()}; break;
            case 15: c = NewEvent{uint8_t(in.byte() % 6)}; break;
            case 16: c = DuplicateEvent{uint16_t(in.byte() % (s.events.size() + 2))}; break;
            case 17:
                if (s.events.empty()) continue;
                {
                    const size_t k = in.byte() % s.events.size();
                    auto e = s.events[k];
                    e.title = (in.byte() & 1) ? "T%+f" : "T";
                    c = EditEvent{e, uint16_t(k + 1)};
                }
                break;
            case 18: d->begin_group("g"); continue;
            default:
                if (in.byte() & 1) (void)d->undo();
                else (void)d->redo();
                continue;
        }
        const auto before = d->scenario();
        const auto rev = d->revision();
        auto key = (in.byte() & 3) == 0 ? std::optional<std::string>("k") : std::nullopt;
        auto r = d->apply_merging(std::move(c), key);
        if (!r.ok()) {
            check(d->scenario() == before);
            check(d->revision() == rev);
        } else if (!r->changed) {
            check(d->scenario() == before);
        }
    }
    d->end_group();
    while (d->undo()) {
    }
    check(d->scenario() == opened);
    return 0;
}
