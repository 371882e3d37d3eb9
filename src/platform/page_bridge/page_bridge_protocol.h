#pragma once

// The messages between the page bridge's web-process extension and the
// application's web views. Shared by both sides; no toolkit types here.
namespace quillstone::platform::page_bridge_protocol {

// Extension to view: one command call, with parameters CALL_FORMAT: the
// command identifier, the named arguments as JSON text, the calling frame's
// own address and its document's origin as the web process knows them (""
// when they cannot be vouched for; the origin "null" when it is opaque).
inline constexpr const char* CALL_MESSAGE = "page-call";
inline constexpr const char* CALL_FORMAT = "(ssss)";

// View to extension: the answer to a call, with parameters "(bs)": whether it
// succeeded, and the result as JSON text or the refusal's text.
inline constexpr const char* REPLY_MESSAGE = "page-call-reply";

// The initialisation data handed to the extension: "(uas)", the protocol
// version and the page scripts run in every frame right after the bridge is
// installed there.
inline constexpr const char* INITIALIZATION_FORMAT = "(uas)";

// The version of these messages. Each new web process loads the extension
// from its folder again, where an upgrade may have put another build's: an
// extension that is handed another version than its own installs nothing.
#ifndef QUILLSTONE_PAGE_BRIDGE_PROTOCOL_VERSION
#define QUILLSTONE_PAGE_BRIDGE_PROTOCOL_VERSION 1
#endif
inline constexpr unsigned PROTOCOL_VERSION = QUILLSTONE_PAGE_BRIDGE_PROTOCOL_VERSION;

// The file name of the extension module.
inline constexpr const char* EXTENSION_FILE_NAME = "libquillstone-page-bridge.so";

}  // namespace quillstone::platform::page_bridge_protocol
