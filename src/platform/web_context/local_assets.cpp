/*
 * Answers requests for the local scheme from assets held in memory. Once serve_local_assets has
 * registered the scheme on a context, each request is matched by its exact path and finished
 * either with the asset and the configured Content-Security-Policy or with a not-found error.
 */
#include "platform/web_context/local_assets.h"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <string>
#include <string_view>

#include "platform/app/app_core.h"
#include "platform/web_context/web_context_private.h"

namespace quillstone::platform {

namespace {

void serve_local_asset(WebKitURISchemeRequest* request, gpointer data) {
  auto* core = static_cast<AppCore*>(data);
  std::string_view path = webkit_uri_scheme_request_get_path(request);
  // The bare origin has no file name of its own, so it gets the index page.
  if (path.empty() || path == "/") {
    path = "/index.html";
  }
  const config::LocalAsset* found = nullptr;
  auto look_in = [&](const auto& assets) {
    for (const auto& asset : assets) {
      // The first match wins, so an asset from the configuration hides one with the same path in
      // window_assets, which is searched second.
      if (!found && asset.path == path) {
        found = &asset;
      }
    }
  };
  look_in(core->config.assets);
  look_in(core->window_assets);
  if (found) {
    const config::LocalAsset& asset = *found;
    // The stream reads the asset's own bytes without copying them, and no destroy function is
    // given; the content must stay in place until the engine has read it.
    auto stream = GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_data(
        asset.content.data(), static_cast<gssize>(asset.content.size()), nullptr));
    auto response = GObjectPtr<WebKitURISchemeResponse>::adopt(
        webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(asset.content.size())));
    webkit_uri_scheme_response_set_content_type(response.get(),
                                                (asset.mime_type + "; charset=utf-8").c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Security-Policy",
                                core->config.content_security_policy.c_str());
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response.get());
    return;
  }
  GErrorPtr error(
      g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no local asset at %s", std::string(path).c_str()));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

}  // namespace

void serve_local_assets(AppCore& core, WebKitWebContext* context) {
  // The context keeps a bare pointer to `core` with no destroy function, so `core` must outlive
  // any request for this scheme.
  webkit_web_context_register_uri_scheme(context, LOCAL_SCHEME, serve_local_asset, &core, nullptr);
  // Marked secure so that the engine does not treat these assets as insecure content within an
  // HTTPS page.
  webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(context),
                                                        LOCAL_SCHEME);
}

}  // namespace quillstone::platform
