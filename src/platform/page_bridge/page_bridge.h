#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gobject/gobject_ptr.h"
#include "runtime/result.h"

namespace quillstone::platform {

class AppCore;
class AppHandle;

// The page bridge: pages call native commands by identifier with named
// arguments, through `__QUILLSTONE_BRIDGE__.call(command, args)`, which
// answers with a promise. A web-process extension installs that object in
// every frame and reports each call with the calling frame's own address;
// here each call is checked against the configuration's grants before any
// command runs. A refused call has no native effect.

// One allowed call.
struct PageCall {
  std::string command;    // "plugin:notification|notify"
  std::string arguments;  // the named arguments as JSON text
};

// A command's answer: its result as JSON text, or an error whose text the
// page's call fails with. Runs on the main thread.
using PageCommand = std::function<Result<std::string>(const PageCall& call)>;

// Makes `identifier` answerable. Whether a page may call it is still decided
// by the grants. Main thread only.
void register_page_command(const AppHandle& app, std::string identifier, PageCommand command);

// The folder the extension module is loaded from: `<executable's folder>/`
// followed by the relative path fixed at build time, which mirrors the
// installed layout in the build tree. An error when it cannot be found or
// it, or a file in it, belongs to another user or others may write it.
[[nodiscard]] Result<std::string> page_bridge_extension_directory();

// Engine glue, main thread only. `install_page_bridge` prepares a new
// web context before its first web process starts, with the extension's
// folder as page_bridge_extension_directory gave it; `attach_page_bridge`
// answers the calls of one web view.
void install_page_bridge(AppCore& core, WebKitWebContext* context, const Result<std::string>& directory);
void attach_page_bridge(AppCore& core, WebKitWebView* view, std::vector<ScopedSignal>& signals);

}  // namespace quillstone::platform
