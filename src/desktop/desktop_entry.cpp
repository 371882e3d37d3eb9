// The shell's handler entry in the user's applications folder.
#include "desktop/desktop_entry.h"

#include <algorithm>

#include "text/utf8.h"

namespace quillstone::desktop {

namespace {

// Must stay the same as the heading written by new_desktop_entry, or the shell would not recognise
// its own file on the next update.
constexpr std::string_view DESKTOP_ENTRY_SECTION = "Desktop Entry";

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Characters that mean themselves in an unquoted Exec argument.
bool needs_no_quotes(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '.' ||
         c == '_' || c == '-' || c == '+';
}

std::string_view trim_start(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) {
    text.remove_prefix(1);
  }
  return text;
}

std::string_view trim_end(std::string_view text) {
  while (!text.empty() && is_blank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

// The MimeType list with `mime_type` in front, or nothing when it is already there.
std::optional<std::string> merged_mime_types(std::string_view current, std::string_view mime_type) {
  // Splitting "a;b;" gives "a", "b" and an empty last piece. Adding "c" then yields "c;a;b;":
  // empty pieces are dropped and every entry ends in a semicolon. An empty list simply becomes
  // "c;".
  std::vector<std::string_view> pieces;
  size_t start = 0;
  while (true) {
    const size_t end = current.find(';', start);
    pieces.push_back(
        current.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) {
      break;
    }
    start = end + 1;
  }
  // Pieces are compared whole, so a type that is merely part of a longer one does not count as
  // present.
  if (std::find(pieces.begin(), pieces.end(), mime_type) != pieces.end()) {
    return std::nullopt;
  }
  std::string merged(mime_type);
  for (std::string_view piece : pieces) {
    if (!piece.empty()) {
      merged += ';';
      merged += piece;
    }
  }
  merged += ';';
  return merged;
}

}  // namespace

Result<std::string> exec_value(std::string_view executable) {
  // A line break would end the Exec line and start a line of its own choosing.
  if (executable.find_first_of(std::string_view("\n\r\0", 3)) != std::string_view::npos) {
    return make_error("the executable path cannot be written into a desktop entry: it contains a line break");
  }
  // Some launchers take the first word of Exec with its quote marks kept, so a
  // path that needs no quoting is written bare; both forms mean the same.
  if (!executable.empty() && std::all_of(executable.begin(), executable.end(), needs_no_quotes)) {
    return std::string(executable) + " %u";
  }
  std::string value = "\"";
  for (char c : executable) {
    switch (c) {
      // Reserved inside a quoted argument: escaped with a backslash, and that
      // backslash doubled again because the whole value is an escaped string.
      case '"':
      case '`':
      case '$':
        value += "\\\\";
        value += c;
        break;
      case '\\':
        value += "\\\\\\\\";
        break;
      // A lone percent sign would start a field code.
      case '%':
        value += "%%";
        break;
      default:
        value += c;
    }
  }
  value += "\" %u";
  return value;
}

// Values are written as they are, so they must already be escaped and free of line breaks;
// exec_value prepares the Exec text.
std::string new_desktop_entry(const DesktopEntryValues& values) {
  std::string text = "[Desktop Entry]\nType=Application\n";
  text += "Name=" + values.name + "\n";
  text += "Exec=" + values.exec + "\n";
  text += "Terminal=false\n";
  text += "MimeType=" + values.mime_type + "\n";
  text += "NoDisplay=true\n";
  return text;
}

// Reads the file into sections of ordered lines, keeping comments and blank lines so that to_text
// can write them back. One line it cannot understand makes the whole parse fail.
std::optional<KeyFile> KeyFile::parse(std::string_view text) {
  if (!text::is_utf8(text)) {
    return std::nullopt;
  }
  KeyFile file;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    std::string_view line = text.substr(start, end - start);
    // For a last line without a line break this moves past the end of the text, which ends the
    // loop.
    start = end + 1;
    // Files with CRLF endings are accepted, but the carriage return is not kept, so they are
    // written back with plain line feeds.
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    const std::string_view content = trim_start(line);
    if (content.empty() || content.front() == '#') {
      Line raw{Line::Kind::Raw, std::string(line), {}, {}};
      // Comments and blank lines ahead of the first heading have no section to belong to and are
      // kept apart.
      if (file.sections_.empty()) {
        file.preamble_.push_back(std::move(raw));
      } else {
        file.sections_.back().lines.push_back(std::move(raw));
      }
      continue;
    }
    if (content.front() == '[') {
      const std::string_view header = trim_end(content);
      // The shortest valid heading has one character between its brackets; "[]" is refused.
      if (header.size() < 3 || header.back() != ']') {
        return std::nullopt;
      }
      const std::string_view name = header.substr(1, header.size() - 2);
      if (name.find_first_of("[]") != std::string_view::npos) {
        return std::nullopt;
      }
      file.sections_.push_back(Section{std::string(name), {}});
      continue;
    }
    const size_t equals = content.find('=');
    // An entry needs both an equals sign and a section to go into.
    if (equals == std::string_view::npos || file.sections_.empty()) {
      return std::nullopt;
    }
    const std::string_view key = trim_end(content.substr(0, equals));
    if (key.empty()) {
      return std::nullopt;
    }
    // The split is at the first "=", so a value may contain more of them. Blanks around the sign
    // are dropped, but those at the end of the value stay.
    file.sections_.back().lines.push_back(
        Line{Line::Kind::Entry, {}, std::string(key), std::string(trim_start(content.substr(equals + 1)))});
  }
  return file;
}

// Returns the first section of that name. The pointer holds only until the list of sections
// changes.
KeyFile::Section* KeyFile::find(std::string_view section) {
  for (Section& s : sections_) {
    if (s.name == section) {
      return &s;
    }
  }
  return nullptr;
}

const KeyFile::Section* KeyFile::find(std::string_view section) const {
  // Casting away const is sound here because the other overload only searches, and its result is
  // returned as const again.
  return const_cast<KeyFile*>(this)->find(section);
}

bool KeyFile::has_section(std::string_view section) const { return find(section) != nullptr; }

std::optional<std::string> KeyFile::get(std::string_view section, std::string_view key) const {
  const Section* s = find(section);
  if (s == nullptr) {
    return std::nullopt;
  }
  // Of repeated keys the last one counts, as when the desktop reads the file.
  for (auto it = s->lines.rbegin(); it != s->lines.rend(); ++it) {
    if (it->kind == Line::Kind::Entry && it->key == key) {
      return it->value;
    }
  }
  return std::nullopt;
}

// Searches from the end like get, so the value replaced is the one get reports. A missing section
// is left missing and nothing changes.
void KeyFile::set(std::string_view section, std::string_view key, std::string_view value) {
  Section* s = find(section);
  if (s == nullptr) {
    return;
  }
  for (auto it = s->lines.rbegin(); it != s->lines.rend(); ++it) {
    if (it->kind == Line::Kind::Entry && it->key == key) {
      it->value = std::string(value);
      return;
    }
  }
  // New keys go after the section's last non-blank line, before the gap to the next section.
  auto position = s->lines.end();
  // With the lines "A=1", "" and "", the position moves back over both blanks and the new key
  // lands right after "A=1". A comment also stops the walk.
  while (position != s->lines.begin()) {
    const Line& previous = *(position - 1);
    if (previous.kind == Line::Kind::Entry || !trim_start(previous.text).empty()) {
      break;
    }
    --position;
  }
  s->lines.insert(position, Line{Line::Kind::Entry, {}, std::string(key), std::string(value)});
}

// Keeps the order of sections and lines but not the exact spacing: "Key = v" comes out as "Key=v",
// and the last line always ends in a line break.
std::string KeyFile::to_text() const {
  std::string text;
  auto write_line = [&text](const Line& line) {
    if (line.kind == Line::Kind::Entry) {
      text += line.key;
      text += '=';
      text += line.value;
    } else {
      text += line.text;
    }
    text += '\n';
  };
  for (const Line& line : preamble_) {
    write_line(line);
  }
  for (const Section& section : sections_) {
    text += '[';
    text += section.name;
    text += "]\n";
    for (const Line& line : section.lines) {
      write_line(line);
    }
  }
  return text;
}

// Returns the full text to write, or nothing when the file should be left alone. A missing or
// unparsable file gets a completely new entry; a readable one keeps its other keys.
std::optional<std::string> updated_desktop_entry(std::optional<std::string_view> existing,
                                                 const DesktopEntryValues& values) {
  if (!existing) {
    return new_desktop_entry(values);
  }
  std::optional<KeyFile> file = KeyFile::parse(*existing);
  if (!file) {
    return new_desktop_entry(values);
  }
  // Someone else's file under our name: not ours to change.
  if (!file->has_section(DESKTOP_ENTRY_SECTION)) {
    return std::nullopt;
  }
  // A missing MimeType key is treated as an empty list, so the result then holds just our type.
  const std::optional<std::string> mime_types =
      merged_mime_types(file->get(DESKTOP_ENTRY_SECTION, "MimeType").value_or(""), values.mime_type);
  if (mime_types) {
    file->set(DESKTOP_ENTRY_SECTION, "MimeType", *mime_types);
  }
  const std::optional<std::string> exec = file->get(DESKTOP_ENTRY_SECTION, "Exec");
  // Exec is replaced whenever it differs, for instance after the executable has moved. The text
  // returned also carries a MimeType change made above.
  if (!exec || *exec != values.exec) {
    file->set(DESKTOP_ENTRY_SECTION, "Exec", values.exec);
    return file->to_text();
  }
  // Exec was already right, so only a changed type list calls for writing the file.
  if (mime_types) {
    return file->to_text();
  }
  return std::nullopt;
}

}  // namespace quillstone::desktop
