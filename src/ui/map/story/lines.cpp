#include "ui/map/story/lines.hpp"

#include <cmath>

#include "formats/qm/text/markup.hpp"
#include "game/rules/chronicle/chronicle.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui::story {

namespace {

uint64_t day_of(const rules::journal::Row& r, const rules::chronicle::Chronicle& c) {
    const double m = r.minutes.value_or(0);
    return c.day_of(std::isfinite(m) && m > 0 ? uint64_t(m) : 0);
}

}  // namespace

std::vector<Line> journal_lines(const std::vector<rules::journal::Row>& rows) {
    std::vector<Line> out;
    bool one_chapter = true;
    for (size_t i = 1; i < rows.size(); ++i) one_chapter = one_chapter && rows[i].chapter == rows[i - 1].chapter;
    out.reserve(rows.size() + (one_chapter ? 0 : 4));
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!one_chapter && (i == 0 || rows[i].chapter != rows[i - 1].chapter))
            out.push_back(line::Chapter{rows[i].chapter});
        out.push_back(line::Row{i});
    }
    return out;
}

std::vector<Line> chronicle_lines(const std::vector<rules::journal::Row>& rows, const rules::chronicle::Chronicle& c) {
    std::vector<Line> out;
    out.reserve(rows.size() + 8);
    uint64_t last_day = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const uint64_t day = day_of(rows[i], c);
        if (i == 0 || rows[i].chapter != rows[i - 1].chapter) out.push_back(line::Chapter{rows[i].chapter});
        if (i == 0 || day != last_day) out.push_back(line::Day{day});
        last_day = day;
        out.push_back(line::Row{i});
    }
    return out;
}

std::vector<Visual> chronicle_visual(const std::vector<Line>& lines, const std::vector<rules::journal::Row>& rows,
                                     float size, float width, const Wrap& wrap) {
    std::vector<Visual> out;
    out.reserve(lines.size() * 2);
    for (const Line& l : lines) {
        if (!out.empty() && !std::holds_alternative<visual::Gap>(out.back()))
            out.emplace_back(std::in_place_type<visual::Gap>);
        if (const auto* ch = std::get_if<line::Chapter>(&l)) {
            out.emplace_back(visual::Heading{ch->number});
        } else if (const auto* d = std::get_if<line::Day>(&l)) {
            out.emplace_back(visual::Day{d->day});
            out.emplace_back(std::in_place_type<visual::Gap>);
        } else {
            const size_t i = size_t(std::get<line::Row>(l).index);
            std::vector<std::string> parts;
            if (i < rows.size()) parts = wrap(rows[i].title, width, size);
            if (parts.empty()) parts.emplace_back();
            for (size_t j = 0; j < parts.size(); ++j)
                out.emplace_back(visual::Text{std::move(parts[j]), j + 1 < parts.size()});
        }
    }
    return out;
}

std::vector<Visual> chronicle_visual(const std::vector<Line>& lines, const std::vector<rules::journal::Row>& rows,
                                     float size, float width) {
    const auto measure = [](char32_t c, float s) { return widgets::glyph_width(c, s); };
    return chronicle_visual(lines, rows, size, width, [&](std::string_view text, float w, float s) {
        std::vector<std::string> out;
        for (auto& r : qm::text::markup::wrap(text, w, s, measure)) out.push_back(std::move(r.text));
        return out;
    });
}

}  // namespace ui::story
