// The built-in manifest. The published archive's per-file sizes and digests
// are not available to this build, so it lists no files: the install is then
// loaded unchecked, and a repair has nothing to compare against.
// scripts/make-manifest.py writes the full text from a copy of the archive.
#include "formats/qm/integrity/manifest.hpp"

namespace qm::integrity {

const std::string_view BUILTIN_MANIFEST = R"json({
 "archive": {
  "name": "Quelmarch Hearthmend (Unstable).zip",
  "size": 0,
  "sha256": "",
  "top": "Quelmarch Hearthmend (Unstable)"
 },
 "files": []
}
)json";

}  // namespace qm::integrity
