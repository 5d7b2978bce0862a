// One HTTPS GET for the updater, over libcurl: HTTPS only, for the address and for every
// redirect; a body cap that fails the transfer as soon as it is passed (announced or received);
// proxies from the usual environment variables; the system's certificate store unless a
// certificate file is named.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/result.h"

namespace shell::updater {

struct FetchOptions {
  std::string accept;
  std::string user_agent;
  std::uint64_t max_body_bytes = 0;
  std::string too_large_text;  // the error when the body passes the cap
  std::string ca_file;         // empty: the system's certificate store
  // When the whole fetch, redirects included, must have ended; the error then is `deadline_text`.
  std::optional<std::chrono::steady_clock::time_point> deadline;
  std::string deadline_text;
  // A transfer averaging less than `min_rate` bytes a second over `min_rate_window` is ended
  // with `min_rate_text` (curl's own wording when that is empty).
  long min_rate = 1;
  std::chrono::seconds min_rate_window{60};
  std::string min_rate_text;
};

struct FetchHooks {
  // Once, when the headers of a successful final response have arrived: its Content-Length.
  std::function<void(std::optional<std::uint64_t>)> on_started;
  // Once per received piece of a successful response's body.
  std::function<void(std::size_t)> on_chunk;
};

struct FetchResponse {
  long status = 0;
  std::string reason;  // the status line's reason phrase ("Not Found"), possibly empty
  std::string body;    // only kept for a successful status
};

// The last response after following redirects, or the transfer's failure text.
platform::Result<FetchResponse> https_get(const std::string& url, const FetchOptions& options,
                                          const FetchHooks& hooks = {});

bool is_https_address(std::string_view url);

}  // namespace shell::updater
