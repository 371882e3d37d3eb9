/*
 * Turns a path into readable text and picks out its last usable part, scanning from the left and
 * keeping the latest candidate.
 */
#include "text/path_text.h"

#include "text/utf8.h"

namespace quillstone::text {

std::string path_text(const std::filesystem::path& path) { return lossy_utf8(path.native()); }

std::optional<std::string> last_component(std::string_view path) {
  std::optional<std::string_view> last;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) {
      end = path.size();
    }
    std::string_view part = path.substr(start, end - start);
    if (!part.empty() && part != ".") {
      last = part;
    }
    start = end + 1;
  }
  // Only the last part counts here: "a/.." gives nothing, while "../a" gives "a".
  if (!last || *last == "..") {
    return std::nullopt;
  }
  return std::string(*last);
}

}  // namespace quillstone::text
