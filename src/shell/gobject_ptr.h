#pragma once

#include <glib-object.h>

#include <utility>

namespace quillstone::shell {

// Owns one reference to a GObject. Construction says whether it adopts a
// reference the caller already owns or takes a new one.
template <class T>
class GObjectPtr {
 public:
  GObjectPtr() = default;
  [[nodiscard]] static GObjectPtr adopt(T* object) { return GObjectPtr(object); }
  [[nodiscard]] static GObjectPtr add_ref(T* object) {
    if (object) {
      g_object_ref(object);
    }
    return GObjectPtr(object);
  }

  GObjectPtr(const GObjectPtr& other) : object_(other.object_) {
    if (object_) {
      g_object_ref(object_);
    }
  }
  GObjectPtr(GObjectPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  GObjectPtr& operator=(GObjectPtr other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~GObjectPtr() {
    if (object_) {
      g_object_unref(object_);
    }
  }

  [[nodiscard]] T* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  explicit GObjectPtr(T* object) : object_(object) {}
  T* object_ = nullptr;
};

// Owns a GLib-allocated value freed with a fixed function (g_free, g_error_free, ...).
template <class T, void (*Free)(T*)>
class GOwned {
 public:
  GOwned() = default;
  explicit GOwned(T* value) : value_(value) {}
  GOwned(const GOwned&) = delete;
  GOwned& operator=(const GOwned&) = delete;
  GOwned(GOwned&& other) noexcept : value_(std::exchange(other.value_, nullptr)) {}
  ~GOwned() {
    if (value_) {
      Free(value_);
    }
  }
  [[nodiscard]] T* get() const { return value_; }
  // For out-parameters of GLib calls: `&error.out()`.
  [[nodiscard]] T*& out() { return value_; }
  explicit operator bool() const { return value_ != nullptr; }

 private:
  T* value_ = nullptr;
};

inline void free_gchar(gchar* text) { g_free(text); }
using GString_ = GOwned<gchar, free_gchar>;
using GErrorPtr = GOwned<GError, g_error_free>;

// A signal connection that is disconnected when it goes out of scope, unless
// the instance has gone first (tracked with a weak pointer).
class ScopedSignal {
 public:
  ScopedSignal() = default;
  ScopedSignal(gpointer instance, gulong id) : instance_(instance), id_(id) {
    g_object_add_weak_pointer(G_OBJECT(instance_), &instance_);
  }
  ScopedSignal(const ScopedSignal&) = delete;
  ScopedSignal& operator=(const ScopedSignal&) = delete;
  ScopedSignal(ScopedSignal&& other) noexcept
      : instance_(std::exchange(other.instance_, nullptr)), id_(std::exchange(other.id_, 0)) {
    if (instance_) {
      g_object_remove_weak_pointer(G_OBJECT(instance_), &other.instance_);
      g_object_add_weak_pointer(G_OBJECT(instance_), &instance_);
    }
  }
  ~ScopedSignal() {
    if (instance_) {
      g_signal_handler_disconnect(instance_, id_);
      g_object_remove_weak_pointer(G_OBJECT(instance_), &instance_);
    }
  }

 private:
  gpointer instance_ = nullptr;
  gulong id_ = 0;
};

}  // namespace quillstone::shell
