// The notification daemon's own lane: one thread running a main context,
// where every call to the daemon is made and answered.
#include "desktop/notification_lane.h"

#include <gio/gio.h>

#include <deque>
#include <string_view>
#include <utility>

#include "desktop/delivery_gate.h"
#include "desktop/notification_text.h"
#include "logging/log.h"
#include "platform/buses/session_bus.h"
#include "platform/gobject/gobject_ptr.h"

namespace quillstone::desktop {

namespace {

constexpr const char* DAEMON_NAME = "org.freedesktop.Notifications";
constexpr const char* DAEMON_PATH = "/org/freedesktop/Notifications";
constexpr const char* DAEMON_INTERFACE = "org.freedesktop.Notifications";

// The bus's default: long enough for any daemon that answers at all.
constexpr int CALL_TIMEOUT_MS = -1;

}  // namespace

// Everything but the gate is touched on the lane's thread only.
struct NotificationLane::State {
  enum class Markup { Unknown, Asking, Read, NotRead };

  std::string app_name;
  DeliveryGate gate;
  platform::GOwned<GMainContext, g_main_context_unref> context{g_main_context_new()};
  platform::GOwned<GMainLoop, g_main_loop_unref> loop{g_main_loop_new(context.get(), FALSE)};

  platform::GObjectPtr<GDBusConnection> bus;
  bool connecting = false;
  guint owner_watch = 0;
  Markup markup = Markup::Unknown;
  // Counts the daemon's owners seen, so an answer from an earlier one is known.
  unsigned owner_generation = 0;
  std::deque<Notification> pending;  // admitted, waiting for the bus or the capabilities

  // Callback contexts.
  struct Posted {
    State* state;
    Notification notification;
  };
  struct CapabilitiesCall {
    State* state;
    unsigned generation;
  };

  void run();
  void take(Notification notification);
  void pump();
  void connected(platform::GObjectPtr<GDBusConnection> connection);
  void forget_bus();
  void ask_capabilities();
  void answered_capabilities(GObject* asked, unsigned generation, GAsyncResult* result);
  void send_pending(bool escape);
  void send(const Notification& notification, bool escape);
  void fail_pending();
};

void NotificationLane::State::run() {
  g_main_context_push_thread_default(context.get());
  g_main_loop_run(loop.get());
  forget_bus();
  g_main_context_pop_thread_default(context.get());
}

void NotificationLane::State::take(Notification notification) {
  pending.push_back(std::move(notification));
  pump();
}

void NotificationLane::State::pump() {
  if (bus && g_dbus_connection_is_closed(bus.get())) {
    forget_bus();
  }
  if (!bus) {
    if (!connecting) {
      connecting = true;
      platform::private_session_bus_async(
          [this](platform::GObjectPtr<GDBusConnection> connection) { connected(std::move(connection)); });
    }
    return;
  }
  switch (markup) {
    case Markup::Unknown:
      ask_capabilities();
      return;
    case Markup::Asking:
      return;
    case Markup::Read:
    case Markup::NotRead:
      send_pending(markup == Markup::Read);
      return;
  }
}

void NotificationLane::State::connected(platform::GObjectPtr<GDBusConnection> connection) {
  connecting = false;
  if (!connection) {
    fail_pending();  // no session bus: lost, as a missing daemon loses them
    return;
  }
  bus = std::move(connection);
  markup = Markup::Unknown;
  // Another daemon may read markup differently: ask again when the name moves.
  owner_watch = g_dbus_connection_signal_subscribe(
      bus.get(), "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged", "/org/freedesktop/DBus",
      DAEMON_NAME, G_DBUS_SIGNAL_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*, gpointer data) {
        auto* state = static_cast<State*>(data);
        ++state->owner_generation;
        if (state->markup != Markup::Asking) {
          state->markup = Markup::Unknown;
        }
      },
      this, nullptr);
  pump();
}

void NotificationLane::State::forget_bus() {
  if (bus && owner_watch != 0) {
    g_dbus_connection_signal_unsubscribe(bus.get(), owner_watch);
  }
  owner_watch = 0;
  bus.reset();
  markup = Markup::Unknown;
}

void NotificationLane::State::ask_capabilities() {
  markup = Markup::Asking;
  g_dbus_connection_call(
      bus.get(), DAEMON_NAME, DAEMON_PATH, DAEMON_INTERFACE, "GetCapabilities", nullptr,
      G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, CALL_TIMEOUT_MS, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto call = platform::GlibContext<CapabilitiesCall>::take_back(data);
        call->state->answered_capabilities(source, call->generation, result);
      },
      platform::GlibContext<CapabilitiesCall>::hand_over(
          std::make_unique<CapabilitiesCall>(CapabilitiesCall{this, owner_generation})));
}

void NotificationLane::State::answered_capabilities(GObject* asked, unsigned generation,
                                                    GAsyncResult* result) {
  const auto reply =
      platform::GVariantPtr::adopt(g_dbus_connection_call_finish(G_DBUS_CONNECTION(asked), result, nullptr));
  if (!bus || asked != G_OBJECT(bus.get())) {
    pump();  // an answer over a connection given up since
    return;
  }
  if (generation != owner_generation) {
    markup = Markup::Unknown;  // answered by a daemon that has gone since
    pump();
    return;
  }
  if (!reply) {
    // No answer: the safe form for these, and ask again next time.
    markup = Markup::Unknown;
    send_pending(true);
    return;
  }
  bool reads_markup = false;
  GVariantIter* capabilities = nullptr;
  g_variant_get(reply.get(), "(as)", &capabilities);
  const char* capability = nullptr;
  while (g_variant_iter_next(capabilities, "&s", &capability)) {
    reads_markup = reads_markup || std::string_view(capability) == "body-markup";
  }
  g_variant_iter_free(capabilities);
  markup = reads_markup ? Markup::Read : Markup::NotRead;
  pump();
}

void NotificationLane::State::send_pending(bool escape) {
  std::deque<Notification> sending;
  sending.swap(pending);
  for (const Notification& notification : sending) {
    send(notification, escape);
  }
}

void NotificationLane::State::send(const Notification& notification, bool escape) {
  const std::string body = escape ? escape_body_markup(notification.body) : notification.body;
  GVariant* arguments =
      g_variant_new("(susss@as@a{sv}i)", app_name.c_str(), 0U, app_name.c_str(), notification.title.c_str(),
                    body.c_str(), g_variant_new_array(G_VARIANT_TYPE_STRING, nullptr, 0),
                    g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0), -1);
  // The reply (the daemon's ID) is awaited but not needed: no listener asks for it.
  g_dbus_connection_call(
      bus.get(), DAEMON_NAME, DAEMON_PATH, DAEMON_INTERFACE, "Notify", arguments, G_VARIANT_TYPE("(u)"),
      G_DBUS_CALL_FLAGS_NONE, CALL_TIMEOUT_MS, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* state = static_cast<State*>(data);
        const auto reply = platform::GVariantPtr::adopt(
            g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr));
        // Answered or failed, it waits no longer; a failure is not reported.
        state->gate.finished();
      },
      this);
}

void NotificationLane::State::fail_pending() {
  for (std::size_t i = 0; i < pending.size(); ++i) {
    gate.finished();
  }
  pending.clear();
}

NotificationLane::NotificationLane(std::string app_name) : state_(std::make_unique<State>()) {
  state_->app_name = std::move(app_name);
  thread_ = std::thread([state = state_.get()] { state->run(); });
}

NotificationLane::~NotificationLane() {
  g_main_context_invoke(
      state_->context.get(),
      [](gpointer data) -> gboolean {
        g_main_loop_quit(static_cast<State*>(data)->loop.get());
        return G_SOURCE_REMOVE;
      },
      state_.get());
  thread_.join();
}

void NotificationLane::post(Notification notification, std::chrono::milliseconds patience) {
  switch (state_->gate.admit(patience)) {
    case DeliveryGate::Admission::Admitted:
      break;
    case DeliveryGate::Admission::DroppedFirst:
      log::warn("dropping notifications: the notification daemon has not answered earlier ones",
                {{"waiting", std::to_string(DELIVERY_LIMIT)}});
      return;
    case DeliveryGate::Admission::Dropped:
      return;
  }
  g_main_context_invoke_full(
      state_->context.get(), G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        auto& posted = platform::GlibContext<State::Posted>::of(data);
        posted.state->take(std::move(posted.notification));
        return G_SOURCE_REMOVE;
      },
      platform::GlibContext<State::Posted>::hand_over(
          std::make_unique<State::Posted>(State::Posted{state_.get(), std::move(notification)})),
      platform::GlibContext<State::Posted>::destroy);
}

}  // namespace quillstone::desktop
