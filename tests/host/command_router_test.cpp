// What answers a page call: the run key, then a service for "<service>:<command>" or the host's
// dispatcher for a bare name, every call answered exactly once.
#include <gtest/gtest.h>

#include <stdexcept>

#include "shell/command_router.h"

namespace {

using shell::CommandResult;
using shell::Json;

// The result holds the latest answer, so only the count can show that a call was answered twice or
// not at all.
struct Answer {
  int count = 0;
  std::optional<CommandResult> result;
};

// The callback keeps a reference, so the Answer must outlive the Reply and whatever it is moved
// into.
shell::Reply recording(Answer& answer, std::string key = "k") {
  return shell::Reply(std::move(key), [&answer](const CommandResult& r) {
    ++answer.count;
    answer.result = r;
  });
}

// Stands in for the "app" service, whose commands the permission set grants, so every row below
// reaches the router's own answering paths instead of stopping at the permission check.
class ScriptedService final : public shell::ShellService {
 public:
  std::string_view name() const override { return "app"; }
  bool handle(const shell::ServiceCall& call, shell::Reply reply) override {
    if (call.command == "version") {
      // Echoing the arguments lets the test see that they reached the service. The rejection after
      // it must neither replace that answer nor raise the count.
      reply.resolve(call.args);
      reply.reject("a second answer is ignored");
      return true;
    }
    // Returning true claims the command, so the router does not report it as unknown. The caller
    // still has to hear something, and the row for app:name expects "was not answered".
    if (call.command == "name") return true;  // drops the reply unanswered
    if (call.command == "shell_version") throw std::runtime_error("service broke");
    // Declining gives "Command identifier not found" for app:identifier: the error names the
    // command without its service prefix.
    return false;
  }
};

class Router : public ::testing::Test {
 protected:
  package::PermissionSet permissions = package::PermissionSet::build();
  // Declared after the permissions because members are built in declaration order and this
  // constructor takes them. The scripted dispatcher has a name for each way a handler can end;
  // frontend_ready is not among them, so it is declined.
  shell::CommandRouter router{
      "run-key", permissions,
      [](const shell::ShellHandle&, const shell::CommandCall& call, shell::Reply reply) {
        if (call.name == "get_cli_files") {
          reply.resolve(Json::array({"a.md"}));
        } else if (call.name == "write_file_by_path") {
          reply.reject("写入文件失败");
        } else if (call.name == "cancel_close") {
          throw std::runtime_error("host broke");
        } else if (call.name == "continue_close") {
          throw 42;  // not even an exception type
        } else if (call.name == "read_file_by_path") {
          // The answer given before the throw stands, and the exception must not add a second one.
          reply.resolve("first");
          throw std::runtime_error("after answering");
        } else {
          return false;
        }
        return true;
      },
      shell::ShellHandle(nullptr)};
  package::CallOrigin origin{"main", true};

  Router() { router.add_service(std::make_unique<ScriptedService>()); }

  Answer call(const Json& message) {
    Answer answer;
    EXPECT_TRUE(router.has_run_key(message));
    // The name is read only when it is a string, so the row with the number 7 still reaches the
    // router, with an empty reply key.
    const bool named = message.contains("command") && message["command"].is_string();
    router.route(message, origin,
                 recording(answer, named ? message["command"].get<std::string>() : ""));
    return answer;
  }
};

TEST_F(Router, RefusesMessagesWithoutTheRunKey) {
  // The right text is not enough: the bare string "run-key" is refused because the key must be a
  // member of an object.
  for (const Json& m :
       {Json{{"key", "guess"}, {"command", "get_cli_files"}}, Json{{"command", "get_cli_files"}},
        Json{{"key", 1}}, Json("run-key"), Json()}) {
    SCOPED_TRACE(m.dump());
    EXPECT_FALSE(router.has_run_key(m));
  }
}

TEST_F(Router, AnswersEveryCallExactlyOnce) {
  struct Case {
    // The permission check comes before the service lookup: updater:check passes it and then finds
    // no service, while echo:say is refused by the check itself. Leaving out "args" is accepted,
    // as the read_file_by_path row shows, but an array in its place is an error.
    Json message;
    std::optional<Json> value;  // the answer when it succeeds
    std::string error;          // the error text otherwise
  } cases[] = {
      {{{"key", "run-key"}, {"command", "get_cli_files"}, {"args", Json::object()}},
       Json::array({"a.md"}),
       ""},
      {{{"key", "run-key"}, {"command", "app:version"}, {"args", {{"x", 1}}}}, Json{{"x", 1}}, ""},
      {{{"key", "run-key"}, {"command", "read_file_by_path"}}, Json("first"), ""},
      {{{"key", "run-key"}, {"command", "write_file_by_path"}}, std::nullopt, "写入文件失败"},
      {{{"key", "run-key"}, {"command", "frontend_ready"}},
       std::nullopt,
       "Command frontend_ready not found"},
      {{{"key", "run-key"}, {"command", "app:identifier"}},
       std::nullopt,
       "Command identifier not found"},
      {{{"key", "run-key"}, {"command", "app:name"}},
       std::nullopt,
       "Command app:name was not answered"},
      {{{"key", "run-key"}, {"command", "updater:check"}},
       std::nullopt,
       "plugin updater not found"},
      {{{"key", "run-key"}, {"command", "echo:say"}},
       std::nullopt,
       "Command echo:say not allowed by ACL"},
      {{{"key", "run-key"}, {"command", "cancel_close"}},
       std::nullopt,
       "command cancel_close failed: host broke"},
      {{{"key", "run-key"}, {"command", "continue_close"}},
       std::nullopt,
       "command continue_close failed: unknown failure"},
      {{{"key", "run-key"}, {"command", "app:shell_version"}},
       std::nullopt,
       "command app:shell_version failed: service broke"},
      {{{"key", "run-key"}, {"command", 7}}, std::nullopt, "invalid call: no command name"},
      {{{"key", "run-key"}, {"command", "get_cli_files"}, {"args", Json::array()}},
       std::nullopt,
       "invalid args for command get_cli_files: expected an object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message.dump());
    auto answer = call(c.message);
    // Stops the test here because the lines below dereference the result, which is set only once
    // an answer has come.
    ASSERT_EQ(answer.count, 1);
    if (c.value) {
      ASSERT_TRUE(answer.result->ok()) << answer.result->error();
      EXPECT_EQ(answer.result->value(), *c.value);
    } else {
      ASSERT_FALSE(answer.result->ok()) << answer.result->value().dump();
      EXPECT_EQ(answer.result->error(), c.error);
    }
  }
}

}  // namespace
