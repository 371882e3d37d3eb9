// Runs inside each web process. It puts the page bridge into every frame of
// every page and forwards each call to the application together with the
// calling frame's own address, which the page cannot choose.
#include <gmodule.h>
#include <jsc/jsc.h>
#include <webkit2/webkit-web-extension.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gobject/gobject_ptr.h"
#include "platform/page_bridge/page_bridge_protocol.h"

namespace {

using quillstone::platform::GObjectPtr;
namespace protocol = quillstone::platform::page_bridge_protocol;

WebKitWebExtension* the_extension = nullptr;
// A script world of the bridge's own, where the page cannot replace what the
// window's properties answer. Made once when the web process starts.
WebKitScriptWorld* own_world = nullptr;
// Set once when the web process starts.
std::vector<std::string> page_scripts;

// Defines the page's bridge object around the native `post`. The page's own
// JSON and Promise may be replaced later by the page, so the originals are
// kept here, before any script of the document runs.
constexpr const char* INSTALL_BRIDGE = R"JS((function (post) {
  'use strict';
  const parse = JSON.parse, stringify = JSON.stringify, PromiseType = Promise, ErrorType = Error;
  const text = String, encode = encodeURIComponent;
  function call(command, args) {
    return new PromiseType(function (resolve, reject) {
      const named = stringify(args === undefined ? {} : args);
      // Percent-encoded so the identifier arrives exactly as the page wrote
      // it: a lone surrogate cannot be encoded and fails the call here.
      post(encode(text(command)), named === undefined ? 'null' : named,
           function (result) { resolve(parse(result)); },
           function (reason) { reject(new ErrorType(reason)); });
    });
  }
  Object.defineProperty(globalThis, '__QUILLSTONE_BRIDGE__', {
    value: Object.freeze({call: call}), enumerable: false, configurable: false, writable: false});
}))JS";

// The frame whose document received the bridge. The page id is looked up at
// each call so a closed page is noticed.
struct FrameBinding {
  guint64 page_id = 0;
  GObjectPtr<WebKitFrame> frame;
};

// The page's resolve and reject functions for one call in flight.
struct PendingCall {
  GObjectPtr<JSCValue> resolve;
  GObjectPtr<JSCValue> reject;
};

void settle(const GObjectPtr<JSCValue>& function, const char* text) {
  auto ignored =
      GObjectPtr<JSCValue>::adopt(jsc_value_function_call(function.get(), G_TYPE_STRING, text, G_TYPE_NONE));
}

void on_reply(GObject* source, GAsyncResult* result, gpointer data) {
  auto call = quillstone::platform::GlibContext<PendingCall>::take_back(data);
  quillstone::platform::GErrorPtr error;
  auto reply = GObjectPtr<WebKitUserMessage>::adopt(
      webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, &error.out()));
  if (!reply) {
    settle(call->reject, error ? error.get()->message : "the call was not answered");
    return;
  }
  GVariant* parameters = webkit_user_message_get_parameters(reply.get());
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(bs)"))) {
    settle(call->reject, "the call was not answered");
    return;
  }
  gboolean ok = FALSE;
  const char* text = nullptr;
  g_variant_get(parameters, "(b&s)", &ok, &text);
  settle(ok ? call->resolve : call->reject, text);
}

// The address of the frame that made this call, or "" when the calling
// document is no longer the frame's current one (a function kept from an
// earlier document of the frame must not speak for the new one).
std::string calling_frame_url(WebKitFrame* frame) {
  JSCContext* calling = jsc_context_get_current();
  auto current = GObjectPtr<JSCContext>::adopt(
      webkit_frame_get_js_context_for_script_world(frame, webkit_script_world_get_default()));
  if (!calling || calling != current.get()) {
    return {};
  }
  const char* uri = webkit_frame_get_uri(frame);
  return uri ? uri : "";
}

// The calling document's origin as the engine holds it ("null" when opaque,
// as in a sandboxed frame), read in the bridge's own world so the page cannot
// answer for it.
std::string document_origin(WebKitFrame* frame) {
  auto context =
      GObjectPtr<JSCContext>::adopt(webkit_frame_get_js_context_for_script_world(frame, own_world));
  if (!context) {
    return {};
  }
  auto origin = GObjectPtr<JSCValue>::adopt(
      jsc_context_evaluate_with_source_uri(context.get(), "self.origin", -1, "quillstone:page-bridge", 1));
  if (!origin || !jsc_value_is_string(origin.get())) {
    jsc_context_clear_exception(context.get());
    return {};
  }
  quillstone::platform::GString_ text(jsc_value_to_string(origin.get()));
  return text ? text.get() : "";
}

void post(const char* command, const char* arguments, JSCValue* resolve, JSCValue* reject, gpointer data) {
  auto* binding = &quillstone::platform::GlibContext<FrameBinding>::of(data);
  auto call = std::make_unique<PendingCall>(
      PendingCall{GObjectPtr<JSCValue>::add_ref(resolve), GObjectPtr<JSCValue>::add_ref(reject)});
  if (!jsc_value_is_function(resolve) || !jsc_value_is_function(reject)) {
    return;
  }
  WebKitWebPage* page = webkit_web_extension_get_page(the_extension, binding->page_id);
  if (!page) {
    settle(call->reject, "the page is gone");
    return;
  }
  std::string frame_url = calling_frame_url(binding->frame.get());
  std::string origin = frame_url.empty() ? std::string() : document_origin(binding->frame.get());
  // Text from the page may hold lone surrogates; the message carries UTF-8 only.
  quillstone::platform::GString_ decoded(g_uri_unescape_string(command ? command : "", nullptr));
  quillstone::platform::GString_ valid_command(g_utf8_make_valid(decoded ? decoded.get() : "", -1));
  quillstone::platform::GString_ valid_arguments(g_utf8_make_valid(arguments ? arguments : "null", -1));
  quillstone::platform::GString_ valid_url(g_utf8_make_valid(frame_url.c_str(), -1));
  quillstone::platform::GString_ valid_origin(g_utf8_make_valid(origin.c_str(), -1));
  GVariant* parameters = g_variant_new(protocol::CALL_FORMAT, valid_command.get(), valid_arguments.get(),
                                       valid_url.get(), valid_origin.get());
  WebKitUserMessage* message = webkit_user_message_new(protocol::CALL_MESSAGE, parameters);  // floating
  webkit_web_page_send_message_to_view(
      page, message, nullptr, on_reply,
      quillstone::platform::GlibContext<PendingCall>::hand_over(std::move(call)));
}

void log_exception(JSCContext* context, const char* what) {
  if (JSCException* exception = jsc_context_get_exception(context)) {
    g_warning("page bridge: %s failed: %s", what, jsc_exception_get_message(exception));
    jsc_context_clear_exception(context);
  }
}

void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  auto context = GObjectPtr<JSCContext>::adopt(webkit_frame_get_js_context_for_script_world(frame, world));
  using Binding = quillstone::platform::GlibContext<FrameBinding>;
  // The function owns the binding: it is freed when the page's function is.
  auto native = GObjectPtr<JSCValue>::adopt(jsc_value_new_function(
      context.get(), nullptr, G_CALLBACK(post),
      Binding::hand_over(std::make_unique<FrameBinding>(
          FrameBinding{webkit_web_page_get_id(page), GObjectPtr<WebKitFrame>::add_ref(frame)})),
      Binding::destroy, G_TYPE_NONE, 4, G_TYPE_STRING, G_TYPE_STRING, JSC_TYPE_VALUE, JSC_TYPE_VALUE));
  auto install = GObjectPtr<JSCValue>::adopt(
      jsc_context_evaluate_with_source_uri(context.get(), INSTALL_BRIDGE, -1, "quillstone:page-bridge", 1));
  log_exception(context.get(), "installing the bridge");
  if (!install || !jsc_value_is_function(install.get())) {
    return;
  }
  auto installed = GObjectPtr<JSCValue>::adopt(
      jsc_value_function_call(install.get(), JSC_TYPE_VALUE, native.get(), G_TYPE_NONE));
  log_exception(context.get(), "installing the bridge");

  for (const auto& script : page_scripts) {
    auto done = GObjectPtr<JSCValue>::adopt(
        jsc_context_evaluate_with_source_uri(context.get(), script.c_str(), -1, "quillstone:page-script", 1));
    log_exception(context.get(), "a page script");
  }
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension* extension,
                                                                               const GVariant* user_data) {
  auto* data = const_cast<GVariant*>(user_data);
  guint32 version = 0;
  quillstone::platform::GOwned<GVariantIter, g_variant_iter_free> scripts;
  if (data && g_variant_is_of_type(data, G_VARIANT_TYPE(protocol::INITIALIZATION_FORMAT))) {
    g_variant_get(data, protocol::INITIALIZATION_FORMAT, &version, &scripts.out());
  }
  if (version != protocol::PROTOCOL_VERSION) {
    // Another build's views: its messages may not mean what ours do.
    g_warning("page bridge: the views speak protocol version %u, this extension %u; no bridge", version,
              protocol::PROTOCOL_VERSION);
    return;
  }
  the_extension = extension;
  own_world = webkit_script_world_new();
  const char* script = nullptr;
  while (g_variant_iter_next(scripts.get(), "&s", &script)) {
    page_scripts.emplace_back(script);
  }
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                   G_CALLBACK(on_window_object_cleared), nullptr);
}
