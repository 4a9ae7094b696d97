// The studio's undo history: whole states before and after each change, so
// undo and redo put a recorded state back instead of running an edit again.
// A text change keeps only the bytes that differ and puts the whole text
// back from the one on the other side of it, which it checks first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace studio::history {

inline constexpr std::size_t MAX_STEPS = 200;

struct Change {
    struct Text {
        std::string path;
        // Before and after agree on `front` leading and `back` trailing bytes.
        std::size_t front = 0, back = 0;
        std::string was, now;
        std::size_t before_size = 0, after_size = 0;
        std::uint64_t before_sum = 0, after_sum = 0;

        static Text of(std::string path, std::string_view before, std::string_view after);
        // The text on the other side; none when the given text is not this
        // change's own.
        std::optional<std::string> before_from(std::string_view after) const;
        std::optional<std::string> after_from(std::string_view before) const;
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
