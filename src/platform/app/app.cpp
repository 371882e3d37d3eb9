#include "platform/app/app.h"

#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "os/process_arguments.h"
#include "platform/app/app_core.h"
#include "platform/app/leak_check.h"
#include "platform/app/renderer_defaults.h"
#include "platform/buses/colour_scheme.h"
#include "platform/gobject/glib_log_bridge.h"

namespace quillstone::platform {

namespace {

struct SetupContext {
  std::shared_ptr<AppCore> core;
  SetupStep step;
};

void end_when_last_window_closes(GtkApplication* application, GtkWindow*, gpointer) {
  if (gtk_application_get_windows(application) == nullptr) {
    // The process ends here, from inside the event loop: nothing is saved and
    // background tasks are dropped without notice.
    std::fflush(stdout);
    check_leaks_before_exit();
    _exit(0);
  }
}

gboolean run_setup(gpointer data) {
  auto& setup = GlibContext<SetupContext>::of(data);
  if (setup.step) {
    App app(setup.core);
    if (auto done = setup.step(app); !done) {
      runtime::fatal("Failed to setup app: " + done.error().display());
    }
  }
  return G_SOURCE_REMOVE;
}

// The toolkit, the engine and the application object share one session-bus
// connection, which by default ends the process when the bus goes away. The
// window does not need the bus to go on showing the calendar: the shared
// connection is told to stay, and kept alive with the application so that a
// later user does not get a new one that ends the process.
void keep_running_without_the_session_bus(GtkApplication* application) {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) {
    return;
  }
  g_dbus_connection_set_exit_on_close(bus, FALSE);
  g_object_set_data_full(G_OBJECT(application), "quillstone-session-bus", bus, g_object_unref);
}

// GTK 3 names the accessible application after the program (the executable's
// file name) whatever the application's name; assistive technologies should
// hear the name that window lists show.
const gchar* accessible_application_name(AtkObject*) { return g_get_application_name(); }

void name_the_accessible_application() {
  if (AtkObject* root = atk_get_root()) {
    ATK_OBJECT_GET_CLASS(root)->get_name = accessible_application_name;
  }
}

}  // namespace

AppBuilder::AppBuilder() = default;

AppBuilder& AppBuilder::install(std::unique_ptr<Plugin> plugin) {
  plugins_.push_back(std::move(plugin));
  return *this;
}

AppBuilder& AppBuilder::setup(SetupStep step) {
  setup_ = std::move(step);
  return *this;
}

AppBuilder& AppBuilder::sandbox(PendingSandboxDecision pending) {
  sandbox_ = std::move(pending);
  return *this;
}

Result<App> AppBuilder::build(config::ShellConfig config) {
  // What the desktop calls the application (window lists, assistive technology),
  // set before the toolkit starts; unset, it is the executable's file name.
  g_set_application_name(config.product_name.c_str());
  forward_glib_messages();
  apply_renderer_defaults();
  // GTK would end the process itself when no display can be opened.
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = g_getenv("DISPLAY");
    return make_error(std::string("failed to initialize GTK: cannot open display: ") +
                      (display ? display : ""));
  }

  name_the_accessible_application();
  auto core = std::make_shared<AppCore>(std::move(config), std::move(plugins_));
  // No identifier and no flags: every launch is an application of its own.
  core->application =
      GObjectPtr<GtkApplication>::adopt(gtk_application_new(nullptr, G_APPLICATION_DEFAULT_FLAGS));
  GErrorPtr error;
  if (!g_application_register(G_APPLICATION(core->application.get()), nullptr, &error.out())) {
    return make_error(std::string("could not register the application: ") + error.get()->message);
  }
  g_signal_connect(core->application.get(), "window-removed", G_CALLBACK(end_when_last_window_closes),
                   nullptr);
  keep_running_without_the_session_bus(core->application.get());

  App app(core);
  auto arguments = os::process_arguments();
  for (auto& plugin : core->plugins) {
    if (auto initialized = plugin->initialize(app.handle(), arguments); !initialized) {
      return initialized.error();
    }
  }
  core->setup = std::move(setup_);
  core->sandbox = std::move(sandbox_);
  return app;
}

void App::run() {
  core_->expect_main_thread("the application runs on the thread that built it");
  GApplication* application = G_APPLICATION(core_->application.get());
  g_application_activate(application);
  if (g_application_get_is_remote(application)) {
    // Another instance owns the name; without an identifier this never happens.
    std::fflush(stdout);
    _exit(0);
  }
  follow_desktop_colour_scheme(
      [core = core_](GObjectPtr<GDBusConnection> bus) { core->colour_scheme_bus = std::move(bus); });

  // The set-up step runs once, as the loop's first work.
  g_idle_add_full(G_PRIORITY_HIGH, run_setup,
                  GlibContext<SetupContext>::hand_over(
                      std::make_unique<SetupContext>(SetupContext{core_, std::move(core_->setup)})),
                  GlibContext<SetupContext>::destroy);

  g_application_hold(application);
  GOwned<GMainLoop, g_main_loop_unref> loop(g_main_loop_new(core_->main_context.get(), FALSE));
  g_main_loop_run(loop.get());
  core_->loop_gone = true;
  runtime::fatal("the event loop ended unexpectedly");
}

}  // namespace quillstone::platform
