// Request paths of the asset scheme, still percent-encoded: decoding and serving from a small
// table never fail but for a table without an index page, and always answer some file.
#include <brotli/encode.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "package/percent_decode.h"
#include "package/serve_asset.h"

namespace {

std::string compress(std::string_view plain) {
  std::string out(BrotliEncoderMaxCompressedSize(plain.size()) + 16, '\0');
  size_t size = out.size();
  BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, plain.size(),
                        reinterpret_cast<const uint8_t*>(plain.data()), &size,
                        reinterpret_cast<uint8_t*>(out.data()));
  out.resize(size);
  return out;
}

struct Table {
  std::vector<std::string> data{compress("console.log(1)"), compress("<html>docs</html>"),
                                compress("<html>index</html>")};
  std::vector<package::AssetEntry> entries{
      {"/assets/app.js", data[0]}, {"/docs/index.html", data[1]}, {"/index.html", data[2]}};
  std::vector<std::string_view> scripts{"'sha256-AAA='"};
  std::vector<package::HtmlPageHashes> pages;
  package::AssetTable table{entries, scripts, pages};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Table fixture;
  static const std::optional<std::string> policy = "default-src 'self'; script-src 'self'";
  const std::string_view path(reinterpret_cast<const char*>(data), size);
  const std::string decoded = package::percent_decode(path);
  if (decoded.size() > path.size()) std::abort();
  auto served = package::serve_asset(fixture.table, path, policy);
  if (!served) std::abort();  // the index page is always there to fall back to
  return 0;
}
