// Whether a screen keeps its controls inside its window and clear of each
// other, judged from the rectangles its hit tests reported (the touch
// probe's): a control inside another, as a row's buttons, is the row's own.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace morvek_test::window_fit {

struct Box {
    float x = 0, y = 0, w = 0, h = 0;
};
struct Control {
    Box box;
    // The hit test's source file and line.
    std::string id;
    // As the probe writes it, for the message.
    std::string line;
};

// The probe writes a tenth of a pixel: an edge read back as a place plus a
// size is up to 0.15 off.
constexpr float EDGE = 0.15f;

inline bool inside(const Box& in, const Box& r) {
    return r.x >= in.x - EDGE && r.y >= in.y - EDGE && r.x + r.w <= in.x + in.w + EDGE &&
           r.y + r.h <= in.y + in.h + EDGE;
}
inline bool overlap(const Box& a, const Box& b) {
    return std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x) > EDGE &&
           std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y) > EDGE;
}
// The title's ovals, drawn as ovals one over the other: their squares
// overlap by design.
inline bool title_ovals(const Control& a, const Control& b) {
    return a.id == b.id && a.id.find("/main_menu/main_menu.cpp:") != std::string::npos &&
           std::abs(a.box.x - b.box.x) < EDGE && std::abs(a.box.w - b.box.w) < EDGE &&
           std::abs(a.box.h - b.box.h) < EDGE;
}

// A line a control outside the window or over another; empty when it fits.
inline std::string faults(const std::vector<Control>& controls, float w, float h) {
    const Box window{0, 0, w, h};
    std::string out;
    for (size_t i = 0; i < controls.size(); ++i) {
        const Control& a = controls[i];
        if (!inside(window, a.box)) out += "outside: " + a.line + "\n";
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const Control& b = controls[j];
            if (inside(a.box, b.box) || inside(b.box, a.box) || title_ovals(a, b)) continue;
            if (overlap(a.box, b.box)) out += "overlap:\n  " + a.line + "\n  " + b.line + "\n";
        }
    }
    return out;
}

// The touch probe's file: the screen its header names and a control a line.
struct Probe {
    float w = 0, h = 0;
    std::vector<Control> controls;
};
inline Probe read_probe(const std::string& text) {
    Probe p;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("#")) {
            if (const size_t at = line.find("screen\t"); at != std::string::npos)
                (void)std::sscanf(line.c_str() + at, "screen\t%fx%f", &p.w, &p.h);
            continue;
        }
        std::vector<std::string> f;
        std::istringstream cells(line);
        for (std::string c; std::getline(cells, c, '\t');) f.push_back(c);
        if (f.size() < 7) continue;
        p.controls.push_back({{std::stof(f[1]), std::stof(f[2]), std::stof(f[3]), std::stof(f[4])}, f[6], line});
    }
    return p;
}

}  // namespace morvek_test::window_fit
