// What the cloud window draws with: a modal frame of a title and lines, a
// row of buttons, a text field over one line, Escape and the clipboard.
// The program draws with the interface's toolkit; tests script it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/shell/geometry.hpp"

namespace ui::cloud_view {

class Chrome {
public:
    struct Frame {
        shell::Rect content;
        bool closed = false;
    };
    virtual ~Chrome() = default;
    virtual Frame frame(std::string_view title, const std::vector<std::string>& lines) = 0;
    // The index of the button pressed this frame.
    virtual std::optional<size_t> buttons(shell::Rect content, const std::vector<std::string>& labels) = 0;
    // Draws and edits a one-line field over line `line` of the frame.
    virtual void field(std::string_view id, std::string& text, shell::Rect content, size_t line) = 0;
    virtual bool escape() = 0;
    virtual void copy(std::string_view text) = 0;
};

// The toolkit's chrome, or the one put in its place (the tests' guard,
// support/ui/screens/cloud_view/use_chrome.hpp).
Chrome& chrome();
namespace detail {
inline Chrome* CHROME = nullptr;
}  // namespace detail

}  // namespace ui::cloud_view
