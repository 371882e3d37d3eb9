/*
 * Turns event data into a title and a body in one pass over SAX callbacks. `depth_` and `top_`
 * tell where the parser stands: only strings directly inside the outer object or array can become
 * fields, and anything nested deeper is passed over. A callback that returns false stops the
 * parse, and the first error text is kept. result() comes last, since it moves the strings out.
 */
#include "notifications/events/notification_payload.h"

#include <nlohmann/json.hpp>
#include <optional>

namespace quillstone::notifications {

namespace {

using Json = nlohmann::json;

// Reads the payload straight from the parser's events, so that no document
// tree is built and a repeated key can be told from a single one.
class PayloadReader final : public nlohmann::json_sax<Json> {
 public:
  bool null() override { return value("null"); }
  bool boolean(bool /*unused*/) override { return value("boolean"); }
  bool number_integer(number_integer_t /*unused*/) override { return value("integer"); }
  bool number_unsigned(number_unsigned_t /*unused*/) override { return value("integer"); }
  bool number_float(number_float_t /*unused*/, const string_t& /*unused*/) override {
    return value("floating point number");
  }
  bool binary(binary_t& /*unused*/) override { return value("binary"); }

  bool string(string_t& text) override {
    if (depth_ == 0) {
      return value("string");
    }
    if (depth_ != 1) {
      return true;
    }
    if (top_ == Top::Object) {
      if (field_ != nullptr) {
        *field_ = std::move(text);
      }
      return true;
    }
    // Strings past the second are only counted, so that end_array() can report the real length:
    // three strings give "invalid length 3".
    ++elements_;
    if (elements_ == 1) {
      title_ = std::move(text);
    } else if (elements_ == 2) {
      body_ = std::move(text);
    }
    return true;
  }

  bool start_object(std::size_t /*unused*/) override {
    if (depth_ == 0) {
      top_ = Top::Object;
    } else if (!value("map")) {
      return false;
    }
    ++depth_;
    return true;
  }

  bool key(string_t& name) override {
    if (depth_ != 1) {
      return true;
    }
    field_name_ = name;
    // Cleared first, so the value of an unknown key is not stored in the field named before it.
    field_ = nullptr;
    if (name == "title") {
      field_ = &title_;
    } else if (name == "body") {
      field_ = &body_;
    } else {
      return true;
    }
    // {"title":"a","title":"b"} fails at the second key, before its value is read, because the
    // first value has filled `title_`.
    if (field_->has_value()) {
      return fail("duplicate field `" + name + "`");
    }
    return true;
  }

  bool end_object() override {
    --depth_;
    field_ = nullptr;
    // Only the end of the outer object checks that both fields came.
    if (depth_ != 0) {
      return true;
    }
    if (!title_) {
      return fail("missing field `title`");
    }
    if (!body_) {
      return fail("missing field `body`");
    }
    return true;
  }

  bool start_array(std::size_t /*unused*/) override {
    if (depth_ == 0) {
      top_ = Top::Array;
    } else if (!value("sequence")) {
      return false;
    }
    ++depth_;
    return true;
  }

  bool end_array() override {
    --depth_;
    if (depth_ == 0 && elements_ != 2) {
      return fail("invalid length " + std::to_string(elements_) + ", expected an array of two strings");
    }
    return true;
  }

  bool parse_error(std::size_t /*unused*/, const std::string& /*unused*/,
                   const nlohmann::detail::exception& error) override {
    // Drop the library's "[json.exception.parse_error.101] " prefix.
    std::string text = error.what();
    if (const auto end = text.find("] "); !text.empty() && text.front() == '[' && end != std::string::npos) {
      text.erase(0, end + 2);
    }
    return fail(std::move(text));
  }

  [[nodiscard]] Result<NotificationPayload> result(bool parsed) {
    if (!parsed || error_) {
      return make_error(error_.value_or("invalid JSON"));
    }
    // Both strings are set here: a successful parse got past end_object(), or past end_array()
    // with exactly two elements and every non-string refused on the way.
    return NotificationPayload{std::move(*title_), std::move(*body_)};
  }

 private:
  enum class Top { None, Object, Array };

  // A value that is not a string: wrong where a title or body belongs,
  // harmless elsewhere (under another key or nested deeper).
  bool value(const char* kind) {
    if (depth_ == 0) {
      return fail(std::string("invalid type: ") + kind + ", expected an object with `title` and `body`" +
                  " or an array of two strings");
    }
    if (depth_ != 1) {
      return true;
    }
    if (top_ == Top::Array) {
      // Counted first, then reported from zero: in ["a", 1] the number makes `elements_` 2 and the
      // text names element 1.
      ++elements_;
      return fail(std::string("invalid type: ") + kind + ", expected a string as element " +
                  std::to_string(elements_ - 1));
    }
    if (field_ != nullptr) {
      return fail(std::string("invalid type: ") + kind + ", expected a string for field `" + field_name_ +
                  "`");
    }
    return true;
  }

  bool fail(std::string text) {
    if (!error_) {
      error_ = std::move(text);
    }
    return false;
  }

  Top top_ = Top::None;
  int depth_ = 0;
  std::size_t elements_ = 0;
  std::string field_name_;
  std::optional<std::string>* field_ = nullptr;
  std::optional<std::string> title_;
  std::optional<std::string> body_;
  std::optional<std::string> error_;
};

}  // namespace

Result<NotificationPayload> parse_notification_payload(std::string_view data) {
  PayloadReader reader;
  const bool parsed = Json::sax_parse(data, &reader);
  return reader.result(parsed);
}

}  // namespace quillstone::notifications
