/*
 * Fetches one address with a libcurl easy handle and follows redirects in its own loop, one
 * request per hop. https_get sets the handle up once; each pass then checks the scheme, sets the
 * time left and performs the request. While curl runs it calls on_header and on_body, which share
 * one Transfer: the header side decides whether a body is kept, the body side stores or counts it.
 * Either can stop curl by returning 0, and sets too_large first so that the loop can tell this
 * stop from a network failure.
 */
#include "updater/https_fetch.h"

#include <curl/curl.h>

#include <cctype>
#include <charconv>
#include <memory>
#include <mutex>

namespace shell::updater {

namespace {

// Hops count from 0, so up to six requests are made: the first address and five redirects.
constexpr int kMaxRedirects = 5;

// The global set-up must be done before any handle is made; call_once also makes a second thread
// wait until the first has finished it.
void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One Transfer serves every hop. A new status line resets what belongs to a single response, while
// started, too_large, discarded and body last for the whole fetch.
struct Transfer {
  const FetchOptions* options = nullptr;
  const FetchHooks* hooks = nullptr;
  long status = 0;
  std::string reason;
  std::optional<std::uint64_t> content_length;
  bool success_body = false;  // the current response is a 2xx one whose body we keep
  bool started = false;
  bool too_large = false;
  std::string body;
  std::uint64_t discarded = 0;

  bool over_cap(std::uint64_t size) const { return size > options->max_body_bytes; }

  // Reached from the blank line after the headers and again from https_get, so the flag keeps
  // on_started to one call.
  void start_once() {
    if (started) return;
    started = true;
    if (hooks->on_started) hooks->on_started(content_length);
  }
};

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return std::string(text);
}

// Each response (one per redirect) begins with its status line; the blank line ends its headers.
size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::string_view line(data, size * count);
  if (line.substr(0, 5) == "HTTP/") {
    // Forget the previous response here, or a redirect's length or reason would be taken for the
    // next one's.
    t->content_length.reset();
    t->success_body = false;
    t->reason.clear();
    const auto first = line.find(' ');
    if (first != line.npos) {
      const auto second = line.find(' ', first + 1);
      // In "HTTP/1.1 404 Not Found" the spaces are at 8 and 12, which gives the code "404" and the
      // reason "Not Found". Without a second space the code runs to the line's end, and from_chars
      // stops at the line break.
      const std::string_view code =
          line.substr(first + 1, second == line.npos ? line.npos : second - first - 1);
      std::from_chars(code.data(), code.data() + code.size(), t->status);
      if (second != line.npos) t->reason = trim(line.substr(second + 1));
    }
    return line.size();
  }
  const std::string text = trim(line);
  if (text.empty()) {
    t->success_body = t->status >= 200 && t->status < 300;
    if (t->success_body) {
      // An announced length over the cap ends the fetch before any of the body is stored.
      if (t->content_length && t->over_cap(*t->content_length)) {
        t->too_large = true;
        return 0;  // aborts the transfer
      }
      t->start_once();
    }
    return line.size();
  }
  const auto colon = text.find(':');
  if (colon != std::string::npos && lower(text.substr(0, colon)) == "content-length") {
    const std::string value = trim(std::string_view(text).substr(colon + 1));
    std::uint64_t length = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), length);
    // Only a value that is a number to its last character counts. "12x" leaves the length unknown,
    // and the cap is then enforced on the bytes as they arrive.
    if (ec == std::errc() && end == value.data() + value.size()) t->content_length = length;
  }
  return line.size();
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (!t->success_body) {
    // A redirect's or an error page's body is not kept, and is not read without end either.
    t->discarded += n;
    // The count is not reset between hops, so the bodies of all redirects together must stay
    // within the cap.
    if (t->over_cap(t->discarded)) {
      t->too_large = true;
      return 0;
    }
    return n;
  }
  // Checked before the append, so the stored body never grows past the cap, even by part of a
  // piece.
  if (t->over_cap(t->body.size() + n)) {
    t->too_large = true;
    return 0;
  }
  t->body.append(data, n);
  if (t->hooks->on_chunk) t->hooks->on_chunk(n);
  return n;
}

struct CurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

}  // namespace

bool is_https_address(std::string_view url) {
  return lower(url.substr(0, 8)) == "https://" && url.size() > 8;
}

platform::Result<FetchResponse> https_get(const std::string& address, const FetchOptions& options,
                                          const FetchHooks& hooks) {
  init_curl_once();
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) return platform::Error{"the HTTP client could not be started"};
  CURL* c = curl.get();

  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(
      curl_slist_append(nullptr, ("Accept: " + options.accept).c_str()), curl_slist_free_all);
  char error_text[CURL_ERROR_SIZE];
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_USERAGENT, options.user_agent.c_str());
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error_text);
  // Redirects are followed here, one at a time, so each target is checked before it is asked;
  // the protocol list is a second fence around the same rule.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  // Keeps libcurl from using signals for its timeouts, which do not mix well with several threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
  // A server that stops sending holds no worker for ever.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, options.min_rate);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(options.min_rate_window.count()));
  // Lets curl refuse an announced size by itself; that failure gets the same text as too_large
  // below.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.max_body_bytes));
  if (!options.ca_file.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, options.ca_file.c_str());

  Transfer transfer;
  transfer.options = &options;
  transfer.hooks = &hooks;
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);

  std::string url = address;
  for (int hop = 0;; ++hop) {
    if (!is_https_address(url)) {
      return platform::Error{hop == 0 ? "refused a non-HTTPS address: " + url
                                      : "refused a redirect to a non-HTTPS address: " + url};
    }
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    if (options.deadline) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          *options.deadline - std::chrono::steady_clock::now());
      // The cast drops fractions, so 0.4 ms left becomes 0, which curl would read as no time limit
      // at all. Setting the remainder anew on each hop makes the deadline cover the whole chain.
      if (left.count() <= 0) return platform::Error{options.deadline_text};
      curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
    }
    // Emptied for each hop, so that a non-empty buffer after the call means curl described this
    // failure.
    error_text[0] = '\0';
    const CURLcode code = curl_easy_perform(c);
    // Must come before the general check: a callback that returns 0 shows up in curl only as a
    // write error.
    if (transfer.too_large || code == CURLE_FILESIZE_EXCEEDED) {
      return platform::Error{options.too_large_text};
    }
    if (code == CURLE_OPERATION_TIMEDOUT) {
      // One code for the overall time, the minimum rate and the connection's own time limit.
      if (options.deadline && std::chrono::steady_clock::now() >= *options.deadline) {
        return platform::Error{options.deadline_text};
      }
      if (!options.min_rate_text.empty() &&
          std::string_view(error_text).starts_with("Operation too slow")) {
        return platform::Error{options.min_rate_text};
      }
    }
    if (code != CURLE_OK) {
      return platform::Error{error_text[0] ? std::string(error_text) : curl_easy_strerror(code)};
    }
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 300 && status < 400) {
      char* next = nullptr;
      curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &next);
      if (next) {
        // At hop 5 the sixth request has answered with yet another redirect.
        if (hop == kMaxRedirects) return platform::Error{"too many redirects"};
        // Curl owns the string behind `next`, so it is copied before the handle is used again. The
        // new address meets the scheme check at the top of the loop.
        url = next;
        continue;
      }
    }
    // Error statuses end here too, as a response with an empty body; so does a 3xx that names no
    // target.
    FetchResponse response;
    response.status = status;
    response.reason = transfer.reason;
    if (status >= 200 && status < 300) {
      transfer.start_once();  // a response without a body still announces itself
      response.body = std::move(transfer.body);
    }
    return response;
  }
}

}  // namespace shell::updater
