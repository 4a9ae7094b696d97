#include "ui/kit/view25/tune.hpp"

#include "core/record/record.hpp"

namespace ui::view25 {

inline const auto& describe(record::Of<PartialTune>) {
    using record::field;
    static const auto d = record::fields<PartialTune>(
        "PartialTune", field("flat", &PartialTune::flat), field("strength", &PartialTune::strength),
        field("height", &PartialTune::height), field("pitch", &PartialTune::pitch), field("fov", &PartialTune::fov));
    return d;
}

namespace {
CameraTune over(const PartialTune& p, const CameraTune& base) {
    CameraTune t = base;
    if (p.flat) t.flat = *p.flat;
    if (p.strength) t.strength = *p.strength;
    if (p.height) t.height = *p.height;
    if (p.pitch) t.pitch = *p.pitch;
    if (p.fov) t.fov = *p.fov;
    return t;
}
}  // namespace

base::Result<CameraTune, record::Error> tune_from(record::Reader& reader, const CameraTune& base) {
    PartialTune p;
    if (!record::Codec<PartialTune>::read(reader, p)) return base::err(reader.error());
    return over(p, base);
}

base::Result<CameraTune, record::Error> tune_from(std::string_view json, const CameraTune& base) {
    auto p = record::read<PartialTune>(json);
    if (!p) return base::err(std::move(p.error()));
    return over(*p, base);
}

}  // namespace ui::view25
