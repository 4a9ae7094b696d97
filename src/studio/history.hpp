// The studio's undo history: whole states before and after each change, so
// undo and redo put a recorded state back instead of running an edit again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace studio::history {

inline constexpr std::size_t MAX_STEPS = 200;

struct Change {
    struct Text {
        std::string path;
        std::string before;
        std::string after;
    };
    struct Paint {
        std::string path;
        std::vector<std::uint8_t> before;
        std::vector<std::uint8_t> after;
        std::uint32_t x = 0, y = 0, w = 0, h = 0;
    };
    struct Group {
        std::vector<Change> changes;
    };
    std::variant<Text, Paint, Group> what;

    bool is_noop() const;
};

struct Step {
    std::string label;
    Change change;

    static Step text(std::string path, std::string before, std::string after, std::string label);
};

struct History {
    std::vector<Step> undo;
    std::vector<Step> redo;

    void record(Step step);
};

}  // namespace studio::history
