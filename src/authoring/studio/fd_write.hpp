// Writing a file through folder descriptors: every folder on the way is
// opened without following a link, the bytes go to a hidden temporary in
// the target's folder, are flushed and renamed over the target, so a link
// swapped in on the way can never lead the write out of its folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "core/platform/fd.hpp"

namespace studio::fd_write {

// The folder reached from `top` through `parts`, each opened without
// following a link (and, with `create`, made when missing, mode 0777 before
// the file mask). The error names a link met on the way, else it is the
// system's text.
base::Result<platform::Fd, std::string> open_folder(int top, const std::vector<std::string>& parts, bool create);

// What stands at `name` in the folder, not followed.
enum class Found { Missing, Regular, Other };
base::Result<Found, std::string> look(int folder, const std::string& name);

// Writes the bytes as `name` through a hidden temporary beside it, flushes
// and renames it over the target, keeping the mode of a file that stood
// there. On failure the temporary is removed; the error is the system's text.
base::Status<std::string> replace_in(int folder, const std::string& name, std::string_view bytes);

// The two halves of replace_in: the flushed temporary, made new as
// ".<name>.<pid>.<n>.tmp" (a name already taken, a killed write's leftover
// say, is passed over and never opened), whose name it gives (removed again
// on failure); then its rename over the target (the temporary removed when
// the rename fails).
base::Result<std::string, std::string> write_temp(int folder, const std::string& name, std::string_view bytes);
base::Status<std::string> rename_temp(int folder, const std::string& temp, const std::string& name);

// Removes the stale temporaries of killed writes from the open folder and
// the real folders below it, hidden ones too (links are not followed).
void tidy(int folder);

// The system's text for an errno value.
std::string os_text(int error);

}  // namespace studio::fd_write
