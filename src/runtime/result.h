#pragma once

#include <string>
#include <utility>
#include <variant>

namespace quillstone {

// An error as a value: what went wrong, as the text shown to users and logs.
struct Error {
  std::string text;

  [[nodiscard]] const std::string& display() const { return text; }
};

[[nodiscard]] inline Error make_error(std::string text) { return Error{std::move(text)}; }

// Success with a value, or an Error. Callers check ok() before value().
template <class T>
class [[nodiscard]] Result {
 public:
  // Implicit on purpose, so a function returns its value or an error as it is.
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

  [[nodiscard]] bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  [[nodiscard]] T& value() & { return std::get<0>(state_); }
  [[nodiscard]] const T& value() const& { return std::get<0>(state_); }
  [[nodiscard]] T&& value() && { return std::get<0>(std::move(state_)); }
  [[nodiscard]] const Error& error() const { return std::get<1>(state_); }
  // The value, or `fallback` after an error.
  [[nodiscard]] T value_or(T fallback) const& { return ok() ? value() : std::move(fallback); }
  [[nodiscard]] T value_or(T fallback) && { return ok() ? std::move(*this).value() : std::move(fallback); }

 private:
  std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)), failed_(true) {}  // implicit, as above

  [[nodiscard]] bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  [[nodiscard]] const Error& error() const { return error_; }

 private:
  Error error_;
  bool failed_ = false;
};

}  // namespace quillstone
