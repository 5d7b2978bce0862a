// Shared pieces of the command, file and registry tests: a private temporary folder per test and
// a fresh HOME / XDG_CONFIG_HOME inside it, so nothing touches the real user's files.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "host/log.h"
#include "host/page_commands.h"

namespace commands_test {

namespace fs = std::filesystem;

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "quillmere-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    std::error_code ec;
    // Folders a test made unreadable must be opened up again before they can be removed.
    for (auto it = fs::recursive_directory_iterator(m_path, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
      if (it->is_directory(ec) && !it->is_symlink(ec)) ::chmod(it->path().c_str(), 0755);
    }
    fs::remove_all(m_path, ec);
  }
  const fs::path& path() const { return m_path; }
  std::string operator/(std::string_view name) const { return (m_path / name).string(); }

 private:
  fs::path m_path;
};

// Points HOME and XDG_CONFIG_HOME into a temporary folder for the life of the object.
class FreshProfile {
 public:
  FreshProfile() : m_config(m_home.path() / ".config") {
    fs::create_directories(m_config);
    ::setenv("HOME", m_home.path().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", m_config.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (m_home.path() / ".local" / "share").c_str(), 1);
  }
  const fs::path& home() const { return m_home.path(); }
  const fs::path& config() const { return m_config; }

 private:
  TempFolder m_home;
  fs::path m_config;
};

inline void write_bytes(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

inline std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

inline mode_t mode_of(const fs::path& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// The log opens once per process, in the profile current at that moment. The first use opens it
// in a folder of its own that lasts as long as the process; tests read the lines they caused.
inline const fs::path& process_log_path() {
  static TempFolder folder;
  static const fs::path path = [] {
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = previous ? previous : "";
    ::setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
    host::open_app_log();
    if (previous) {
      ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    } else {
      ::unsetenv("XDG_CONFIG_HOME");
    }
    return folder.path() / "Quillmere" / "app.log";
  }();
  return path;
}

// The log lines written from its construction on, without their time stamps.
class LogTail {
 public:
  LogTail() : m_start(read_bytes(process_log_path()).size()) {}
  std::vector<std::string> lines() const {
    std::vector<std::string> lines;
    std::istringstream in(read_bytes(process_log_path()).substr(m_start));
    for (std::string line; std::getline(in, line);)
      lines.push_back(line.substr(line.find("] ") + 2));
    return lines;
  }

 private:
  std::size_t m_start;
};

// The answer of a host command, waiting for it when it comes from a worker; std::nullopt when the
// dispatcher declines the name. Without a handshake of its own the call gets a fresh one.
inline std::optional<shell::CommandResult> dispatch_and_wait(host::CloseHandshake& close,
                                                             const shell::ShellHandle& shell,
                                                             const shell::CommandCall& call) {
  auto answer = std::make_shared<std::promise<shell::CommandResult>>();
  auto future = answer->get_future();
  shell::Reply reply(call.name,
                     [answer](const shell::CommandResult& result) { answer->set_value(result); });
  if (!host::dispatch_command(close, shell, call, std::move(reply))) return std::nullopt;
  if (future.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    return platform::Error{"<no answer>"};
  }
  return future.get();
}

inline std::optional<shell::CommandResult> dispatch_and_wait(const shell::ShellHandle& shell,
                                                             const shell::CommandCall& call) {
  host::CloseHandshake close;
  return dispatch_and_wait(close, shell, call);
}

}  // namespace commands_test
