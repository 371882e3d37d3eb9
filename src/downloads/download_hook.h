#pragma once

#include "downloads/pending_downloads.h"
#include "platform/app/app_handle.h"
#include "platform/window/webview_window.h"

namespace quillstone::downloads {

// The main window's download hook, called on the main thread for each
// download event. A requested download is saved into the user's Downloads
// folder under a free name (allow) or cancelled when no folder is known
// (deny); a finished one releases its reservation and, on success, opens the
// file when every guess of its type is one that viewers open without running
// anything; any other file is only shown in the file manager. A failure is
// logged with its path and the engine's reason. Finished events are always
// answered with allow.
[[nodiscard]] bool handle_download(const platform::AppHandle& app, PendingDownloads& pending,
                                   platform::DownloadEvent& event);

}  // namespace quillstone::downloads
