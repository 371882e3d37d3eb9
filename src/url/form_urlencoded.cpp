// application/x-www-form-urlencoded parsing and serialising.
#include "url/form_urlencoded.h"

#include <string>
#include <utility>

#include "text/utf8.h"
#include "url/percent_encoding.h"

namespace quillstone::url {
namespace {

// Decodes '+' and percent escapes, then the bytes as UTF-8: each maximal
// ill-formed subpart becomes one U+FFFD, as the web's decoders do.
[[nodiscard]] std::string decode_form_component(std::string_view component) {
  // Decoding never lengthens the text, so the bytes are written into a
  // buffer of the input's size and cut to length at the end.
  std::string bytes(component.size(), '\0');
  std::size_t out = 0;
  std::size_t i = 0;
  while (i < component.size()) {
    char c = component[i];
    if (c == '+') {
      bytes[out++] = ' ';
      ++i;
    } else if (c == '%' && i + 2 < component.size() && hex_value(component[i + 1]) >= 0 &&
               hex_value(component[i + 2]) >= 0) {
      bytes[out++] = static_cast<char>(hex_value(component[i + 1]) * 16 + hex_value(component[i + 2]));
      i += 3;
    } else {
      bytes[out++] = c;
      ++i;
    }
  }
  bytes.resize(out);
  return text::lossy_utf8_in_place(std::move(bytes));
}

void append_form_encoded(std::string& output, std::string_view text) {
  for (char c : text) {
    auto b = static_cast<unsigned char>(c);
    if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '*' || b == '-' ||
        b == '.' || b == '_') {
      output.push_back(c);
    } else if (b == ' ') {
      output.push_back('+');
    } else {
      append_percent_encoded_byte(output, b);
    }
  }
}

}  // namespace

FormPairs form_urlencoded_parse(std::string_view input) {
  FormPairs pairs;
  while (!input.empty()) {
    std::size_t amp = input.find('&');
    std::string_view piece = input.substr(0, amp);
    input = amp == std::string_view::npos ? std::string_view() : input.substr(amp + 1);
    if (piece.empty()) {
      continue;
    }
    std::size_t eq = piece.find('=');
    std::string_view name = piece.substr(0, eq);
    std::string_view value = eq == std::string_view::npos ? std::string_view() : piece.substr(eq + 1);
    pairs.emplace_back(decode_form_component(name), decode_form_component(value));
  }
  return pairs;
}

void form_urlencoded_append(std::string& output, std::string_view name, std::string_view value) {
  if (!output.empty()) {
    output.push_back('&');
  }
  append_form_encoded(output, name);
  output.push_back('=');
  append_form_encoded(output, value);
}

std::string form_urlencoded_serialize(const FormPairs& pairs) {
  std::string output;
  for (const auto& [name, value] : pairs) {
    form_urlencoded_append(output, name, value);
  }
  return output;
}

}  // namespace quillstone::url
