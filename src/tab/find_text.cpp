#include "tab/find_text.h"

#include <string_view>

#include "os/translations.h"

namespace quillstone::tab {

namespace {

// The number in place of "%u". Replaced as text, not formatted, so that no
// translation can turn the count into a different conversion.
std::string with_count(std::string_view text, unsigned count) {
  std::string out(text);
  if (const auto at = out.find("%u"); at != std::string::npos) {
    out.replace(at, 2, std::to_string(count));
  }
  return out;
}

}  // namespace

std::string find_match_text(unsigned count, unsigned max) {
  if (count == 0) {
    // TRANSLATORS: the find bar's count when the page does not contain the text.
    return os::translate("No matches");
  }
  if (count > max) {
    // TRANSLATORS: the find bar's count when the engine stopped counting; %u is the limit.
    return with_count(os::translate_plural("More than %u match", "More than %u matches", max), max);
  }
  // TRANSLATORS: the find bar's count of the text's matches in the page.
  return with_count(os::translate_plural("%u match", "%u matches", count), count);
}

}  // namespace quillstone::tab
