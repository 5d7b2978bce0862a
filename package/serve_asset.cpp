/*
 * Turns a request path into an embedded asset: the path is trimmed, percent-decoded and normalised
 * to a table key, a chain of fallback keys picks the entry, and its Brotli data is unpacked in
 * memory. Unpacking precedes the choice of content type, because leading bytes outrank every
 * extension but .svg. HTML entries also get the configured policy, rebuilt with the table's hash
 * sources. No state is kept between calls.
 */
#include "package/serve_asset.h"

#include <brotli/decode.h>

#include <array>
#include <vector>

#include "package/percent_decode.h"

namespace package {
namespace {

// Splits at "/", dropping empty and "." components, so "a//./b" and "a/b" name the same key.
std::string key_for(std::string_view path) {
  std::string key;
  std::size_t start = 0;
  // The bound is inclusive, so a path ending in "/" gives one last empty part, which is dropped;
  // end + 1 then passes size() and stops the loop. "a//./b" yields "a", "", "." and "b", hence
  // "/a/b".
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (!part.empty() && part != ".") {
      key += '/';
      key += part;
    }
    start = end + 1;
  }
  return key.empty() ? "/" : key;
}

platform::Result<std::string> brotli_decode(std::string_view compressed) {
  std::string out;
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (!state) return platform::Error{"out of memory"};
  auto next_in = reinterpret_cast<const uint8_t*>(compressed.data());
  size_t available_in = compressed.size();
  std::array<uint8_t, 65536> chunk;
  BrotliDecoderResult result;
  // The decoder advances next_in and available_in itself, so only the output window is reset on
  // each pass. One pass yields at most 65,536 bytes, so a 100,000-byte asset needs at least two.
  do {
    uint8_t* next_out = chunk.data();
    size_t available_out = chunk.size();
    result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out,
                                           &next_out, nullptr);
    out.append(reinterpret_cast<const char*>(chunk.data()), chunk.size() - available_out);
  } while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT);
  // Freed before the result is checked, so both outcomes release it. Input that ends early leaves
  // the loop with NEEDS_MORE_INPUT and is reported as corrupt; the partial output is dropped.
  BrotliDecoderDestroyInstance(state);
  if (result != BROTLI_DECODER_RESULT_SUCCESS) return platform::Error{"corrupt asset data"};
  return out;
}

bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Recognises the binary formats a web page may carry by their leading bytes; text formats are
// left to the extension.
std::optional<std::string_view> sniff(std::string_view b) {
  struct Magic {
    std::string_view prefix;
    std::size_t offset;
    std::string_view type;
  };
  // Rows containing NUL give their length explicitly, since a string_view built from a plain
  // literal stops at the first NUL. The "\x00" "asm" literal is split because the hex escape would
  // otherwise take the "a" as another digit.
  static constexpr std::array<Magic, 13> magics{{
      {"\x89PNG\r\n\x1a\n", 0, "image/png"},
      {"\xff\xd8\xff", 0, "image/jpeg"},
      {"GIF87a", 0, "image/gif"},
      {"GIF89a", 0, "image/gif"},
      {"WEBP", 8, "image/webp"},
      {std::string_view("\x00\x00\x01\x00", 4), 0, "image/vnd.microsoft.icon"},
      {"BM", 0, "image/bmp"},
      {"wOFF", 0, "font/woff"},
      {"wOF2", 0, "font/woff2"},
      {std::string_view("\x00\x01\x00\x00\x00", 5), 0, "font/ttf"},
      {"OTTO", 0, "font/otf"},
      {"%PDF-", 0, "application/pdf"},
      {std::string_view("\x00"
                        "asm",
                        4),
       0, "application/wasm"},
  }};
  for (const auto& m : magics) {
    // The size test comes first because substr throws when the offset lies past the end; "WEBP" at
    // offset 8 needs at least 12 bytes.
    if (b.size() >= m.offset + m.prefix.size() && b.substr(m.offset, m.prefix.size()) == m.prefix) {
      if (m.type == "image/webp" && b.substr(0, 4) != "RIFF") continue;
      return m.type;
    }
  }
  return std::nullopt;
}

std::string_view type_for_extension(std::string_view path) {
  // Only the last component is searched for a dot, so "v1.2/readme" counts as having no extension.
  std::size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return "application/octet-stream";
  std::string_view ext = name.substr(dot + 1);
  struct Type {
    std::string_view ext, type;
  };
  static constexpr std::array<Type, 17> types{{
      {"css", "text/css"},
      {"less", "text/css"},
      {"sass", "text/css"},
      {"styl", "text/css"},
      {"csv", "text/csv"},
      {"html", "text/html"},
      {"ico", "image/vnd.microsoft.icon"},
      {"js", "text/javascript"},
      {"mjs", "text/javascript"},
      {"json", "application/json"},
      {"jsonld", "application/ld+json"},
      {"mp4", "video/mp4"},
      {"bin", "application/octet-stream"},
      {"rtf", "application/rtf"},
      {"svg", "image/svg+xml"},
      {"txt", "text/plain"},
      {"", "application/octet-stream"},
  }};
  for (const auto& t : types) {
    if (t.ext == ext) return t.type;
  }
  // An extension missing from the table, including an upper-case one such as "CSS", is taken as
  // HTML, whereas no dot or a trailing dot gives application/octet-stream.
  return "text/html";
}

}  // namespace

std::string content_type_for(std::string_view path, std::string_view bytes) {
  if (ends_with(path, ".svg")) return "image/svg+xml";
  if (auto sniffed = sniff(bytes); sniffed && *sniffed != "text/plain")
    return std::string(*sniffed);
  return std::string(type_for_extension(path));
}

// Splits the policy at ";", extends matching directives and joins them with "; ", so empty
// directives vanish: "img-src *;; style-src 'self';" with the style source 'sha256-x' becomes
// "img-src *; style-src 'self' 'sha256-x'". A directive the policy lacks is not added.
std::string policy_with_sources(std::string_view policy,
                                std::span<const std::string_view> script_sources,
                                std::span<const std::string_view> style_sources) {
  std::vector<std::string> directives;
  std::size_t start = 0;
  while (start < policy.size()) {
    std::size_t end = policy.find(';', start);
    if (end == std::string_view::npos) end = policy.size();
    std::string_view d = policy.substr(start, end - start);
    while (!d.empty() && d.front() == ' ') d.remove_prefix(1);
    while (!d.empty() && d.back() == ' ') d.remove_suffix(1);
    if (!d.empty()) directives.emplace_back(d);
    start = end + 1;
  }
  auto append = [](std::string& directive, std::span<const std::string_view> sources) {
    for (auto s : sources) {
      directive += ' ';
      directive += s;
    }
  };
  std::string out;
  for (auto& d : directives) {
    std::string_view name = std::string_view(d).substr(0, d.find(' '));
    if (name == "script-src") append(d, script_sources);
    // A hash source makes the browser ignore 'unsafe-inline', which would take away every style
    // attribute the page relies on; hashes are only useful where inline styles are not already
    // allowed.
    if (name == "style-src" && d.find("'unsafe-inline'") == std::string::npos) {
      append(d, style_sources);
    }
    if (!out.empty()) out += "; ";
    out += d;
  }
  return out;
}

platform::Result<AssetResponse> serve_asset(const AssetTable& table, std::string_view request_path,
                                            const std::optional<std::string>& policy) {
  std::string_view trimmed = request_path;
  // Trimmed before decoding, so an encoded "%2F" at the end is not taken for this slash. "/"
  // becomes empty and so selects index.html.
  if (!trimmed.empty() && trimmed.back() == '/') trimmed.remove_suffix(1);
  std::string path = percent_decode(trimmed);
  if (path.empty()) {
    path = "index.html";
  } else if (path.front() == '/') {
    path.erase(0, 1);
  }

  const std::string key = key_for(path);
  const AssetEntry* entry = table.find(key);
  // For "/docs/guide" the order is "/docs/guide", "/docs/guide.html", "/docs/guide/index.html",
  // "/index.html"; the first hit wins.
  if (!entry) entry = table.find(key + ".html");
  // The root key is itself a slash; left in, it would give "//index.html", a form key_for never
  // produces.
  if (!entry) entry = table.find((key == "/" ? std::string() : key) + "/index.html");
  if (!entry) entry = table.find("/index.html");
  if (!entry) return platform::Error{"asset not found: " + path};

  auto body = brotli_decode(entry->data);
  if (!body) return platform::Error{body.error() + ": " + std::string(entry->key)};

  AssetResponse response;
  response.content_type = content_type_for(path, body.value());
  // Tests the entry's key, not the request, so a page reached through a fallback still gets its
  // policy.
  if (ends_with(entry->key, ".html") && policy) {
    std::span<const std::string_view> inline_scripts, inline_styles;
    if (const HtmlPageHashes* page = table.html_page(entry->key)) {
      inline_scripts = page->script_sources;
      inline_styles = page->style_sources;
    }
    std::vector<std::string_view> scripts(table.script_hashes.begin(), table.script_hashes.end());
    scripts.insert(scripts.end(), inline_scripts.begin(), inline_scripts.end());
    response.content_security_policy = policy_with_sources(*policy, scripts, inline_styles);
  }
  response.body = std::move(body.value());
  return response;
}

}  // namespace package
