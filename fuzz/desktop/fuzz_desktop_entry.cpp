// Whatever the file holds, the rewrite yields an entry that the next start
// reads back as ours and leaves alone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "desktop/desktop_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using quillstone::desktop::DesktopEntryValues;
  using quillstone::desktop::KeyFile;
  using quillstone::desktop::updated_desktop_entry;

  const std::string_view existing(reinterpret_cast<const char*>(data), size);
  const DesktopEntryValues values{"QuillStone", "\"/opt/qs/quillstone-desktop\" %u",
                                  "x-scheme-handler/quillstone"};
  const std::optional<std::string> written = updated_desktop_entry(existing, values);
  if (!written) {
    return 0;
  }
  const std::optional<KeyFile> reread = KeyFile::parse(*written);
  if (!reread || reread->get("Desktop Entry", "Exec") != values.exec) {
    std::abort();
  }
  if (updated_desktop_entry(*written, values).has_value()) {
    std::abort();  // a second start must find nothing to change
  }
  return 0;
}
