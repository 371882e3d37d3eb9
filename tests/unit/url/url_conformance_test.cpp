// Runs the web-platform URL test data: every parsing case, the domain cases,
// and the pathname, search and hash setter cases.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>

#include "url/domain_to_ascii.h"
#include "url/url.h"

namespace quillstone::url {
namespace {

using nlohmann::json;

// The directory comes from a macro that the build has to define as a string.
const std::string DATA_DIR = QUILLSTONE_URL_CONFORMANCE_DIR;

// The data files are read once per test; a missing file fails the test.
std::optional<json> read_json(const std::string& file) {
  std::ifstream stream(DATA_DIR + "/" + file);
  // nullopt stands for a file that cannot be opened. Malformed JSON makes json::parse throw
  // instead.
  if (!stream) {
    return std::nullopt;
  }
  return json::parse(stream);
}

// A copy of the text in a heap block of exactly its size, with no
// terminator after it, so that AddressSanitizer reports any read past the end.
class ExactCopy {
 public:
  // An empty text still gets a block of its own, of zero length. The copy is skipped in that case
  // because the view's data pointer may be null, which memcpy does not allow.
  explicit ExactCopy(std::string_view text) : bytes_(new char[text.size()]), size_(text.size()) {
    if (size_ > 0) {
      std::memcpy(bytes_.get(), text.data(), size_);
    }
  }
  // Valid only as long as this object lives, so a temporary may be used within one full expression
  // but its view must not be stored.
  [[nodiscard]] std::string_view view() const { return {bytes_.get(), size_}; }

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t size_;
};

// The copy is freed as soon as the parse is done, so a Url that still pointed into its input would
// be caught by later reads under AddressSanitizer.
std::optional<Url> parse_copy(std::string_view input) { return Url::parse(ExactCopy(input).view()); }

// Input and base get separate blocks, so reading past the end of one cannot land in the other
// unnoticed.
std::optional<Url> parse_copy(std::string_view input, std::string_view base) {
  return Url::parse(ExactCopy(input).view(), ExactCopy(base).view());
}

// The offsets hold, and the serialised form is a fixed point of the parser.
void expect_valid_fixed_point(const Url& url) {
  EXPECT_TRUE(url.validate()) << "offsets of " << url.href();
  std::optional<Url> again = parse_copy(url.href());
  // has_value is tested first, so a failed second parse is reported and not dereferenced.
  EXPECT_TRUE(again.has_value() && again->href() == url.href()) << "re-parse of " << url.href();
  if (again) {
    EXPECT_TRUE(again->validate()) << "offsets of " << again->href();
  }
}

// Compares only the getters that the expected object names, since the data may leave some out. A
// new getter needs just a row in the table of member pointers.
void expect_getters(const Url& url, const json& expected) {
  const std::pair<const char*, std::string (Url::*)() const> getters[] = {
      {"href", &Url::href},         {"origin", &Url::origin},     {"protocol", &Url::protocol},
      {"username", &Url::username}, {"password", &Url::password}, {"host", &Url::host},
      {"hostname", &Url::hostname}, {"port", &Url::port},         {"pathname", &Url::pathname},
      {"search", &Url::search},     {"hash", &Url::hash},
  };
  for (const auto& [name, getter] : getters) {
    if (expected.contains(name)) {
      EXPECT_EQ((url.*getter)(), expected[name].get<std::string>()) << "getter " << name;
    }
  }
}

// The cheap views and the getters read the same offsets.
void expect_views_match_getters(const Url& url) {
  EXPECT_EQ(std::string(url.scheme_view()) + ":", url.protocol());
  EXPECT_EQ(url.username_view(), url.username());
  EXPECT_EQ(url.password_view(), url.password());
  EXPECT_EQ(url.host_view(), url.hostname());
  EXPECT_EQ(url.has_host(),
            !url.host().empty() || url.href_view().substr(url.scheme_view().size() + 1, 2) == "//");
  EXPECT_EQ(url.port_number() ? std::to_string(*url.port_number()) : "", url.port());
  EXPECT_EQ(url.path_view(), url.pathname());
  // The search getter returns "" for an absent query and for an empty one, so the expected value
  // depends on the view being empty and not on has_query. The hash getter behaves the same way.
  EXPECT_EQ(url.query_view().empty() ? "" : "?" + std::string(url.query_view()), url.search());
  EXPECT_EQ(url.fragment_view().empty() ? "" : "#" + std::string(url.fragment_view()), url.hash());
  std::string_view href = url.href_view();
  // A "?" after the "#" belongs to the fragment. Without a "#", find returns npos, the largest
  // value, so the comparison still holds.
  EXPECT_EQ(url.has_query(), href.find('?') != std::string_view::npos && href.find('?') < href.find('#'));
  EXPECT_EQ(url.has_fragment(), href.find('#') != std::string_view::npos);
  // With no "#", the substring runs to npos and is the whole href.
  EXPECT_EQ(url.href_without_fragment_view(), href.substr(0, href.find('#')));
}

// Each case runs under a trace that names it, so a failure shows its input.
TEST(UrlConformance, EveryParsingCase) {
  std::optional<json> data = read_json("urltestdata.json");
  ASSERT_TRUE(data.has_value()) << "no urltestdata.json in " << DATA_DIR;
  std::size_t cases = 0;
  for (const json& entry : *data) {
    if (!entry.is_object()) {
      continue;  // a comment
    }
    ++cases;
    SCOPED_TRACE(entry.dump());
    const std::string input = entry["input"].get<std::string>();
    std::optional<Url> url;
    // A null base means that the case is parsed on its own, which differs from passing an empty
    // base string.
    if (entry["base"].is_null()) {
      url = parse_copy(input);
    } else {
      url = parse_copy(input, entry["base"].get<std::string>());
    }
    if (entry.value("failure", false)) {
      // The message is built only when the check fails, that is, when a URL exists, so the
      // dereference in it is valid.
      EXPECT_FALSE(url.has_value()) << "parsed as " << url->href();
      continue;
    }
    // Reports and moves on, so one unparsable input does not stop the remaining cases.
    if (!url.has_value()) {
      ADD_FAILURE() << "failed to parse";
      continue;
    }
    expect_getters(*url, entry);
    expect_views_match_getters(*url);
    expect_valid_fixed_point(*url);
  }
  // A file that holds nothing but comments would otherwise pass without checking anything.
  EXPECT_GT(cases, 0U);
}

// The system's Unicode library (ICU 72, Unicode 15.0) predates the mapping
// data these cases expect (Unicode 15.1 and later).
const std::set<std::string> UNICODE_15_1_CASES = {
    "look\u180Eout.net", "look\u206Bout.net", "\u04C0.com",     "\U0002F868.com",
    "\u2183.com",        "\u1E9E.com",        "\u1E9E.foo.com",
};

// Each domain is parsed as the host of an https URL. A null output in the data means that the
// parse has to fail.
TEST(UrlConformance, EveryDomainCase) {
  std::optional<json> data = read_json("toascii.json");
  ASSERT_TRUE(data.has_value()) << "no toascii.json in " << DATA_DIR;
  std::size_t known_failures = 0;
  std::set<std::string> listed_seen;
  for (const json& entry : *data) {
    if (!entry.is_object()) {
      continue;
    }
    SCOPED_TRACE(entry.dump());
    const std::string input = entry["input"].get<std::string>();
    std::optional<Url> url = parse_copy("https://" + input + "/x");
    // Worked out without an assertion first, because a mismatch is tolerated for the listed inputs
    // and must not be recorded as a failure.
    const bool matches = entry["output"].is_null()
                             ? !url.has_value()
                             : url.has_value() && url->hostname() == entry["output"].get<std::string>();
    // Noted whether or not the case matches, so the check on the list after the loop also holds
    // with a newer ICU that passes them all.
    if (UNICODE_15_1_CASES.count(input) != 0) {
      listed_seen.insert(input);
    }
    if (!matches && UNICODE_15_1_CASES.count(input) != 0) {
      // Older mapping data gives another host, but still a whole URL.
      if (url.has_value()) {
        EXPECT_TRUE(url->validate()) << "offsets of " << url->href();
        EXPECT_EQ(url->href(), "https://" + url->hostname() + "/x");
      }
      ++known_failures;
      continue;
    }
    if (entry["output"].is_null()) {
      EXPECT_FALSE(url.has_value()) << "parsed as " << url->href();
      continue;
    }
    const std::string output = entry["output"].get<std::string>();
    if (!url.has_value()) {
      ADD_FAILURE() << "failed to parse";
      continue;
    }
    EXPECT_TRUE(url->validate()) << "offsets of " << url->href();
    EXPECT_EQ(url->host(), output);
    EXPECT_EQ(url->hostname(), output);
    EXPECT_EQ(url->pathname(), "/x");
    EXPECT_EQ(url->href(), "https://" + output + "/x");
    // The URL parser undoes percent escapes before it converts the host, while domain_to_ascii
    // gets the raw text. Only inputs without escapes can therefore be compared directly.
    if (input.find('%') == std::string::npos) {
      EXPECT_EQ(domain_to_ascii(ExactCopy(input).view()), output);
    }
  }
  // Only the cases listed above may fail (every other one is checked in
  // full), and the list names only cases the data holds.
  EXPECT_EQ(listed_seen.size(), UNICODE_15_1_CASES.size());
  // A printed note keeps the tolerated cases visible while the test still passes.
  if (known_failures > 0) {
    std::cout << "[   NOTE   ] " << known_failures
              << " domain cases need Unicode 15.1 IDNA data; the system ICU has an older version\n";
  }
}

// Each case parses a starting URL, applies one setter, then compares the listed getters and checks
// that the result parses back to itself. That last step catches a setter that leaves wrong offsets
// behind.
TEST(UrlConformance, EverySetterCase) {
  std::optional<json> data = read_json("setters_tests.json");
  ASSERT_TRUE(data.has_value()) << "no setters_tests.json in " << DATA_DIR;
  const std::pair<const char*, void (Url::*)(std::string_view)> setters[] = {
      {"protocol", &Url::set_protocol}, {"username", &Url::set_username}, {"password", &Url::set_password},
      {"host", &Url::set_host},         {"hostname", &Url::set_hostname}, {"port", &Url::set_port},
      {"pathname", &Url::set_pathname}, {"search", &Url::set_search},     {"hash", &Url::set_hash},
  };
  std::size_t cases = 0;
  for (const auto& [name, setter] : setters) {
    // A group missing from the data would come back as null and loop zero times; the total at the
    // end of the test reveals that.
    for (const json& entry : (*data)[name]) {
      ++cases;
      SCOPED_TRACE(std::string(name) + " " + entry.dump());
      std::optional<Url> url = parse_copy(entry["href"].get<std::string>());
      if (!url.has_value()) {
        ADD_FAILURE() << "failed to parse the href";
        continue;
      }
      EXPECT_TRUE(url->validate()) << "offsets of " << url->href();
      ((*url).*setter)(ExactCopy(entry["new_value"].get<std::string>()).view());
      expect_getters(*url, entry["expected"]);
      expect_valid_fixed_point(*url);
    }
  }
  // set_href reports success as a bool, so it does not fit the table's pointer type and has its
  // own loop.
  for (const json& entry : (*data)["href"]) {
    ++cases;
    SCOPED_TRACE("href " + entry.dump());
    std::optional<Url> url = parse_copy(entry["href"].get<std::string>());
    ASSERT_TRUE(url.has_value());
    const std::string before = url->href();
    // A refused value must leave the URL exactly as it was, not half replaced.
    if (!url->set_href(ExactCopy(entry["new_value"].get<std::string>()).view())) {
      EXPECT_EQ(url->href(), before);
    }
    expect_getters(*url, entry["expected"]);
    expect_valid_fixed_point(*url);
  }
  // The exact total over both loops, so a change to the data file that adds or drops cases needs
  // this number updated.
  EXPECT_EQ(cases, 278U);
}

}  // namespace
}  // namespace quillstone::url
