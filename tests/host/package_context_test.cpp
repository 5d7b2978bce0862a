// The configuration compiled into the program, checked on the real build's values.
#include <gtest/gtest.h>
#include <sodium.h>

#include "package/package_context.h"

namespace {

// Decoded data is shorter than its Base64 text, so a buffer of the text's length is enough and is
// cut to size afterwards. Invalid input, trailing characters included, gives an empty string,
// which the callers' next assertion rejects.
std::string base64_decode(const std::string& text) {
  std::string out(text.size(), '\0');
  size_t size = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.c_str(),
                        text.size(), nullptr, &size, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    return {};
  }
  out.resize(size);
  return out;
}

TEST(PackageContext, CarriesTheProgramsIdentityWindowAndPolicy) {
  auto built = package::build_package_context(package::embedded_asset_table());
  // Stops the test with the build error before value() is used.
  ASSERT_TRUE(built.ok()) << built.error();
  const auto& c = built.value();
  EXPECT_EQ(c.identity.product_name, "Quillmere");
  EXPECT_EQ(c.identity.version, "1.0.7");
  EXPECT_EQ(c.identity.parsed_version.major, 1u);
  EXPECT_EQ(c.identity.parsed_version.minor, 0u);
  EXPECT_EQ(c.identity.parsed_version.patch, 7u);
  EXPECT_EQ(c.identity.identifier, "com.quillmere");

  ASSERT_EQ(c.windows.size(), 1u);
  const auto& w = c.windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.url, "index.html");
  EXPECT_EQ(w.title, "Quillmere");
  EXPECT_EQ(std::make_pair(w.width, w.height), std::make_pair(1200.0, 800.0));
  EXPECT_EQ(w.min_width, 800.0);
  EXPECT_EQ(w.min_height, 600.0);
  EXPECT_TRUE(w.center && w.resizable && w.drag_drop_enabled);

  EXPECT_EQ(c.security.content_security_policy,
            "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
            "img-src 'self' data: blob:; font-src 'self' data:; "
            "connect-src 'self' quillmere://localhost; frame-src 'self'; worker-src 'self' blob:");

  EXPECT_EQ(c.window_icon.width, 32);
  EXPECT_EQ(c.window_icon.height, 32);
  // Four bytes for each pixel: 32 * 32 * 4 = 4096.
  EXPECT_EQ(c.window_icon.rgba.size(), 4096u);
}

TEST(PackageContext, UpdaterSettingsNameOneHttpsEndpointAndAMinisignKey) {
  auto c = package::build_package_context(package::embedded_asset_table()).value();
  ASSERT_EQ(c.updater["endpoints"].size(), 1u);
  const std::string endpoint = c.updater["endpoints"][0];
  EXPECT_TRUE(endpoint.starts_with("https://")) << endpoint;
  EXPECT_TRUE(endpoint.ends_with("/latest.json")) << endpoint;
  EXPECT_EQ(c.updater["windows"]["installMode"], "passive");

  // Base64 of a two-line key file: an untrusted comment, then the Base64 of "Ed" + key id +
  // the 32-byte public key.
  const std::string pubkey = c.updater["pubkey"];
  // 152 characters are 38 groups of four and decode to at most 114 bytes, the whole key file.
  EXPECT_EQ(pubkey.size(), 152u);
  const std::string file = base64_decode(pubkey);
  ASSERT_TRUE(file.starts_with("untrusted comment: ")) << file;
  auto first_end = file.find('\n');
  // Takes the text between the first and second newline. Without a second newline the count
  // becomes huge and substr stops at the end of the file.
  const std::string key_line =
      file.substr(first_end + 1, file.find('\n', first_end + 1) - first_end - 1);
  const std::string record = base64_decode(key_line);
  // 2 bytes of "Ed", 8 of key id and 32 of key make 42.
  ASSERT_EQ(record.size(), 42u);
  EXPECT_EQ(record.substr(0, 2), "Ed");
}

TEST(PackageContext, TheEmbeddedPageHasItsIndexAndAHashPerScript) {
  const auto& table = package::embedded_asset_table();
  ASSERT_NE(table.find("/index.html"), nullptr);
  std::size_t scripts = 0;
  // Each comparison adds 0 or 1, so this counts the scripts. A script embedded without its hash,
  // or a hash left without a script, makes the totals differ.
  for (const auto& e : table.entries) scripts += e.key.ends_with(".js");
  EXPECT_EQ(table.script_hashes.size(), scripts);
  for (auto source : table.script_hashes) {
    // A SHA-256 digest of 32 bytes is 44 Base64 characters ending in one "=". With the 8
    // characters of "'sha256-" and the closing quote that makes 53.
    EXPECT_EQ(source.size(), 53u) << source;
    EXPECT_TRUE(source.starts_with("'sha256-") && source.ends_with("='")) << source;
  }
  // Keys must ascend byte by byte. Two equal neighbours would pass, since only a descending pair
  // fails this check.
  EXPECT_TRUE(std::is_sorted(table.entries.begin(), table.entries.end(),
                             [](const auto& a, const auto& b) { return a.key < b.key; }));
}

// Exactly three numbers are required, none empty or with a leading zero. A suffix after "-" or "+"
// is accepted, while a fourth number is not.
TEST(SemanticVersion, ParsesMajorMinorPatch) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {{"1.0.7", true},  {"10.20.30", true}, {"1.2.3-beta.1", true}, {"1.2.3+build", true},
               {"1.2", false},   {"1.2.3.4", false}, {"01.2.3", false},      {"", false},
               {"a.b.c", false}, {"1..3", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(package::parse_semantic_version(c.text).ok(), c.ok);
  }
}

}  // namespace
