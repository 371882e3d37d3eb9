/*
 * Locates the message catalogues relative to the running executable and looks texts up through
 * gettext. Binding a directory comes first; each lookup then names the same text domain, so the
 * process-wide default domain is not touched here.
 */
#include "os/translations.h"

#include <libintl.h>

#include <filesystem>

#include "os/executable.h"

namespace quillstone::os {

namespace {

constexpr const char* TEXT_DOMAIN = QUILLSTONE_TEXT_DOMAIN;

}  // namespace

std::string translations_directory() {
  Result<std::filesystem::path> executable = running_executable();
  if (!executable) {
    return QUILLSTONE_LOCALE_INSTALL_DIR;
  }
  return (executable.value().parent_path() / QUILLSTONE_LOCALE_RELATIVE_DIR).lexically_normal().native();
}

void use_translations(const std::string& directory) {
  bindtextdomain(TEXT_DOMAIN, directory.c_str());
  bind_textdomain_codeset(TEXT_DOMAIN, "UTF-8");
}

const char* translate(const char* text) { return dgettext(TEXT_DOMAIN, text); }

const char* translate_plural(const char* singular, const char* plural, unsigned long count) {
  return dngettext(TEXT_DOMAIN, singular, plural, count);
}

const char* translate_in_context(const char* context, const char* text) {
  // The catalogue keys such a text as context, EOT, text.
  const std::string key = std::string(context) + '\004' + text;
  const char* found = dgettext(TEXT_DOMAIN, key.c_str());
  // On a miss dgettext returns the very pointer it was given, which would dangle once key is
  // destroyed, so the caller's text is returned instead.
  return found == key.c_str() ? text : found;
}

}  // namespace quillstone::os
