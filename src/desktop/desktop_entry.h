#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/result.h"

namespace quillstone::desktop {

// The values the shell's handler entry declares.
struct DesktopEntryValues {
  std::string name;       // Name=
  std::string exec;       // Exec=, already quoted (see exec_value)
  std::string mime_type;  // x-scheme-handler/<scheme>
};

// The Exec value that launches exactly `executable` with the link, then " %u":
// the path as it is when it holds only letters, digits and "/._-+", otherwise
// in double quotes, with the characters that a quoted argument reserves
// escaped so the desktop hands the program the path unchanged. Fails for a
// path that an entry cannot carry.
[[nodiscard]] Result<std::string> exec_value(std::string_view executable);

// The seven lines of a newly written entry.
[[nodiscard]] std::string new_desktop_entry(const DesktopEntryValues& values);

// A key file as the desktop reads it: section headers in brackets and
// key=value lines, with no processing of quotes or escapes. Comments and
// blank lines are kept so that a rewrite changes only what it must.
class KeyFile {
 public:
  // Nothing when the text is not a key file (a line outside every section,
  // a line that is neither header, entry, comment nor blank, invalid UTF-8).
  [[nodiscard]] static std::optional<KeyFile> parse(std::string_view text);

  [[nodiscard]] bool has_section(std::string_view section) const;
  [[nodiscard]] std::optional<std::string> get(std::string_view section, std::string_view key) const;
  // Sets the key in an existing section, appending it when missing.
  void set(std::string_view section, std::string_view key, std::string_view value);
  [[nodiscard]] std::string to_text() const;

 private:
  struct Line {
    enum class Kind { Raw, Entry } kind = Kind::Raw;
    std::string text;  // Raw: the line as read
    std::string key;   // Entry
    std::string value;
  };
  struct Section {
    std::string name;
    std::vector<Line> lines;
  };
  Section* find(std::string_view section);
  [[nodiscard]] const Section* find(std::string_view section) const;

  std::vector<Line> preamble_;  // comments and blank lines before the first section
  std::vector<Section> sections_;
};

// The new contents for the handler entry given what the file holds now
// (nothing when it cannot be read), or nothing when the file stays as it is:
// - unreadable or unparsable: the seven lines;
// - no "Desktop Entry" section: left alone;
// - otherwise the MIME type merged into MimeType and Exec refreshed, written
//   only when one of them changed.
[[nodiscard]] std::optional<std::string> updated_desktop_entry(std::optional<std::string_view> existing,
                                                               const DesktopEntryValues& values);

}  // namespace quillstone::desktop
