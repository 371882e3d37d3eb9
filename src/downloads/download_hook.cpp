#include "downloads/download_hook.h"

#include <optional>
#include <string>

#include "desktop/opener.h"
#include "downloads/file_manager.h"
#include "downloads/safe_types.h"
#include "downloads/type_guess.h"
#include "logging/address_field.h"
#include "logging/log.h"
#include "os/user_dirs.h"
#include "text/path_text.h"
#include "text/utf8.h"

namespace quillstone::downloads {

namespace {

bool handle_requested(PendingDownloads& pending, platform::DownloadEvent& event) {
  Result<std::filesystem::path> folder = os::downloads_dir(os::user_dirs_environment_from_process());
  if (!folder) {
    log::page_warn("no downloads directory",
                   {{"url", log::address_without_query(event.url)}, {"error", folder.error().display()}});
    return false;
  }
  // The proposal's last component; empty when it has none.
  std::string suggested_name =
      text::lossy_utf8(text::last_component(event.destination.native()).value_or(std::string()));
  event.destination = pending.reserve(event.url, folder.value(), suggested_name);
  return true;
}

bool handle_finished(const platform::AppHandle& app, PendingDownloads& pending,
                     const platform::DownloadEvent& event) {
  std::optional<std::filesystem::path> path = pending.release(event.url, event.destination);
  if (!event.success) {
    // Whatever the web view left at the path stays as it is. A refused
    // download never had a path.
    if (event.destination.empty()) {
      log::page_warn("download failed",
                     {{"url", log::address_without_query(event.url)}, {"error", event.error}});
    } else {
      log::page_warn("download failed", {{"url", log::address_without_query(event.url)},
                                         {"path", text::path_text(event.destination)},
                                         {"error", event.error}});
    }
    return true;
  }
  if (!path) {
    return true;
  }
  std::string shown = text::path_text(*path);
  // The page chose the file: only a type that viewers open without running
  // anything is handed to the default handler; any other file is kept and
  // shown to the user instead.
  if (std::optional<std::string> unsafe = first_unsafe_type(guess_saved_file_types(*path))) {
    log::page_info("kept a download that is not known to be safe to open",
                   {{"path", shown}, {"type", *unsafe}});
    show_in_file_manager(*path);
    return true;
  }
  app.plugin<desktop::Opener>().open(shown, [shown](const Error& error) {
    log::page_warn("could not open download", {{"path", shown}, {"error", error.display()}});
  });
  return true;
}

}  // namespace

bool handle_download(const platform::AppHandle& app, PendingDownloads& pending,
                     platform::DownloadEvent& event) {
  switch (event.kind) {
    case platform::DownloadEvent::Kind::Requested:
      return handle_requested(pending, event);
    case platform::DownloadEvent::Kind::Finished:
      return handle_finished(app, pending, event);
  }
  return true;
}

}  // namespace quillstone::downloads
