#include "downloads/type_guess.h"

#include <gio/gio.h>

#include <fstream>
#include <optional>
#include <string>

#include "platform/gobject_ptr.h"

namespace quillstone::downloads {

namespace {

// Content types here are the database's MIME names, aliases resolved.
std::string guess(const std::optional<std::string>& name, std::optional<std::string_view> head) {
  // No bytes at all are still bytes to judge: an empty file.
  const char* bytes = head ? (head->empty() ? "" : head->data()) : nullptr;
  const auto* data = reinterpret_cast<const guchar*>(bytes);
  platform::GString_ type(
      g_content_type_guess(name ? name->c_str() : nullptr, data, head ? head->size() : 0, nullptr));
  return type ? type.get() : "";
}

}  // namespace

GuessedTypes guess_types(std::string_view file_name, std::string_view head) {
  const std::string name(file_name);
  return {guess(name, std::nullopt), guess(std::nullopt, head), guess(name, head)};
}

GuessedTypes guess_saved_file_types(const std::filesystem::path& path) {
  // More than the type database's deepest rule looks at.
  constexpr std::size_t HEAD = std::size_t{64} * 1024;
  std::string head(HEAD, '\0');
  std::ifstream file(path, std::ios::binary);
  file.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(file.gcount()));
  return guess_types(path.filename().string(), head);
}

}  // namespace quillstone::downloads
