/*
 * Follows an update from the release document to the started installer. The first tests check the
 * parts without a network: version order, reading the document and choosing the platform's entry.
 * The UpdaterTest suite then runs Updater against one local HTTPS server: a test publishes a
 * release, check() finds it and hands out a rid, download() fetches and verifies the installer for
 * that rid, and install() starts it. That order is required, since install() refuses an id that
 * has not been found or not been downloaded.
 */
#include "updater/updater.h"

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "update_server_support.h"
#include "updater/minisign_verify.h"
#include "updater/update_release.h"

namespace {

namespace fs = std::filesystem;
using shell::Json;
using namespace shell::updater;
using commands_test::read_bytes;
using commands_test::TempFolder;
using commands_test::write_bytes;
using update_test::sign;
using update_test::UpdateServer;

// Each pair is compared in both directions, so the order must be antisymmetric and the result
// exactly -1, 0 or 1. The second list holds texts that nearly pass: too few numbers, a leading
// "v", leading zeros, empty parts and a trailing space.
TEST(ReleaseVersion, OrdersByNumbersThenPreReleaseThenBuild) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  } cases[] = {
      {"1.0.8", "1.0.7", 1},
      {"1.0.7", "1.0.7", 0},
      {"1.0.7-beta", "1.0.7", -1},
      {"1.0.10", "1.0.9", 1},
      {"2.0.0", "1.99.99", 1},
      {"1.0.7-alpha", "1.0.7-beta", -1},
      {"1.0.7-beta.2", "1.0.7-beta.11", -1},  // numeric identifiers compare as numbers
      {"1.0.7-1", "1.0.7-alpha", -1},         // numbers before words
      {"1.0.7-beta", "1.0.7-beta.1", -1},     // a prefix orders first
      {"1.0.7+build.2", "1.0.7+build.1", 1},
      {"1.0.8-rc.1", "1.0.7", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    auto a = parse_release_version(c.a);
    auto b = parse_release_version(c.b);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(compare_versions(a.value(), b.value()), c.order);
    EXPECT_EQ(compare_versions(b.value(), a.value()), -c.order);
  }
  for (const char* bad :
       {"1.0", "v1.0.7", "01.0.7", "1.0.7-", "1.0.7-beta..1", "1.0.7-01", "1.0.7+", "1.0.7 ", ""}) {
    SCOPED_TRACE(bad);
    auto parsed = parse_release_version(bad);
    ASSERT_FALSE(parsed);
    // The message repeats the refused text unchanged, its trailing space included.
    EXPECT_EQ(parsed.error(), "invalid version: " + std::string(bad));
  }
}

// Reading already validates the version and date. A document with a "platforms" object needs no
// top-level url or signature, even when that object is empty; whether an entry fits is decided
// later by choose_installer. The date 2026-02-30 has the right form but names no real day, and is
// refused.
TEST(ReleaseDocument, ReadsTheDocumentOrNamesWhatIsWrong) {
  struct Case {
    const char* body;
    const char* error;  // empty: read
  } cases[] = {
      {R"({"version":"1.0.8","url":"https://x/i","signature":"s"})", ""},
      {R"({"version":"1.0.8","platforms":{}})", ""},
      {R"({"version":"1.0.8","pub_date":"2026-12-01T08:30:00.5+08:00","url":"u","signature":"s"})",
       ""},
      {R"({"url":"https://x/i","signature":"s"})", "missing field `version`"},
      {R"({"version":"1.0.8","signature":"s"})",
       "the `url` field was not set on the updater response"},
      {R"({"version":"1.0.8","url":"https://x/i"})",
       "the `signature` field was not set on the updater response"},
      {R"({"version":"1.0.8","pub_date":"yesterday","url":"u","signature":"s"})",
       "the `pub_date` field is not an RFC 3339 date-time: yesterday"},
      {R"({"version":"1.0.8","pub_date":"2026-02-30T00:00:00Z","url":"u","signature":"s"})",
       "the `pub_date` field is not an RFC 3339 date-time: 2026-02-30T00:00:00Z"},
      {R"({"version":8,"url":"u","signature":"s"})",
       "invalid type for field `version`: expected a string"},
      {R"({"version":"next","url":"u","signature":"s"})", "invalid version: next"},
      {R"([1,2])", "the release document is not a JSON object"},
      {R"({"version":)", "the release document is not valid JSON"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    auto release = read_release(c.body);
    // Tests the first character: an empty expected error means the document must be read.
    if (*c.error) {
      ASSERT_FALSE(release);
      EXPECT_EQ(release.error(), c.error);
    } else {
      EXPECT_TRUE(release) << release.error();
    }
  }
}

TEST(ReleaseDocument, ChoosesThePlatformEntryOverTheTopLevelPair) {
  const PlatformTarget deb{"linux", "x86_64", "deb"};
  const PlatformTarget plain{"linux", "x86_64", std::nullopt};
  // The order is the order of preference, with the key for the bundle before the general one.
  EXPECT_EQ(deb.keys(), (std::vector<std::string>{"linux-x86_64-deb", "linux-x86_64"}));
  EXPECT_EQ(plain.keys(), (std::vector<std::string>{"linux-x86_64"}));

  auto release = read_release(R"({"version":"1.0.8","url":"https://top","signature":"top",
    "platforms":{"linux-x86_64-deb":{"url":"https://deb"},
                 "linux-x86_64":{"url":"https://plain","signature":"p"}}})");
  ASSERT_TRUE(release);
  // The bundle entry lacks its signature, so the plain key is used; the top-level pair never is.
  auto chosen = choose_installer(release.value(), deb);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen.value().url, "https://plain");
  EXPECT_EQ(chosen.value().signature, "p");

  // Here "platforms" exists but has no entry for this machine. That is an error, although the
  // top-level pair is complete.
  auto neither = read_release(R"({"version":"1.0.8","url":"https://top","signature":"top",
    "platforms":{"windows-x86_64":{"url":"https://w","signature":"w"}}})");
  ASSERT_TRUE(neither);
  auto missing = choose_installer(neither.value(), deb);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(),
            "None of the fallback platforms `[\"linux-x86_64-deb\", \"linux-x86_64\"]` were found "
            "in the response `platforms` object");
}

// Shares one server, installer and signature across the suite, because starting the server and
// making keys is costly. Each test gets its own install folder and builds its own Updater from
// config().
class UpdaterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A proxy named by the environment must not take the loopback requests elsewhere.
    ::setenv("no_proxy", "127.0.0.1", 1);
    server = new UpdateServer();
    // Kept in the key folder, outside the folder the server serves.
    record = (server->keys.path() / "installer-arguments.txt").string();
    // The installer the releases offer: a script that records the arguments it was started with.
    write_bytes(server->file("installer.sh"), "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record +
                                                  ".tmp' && mv '" + record + ".tmp' '" + record +
                                                  "'\n");
    // Signs the bytes on disk, so it has to follow the writing of the script.
    installer_signature = sign(server->release_key, server->file("installer.sh"));
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }

  // Gives settings with which a check works, so a test changes just the field it is about.
  UpdaterConfig config(const std::string& endpoint_path) const {
    UpdaterConfig c;
    c.endpoints = {server->url(endpoint_path)};
    c.public_key = server->release_key.public_base64;
    c.ca_file = server->ca_file;
    c.product_name = "Quillmere";
    c.current_version = "1.0.7";
    // Without a bundle kind the only key looked up is "linux-x86_64", the one release() writes.
    c.platform = {"linux", "x86_64", std::nullopt};
    // Expected back on the installer's command line when it is started.
    c.program_arguments = {"notes.md", "--automation"};
    // Nothing creates these folders here, so a test can tell from their presence whether an
    // install got that far.
    c.installer_parent = (installs.path() / "cache" / "quillmere" / "updates").string();
    return c;
  }

  // Serves `doc` as /files/<name> and returns that path.
  static std::string publish(const std::string& name, const Json& doc) {
    write_bytes(server->file(name), doc.dump());
    return "/files/" + name;
  }

  static Json release(const std::string& version, const std::string& installer_path,
                      const std::string& signature) {
    return {{"version", version},
            {"notes", "Faster start"},
            {"pub_date", "2026-12-01T08:30:00Z"},
            {"platforms",
             {{"linux-x86_64", {{"url", server->url(installer_path)}, {"signature", signature}}}}}};
  }

  struct Download {
    platform::Status status;
    std::vector<Json> events;
  };
  // Checks and then downloads what was found, collecting the progress messages. A new Updater
  // gives its first find the id 1, which the tests pass to install() afterwards.
  Download download_from(Updater& updater) {
    auto found = updater.check();
    Download d{platform::Ok{}, {}};
    if (!found || !found.value().is_object()) {
      // ASSERT macros return without a value and cannot be used in this function, so the failure
      // is recorded and an error status returned.
      ADD_FAILURE() << "no update found: " << (found ? found.value().dump() : found.error());
      d.status = platform::Error{"<no update>"};
      return d;
    }
    // The callback refers to the local d, so messages have to arrive before download() returns.
    d.status = updater.download(found.value()["rid"].get<std::int64_t>(),
                                [&d](const Json& message) { d.events.push_back(message); });
    return d;
  }

  static UpdateServer* server;
  static std::string record;
  static std::string installer_signature;
  // Made anew for each test, unlike the static members above.
  TempFolder installs;
};

UpdateServer* UpdaterTest::server = nullptr;
std::string UpdaterTest::record;
std::string UpdaterTest::installer_signature;

TEST_F(UpdaterTest, SignatureCheckAcceptsBothFormsAndFailsClosed) {
  const std::string bytes = read_bytes(server->file("installer.sh"));
  // The same bytes under another name, so the legacy and the foreign signature both fit the
  // installer's content. What differs is the form of signature or the key.
  write_bytes(server->file("legacy.sh"), bytes);
  const std::string legacy = sign(server->release_key, server->file("legacy.sh"), true);
  const std::string foreign = sign(server->other_key, server->file("legacy.sh"));
  // The trusted comment is covered by the global signature: changing it breaks the signature.
  std::string sig_text = update_test::run_command("echo " + installer_signature + " | base64 -d");
  // Nine characters are replaced by nine, so only the trusted comment changes; the signed bytes
  // and the layout of the file stay the same.
  sig_text.replace(sig_text.find("quillmere test release"), 9, "QUILLMERE");
  write_bytes(server->file("edited.minisig"), sig_text);
  const std::string edited_comment =
      update_test::run_command("base64 -w0 '" + server->file("edited.minisig") + "'");
  const std::string key = server->release_key.public_base64;

  struct Case {
    const char* what;
    std::string bytes, key, signature;
    std::string error;  // empty: verified
  } cases[] = {
      {"prehashed", bytes, key, installer_signature, ""},
      {"legacy", bytes, key, legacy, ""},
      {"tampered bytes", bytes + " ", key, installer_signature,
       "The signature verification failed"},
      {"tampered legacy bytes", "#" + bytes, key, legacy, "The signature verification failed"},
      {"trusted comment edited", bytes, key, edited_comment, "The signature verification failed"},
      {"another key", bytes, key, foreign,
       "The signature was created with a different key than the one provided"},
      {"no key", bytes, "", installer_signature, "Invalid encoding in minisign data"},
      {"key not Base64", bytes, "%%%", installer_signature, "Invalid encoding in minisign data"},
      {"no signature", bytes, key, "",
       "The signature  could not be decoded, please check if it is a valid base64 string. The "
       "signature must be the contents of the signature file the packaging step produced, as a "
       "string."},
      {"signature not Base64", bytes, key, "not base64!",
       "The signature not base64! could not be decoded, please check if it is a valid base64 "
       "string. The signature must be the contents of the signature file the packaging step "
       "produced, as a string."},
      {"signature of two lines", bytes, key, "dW50cnVzdGVkIGNvbW1lbnQ6IHgKUldR",
       "Invalid encoding in minisign data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A signature that cannot be decoded is quoted in its error, while a bad key gets the general
    // message about minisign data.
    auto verified = verify_minisign(c.bytes, c.key, c.signature);
    if (c.error.empty()) {
      EXPECT_TRUE(verified) << verified.error();
    } else {
      ASSERT_FALSE(verified);
      EXPECT_EQ(verified.error(), c.error);
    }
  }
}

// There are three outcomes: an error, null when nothing newer is offered, or an object describing
// the release. The same version and a pre-release of it both count as nothing newer.
TEST_F(UpdaterTest, CheckOffersOnlyANewerRelease) {
  const std::string sig = installer_signature;
  // The documents are published while this table is built, so they are in place before the first
  // check. In the placeholder case the comma operator publishes release-linux-1.0.7.json first and
  // then yields the endpoint, in which the target becomes "linux" and the current version "1.0.7".
  struct Case {
    const char* what;
    std::string endpoint;
    std::string version;  // offered version; empty: no update
    std::string error;
  } cases[] = {
      {"204", "/status/204", "", ""},
      {"same version", publish("same.json", release("1.0.7", "/files/installer.sh", sig)), "", ""},
      {"pre-release of the same version",
       publish("beta.json", release("1.0.7-beta", "/files/installer.sh", sig)), "", ""},
      {"newer", publish("newer.json", release("1.0.8", "/files/installer.sh", sig)), "1.0.8", ""},
      {"placeholders filled in, percent-encoded and plain",
       (publish("release-linux-1.0.7.json", release("1.0.8", "/files/installer.sh", sig)),
        "/files/release-%7B%7Btarget%7D%7D-{{current_version}}.json"),
       "1.0.8", ""},
      {"through an HTTPS redirect",
       "/redirect?to=" + server->url(publish("moved.json", release("1.0.8", "/files/x", sig))),
       "1.0.8", ""},
      {"missing version", publish("noversion.json", {{"url", "https://x"}, {"signature", sig}}), "",
       "missing field `version`"},
      {"no platform for this machine",
       publish("windows.json",
               {{"version", "1.0.8"},
                {"platforms", {{"windows-x86_64", {{"url", "u"}, {"signature", "s"}}}}}}),
       "",
       "None of the fallback platforms `[\"linux-x86_64\"]` were found in the response "
       "`platforms` object"},
      {"server error", "/status/500", "", "Could not fetch a valid release JSON from the remote"},
      {"endless error page", "/endless-error", "", "the release document is larger than 1 MiB"},
      {"oversized, without Content-Length", "/endless", "",
       "the release document is larger than 1 MiB"},
      {"oversized, announced", "/claims-huge", "", "the release document is larger than 1 MiB"},
      {"redirect to http", "/redirect?to=http://127.0.0.1:9/latest.json", "",
       "refused a redirect to a non-HTTPS address: http://127.0.0.1:9/latest.json"},
      {"redirect to a file", "/redirect?to=file:///etc/passwd", "",
       "refused a redirect to a non-HTTPS address: file:///etc/passwd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new Updater for each case keeps a release found earlier from affecting the next answer.
    Updater updater(config(c.endpoint));
    auto answer = updater.check();
    if (!c.error.empty()) {
      ASSERT_FALSE(answer);
      EXPECT_EQ(answer.error(), c.error);
    } else if (c.version.empty()) {
      ASSERT_TRUE(answer) << answer.error();
      EXPECT_TRUE(answer.value().is_null());
    } else {
      ASSERT_TRUE(answer) << answer.error();
      const Json& a = answer.value();
      EXPECT_EQ(a["version"], c.version);
      EXPECT_EQ(a["currentVersion"], "1.0.7");
      EXPECT_EQ(a["body"], "Faster start");
      EXPECT_EQ(a["date"], "2026-12-01T08:30:00Z");
      // The answer also carries the document as received, beside the fields taken from it.
      EXPECT_EQ(a["rawJson"]["version"], c.version);
      EXPECT_TRUE(a["rid"].is_number_integer());
    }
  }
  // The check asked for JSON and named itself.
  const std::string log = read_bytes(server->file("requests.jsonl"));
  // The log holds one JSON object per line. The search starts before the final newline and so
  // finds the one that ends the previous line; with a single line it finds none, and npos + 1
  // wraps to 0, the start of the text.
  const Json last = Json::parse(log.substr(log.rfind('\n', log.size() - 2) + 1));
  EXPECT_EQ(last["accept"], "application/json");
  EXPECT_EQ(last["userAgent"], "quillmere-updater/1.0.7");
}

TEST_F(UpdaterTest, CheckRefusesUnsafeOrMissingEndpointsAndUntrustedServers) {
  UpdaterConfig none = config("/status/204");
  none.endpoints.clear();
  EXPECT_EQ(Updater(none).check().error(), "Updater does not have any endpoints set.");

  UpdaterConfig plain = config("/status/204");
  // Same server, port and path as a working endpoint, so only the scheme can be the reason for the
  // refusal.
  plain.endpoints = {"http://127.0.0.1:" + std::to_string(server->port) + "/status/204"};
  EXPECT_EQ(Updater(plain).check().error(),
            "The configured updater endpoint must use a secure protocol like `https`.");

  // Without the test authority the server's certificate is not trusted.
  UpdaterConfig system_store = config("/status/204");
  system_store.ca_file.clear();
  auto refused = Updater(system_store).check();
  ASSERT_FALSE(refused);
  // Only the one word is checked, so the rest of the message may vary.
  EXPECT_NE(refused.error().find("certificate"), std::string::npos) << refused.error();
}

// The sequence is one Started, at least one Progress and one Finished. Chunk lengths are
// increments, so their sum must equal the installer's size even when that size was not announced.
TEST_F(UpdaterTest, DownloadReportsProgressInOrderAndKeepsOnlyVerifiedBytes) {
  const std::string bytes = read_bytes(server->file("installer.sh"));
  struct Case {
    const char* route;
    // Null for the chunked route, where the response has no Content-Length to report.
    Json content_length;
  } cases[] = {{"/files/installer.sh", bytes.size()}, {"/chunked/installer.sh", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.route);
    Updater updater(
        config(publish("progress.json", release("1.0.8", c.route, installer_signature))));
    auto d = download_from(updater);
    ASSERT_TRUE(d.status) << d.status.error();
    ASSERT_GE(d.events.size(), 3u);
    const Json started = {{"event", "Started"}, {"data", {{"contentLength", c.content_length}}}};
    EXPECT_EQ(d.events.front(), started);
    EXPECT_EQ(d.events.back(), Json({{"event", "Finished"}}));
    std::size_t received = 0;
    // Skips the first and last message, which were checked above.
    for (std::size_t i = 1; i + 1 < d.events.size(); ++i) {
      ASSERT_EQ(d.events[i]["event"], "Progress");
      received += d.events[i]["data"]["chunkLength"].get<std::size_t>();
    }
    EXPECT_EQ(received, bytes.size());
  }
  const std::string log = read_bytes(server->file("requests.jsonl"));
  const Json last = Json::parse(log.substr(log.rfind('\n', log.size() - 2) + 1));
  EXPECT_EQ(last["accept"], "application/octet-stream");
}

TEST_F(UpdaterTest, DownloadFailuresNameTheirCause) {
  // The signature in the release still belongs to the unchanged script, so the added line must be
  // noticed.
  write_bytes(server->file("tampered.sh"), read_bytes(server->file("installer.sh")) + "rm -rf ~\n");
  write_bytes(server->file("notes.txt"), "just text\n");
  // Validly signed by the release key, so this download passes the signature check and fails only
  // because its content is no installer.
  const std::string text_sig = sign(server->release_key, server->file("notes.txt"));
  const std::string foreign = sign(server->other_key, server->file("installer.sh"));
  struct Case {
    const char* what;
    std::string route;
    std::string signature;
    std::string error;
    // Finished marks the end of the transfer, not its acceptance: a wrong signature or format is
    // found after it. With a 404, an oversized announcement or a refused redirect, the transfer
    // never gets that far.
    bool finished;  // whether "Finished" was reported before the failure
  } cases[] = {
      {"another key", "/files/installer.sh", foreign,
       "The signature was created with a different key than the one provided", true},
      {"tampered bytes", "/files/tampered.sh", installer_signature,
       "The signature verification failed", true},
      {"not an installer", "/files/notes.txt", text_sig, "invalid updater binary format", true},
      {"missing file", "/files/gone.sh", installer_signature,
       "Download request failed with status: 404 Not Found", false},
      {"oversized", "/claims-huge", installer_signature, "the installer is larger than 512 MiB",
       false},
      {"redirect to http", "/redirect?to=http://127.0.0.1:9/i.sh", installer_signature,
       "refused a redirect to a non-HTTPS address: http://127.0.0.1:9/i.sh", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Updater updater(config(publish("fail.json", release("1.0.8", c.route, c.signature))));
    auto d = download_from(updater);
    ASSERT_FALSE(d.status);
    EXPECT_EQ(d.status.error(), c.error);
    const Json finished = {{"event", "Finished"}};
    EXPECT_EQ(!d.events.empty() && d.events.back() == finished, c.finished);
    // Nothing unverified can be installed afterwards.
    auto installed = updater.install(1);
    ASSERT_FALSE(installed);
    // The id is known from the check, hence this message and not "no update was found".
    EXPECT_EQ(installed.error(), "the update 1 has not been downloaded");
  }
  // The failed downloads and the refused installs have not even created the installer's parent
  // folders.
  EXPECT_FALSE(fs::exists(installs.path() / "cache"));

  // An installer address that is not HTTPS is refused before anything is asked.
  Json plain = release("1.0.8", "/files/installer.sh", installer_signature);
  // Only the address is altered; the entry and its signature remain those of a good release.
  plain["platforms"]["linux-x86_64"]["url"] = "http://127.0.0.1:9/installer.sh";
  Updater updater(config(publish("plain.json", plain)));
  auto d = download_from(updater);
  EXPECT_EQ(d.status.error(),
            "the installer address must use https: http://127.0.0.1:9/installer.sh");
  // Not even Started was reported, so the refusal came before the transfer began.
  EXPECT_TRUE(d.events.empty());
}

TEST_F(UpdaterTest, InstallStartsThePrivateVerifiedCopyWithTheRestartArguments) {
  // A record from an earlier start would end the wait below at once and be compared instead of the
  // new one.
  fs::remove(record);
  Updater updater(config(
      publish("install.json", release("1.0.8", "/files/installer.sh", installer_signature))));
  // Before any check no id is known, and the message differs from that for an update not yet
  // downloaded.
  EXPECT_EQ(updater.install(42).error(), "no update was found with id 42");
  auto d = download_from(updater);
  ASSERT_TRUE(d.status) << d.status.error();
  auto path = updater.install(1);
  ASSERT_TRUE(path) << path.error();

  const fs::path installer = path.value();
  const fs::path folder = installer.parent_path();
  EXPECT_EQ(folder.parent_path(), installs.path() / "cache" / "quillmere" / "updates");
  EXPECT_EQ(folder.filename().string().rfind("Quillmere-1.0.8-updater-", 0), 0u);
  // The fixed part of the name is followed by six more characters, which set apart the folders of
  // repeated installs of one version.
  EXPECT_EQ(folder.filename().string().size(), std::string("Quillmere-1.0.8-updater-").size() + 6);
  EXPECT_EQ(installer.filename(), "Quillmere-1.0.8-installer");
  // Only the owner may enter the folder or touch the installer, so no other user can swap the file
  // between its writing and its start.
  EXPECT_EQ(commands_test::mode_of(folder) & 0777, 0700u);
  EXPECT_EQ(commands_test::mode_of(installer) & 0777, 0700u);
  EXPECT_EQ(read_bytes(installer), read_bytes(server->file("installer.sh")));

  // install() does not wait for the script, so the test polls for up to 400 × 25 ms = 10 s. The
  // script renames its finished file into place, so once the record exists it is complete.
  for (int i = 0; i < 400 && !fs::exists(record); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  // One argument per line: the installer's own switches first, then "/ARGS" and the arguments the
  // program is to be restarted with.
  EXPECT_EQ(read_bytes(record), "/P\n/UPDATE\n/R\n/ARGS\nnotes.md\n--automation\n");
}

// A server sending a few bytes a second: the check ends at its deadline, the download once its
// rate stays below the minimum for the window, each with a message that says so.
TEST_F(UpdaterTest, SlowServersMeetADeadlineAndAMinimumRate) {
  // The installer would take about 100 × 0.5 s = 50 s, far longer than the two-second window set
  // below.
  const Json doc = release("1.0.8", "/slow/installer.sh?pieces=100&gap=500", installer_signature);
  write_bytes(server->file("trickle.json"), doc.dump());
  UpdaterConfig slow_check = config("/slow/trickle.json?pieces=400&gap=500");
  slow_check.check_deadline = std::chrono::seconds(2);
  const auto started = std::chrono::steady_clock::now();
  auto checked = Updater(slow_check).check();
  ASSERT_FALSE(checked);
  EXPECT_EQ(checked.error(), "the update check did not finish within 2 seconds");
  // Well before the document would have been complete (200 s).
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));

  // The release document comes by the fast route this time, so the check succeeds and only the
  // installer trickles.
  UpdaterConfig slow_download = config(publish("trickle-installer.json", doc));
  // The rate itself is not set in this test, so the 1024 bytes a second in the message is the
  // default.
  slow_download.min_download_rate_window = std::chrono::seconds(2);
  Updater updater(slow_download);
  auto d = download_from(updater);
  ASSERT_FALSE(d.status);
  EXPECT_EQ(d.status.error(), "the download was slower than 1024 bytes a second for 2 seconds");
  EXPECT_FALSE(updater.install(1));
}

// Each update leaves an installer of up to 512 MiB; a failed install removes its own copy and any
// earlier ones, and leaves whatever else is in the folder.
TEST_F(UpdaterTest, AFailedInstallRemovesTheUpdateFolders) {
  // The script is properly signed and passes as an installer at download, but the system cannot
  // start it because its interpreter does not exist. The failure therefore comes at the last step,
  // after the copy has been written.
  write_bytes(server->file("no-shell.sh"), "#!/no/such/interpreter\n");
  const std::string signature = sign(server->release_key, server->file("no-shell.sh"));
  UpdaterConfig c =
      config(publish("no-shell.json", release("1.0.8", "/files/no-shell.sh", signature)));
  const fs::path parent = c.installer_parent;
  // Looks like the folder of an earlier update: product, version, "-updater-" and six characters.
  fs::create_directories(parent / "Quillmere-1.0.6-updater-Ab12Cd");
  write_bytes(parent / "Quillmere-1.0.6-updater-Ab12Cd" / "Quillmere-1.0.6-installer", "old");
  write_bytes(parent / "notes.txt", "kept");
  TempFolder elsewhere;
  // The name resembles an update folder, but it is a link to a folder elsewhere. Neither the link
  // nor what it points to may be removed.
  fs::create_symlink(elsewhere.path(), parent / "linked-updater-XXXXXX");

  Updater updater(c);
  auto d = download_from(updater);
  ASSERT_TRUE(d.status) << d.status.error();
  auto installed = updater.install(1);
  ASSERT_FALSE(installed);
  EXPECT_TRUE(installed.error().starts_with("failed to start the installer: "))
      << installed.error();
  // The exact listing shows that the folder for 1.0.8 is gone as well as the older one for 1.0.6.
  EXPECT_EQ(commands_test::names_in(parent),
            (std::set<std::string>{"notes.txt", "linked-updater-XXXXXX"}));
  EXPECT_TRUE(fs::exists(elsewhere.path()));
}

}  // namespace
