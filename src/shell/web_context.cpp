/*
 * Creates the one WebKit context that the windows share and wires into it storage, sandboxing, the
 * local scheme, downloads, the page bridge and languages. The first call to shared_web_context
 * does this work and stores the context in AppCore; later calls return the stored one. The static
 * functions above it are either its set-up steps or callbacks that WebKit runs later, such as
 * serve_local_asset, which reaches AppCore through its data pointer. TLS failures are handled per
 * view, through the signal that trust_extra_roots connects.
 */
#include "shell/web_context.h"

#include <gio/gio.h>
#include <glib/gstdio.h>
#include <libsoup/soup.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "config/extra_root_ca.h"
#include "config/service_origin.h"
#include "runtime/precondition.h"
#include "logging/log.h"
#include "os/locale_languages.h"
#include "shell/app_core.h"
#include "shell/downloads.h"
#include "shell/extra_root_trust.h"
#include "shell/page_bridge.h"
#include "shell/spelling_languages.h"
#include "shell/sandbox_probe.h"
#include "url/url.h"

namespace quillstone::shell {

namespace {

// Mode 0700 keeps a newly created folder to its owner. A folder that already exists counts as
// success and keeps the mode it has.
Result<std::string> make_private_folder(const char* base, const std::string& identifier) {
  std::string folder = std::string(base) + "/" + identifier;
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) {
    return make_error("could not create the website data folder " + folder + ": " + std::strerror(errno));
  }
  return folder;
}

// Answers a request for the local scheme from assets held in memory. An empty path or "/" is
// served as "/index.html", and an unknown path ends the request with a not-found error.
void serve_local_asset(WebKitURISchemeRequest* request, gpointer data) {
  auto* core = static_cast<AppCore*>(data);
  std::string_view path = webkit_uri_scheme_request_get_path(request);
  if (path.empty() || path == "/") {
    path = "/index.html";
  }
  const config::LocalAsset* found = nullptr;
  auto look_in = [&](const auto& assets) {
    for (const auto& asset : assets) {
      // The first match wins, so an asset in the configuration hides one with the same path in
      // window_assets.
      if (!found && asset.path == path) {
        found = &asset;
      }
    }
  };
  look_in(core->config.assets);
  look_in(core->window_assets);
  if (found) {
    const config::LocalAsset& asset = *found;
    // The stream reads the asset's bytes in place, without a copy or a free function, so the asset
    // must stay unchanged and alive until WebKit has read the response.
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

// Gives a failed TLS load a second chance when the extra roots vouch for the certificate.
// Returning FALSE leaves the failure to WebKit's default handling; TRUE tells it that the failure
// has been dealt with here.
gboolean on_tls_error(WebKitWebView* view, gchar* failing_uri, GTlsCertificate* certificate,
                      GTlsCertificateFlags, gpointer) {
  // Both values are built on the first failure and reused for later ones.
  static const auto roots = certificates_from_pem(config::EXTRA_ROOT_CA_PEM);
  static const auto service = url::Url::parse(config::SERVICE_ORIGIN);
  auto failing = url::Url::parse(failing_uri);
  if (!service || !failing ||
      !allowed_by_extra_roots(certificate, failing->host_view(), service->host_view(), roots)) {
    return FALSE;
  }
  std::string host(service->host_view());
  // The exception covers this certificate for this host only, but it is kept in the context and so
  // applies to the other views that share it.
  webkit_web_context_allow_tls_certificate_for_host(webkit_web_view_get_context(view), certificate,
                                                    host.c_str());
  // The failed load does not resume by itself; it has to be started again now that the exception
  // exists.
  webkit_web_view_load_uri(view, failing_uri);
  return TRUE;
}

// Decides, before the context and so before any web process, whether web
// content runs in the engine's sandbox.
bool sandbox_web_content() {
  const char* variable = g_getenv(DISABLE_SANDBOX_VARIABLE);
  // An unset variable is passed as nullopt, which keeps it distinct from one set to an empty text.
  // The probe is handed over as a callable, and its time and outcome are logged when it runs.
  SandboxDecision decision =
      decide_sandbox(variable ? std::optional<std::string_view>(variable) : std::nullopt, [] {
        TimedProbe probe = timed_probe_sandbox();
        log::debug("web content sandbox probe", {{"elapsed_us", std::to_string(probe.elapsed.count())},
                                                 {"ok", probe.failure ? "false" : "true"}});
        return probe.failure;
      });
  if (!decision.warning.empty()) {
    log::warn(decision.warning, {{"reason", decision.reason}, {"remedy", decision.remedy}});
  }
  return decision.enabled;
}

// The web processes load the page bridge from its folder, which the sandbox
// then shows them read-only.
void enable_sandbox(WebKitWebContext* context) {
  webkit_web_context_set_sandbox_enabled(context, TRUE);
  std::string bridge = page_bridge_extension_directory();
  if (g_file_test(bridge.c_str(), G_FILE_TEST_IS_DIR)) {
    webkit_web_context_add_path_to_sandbox(context, bridge.c_str(), TRUE);
  }
}

// For "de_DE" this looks for /usr/share/hunspell/de_DE.dic; dictionaries kept elsewhere are not
// found.
bool has_hunspell_dictionary(const std::string& language) {
  std::string file = "/usr/share/hunspell/" + language + ".dic";
  return g_file_test(file.c_str(), G_FILE_TEST_EXISTS) != FALSE;
}

// Spell checking in the languages of the user's locale, as text fields
// elsewhere on the desktop check it.
void check_spelling(WebKitWebContext* context) {
  std::vector<std::string> names;
  for (const gchar* const* name = g_get_language_names(); *name; ++name) {
    names.emplace_back(*name);
  }
  std::vector<std::string> languages = spelling_languages(names, has_hunspell_dictionary);
  // The list borrows its pointers from `languages`, which must outlive the call below, and ends
  // with the null that WebKit expects.
  std::vector<const gchar*> list;
  list.reserve(languages.size() + 1);
  for (const auto& language : languages) {
    list.push_back(language.c_str());
  }
  list.push_back(nullptr);
  webkit_web_context_set_spell_checking_enabled(context, TRUE);
  webkit_web_context_set_spell_checking_languages(context, list.data());
}

// The calendar in the user's language: pages see these tags in
// navigator.languages and the service in Accept-Language.
void prefer_user_languages(WebKitWebContext* context) {
  std::vector<std::string> tags =
      os::preferred_language_tags([](const char* name) -> std::optional<std::string> {
        const gchar* value = g_getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
      });
  std::vector<const gchar*> list;
  list.reserve(tags.size() + 1);
  for (const auto& tag : tags) {
    list.push_back(tag.c_str());
  }
  list.push_back(nullptr);
  webkit_web_context_set_preferred_languages(context, list.data());
}

}  // namespace

// The returned pointer is borrowed: `core` holds the reference. If a folder cannot be made,
// nothing is stored, so the next call starts again, sandbox decision included.
Result<WebKitWebContext*> shared_web_context(AppCore& core) {
  core.expect_main_thread("the web context is made on the main thread");
  if (core.web_context) {
    return core.web_context.get();
  }
  const bool sandboxed = sandbox_web_content();
  auto data = make_private_folder(g_get_user_data_dir(), core.config.identifier);
  if (!data) {
    return data.error();
  }
  auto cache = make_private_folder(g_get_user_cache_dir(), core.config.identifier);
  if (!cache) {
    return cache.error();
  }

  auto manager = GObjectPtr<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(
      "base-data-directory", data.value().c_str(), "base-cache-directory", cache.value().c_str(), nullptr));
  std::string cookies = data.value() + "/cookies.sqlite";
  // Without persistent storage WebKit keeps cookies in memory only, and they would be lost when
  // the process ends.
  webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(manager.get()),
                                               cookies.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);

  core.web_context =
      GObjectPtr<WebKitWebContext>::adopt(webkit_web_context_new_with_website_data_manager(manager.get()));
  WebKitWebContext* context = core.web_context.get();
  // The sandbox has to be switched on before the context starts its first web process, so this
  // comes ahead of the other set-up steps.
  if (sandboxed) {
    enable_sandbox(context);
  }
  // WebKit keeps the bare address of `core` for later requests, so `core` must outlive the
  // context's use of this handler.
  webkit_web_context_register_uri_scheme(context, LOCAL_SCHEME, serve_local_asset, &core, nullptr);
  // Marking the scheme as secure lets HTTPS pages include its content without it being treated as
  // mixed content.
  webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(context),
                                                        LOCAL_SCHEME);
  core.web_context_signals.push_back(watch_downloads(core, context));
  install_page_bridge(core, context);
  check_spelling(context);
  prefer_user_languages(context);
  return context;
}

// The caller must keep the returned object for as long as the view should accept the extra roots,
// because destroying it disconnects the handler.
ScopedSignal trust_extra_roots(WebKitWebView* view) {
  QUILLSTONE_EXPECT(view != nullptr, "extra roots are trusted by a web view");
  return {view, g_signal_connect(view, "load-failed-with-tls-errors", G_CALLBACK(on_tls_error), nullptr)};
}

}  // namespace quillstone::shell
