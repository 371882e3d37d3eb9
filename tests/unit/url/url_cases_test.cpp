// Cases the shared data does not cover: the shell's own schemes and the
// component views and setters that the navigation policy and the sign-in use.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "url/domain_to_ascii.h"
#include "url/url.h"

namespace quillstone::url {
namespace {

// One input with its expected serialisation and parts. The parts are given as they stand after
// parsing, so they are lower-cased or percent-encoded where the parser does that.
struct ViewRow {
  const char* input;
  const char* href;
  const char* scheme;
  bool has_host;
  const char* host;
  const char* path;
  const char* query;     // nullptr: no query
  const char* fragment;  // nullptr: no fragment
};

class UrlViews : public testing::TestWithParam<ViewRow> {};

// The ASSERT ends the test before a failed parse could be dereferenced. After that, each part is
// compared on its own, so one failure does not hide the others.
TEST_P(UrlViews, ExposeTheParsedParts) {
  const ViewRow& row = GetParam();
  std::optional<Url> url = Url::parse(row.input);
  ASSERT_TRUE(url.has_value());
  EXPECT_TRUE(url->validate());
  EXPECT_EQ(url->href_view(), row.href);
  EXPECT_EQ(url->scheme_view(), row.scheme);
  EXPECT_EQ(url->has_host(), row.has_host);
  EXPECT_EQ(url->host_view(), row.host);
  EXPECT_EQ(url->path_view(), row.path);
  EXPECT_EQ(url->has_query(), row.query != nullptr);
  // An absent query and an empty one both read as an empty view. Only has_query tells them apart,
  // and the same goes for the fragment.
  EXPECT_EQ(url->query_view(), row.query != nullptr ? row.query : "");
  EXPECT_EQ(url->has_fragment(), row.fragment != nullptr);
  EXPECT_EQ(url->fragment_view(), row.fragment != nullptr ? row.fragment : "");
}

INSTANTIATE_TEST_SUITE_P(
    ShellInputs, UrlViews,
    testing::Values(
        // Sign-in links: a non-special scheme keeps the host's case and escapes.
        ViewRow{"quillstone://auth?code=abc123", "quillstone://auth?code=abc123", "quillstone", true, "auth",
                "", "code=abc123", nullptr},
        ViewRow{"QUILLSTONE://auth?code=x", "quillstone://auth?code=x", "quillstone", true, "auth", "",
                "code=x", nullptr},
        ViewRow{"quillstone://AUTH?code=x", "quillstone://AUTH?code=x", "quillstone", true, "AUTH", "",
                "code=x", nullptr},
        ViewRow{"quillstone://%61uth?code=x", "quillstone://%61uth?code=x", "quillstone", true, "%61uth", "",
                "code=x", nullptr},
        ViewRow{"quillstone:auth?code=x", "quillstone:auth?code=x", "quillstone", false, "", "auth", "code=x",
                nullptr},
        ViewRow{"quillstone://someone@auth:8080/x?code=1#top", "quillstone://someone@auth:8080/x?code=1#top",
                "quillstone", true, "auth", "/x", "code=1", "top"},
        ViewRow{"quillstone://auth", "quillstone://auth", "quillstone", true, "auth", "", nullptr, nullptr},
        // Navigation targets.
        ViewRow{"about:blank", "about:blank", "about", false, "", "blank", nullptr, nullptr},
        ViewRow{"blob:https://app.example/0b1c", "blob:https://app.example/0b1c", "blob", false, "",
                "https://app.example/0b1c", nullptr, nullptr},
        ViewRow{"data:text/html,<b>hi</b>", "data:text/html,<b>hi</b>", "data", false, "",
                "text/html,<b>hi</b>", nullptr, nullptr},
        ViewRow{"mailto:someone@example.com?subject=Hi there",
                "mailto:someone@example.com?subject=Hi%20there", "mailto", false, "", "someone@example.com",
                "subject=Hi%20there", nullptr},
        ViewRow{"tel:+1-555-0100", "tel:+1-555-0100", "tel", false, "", "+1-555-0100", nullptr, nullptr},
        ViewRow{"HTTPS://App.Example.:443/oauth/google?a=1#f", "https://app.example./oauth/google?a=1#f",
                "https", true, "app.example.", "/oauth/google", "a=1", "f"},
        ViewRow{"https://app.example:8443/OAUTH/google", "https://app.example:8443/OAUTH/google", "https",
                true, "app.example", "/OAUTH/google", nullptr, nullptr},
        ViewRow{"https://app.example/auth/desktop/start?", "https://app.example/auth/desktop/start?", "https",
                true, "app.example", "/auth/desktop/start", "", nullptr},
        ViewRow{"https://app.example/a/./b/../c#", "https://app.example/a/c#", "https", true, "app.example",
                "/a/c", nullptr, ""},
        ViewRow{"https://b\u00FCcher.example/", "https://xn--bcher-kva.example/", "https", true,
                "xn--bcher-kva.example", "/", nullptr, nullptr},
        ViewRow{"http://[::ffff:192.0.2.1]:80/", "http://[::ffff:c000:201]/", "http", true,
                "[::ffff:c000:201]", "/", nullptr, nullptr},
        ViewRow{"http://0x7f.1/", "http://127.0.0.1/", "http", true, "127.0.0.1", "/", nullptr, nullptr},
        ViewRow{"file:///home/user/Downloads/a b.txt", "file:///home/user/Downloads/a%20b.txt", "file", true,
                "", "/home/user/Downloads/a%20b.txt", nullptr, nullptr}));

// Without a base, a relative input is no URL. The others break a rule of the host or port: an
// https URL without a host, a space in the host, an unclosed bracket, an IPv4 part above 255, and
// a port above 65535.
TEST(UrlParse, RejectsWhatIsNoUrl) {
  for (const char* input :
       {"", "quillstone", "/auth/desktop/claim", "https://", "https://exa mple/", "http://[::1/",
        "http://1.2.3.256/", "https://app.example:65536/", "quillstone://a b/"}) {
    EXPECT_FALSE(Url::parse(input).has_value()) << input;
  }
}

TEST(UrlParse, EmptyViewsWithoutData) {
  // A default-constructed view has no data pointer at all.
  EXPECT_FALSE(Url::parse(std::string_view()).has_value());
  // All three parts start out filled, so the setters have something to clear.
  std::optional<Url> url = Url::parse("https://a.example/p?q#f");
  // A view without data still counts as a value, unlike nullopt, so the query and fragment stay
  // present but empty and leave a bare "?" and "#". The path of an https URL cannot be empty and
  // becomes "/".
  url->set_query(std::string_view());
  url->set_fragment(std::string_view());
  url->set_pathname(std::string_view());
  EXPECT_EQ(url->href(), "https://a.example/?#");
}

// A port is dropped only when it is the default of its own scheme: 443 vanishes for https but
// stays for quillstone, which has no default.
TEST(UrlParse, PortViewDropsDefaults) {
  EXPECT_EQ(Url::parse("https://a.example:443/")->port_number(), std::nullopt);
  EXPECT_EQ(Url::parse("https://a.example:8443/")->port_number(), 8443);
  EXPECT_EQ(Url::parse("quillstone://auth:443/")->port_number(), 443);
}

// A blob URL takes its origin from the URL inside its path. Schemes without a host-based origin
// give the text "null", not an empty string.
TEST(UrlParse, OriginOfTheShellsSchemes) {
  EXPECT_EQ(Url::parse("https://App.Example:8443/x?y#z")->origin(), "https://app.example:8443");
  EXPECT_EQ(Url::parse("blob:https://app.example/0b1c")->origin(), "https://app.example");
  EXPECT_EQ(Url::parse("quillstone://auth?code=1")->origin(), "null");
  EXPECT_EQ(Url::parse("about:blank")->origin(), "null");
  EXPECT_EQ(Url::parse("data:,x")->origin(), "null");
}

// The prepare URL of the sign-in hop: a new path; query and fragment kept
// exactly, absent staying absent and empty staying empty.
TEST(UrlSetters, PathnameKeepsQueryAndFragment) {
  struct Row {
    const char* input;
    const char* expected;
  };
  // The rows cover a query alone, both parts, both present but empty, and neither. The last one
  // also checks that credentials and port survive the new path.
  const Row rows[] = {
      {"https://app.example/oauth/google/start?next=1", "https://app.example/auth/desktop/prepare?next=1"},
      {"https://app.example/oauth/google?a=1#f", "https://app.example/auth/desktop/prepare?a=1#f"},
      {"https://app.example/oauth/google?#", "https://app.example/auth/desktop/prepare?#"},
      {"https://u:p@app.example:8443/oauth/google", "https://u:p@app.example:8443/auth/desktop/prepare"},
  };
  for (const Row& row : rows) {
    std::optional<Url> url = Url::parse(row.input);
    ASSERT_TRUE(url.has_value()) << row.input;
    // The setter runs on a copy, so the original can serve as the reference for the parts that
    // must not change.
    Url copy = *url;
    copy.set_pathname("/auth/desktop/prepare");
    EXPECT_EQ(copy.href(), row.expected);
    EXPECT_EQ(copy.has_query(), url->has_query());
    EXPECT_EQ(copy.query_view(), url->query_view());
    EXPECT_EQ(copy.has_fragment(), url->has_fragment());
    EXPECT_EQ(url->href(), row.input);  // the original is untouched
  }
}

// The new path goes through the path parser: "a b" is cancelled by "..", and "?" and "#" are
// encoded as %3F and %23 because here they cannot begin a query or fragment. An opaque path such
// as that of mailto: ignores the setter.
TEST(UrlSetters, PathnameIsParsedAsAPath) {
  std::optional<Url> url = Url::parse("https://app.example/x");
  url->set_pathname("a b/../c?#");
  EXPECT_EQ(url->href(), "https://app.example/c%3F%23");
  std::optional<Url> opaque = Url::parse("mailto:a@b.example");
  opaque->set_pathname("/x");
  EXPECT_EQ(opaque->href(), "mailto:a@b.example");
}

// In set_query and set_fragment, "" leaves a bare "?" or "#", and only nullopt removes the part
// together with its delimiter.
TEST(UrlSetters, QueryAndFragmentKeepAbsentApartFromEmpty) {
  std::optional<Url> url = Url::parse("https://app.example/p#f");
  url->set_query("");
  EXPECT_EQ(url->href(), "https://app.example/p?#f");
  EXPECT_TRUE(url->has_query());
  // The "#" inside the value has to become %23, or it would start the fragment early and push out
  // the existing "f".
  url->set_query("a=1 2#3");
  EXPECT_EQ(url->href(), "https://app.example/p?a=1%202%233#f");
  EXPECT_EQ(url->query_view(), "a=1%202%233");
  url->set_query(std::nullopt);
  EXPECT_EQ(url->href(), "https://app.example/p#f");
  url->set_fragment("");
  EXPECT_EQ(url->href(), "https://app.example/p#");
  url->set_fragment(std::nullopt);
  EXPECT_EQ(url->href(), "https://app.example/p");
  EXPECT_FALSE(url->has_fragment());
  // The URL API setters drop a leading '?' or '#' and treat "" as removal.
  url->set_search("?x");
  url->set_hash("#y");
  EXPECT_EQ(url->href(), "https://app.example/p?x#y");
  // Here the same empty string removes the part, so set_search and set_query are not
  // interchangeable.
  url->set_search("");
  url->set_hash("");
  EXPECT_EQ(url->href(), "https://app.example/p");
}

// Some paths cannot be written out as they are, because the serialised URL would then parse into
// different parts.
TEST(UrlSetters, PathnameOnHostlessAndFileUrls) {
  std::optional<Url> hostless = Url::parse("web+x:/a");
  hostless->set_pathname("//b");
  // A path that starts with an empty segment is guarded so it cannot read as a host.
  EXPECT_EQ(hostless->href(), "web+x:/.//b");
  // The "/." guard belongs to the serialisation only, and path_view leaves it out.
  EXPECT_EQ(hostless->path_view(), "//b");
  // Parsing the guarded form again must give the same text, or the path would turn into a host on
  // the next round.
  EXPECT_EQ(Url::parse(hostless->href())->href(), hostless->href());
  std::optional<Url> file = Url::parse("file:///C:/x");
  // "D|" is read as a drive letter and written "D:". The two ".." segments cannot climb above it,
  // so the drive remains.
  file->set_pathname("/D|/../..");
  EXPECT_EQ(file->href(), "file:///D:/");
}

// The apostrophe is encoded as %27 in the query of a special scheme such as https and kept in that
// of others. Spaces and angle brackets are encoded in both.
TEST(UrlSetters, QueryEncodingFollowsTheScheme) {
  std::optional<Url> special = Url::parse("https://a.example/");
  special->set_query("it's <b>");
  EXPECT_EQ(special->query_view(), "it%27s%20%3Cb%3E");
  std::optional<Url> other = Url::parse("quillstone://auth");
  other->set_query("it's <b>");
  EXPECT_EQ(other->query_view(), "it's%20%3Cb%3E");
  // In a fragment the backtick is encoded too, as %60.
  other->set_fragment("a b`");
  EXPECT_EQ(other->href(), "quillstone://auth?it's%20%3Cb%3E#a%20b%60");
}

// The base may be a parsed Url or a string. "../claim" starts from the directory /auth/desktop/
// and climbs to /auth/. An empty input repeats the base with its query but without its fragment,
// and an input with a scheme of its own, such as "quillstone:x", does not take over the base's
// parts.
TEST(UrlParse, AgainstABase) {
  std::optional<Url> base = Url::parse("https://app.example/auth/desktop/start?x=1#f");
  ASSERT_TRUE(base.has_value());
  EXPECT_EQ(Url::parse("../claim?code=2", &*base)->href(), "https://app.example/auth/claim?code=2");
  EXPECT_EQ(Url::parse("", &*base)->href(), "https://app.example/auth/desktop/start?x=1");
  EXPECT_EQ(Url::parse("//other.example", &*base)->href(), "https://other.example/");
  EXPECT_EQ(Url::parse("quillstone:x", &*base)->href(), "quillstone:x");
  EXPECT_EQ(Url::parse("?y", "https://app.example/p?x")->href(), "https://app.example/p?y");
  // A base string that does not parse makes the whole call fail, although "/p" would resolve
  // against a valid one.
  EXPECT_FALSE(Url::parse("/p", "not a url").has_value());
}

// Each dot segment and each byte costs the parser the same whatever came
// before: an input of megabytes, where work growing with the square of the
// length would run for hours, parses well inside a bound that only a hang
// passes.
// Megabytes of input come out whole: every dot segment resolved, the query
// kept byte for byte, the fragment's trailing spaces trimmed. How the time
// grows with the input is measured by the URL benchmark's long inputs.
TEST(UrlParse, LongInputsParseWhole) {
  constexpr int SEGMENTS = 200000;
  std::string path = "https://app.example/";
  // Each round appends 16 characters and the prefix has 20, so the string of 3,200,020 characters
  // is built without reallocating.
  path.reserve(std::size_t{SEGMENTS} * 16 + 20);
  for (int i = 0; i < SEGMENTS; ++i) {
    // Each round cancels itself out: ".." removes "a", "." adds nothing, and "%2e%2E" counts as
    // ".." and removes "b". Whatever the number of rounds, the path ends as "/".
    path += "a/../b/./%2e%2E/";
  }
  const std::string input = path + "?" + std::string(1000000, 'q') + "#" + std::string(1000000, ' ');
  std::optional<Url> url = Url::parse(input);
  ASSERT_TRUE(url.has_value());
  // Comparing inside EXPECT_TRUE keeps a failure from printing a path of megabytes; only its first
  // 100 characters are shown.
  EXPECT_TRUE(url->path_view() == "/") << url->path_view().substr(0, 100);
  EXPECT_EQ(url->query_view().size(), 1000000U);
  EXPECT_EQ(url->fragment_view().size(), 0U);  // trailing spaces are trimmed
}

// Several threads parse internationalised hosts at once, each with a host of its own, so state
// shared inside the parser would show up as a wrong host or number.
TEST(UrlParse, ThreadsParseIndependently) {
  auto input_for = [](int t, int i) {
    return "https://b\u00FCcher" + std::to_string(t) + ".example/" + std::to_string(i) +
           "?q=" + std::to_string(i);
  };
  constexpr int THREADS = 4;
  std::vector<std::string> expected;
  expected.reserve(THREADS);
  for (int t = 0; t < THREADS; ++t) {
    // The reference results are made before any thread starts. From then on the vector is only
    // read, so it needs no lock.
    expected.push_back(Url::parse(input_for(t, 0))->href());
  }
  std::vector<std::thread> threads;
  threads.reserve(THREADS);
  std::atomic<int> mismatches{0};
  for (int t = 0; t < THREADS; ++t) {
    // t is captured by value because the loop goes on changing it while the threads run.
    // Everything else is shared by reference and has to outlive the joins.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        std::optional<Url> url = Url::parse(input_for(t, i));
        std::string prefix = expected[static_cast<std::size_t>(t)];
        prefix.resize(prefix.size() - 5);  // drop "0?q=0"
        // The null check comes first, so a failed parse counts as a mismatch and is not
        // dereferenced.
        if (!url || url->href() != prefix + std::to_string(i) + "?q=" + std::to_string(i)) {
          ++mismatches;
        }
      }
    });
  }
  // Joining comes before the counter is read and before the captured locals go out of scope. A
  // std::thread destroyed while still joinable would end the program.
  for (std::thread& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(mismatches.load(), 0);
  EXPECT_EQ(expected[1], "https://xn--bcher1-3ya.example/0?q=0");
}

// An empty result means failure. Strict additionally refuses hyphens at the edges of a label and
// underscores, which the default rules let through. A soft hyphen maps to nothing, so a domain
// made of it alone is left empty and fails as well.
TEST(DomainToAscii, LenientAndStrict) {
  EXPECT_EQ(domain_to_ascii("B\u00FCcher.Example"), "xn--bcher-kva.example");
  EXPECT_EQ(domain_to_ascii("-x-.example"), "-x-.example");
  EXPECT_EQ(domain_to_ascii("-x-.example", DomainRules::Strict), "");
  EXPECT_EQ(domain_to_ascii("a_b.example"), "a_b.example");
  EXPECT_EQ(domain_to_ascii("a_b.example", DomainRules::Strict), "");
  EXPECT_EQ(domain_to_ascii("a b.example"), "");
  EXPECT_EQ(domain_to_ascii("\u00AD"), "");
  EXPECT_EQ(domain_to_ascii("xn--a"), "xn--a");
}

}  // namespace
}  // namespace quillstone::url
