/*
 * Drives the program's services through their public entry, one "<service>:<command>" key at a
 * time, and checks the answer each key gives. Services::call splits the key, passes the rest to
 * the service with a Reply whose callback fulfils a promise, and waits on the future, so an answer
 * given at once and one given by a worker look alike to the tests. Events that services emit end
 * up in the RecordingSink, which the tests read after the reply has come. The registry and the
 * worker helper are also tested directly, without the Services fixture.
 */
#include "shell/services/registry.h"

#include "shell/services/answer_on_worker.h"

#include <chrono>
#include <future>
#include <set>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "commands_test_support.h"

namespace {

using namespace commands_test;
using shell::Json;

// Stands in for the window and keeps events in the order of emission. The lock guards the list
// because a service may emit from a thread other than the test's.
class RecordingSink : public shell::EventSink {
 public:
  bool emit(std::string_view event, const Json& payload) override {
    std::lock_guard guard(lock);
    // The pair is built in place because std::string converts from a string_view only explicitly.
    events.emplace_back(event, payload);
    return true;
  }
  void close_window(std::string_view) override {}
  std::mutex lock;
  std::vector<std::pair<std::string, Json>> events;
};

// The services of the program, without a window: answers arrive through the reply's callback,
// from whichever thread gives them.
struct Services {
  // Each call's ShellHandle shares this sink, so events from separate calls gather in one list.
  std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
  std::map<std::string, std::unique_ptr<shell::ShellService>> by_name;

  Services() {
    package::PackageContext package;
    package.identity.product_name = "Quillmere";
    package.identity.version = "1.0.7";
    package.identity.identifier = "com.quillmere";
    package.permissions = package::PermissionSet::build();
    // Only two kinds are asked for; "app" and "event" come along unasked, which is why call can
    // reach them too.
    for (auto& service : shell::make_registered_services(
             {shell::ServiceKind::file_access, shell::ServiceKind::updater}, package)) {
      // std::move is only a cast here: the pointer changes hands in the assignment, after name()
      // has been read from the live service.
      by_name[std::string(service->name())] = std::move(service);
    }
  }

  // The answer to "<service>:<command>"; std::nullopt when the service declines the command.
  std::optional<shell::CommandResult> call(const std::string& key, Json args = Json::object()) {
    // Splits at the first colon: "fs:read_dir" gives the service "fs" and the command "read_dir".
    const auto colon = key.find(':');
    // at() throws for a service that was not registered, so a misspelt key fails the test instead
    // of leaving a null pointer to call.
    auto& service = by_name.at(key.substr(0, colon));
    // Shared with the callback, so an answer that comes after the wait below has given up still
    // finds a live promise. The promise takes one value; a second answer would make set_value
    // throw.
    auto answer = std::make_shared<std::promise<shell::CommandResult>>();
    auto future = answer->get_future();
    shell::Reply reply(key,
                       [answer](const shell::CommandResult& result) { answer->set_value(result); });
    shell::ServiceCall call{key.substr(colon + 1), std::move(args), "main",
                            shell::ShellHandle(sink)};
    // A false return means the service does not know the command. No answer is awaited then, which
    // keeps "declined" apart from "answered with an error".
    if (!service->handle(call, std::move(reply))) return std::nullopt;
    // The limit turns an answer that never comes into an ordinary error value, so the test fails
    // with a text and does not hang.
    if (future.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
      return platform::Error{"<no answer>"};
    }
    return future.get();
  }

  // Folds the outcomes of a call into one string, so a test can compare a single value. The angle
  // brackets mark outcomes that are not error messages, and an unexpected success shows its value
  // in the failure output.
  std::string error_of(const std::string& key, Json args = Json::object()) {
    auto result = call(key, std::move(args));
    if (!result) return "<declined>";
    return result->ok() ? "<succeeded: " + result->value().dump() + ">" : result->error();
  }
};

TEST(FsService, ReadsDocumentsAsTextAndWritesThemWhole) {
  Services services;
  TempFolder dir;
  // The three leading bytes are a byte order mark, which the read drops. 0xFF cannot occur in
  // UTF-8 and becomes U+FFFD, while the CRLF comes through unchanged.
  write_bytes(dir / "bom.md", "\xEF\xBB\xBF# T\xFF\r\n");
  auto read = services.call("fs:read_text_file", {{"path", dir / "bom.md"}});
  ASSERT_TRUE(read && read->ok());
  EXPECT_EQ(read->value(), "# T\xEF\xBF\xBD\r\n");

  // The file exists beforehand with an unusual mode, so the check below shows that a write keeps
  // the mode of the file it replaces.
  write_bytes(dir / "doc.md", "old");
  ::chmod((dir / "doc.md").c_str(), 0604);
  auto written =
      services.call("fs:write_text_file", {{"path", dir / "doc.md"}, {"content", "新\n"}});
  ASSERT_TRUE(written && written->ok()) << services.error_of("fs:write_text_file");
  EXPECT_TRUE(written->value().is_null());
  EXPECT_EQ(read_bytes(dir / "doc.md"), "新\n");
  EXPECT_EQ(mode_of(dir / "doc.md"), 0604u);
  // The exact listing would also show a temporary file left beside the document.
  EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"bom.md", "doc.md"}));
}

TEST(FsService, ErrorsAndScopes) {
  Services services;
  TempFolder dir;
  EXPECT_EQ(services.error_of("fs:read_text_file", {{"path", dir / "none.md"}}),
            "failed to open " + dir / "none.md" + ": No such file or directory (os error 2)");
  // Only regular files: a folder, a device that never ends and a pipe nobody writes are refused
  // at once, without reading.
  ASSERT_EQ(::mkfifo((dir / "pipe.md").c_str(), 0600), 0);
  // An ordinary open of a pipe for reading waits for a writer, so the refusal cannot depend on
  // such an open returning first.
  for (const std::string& special :
       {dir.path().string(), std::string("/dev/zero"), dir / "pipe.md"}) {
    EXPECT_EQ(services.error_of("fs:read_text_file", {{"path", special}}),
              "failed to open " + special + ": not a regular file");
  }
  EXPECT_EQ(services.error_of("fs:write_text_file", {{"path", dir / "no/x.md"}, {"content", ""}}),
            "写入文件失败: No such file or directory (os error 2)");
  EXPECT_EQ(services.error_of("fs:write_text_file", {{"path", dir / "x.md"}}),
            "missing argument \"content\" for command fs:write_text_file");
  EXPECT_EQ(services.error_of("fs:read_text_file"),
            "missing argument \"path\" for command fs:read_text_file");
  // Granted, but no scope admits any path for them.
  for (const char* key : {"fs:exists", "fs:read_dir", "fs:read_file", "fs:mkdir"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(services.error_of(key, {{"path", dir / "x.md"}}), "forbidden path: " + dir / "x.md");
  }
  // Neither the write without content nor the forbidden mkdir may have created the path.
  EXPECT_FALSE(fs::exists(dir / "x.md"));
  EXPECT_EQ(services.error_of("fs:open", {{"path", "/"}}), "<declined>");
}

TEST(ServiceRegistry, OffersTheKindsAskedForOnceEachPlusAppAndEvent) {
  package::PackageContext package;
  package.permissions = package::PermissionSet::build();
  const auto names_for = [&package](const std::vector<shell::ServiceKind>& kinds) {
    // A multiset keeps duplicates, so a service registered twice would show; a set would hide it.
    std::multiset<std::string> names;
    for (const auto& service : shell::make_registered_services(kinds, package))
      names.emplace(service->name());
    return names;
  };
  using shell::ServiceKind;
  EXPECT_EQ(names_for({}), (std::multiset<std::string>{"app", "event"}));
  // "process" is asked for twice and "app" although it comes anyway; each still appears once.
  EXPECT_EQ(names_for({ServiceKind::process, ServiceKind::file_access, ServiceKind::process,
                       ServiceKind::app}),
            (std::multiset<std::string>{"app", "event", "fs", "process"}));
  EXPECT_EQ(names_for({ServiceKind::file_access, ServiceKind::dialog, ServiceKind::updater,
                       ServiceKind::process}),
            (std::multiset<std::string>{"app", "dialog", "event", "fs", "process", "updater"}));
}

// A body that throws on a worker is answered with what it threw, from that worker; the page is
// never left with the bare "not answered".
TEST(AnswerOnWorker, AnswersResultsAndFailuresFromAWorker) {
  const struct {
    const char* label;
    std::function<shell::CommandResult()> work;
    // Values are compared as dumped JSON, so the string done arrives with its quotes; errors are
    // compared as plain text.
    std::string answer;
  } cases[] = {
      {"a value", [] { return shell::CommandResult(Json("done")); }, "\"done\""},
      {"an error", [] { return shell::CommandResult(platform::Error{"no room"}); }, "no room"},
      {"an exception", []() -> shell::CommandResult { throw std::runtime_error("disk gone"); },
       "command fs:write_text_file failed: disk gone"},
      {"something else thrown", []() -> shell::CommandResult { throw 7; },
       "command fs:write_text_file failed: unknown failure"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Carries the thread id along with the answer, so the test can tell that the callback did not
    // run on its own thread.
    std::promise<std::pair<std::string, std::thread::id>> answered;
    shell::answer_on_worker(
        shell::Reply("fs:write_text_file",
                     [&answered](const shell::CommandResult& result) {
                       answered.set_value({result ? result.value().dump() : result.error(),
                                           std::this_thread::get_id()});
                     }),
        "fs:write_text_file", c.work);
    auto future = answered.get_future();
    ASSERT_EQ(future.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    const auto [answer, thread] = future.get();
    EXPECT_EQ(answer, c.answer);
    EXPECT_NE(thread, std::this_thread::get_id());
  }
}

TEST(AppService, AnswersTheIdentity) {
  Services services;
  EXPECT_EQ(services.call("app:version")->value(), "1.0.7");
  EXPECT_EQ(services.call("app:name")->value(), "Quillmere");
  EXPECT_EQ(services.call("app:identifier")->value(), "com.quillmere");
  EXPECT_TRUE(services.call("app:bundle_type")->value().is_null());
  EXPECT_EQ(services.error_of("app:register_listener"), "<declined>");
}

// Listening gives a distinct integer id, which unlisten needs together with the event name.
// Emitting is then observed through the sink.
TEST(EventService, ListenEmitAndRefuseBadNames) {
  Services services;
  const Json first = services.call("event:listen", {{"event", "close-requested"}})->value();
  const Json second = services.call("event:listen", {{"event", "window:file-drop"}})->value();
  EXPECT_TRUE(first.is_number_integer());
  EXPECT_NE(first, second);
  EXPECT_TRUE(services.call("event:unlisten", {{"event", "close-requested"}, {"id", first}})->ok());
  // An absent id is reported as invalid, not as missing.
  EXPECT_EQ(services.error_of("event:unlisten", {{"event", "close-requested"}}),
            "invalid argument \"id\" for command event:unlisten: expected an integer");
  EXPECT_EQ(services.error_of("event:listen", {{"event", "bad name"}}),
            "invalid argument \"event\" for command event:listen: expected letters, digits, \"-\", "
            "\"/\", \":\" or \"_\"");

  ASSERT_TRUE(services.call("event:emit", {{"event", "note"}, {"payload", {{"a", 1}}}})->ok());
  // This succeeds but must not reach the sink, whose calls come from "main". Of the three emits,
  // two are therefore recorded.
  ASSERT_TRUE(services.call("event:emit_to", {{"target", "other"}, {"event", "note"}})->ok());
  ASSERT_TRUE(services.call("event:emit_to", {{"target", "main"}, {"event", "plain"}})->ok());
  ASSERT_EQ(services.sink->events.size(), 2u);
  EXPECT_EQ(services.sink->events[0].first, "note");
  EXPECT_EQ(services.sink->events[0].second, Json({{"a", 1}}));
  EXPECT_EQ(services.sink->events[1].first, "plain");
  // An emit without a payload delivers null.
  EXPECT_TRUE(services.sink->events[1].second.is_null());
}

// Each case gets one step further: no rid, a rid that is a string and is not converted, then a
// proper integer that matches no update found earlier.
TEST(UpdaterService, ChecksItsArgumentsAndSettingsBeforeAnyTransfer) {
  Services services;  // a package without updater settings
  const std::pair<const char*, Json> cases[] = {
      {"updater:download", Json::object()},
      {"updater:install", {{"rid", "1"}}},
      {"updater:download_and_install", {{"rid", 7}}},
  };
  EXPECT_EQ(services.error_of("updater:check"), "Updater does not have any endpoints set.");
  EXPECT_EQ(services.error_of(cases[0].first, cases[0].second),
            "missing argument \"rid\" for command updater:download");
  EXPECT_EQ(services.error_of(cases[1].first, cases[1].second),
            "invalid argument \"rid\" for command updater:install: expected an integer");
  EXPECT_EQ(services.error_of(cases[2].first, cases[2].second), "no update was found with id 7");
  EXPECT_FALSE(services.call("updater:rollback"));
}

}  // namespace
