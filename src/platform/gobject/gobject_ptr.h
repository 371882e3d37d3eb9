#pragma once

#include <glib-object.h>

#include <memory>
#include <utility>

#include "runtime/precondition.h"

namespace quillstone::platform {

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
  GObjectPtr& operator=(const GObjectPtr& other) {
    if (this != &other) {
      reset(other.object_ ? static_cast<T*>(g_object_ref(other.object_)) : nullptr);
    }
    return *this;
  }
  GObjectPtr& operator=(GObjectPtr&& other) noexcept {
    if (this != &other) {
      reset(std::exchange(other.object_, nullptr));
    }
    return *this;
  }
  ~GObjectPtr() { reset(); }

  // Drops the reference held (if any) and adopts `object`'s.
  void reset(T* object = nullptr) {
    T* old = std::exchange(object_, object);
    if (old) {
      g_object_unref(old);
    }
  }
  // Gives the reference to the caller, for calls that take ownership.
  [[nodiscard]] T* release() { return std::exchange(object_, nullptr); }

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
  GOwned& operator=(GOwned&& other) noexcept {
    if (this != &other) {
      reset(std::exchange(other.value_, nullptr));
    }
    return *this;
  }
  ~GOwned() { reset(); }

  // Frees the value held (if any) and takes `value`.
  void reset(T* value = nullptr) {
    T* old = std::exchange(value_, value);
    if (old) {
      Free(old);
    }
  }
  // Gives the value to the caller, for calls that take ownership.
  [[nodiscard]] T* release() { return std::exchange(value_, nullptr); }

  [[nodiscard]] T* get() const { return value_; }
  // For out-parameters of GLib calls: `&error.out()`. Frees what was held first.
  [[nodiscard]] T*& out() {
    reset();
    return value_;
  }
  explicit operator bool() const { return value_ != nullptr; }

 private:
  T* value_ = nullptr;
};

inline void free_gchar(gchar* text) { g_free(text); }
using GString_ = GOwned<gchar, free_gchar>;
using GErrorPtr = GOwned<GError, g_error_free>;

// Owns one reference to a GVariant. Variants made by g_variant_new are
// floating: `sink` takes them over (and takes a new reference to one that is
// not floating), `adopt` takes a full reference a call returned (such as a
// D-Bus reply or a value read with "v"), `add_ref` shares a borrowed one.
// A held variant handed to a call that sinks its argument stays ours.
class GVariantPtr {
 public:
  GVariantPtr() = default;
  [[nodiscard]] static GVariantPtr adopt(GVariant* value) { return GVariantPtr(value); }
  [[nodiscard]] static GVariantPtr sink(GVariant* value) {
    return GVariantPtr(value ? g_variant_ref_sink(value) : nullptr);
  }
  [[nodiscard]] static GVariantPtr add_ref(GVariant* value) {
    return GVariantPtr(value ? g_variant_ref(value) : nullptr);
  }

  GVariantPtr(const GVariantPtr& other) : value_(other.value_ ? g_variant_ref(other.value_) : nullptr) {}
  GVariantPtr(GVariantPtr&& other) noexcept : value_(std::exchange(other.value_, nullptr)) {}
  GVariantPtr& operator=(const GVariantPtr& other) {
    if (this != &other) {
      reset(other.value_ ? g_variant_ref(other.value_) : nullptr);
    }
    return *this;
  }
  GVariantPtr& operator=(GVariantPtr&& other) noexcept {
    if (this != &other) {
      reset(std::exchange(other.value_, nullptr));
    }
    return *this;
  }
  ~GVariantPtr() { reset(); }

  // Drops the reference held (if any) and adopts `value`'s full reference.
  void reset(GVariant* value = nullptr) {
    GVariant* old = std::exchange(value_, value);
    if (old) {
      g_variant_unref(old);
    }
  }
  [[nodiscard]] GVariant* release() { return std::exchange(value_, nullptr); }
  // For out-parameters that return a full reference: `&value.out()`.
  [[nodiscard]] GVariant*& out() {
    reset();
    return value_;
  }

  [[nodiscard]] GVariant* get() const { return value_; }
  explicit operator bool() const { return value_ != nullptr; }

 private:
  explicit GVariantPtr(GVariant* value) : value_(value) {}
  GVariant* value_ = nullptr;
};

// A context object handed to GLib as user data together with the function
// that frees it (GDestroyNotify, or GClosureNotify for signal connections).
// GLib then owns it: it is freed exactly once, whether or not the callback
// ever ran.
template <class T>
struct GlibContext {
  [[nodiscard]] static gpointer hand_over(std::unique_ptr<T> context) { return context.release(); }
  // Takes ownership back in a callback that is the context's last use.
  [[nodiscard]] static std::unique_ptr<T> take_back(gpointer data) {
    return std::unique_ptr<T>(static_cast<T*>(data));
  }
  [[nodiscard]] static T& of(gpointer data) {
    QUILLSTONE_EXPECT(data != nullptr, "a callback context is missing");
    return *static_cast<T*>(data);
  }
  static void destroy(gpointer data) { delete static_cast<T*>(data); }
  static void destroy_closure(gpointer data, GClosure*) { delete static_cast<T*>(data); }
};

// Stores `context` on `object` under `key`, freed with the object; returns it.
template <class T>
T& attach_context(gpointer object, const char* key, std::unique_ptr<T> context) {
  QUILLSTONE_EXPECT(object != nullptr, "a context needs an object to live with");
  T& attached = *context;
  g_object_set_data_full(G_OBJECT(object), key, GlibContext<T>::hand_over(std::move(context)),
                         GlibContext<T>::destroy);
  return attached;
}

// A signal connection that is disconnected when it goes out of scope, unless
// the instance has gone first (tracked with a weak pointer).
class ScopedSignal {
 public:
  ScopedSignal() = default;
  ScopedSignal(gpointer instance, gulong id) : instance_(instance), id_(id) {
    QUILLSTONE_EXPECT(instance_ != nullptr && id_ != 0,
                      "a signal connection needs an instance and a handler");
    g_object_add_weak_pointer(G_OBJECT(instance_), &instance_);
  }
  ScopedSignal(const ScopedSignal&) = delete;
  ScopedSignal& operator=(const ScopedSignal&) = delete;
  ScopedSignal(ScopedSignal&& other) noexcept { take(other); }
  ScopedSignal& operator=(ScopedSignal&& other) noexcept {
    if (this != &other) {
      disconnect();
      take(other);
    }
    return *this;
  }
  ~ScopedSignal() { disconnect(); }

  void disconnect() {
    if (instance_) {
      g_signal_handler_disconnect(instance_, id_);
      g_object_remove_weak_pointer(G_OBJECT(instance_), &instance_);
    }
    instance_ = nullptr;
    id_ = 0;
  }

 private:
  void take(ScopedSignal& other) {
    instance_ = std::exchange(other.instance_, nullptr);
    id_ = std::exchange(other.id_, 0);
    if (instance_) {
      g_object_remove_weak_pointer(G_OBJECT(instance_), &other.instance_);
      g_object_add_weak_pointer(G_OBJECT(instance_), &instance_);
    }
  }

  gpointer instance_ = nullptr;
  gulong id_ = 0;
};

}  // namespace quillstone::platform
