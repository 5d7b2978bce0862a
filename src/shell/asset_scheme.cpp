#include "shell/asset_scheme.h"
#include "shell/guard.h"

#include <libsoup/soup.h>
#include <malloc.h>

#include <exception>
#include <string>

#include "package/serve_asset.h"

namespace shell {
namespace {

// The request's path, still percent-encoded, without query or fragment.
std::string request_path(const char* uri) {
  std::string_view u = uri ? uri : "";
  std::string_view prefix = package::kAssetOrigin;
  if (u.substr(0, prefix.size()) == prefix) {
    u.remove_prefix(prefix.size());
  } else if (auto scheme_end = u.find("://"); scheme_end != std::string_view::npos) {
    u.remove_prefix(scheme_end + 3);
    auto slash = u.find('/');
    u = slash == std::string_view::npos ? std::string_view() : u.substr(slash);
  }
  if (auto end = u.find_first_of("?#"); end != std::string_view::npos) u = u.substr(0, end);
  return std::string(u);
}

void serve(WebKitURISchemeRequest* request, const package::PackageContext& package);

void fail(WebKitURISchemeRequest* request, const std::string& message) {
  g_autoptr(GError) error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message.c_str());
  webkit_uri_scheme_request_finish_error(request, error);
}

// Serving unpacks each asset into a buffer that WebKit frees once it has read it. glibc keeps the
// freed pages of its heap for later use, and no later request needs them: a quiet moment after
// the last request hands them back (over a megabyte after start-up).
constexpr guint kHeapTrimDelaySeconds = 3;
guint heap_trim_source = 0;

gboolean trim_heap(gpointer) {
  heap_trim_source = 0;
  malloc_trim(0);
  return G_SOURCE_REMOVE;
}

void trim_heap_when_quiet() {
  if (heap_trim_source) g_source_remove(heap_trim_source);
  heap_trim_source = g_timeout_add_seconds(kHeapTrimDelaySeconds, trim_heap, nullptr);
}

void handle_request(WebKitURISchemeRequest* request, gpointer data) {
  trim_heap_when_quiet();
  // Every request is answered, and nothing unwinds through WebKit.
  const bool served = guard_entry_or("asset scheme", false, [&] {
    serve(request, *static_cast<const package::PackageContext*>(data));
    return true;
  });
  if (!served) fail(request, "the asset could not be served");
}

void serve(WebKitURISchemeRequest* request, const package::PackageContext& package) {
  const std::string path = request_path(webkit_uri_scheme_request_get_uri(request));
  auto served = package::serve_asset(*package.assets, path,
                                     package.security.content_security_policy.empty()
                                         ? std::nullopt
                                         : std::optional(package.security.content_security_policy));
  if (!served) {
    fail(request, served.error());
    return;
  }
  auto& response = served.value();
  const gsize length = response.body.size();
  // The stream owns the body from here on.
  auto* body = new std::string(std::move(response.body));
  g_autoptr(GBytes) bytes = g_bytes_new_with_free_func(
      body->data(), length, [](gpointer p) { delete static_cast<std::string*>(p); }, body);
  g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_bytes(bytes);

  g_autoptr(WebKitURISchemeResponse) answer =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(length));
  // Once headers are set WebKit ignores set_content_type, so the type goes into the map too.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  std::string content_type = response.content_type;
  if (content_type.starts_with("text/") || content_type == "application/json") {
    content_type += "; charset=utf-8";
  }
  soup_message_headers_append(headers, "Content-Type", content_type.c_str());
  soup_message_headers_append(headers, "Access-Control-Allow-Origin",
                              std::string(package::kAssetOrigin).c_str());
  if (response.content_security_policy) {
    soup_message_headers_append(headers, "Content-Security-Policy",
                                response.content_security_policy->c_str());
  }
  webkit_uri_scheme_response_set_content_type(answer, content_type.c_str());
  webkit_uri_scheme_response_set_status(answer, 200, nullptr);
  webkit_uri_scheme_response_set_http_headers(answer, headers);
  webkit_uri_scheme_request_finish_with_response(request, answer);
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context, const package::PackageContext& package) {
  const std::string scheme(package::kAssetScheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), handle_request,
                                         const_cast<package::PackageContext*>(&package), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

std::string asset_url(std::string_view page) {
  std::string url(package::kAssetOrigin);
  url += '/';
  url += page;
  return url;
}

}  // namespace shell
