#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillstone::downloads {

// Whether the desktop's viewers open a file of this content type (a MIME name
// as the type database gives it, aliases resolved) without running anything
// in it: PDF and office documents, plain text, CSV, calendars, images, audio,
// video and archives. Types derived from these are not included, as scripts
// and desktop entries derive from plain text and program archives from ZIP;
// nor are playlists, which make a player fetch whatever they name.
[[nodiscard]] bool is_safe_to_open(std::string_view content_type);

// The content types guessed for one file.
struct GuessedTypes {
  std::string by_name;     // from its name alone
  std::string by_content;  // from its first bytes alone
  std::string by_both;     // from both, as a default handler picks it
};

// The first guessed type that is not safe to open, the reason a finished
// download is kept closed; nothing when the file may open by itself. Every
// guess must be safe, so a name cannot vouch for bytes that say otherwise.
[[nodiscard]] std::optional<std::string> first_unsafe_type(const GuessedTypes& guessed);

}  // namespace quillstone::downloads
