// application/x-www-form-urlencoded parsing and serialising, and percent-decoding.
#include <cstdint>
#include <string>

#include "url/percent_encoding.h"
#include "url/url.h"

namespace quillstone::url {
namespace {

// Length of the UTF-8 sequence at `at`: positive when well formed, otherwise
// minus the length of the ill-formed prefix that one U+FFFD replaces (the
// decoders of the web replace each maximal subpart once).
int utf8_sequence_length(std::string_view bytes, std::size_t at) {
  auto lead = static_cast<unsigned char>(bytes[at]);
  if (lead < 0x80) {
    return 1;
  }
  int need = 0;
  unsigned char lower = 0x80;
  unsigned char upper = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    lower = lead == 0xE0 ? 0xA0 : 0x80;
    upper = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    lower = lead == 0xF0 ? 0x90 : 0x80;
    upper = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return -1;
  }
  for (int k = 1; k <= need; ++k) {
    std::size_t index = at + static_cast<std::size_t>(k);
    if (index >= bytes.size()) {
      return -k;
    }
    auto c = static_cast<unsigned char>(bytes[index]);
    if (c < lower || c > upper) {
      return -k;
    }
    lower = 0x80;
    upper = 0xBF;
  }
  return need + 1;
}

std::string utf8_decode_with_replacement(std::string&& bytes) {
  std::size_t i = 0;
  while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) {
    ++i;
  }
  if (i == bytes.size()) {
    return std::move(bytes);  // ASCII, the common case
  }
  std::string out(bytes, 0, i);
  while (i < bytes.size()) {
    int length = utf8_sequence_length(bytes, i);
    if (length > 0) {
      out.append(bytes, i, static_cast<std::size_t>(length));
      i += static_cast<std::size_t>(length);
    } else {
      out.append("\xEF\xBF\xBD");
      i += static_cast<std::size_t>(-length);
    }
  }
  return out;
}

std::string decode_form_component(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '+') {
      bytes.push_back(' ');
      ++i;
    } else if (c == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
               hex_value(text[i + 2]) >= 0) {
      bytes.push_back(static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2])));
      i += 3;
    } else {
      bytes.push_back(c);
      ++i;
    }
  }
  return utf8_decode_with_replacement(std::move(bytes));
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

void append_percent_decoded(std::string& out, std::string_view input) {
  std::size_t i = 0;
  while (i < input.size()) {
    char c = input[i];
    if (c == '%' && i + 2 < input.size() && hex_value(input[i + 1]) >= 0 && hex_value(input[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex_value(input[i + 1]) * 16 + hex_value(input[i + 2])));
      i += 3;
    } else {
      out.push_back(c);
      ++i;
    }
  }
}

std::string percent_decode(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  append_percent_decoded(out, input);
  return out;
}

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
