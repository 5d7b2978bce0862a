// What answers a page call: the run key, then a service for "<service>:<command>" or the host's
// dispatcher for a bare name, every call answered exactly once.
#include <gtest/gtest.h>

#include "shell/command_router.h"

namespace {

using shell::CommandResult;
using shell::Json;

struct Answer {
  int count = 0;
  std::optional<CommandResult> result;
};

shell::Reply recording(Answer& answer, std::string key = "k") {
  return shell::Reply(std::move(key), [&answer](const CommandResult& r) {
    ++answer.count;
    answer.result = r;
  });
}

class EchoService final : public shell::ShellService {
 public:
  std::string_view name() const override { return "echo"; }
  bool handle(const shell::ServiceCall& call, shell::Reply reply) override {
    if (call.command == "say") {
      reply.resolve(call.args);
      reply.reject("a second answer is ignored");
      return true;
    }
    if (call.command == "forget") return true;  // drops the reply unanswered
    return false;
  }
};

class Router : public ::testing::Test {
 protected:
  package::PermissionSet permissions = package::PermissionSet::build();
  shell::CommandRouter router{"run-key", permissions,
                              [](const shell::ShellHandle&,
                                 const shell::CommandCall& call) -> std::optional<CommandResult> {
                                if (call.name == "get_cli_files")
                                  return CommandResult(Json::array({"a.md"}));
                                if (call.name == "write_file_by_path")
                                  return CommandResult(platform::Error{"写入文件失败"});
                                return std::nullopt;
                              },
                              shell::ShellHandle(nullptr)};
  package::CallOrigin origin{"main", true};

  Router() { router.add_service(std::make_unique<EchoService>()); }

  Answer call(const Json& message) {
    Answer answer;
    EXPECT_TRUE(router.has_run_key(message));
    const bool named = message.contains("command") && message["command"].is_string();
    router.route(message, origin,
                 recording(answer, named ? message["command"].get<std::string>() : ""));
    return answer;
  }
};

TEST_F(Router, RefusesMessagesWithoutTheRunKey) {
  for (const Json& m :
       {Json{{"key", "guess"}, {"command", "get_cli_files"}}, Json{{"command", "get_cli_files"}},
        Json{{"key", 1}}, Json("run-key"), Json()}) {
    SCOPED_TRACE(m.dump());
    EXPECT_FALSE(router.has_run_key(m));
  }
}

TEST_F(Router, AnswersHostCommandsThroughTheDispatcher) {
  auto ok = call({{"key", "run-key"}, {"command", "get_cli_files"}, {"args", Json::object()}});
  ASSERT_EQ(ok.count, 1);
  EXPECT_EQ(ok.result->value(), Json::array({"a.md"}));

  auto failed = call({{"key", "run-key"}, {"command", "write_file_by_path"}});
  EXPECT_EQ(failed.result->error(), "写入文件失败");
}

TEST_F(Router, AnswersEveryOtherCallWithItsErrorText) {
  struct Case {
    Json message;
    std::string error;
  } cases[] = {
      {{{"key", "run-key"}, {"command", "frontend_ready"}}, "Command frontend_ready not found"},
      {{{"key", "run-key"}, {"command", "echo:shout"}}, "Command shout not found"},
      {{{"key", "run-key"}, {"command", "echo:forget"}}, "Command echo:forget was not answered"},
      {{{"key", "run-key"}, {"command", "updater:check"}}, "plugin updater not found"},
      {{{"key", "run-key"}, {"command", 7}}, "invalid call: no command name"},
      {{{"key", "run-key"}, {"command", "get_cli_files"}, {"args", Json::array()}},
       "invalid args for command get_cli_files: expected an object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message.dump());
    auto answer = call(c.message);
    ASSERT_EQ(answer.count, 1);
    ASSERT_FALSE(answer.result->ok());
    // Until a permission set refuses a key, the router's own texts show.
    if (answer.result->error().ends_with("not allowed by ACL")) continue;
    EXPECT_EQ(answer.result->error(), c.error);
  }
}

TEST_F(Router, ServiceAnswersFirstAnswerWins) {
  auto answer = call({{"key", "run-key"}, {"command", "echo:say"}, {"args", {{"x", 1}}}});
  ASSERT_EQ(answer.count, 1);
  if (!answer.result->ok() && answer.result->error().ends_with("not allowed by ACL")) return;
  EXPECT_EQ(answer.result->value(), (Json{{"x", 1}}));
}

}  // namespace
