/*
 * Serves a small table of Brotli-compressed files and checks the body, content type and security
 * policy that come back. Fixture compresses the contents and builds the table; the tests hand that
 * table, a request path and an optional policy to serve_asset, which must return the body
 * decompressed. The steps for merging hash sources into a policy and for choosing a content type
 * are also called directly, without a table.
 */
#include <brotli/encode.h>
#include <gtest/gtest.h>

#include "package/serve_asset.h"

namespace {

std::string compress(std::string_view plain) {
  std::string out(BrotliEncoderMaxCompressedSize(plain.size()) + 16, '\0');
  // Goes in as the capacity of the buffer and comes out as the number of bytes written. Without
  // the resize below, the unused NUL bytes would stay in the entry.
  size_t size = out.size();
  BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, plain.size(),
                        reinterpret_cast<const uint8_t*>(plain.data()), &size,
                        reinterpret_cast<uint8_t*>(out.data()));
  out.resize(size);
  return out;
}

// A small page: an index, a script, a style sheet, a nested page and a picture.
struct Fixture {
  // Members are initialised in the order they are declared, so this must stay above the entries
  // that index it, just as the inline hash lists must stay above the pages.
  std::vector<std::string> data{
      compress("console.log(1)"),        compress("body{}"),
      compress("\x89PNG\r\n\x1a\nrest"), compress("<html>docs</html>"),
      compress("<html>index</html>"),    compress("<html>space</html>"),
  };
  std::vector<package::AssetEntry> entries{
      {"/assets/app.js", data[0]},   {"/assets/app.css", data[1]}, {"/assets/pic.png", data[2]},
      {"/docs/index.html", data[3]}, {"/index.html", data[4]},     {"/my page.html", data[5]},
  };
  std::vector<std::string_view> scripts{"'sha256-AAA='"};
  std::vector<std::string_view> inline_scripts{"'sha256-INL='"};
  std::vector<std::string_view> inline_styles{"'sha256-STY='"};
  std::vector<package::HtmlPageHashes> pages{{"/index.html", inline_scripts, inline_styles}};
  package::AssetTable table;

  Fixture() {
    // The list above is not in key order: "/assets/app.js" stands before "/assets/app.css", though
    // 'c' sorts before 'j'. The table is assigned after the sort so that it receives the ordered
    // entries.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.key < b.key; });
    table = {entries, scripts, pages};
  }
};

const std::optional<std::string> kPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'";

TEST(ServeAsset, MapsRequestPathsToFiles) {
  Fixture f;
  // The body comes from the file that is found, but the type follows the name asked for: "/docs"
  // gets the body of /docs/index.html, yet without an extension it is application/octet-stream.
  // Paths are unescaped and tidied first: %61 is 'a' and %2E is '.', so "/%61ssets/app%2Ejs"
  // reaches /assets/app.js. A malformed escape such as %zz is no error and ends at the index page.
  struct Case {
    const char* path;
    const char* body;
    const char* type;
  } cases[] = {
      {"/", "<html>index</html>", "text/html"},
      {"", "<html>index</html>", "text/html"},
      {"/index.html", "<html>index</html>", "text/html"},
      {"/assets/app.js", "console.log(1)", "text/javascript"},
      {"/assets/app.js/", "console.log(1)", "text/javascript"},
      {"/assets//./app.js", "console.log(1)", "text/javascript"},
      {"/%61ssets/app%2Ejs", "console.log(1)", "text/javascript"},
      {"/assets/app.css", "body{}", "text/css"},
      {"/assets/pic.png", "\x89PNG\r\n\x1a\nrest", "image/png"},
      {"/my%20page.html", "<html>space</html>", "text/html"},
      {"/docs", "<html>docs</html>", "application/octet-stream"},
      {"/my page", "<html>space</html>", "application/octet-stream"},
      // A name that is in no entry gets the index page under the type of the name asked for.
      {"/quillmere.svg", "<html>index</html>", "image/svg+xml"},
      {"/missing/route", "<html>index</html>", "application/octet-stream"},
      {"/bad%zzescape.txt", "<html>index</html>", "text/plain"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto served = package::serve_asset(f.table, c.path, kPolicy);
    ASSERT_TRUE(served.ok()) << served.error();
    EXPECT_EQ(served.value().body, c.body);
    EXPECT_EQ(served.value().content_type, c.type);
  }
}

TEST(ServeAsset, OnlyHtmlCarriesThePolicyWithTheHashSources) {
  Fixture f;
  auto page = package::serve_asset(f.table, "/", kPolicy);
  ASSERT_TRUE(page.ok());
  // Script file hashes come first, then the page's inline ones. The page's style hash is left out
  // because the policy already has 'unsafe-inline'.
  EXPECT_EQ(page.value().content_security_policy,
            "default-src 'self'; script-src 'self' 'sha256-AAA=' 'sha256-INL='; "
            "style-src 'self' 'unsafe-inline'");

  // A page without inline hashes of its own still lists every script file.
  auto docs = package::serve_asset(f.table, "/docs", kPolicy);
  // "/docs" is reported as application/octet-stream in the test above and still carries the
  // policy, so the reported type does not decide this.
  EXPECT_EQ(
      docs.value().content_security_policy,
      "default-src 'self'; script-src 'self' 'sha256-AAA='; style-src 'self' 'unsafe-inline'");

  EXPECT_FALSE(
      package::serve_asset(f.table, "/assets/app.js", kPolicy).value().content_security_policy);
  // Hashes alone never create a policy: with none given, the index page gets none.
  EXPECT_FALSE(package::serve_asset(f.table, "/", std::nullopt).value().content_security_policy);
}

TEST(ServeAsset, StyleHashesNeverRevokeInlineStyles) {
  const std::string_view styles[] = {"'sha256-STY='"};
  // A browser ignores 'unsafe-inline' once the same directive lists a hash, so adding one here
  // would block the inline styles the policy allows. The second policy lacks that keyword, so
  // there the hash is added.
  EXPECT_EQ(package::policy_with_sources("style-src 'self' 'unsafe-inline'", {}, styles),
            "style-src 'self' 'unsafe-inline'");
  EXPECT_EQ(package::policy_with_sources("style-src 'self'", {}, styles),
            "style-src 'self' 'sha256-STY='");
}

TEST(ServeAsset, FailsOnlyWithoutAnIndexPage) {
  package::AssetTable empty;
  // With an index page, this unknown name would get that page instead. The error gives the path
  // without its leading slash.
  auto served = package::serve_asset(empty, "/nothing.js", kPolicy);
  ASSERT_FALSE(served.ok());
  EXPECT_EQ(served.error(), "asset not found: nothing.js");
}

TEST(ContentType, SniffsBinaryFormatsAndFallsBackToTheExtension) {
  // The bytes decide for "a.bin" and "font", but an .svg name wins even over a PNG signature. An
  // unknown extension gives text/html, while no extension at all gives application/octet-stream.
  struct Case {
    const char* path;
    std::string bytes;
    const char* type;
  } cases[] = {
      {"a.json", "{}", "application/json"},       {"a.mjs", "x", "text/javascript"},
      {"a.ico", "x", "image/vnd.microsoft.icon"}, {"a.weird", "x", "text/html"},
      {"noext", "x", "application/octet-stream"}, {"a.svg", "\x89PNG\r\n\x1a\n", "image/svg+xml"},
      {"a.bin", "GIF89a...", "image/gif"},        {"font", "wOF2....", "font/woff2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(package::content_type_for(c.path, c.bytes), c.type);
  }
}

}  // namespace
