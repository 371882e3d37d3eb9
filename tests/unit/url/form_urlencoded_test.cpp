// application/x-www-form-urlencoded: pairs read out of a query and written
// into another.
#include "url/form_urlencoded.h"

#include <gtest/gtest.h>

#include <optional>

#include "url/url.h"

namespace quillstone::url {
namespace {

TEST(FormUrlencodedParse, SplitsDecodesAndSkipsEmptyPieces) {
  EXPECT_EQ(form_urlencoded_parse("state=x&code=a%20b+c"), (FormPairs{{"state", "x"}, {"code", "a b c"}}));
  EXPECT_EQ(form_urlencoded_parse("&&a=1&&b=&c&=d&"),
            (FormPairs{{"a", "1"}, {"b", ""}, {"c", ""}, {"", "d"}}));
  // Only the first '=' splits; ';' is no separator.
  EXPECT_EQ(form_urlencoded_parse("a=b=c;d=e"), (FormPairs{{"a", "b=c;d=e"}}));
  EXPECT_EQ(form_urlencoded_parse(""), FormPairs{});
  EXPECT_EQ(form_urlencoded_parse("code=a%2Bb%7E"), (FormPairs{{"code", "a+b~"}}));
  // Names are decoded like values.
  EXPECT_EQ(form_urlencoded_parse("c%6Fde=1&a+b=2"), (FormPairs{{"code", "1"}, {"a b", "2"}}));
}

TEST(FormUrlencodedParse, KeepsBrokenEscapesAndReplacesInvalidUtf8) {
  EXPECT_EQ(form_urlencoded_parse("a=%zz%4&b=%"), (FormPairs{{"a", "%zz%4"}, {"b", "%"}}));
  EXPECT_EQ(form_urlencoded_parse("a=%C3%A9"), (FormPairs{{"a", "\u00E9"}}));
  // A lone lead byte, a truncated sequence and an encoded surrogate each become U+FFFD.
  EXPECT_EQ(form_urlencoded_parse("a=%C3x"), (FormPairs{{"a", "\uFFFDx"}}));
  EXPECT_EQ(form_urlencoded_parse("a=%E2%82"), (FormPairs{{"a", "\uFFFD"}}));
  EXPECT_EQ(form_urlencoded_parse("a=%ED%A0%80"), (FormPairs{{"a", "\uFFFD\uFFFD\uFFFD"}}));
  EXPECT_EQ(form_urlencoded_parse("a=%FF%80"), (FormPairs{{"a", "\uFFFD\uFFFD"}}));
}

TEST(FormUrlencodedSerialize, KeepsOnlyAlphanumericsAndStarDashDotUnderscore) {
  EXPECT_EQ(form_urlencoded_serialize({{"code", "abc123"}}), "code=abc123");
  EXPECT_EQ(form_urlencoded_serialize({{"code", "a b c"}}), "code=a+b+c");
  EXPECT_EQ(form_urlencoded_serialize({{"code", "a+b~"}}), "code=a%2Bb%7E");
  EXPECT_EQ(form_urlencoded_serialize({{"code", "a/b"}}), "code=a%2Fb");
  EXPECT_EQ(form_urlencoded_serialize({{"code", "\u00E9"}}), "code=%C3%A9");
  EXPECT_EQ(form_urlencoded_serialize({{"code", "*-._=&?#%!'()"}}), "code=*-._%3D%26%3F%23%25%21%27%28%29");
  EXPECT_EQ(form_urlencoded_serialize({{"a", ""}, {"", "b"}}), "a=&=b");
}

TEST(FormUrlencodedSerialize, AppendsToAnExistingQuery) {
  std::string query;
  form_urlencoded_append(query, "code", "x y");
  form_urlencoded_append(query, "next", "/a?b");
  EXPECT_EQ(query, "code=x+y&next=%2Fa%3Fb");
}

// A link's query read into pairs and written into another URL's query, as
// the sign-in does with its code (which code it picks is the sign-in's own
// test): every pair is decoded once and encoded again.
TEST(FormUrlencoded, QueryRoundTripsThroughAUrl) {
  struct Row {
    const char* link;
    const char* written;
  };
  const Row rows[] = {
      {"quillstone://auth?code=abc123", "https://app.example/claim?code=abc123"},
      {"quillstone://auth/callback?state=x&code=a%20b+c", "https://app.example/claim?state=x&code=a+b+c"},
      {"quillstone://auth?code=a%2Bb%7E", "https://app.example/claim?code=a%2Bb%7E"},
      {"quillstone://auth?code=&code=z", "https://app.example/claim?code=&code=z"},
      {"quillstone://auth?code", "https://app.example/claim?code="},
      {"quillstone://someone@auth:8080/x?code=1#top", "https://app.example/claim?code=1"},
      {"quillstone://auth?code=a%2Fb", "https://app.example/claim?code=a%2Fb"},
      {"quillstone://auth?code=\u00E9", "https://app.example/claim?code=%C3%A9"},
      {"quillstone://auth?x=1;code=2", "https://app.example/claim?x=1%3Bcode%3D2"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.link);
    std::optional<Url> link = Url::parse(row.link);
    ASSERT_TRUE(link.has_value());
    std::optional<Url> written = Url::parse("https://app.example/claim");
    ASSERT_TRUE(written.has_value());
    written->set_query(form_urlencoded_serialize(form_urlencoded_parse(link->query_view())));
    EXPECT_EQ(written->href(), row.written);
  }
}

}  // namespace
}  // namespace quillstone::url
