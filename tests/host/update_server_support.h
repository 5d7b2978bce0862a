// The updater tests' outside world, all real and all local: certificates and minisign keys made
// for the test run (tests/support/test_keys.mjs), files signed with Debian's minisign, and the
// HTTPS release server of tests/support/update_server.mjs on 127.0.0.1, started once per suite.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "commands_test_support.h"

// POSIX leaves this declaration to the program; the server process inherits the environment
// through it.
extern char** environ;

namespace update_test {

using commands_test::TempFolder;

// Runs the command through the shell and returns its standard output. The exit status is not
// reported, so callers see a failure only in what was or was not printed.
inline std::string run_command(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) throw std::runtime_error("cannot run: " + command);
  std::string out;
  std::array<char, 4096> buffer{};
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) {
    out.append(buffer.data(), n);
  }
  return out;
}

struct SigningKey {
  // Path of the secret key file, as minisign's -s option takes it.
  std::string secret;
  std::string public_base64;
};

// The Base64 of the minisign signature file of `file`, prehashed unless `legacy`.
inline std::string sign(const SigningKey& key, const std::string& file, bool legacy = false) {
  // The signature file lies beside the signed one and is read back at once, so signing the same
  // file again with another key leaves the earlier result as it was.
  const std::string sig = file + ".minisig";
  run_command("minisign -S " + std::string(legacy ? "-l " : "") + "-s '" + key.secret + "' -m '" +
              file + "' -x '" + sig + "' -t 'quillmere test release' >/dev/null 2>&1");
  return run_command("base64 -w0 '" + sig + "'");
}

// Owns the server process and the two folders it works from. Construction returns only once the
// server has announced its port, so url() can be used straight away.
class UpdateServer {
 public:
  UpdateServer() {
    const std::string made =
        run_command("node '" + std::string(QUILLMERE_SOURCE_DIR) +
                    "/tests/support/test_keys.mjs' '" + keys.path().string() + "'");
    const auto info = nlohmann::json::parse(made);
    ca_file = info["ca"];
    release_key = {info["release"]["secret"], info["release"]["publicBase64"]};
    other_key = {info["other"]["secret"], info["other"]["publicBase64"]};

    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the pipe's write end, through which it reports its port.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string script =
        std::string(QUILLMERE_SOURCE_DIR) + "/tests/support/update_server.mjs";
    const std::string cert = info["cert"], key = info["key"], root_dir = root.path().string();
    // The pointers refer to the strings above, which must live until the spawn returns; the null
    // ends the list.
    const char* argv[] = {"node",      script.c_str(),   cert.c_str(),
                          key.c_str(), root_dir.c_str(), nullptr};
    if (::posix_spawnp(&m_pid, "node", &actions, nullptr, const_cast<char**>(argv), environ) != 0) {
      throw std::runtime_error("cannot start the release server");
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // The parent has closed its own write end by now, so a server that exits early ends the read
    // instead of blocking it.
    std::string line;
    char c;
    while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(out[0]);
    // A line such as "port 40123" gives 40123; another or an empty line means the start failed.
    if (line.rfind("port ", 0) != 0) throw std::runtime_error("release server did not start");
    port = std::stoi(line.substr(5));
  }
  ~UpdateServer() {
    ::kill(m_pid, SIGTERM);
    ::waitpid(m_pid, nullptr, 0);
  }
  UpdateServer(const UpdateServer&) = delete;
  UpdateServer& operator=(const UpdateServer&) = delete;

  std::string url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(port) + path;
  }
  std::string file(const std::string& name) const { return (root.path() / name).string(); }

  // Members are destroyed after the destructor's body, so the server has ended before its folders
  // go.
  TempFolder keys;
  TempFolder root;  // served as /files/<name>, /chunked/<name>, /slow/<name>
  std::string ca_file;
  SigningKey release_key;
  SigningKey other_key;
  int port = 0;

 private:
  pid_t m_pid = 0;
};

}  // namespace update_test
