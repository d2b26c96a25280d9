// The program's analytics, end to end: headless bot runs post to a collector
// started here on 127.0.0.1 that refuses, drops connections and answers
// slowly at times; everything the trace shows must arrive, once each after
// removing resent ids, in order per session. A run killed while its events
// are queued delivers them on the next start.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <chrono>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "tests/support/http_collector.h"

// POSIX leaves it to the program to declare this; Spawn copies the child's environment from it.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;
using testing_support::HttpCollector;
using Act = HttpCollector::Act;

// The process id in the name keeps test processes running side by side apart. Leftovers of an
// earlier run with the same id are removed first, because an old queue would add records to the
// new run.
struct TempDir {
  fs::path path;
  explicit TempDir(const std::string& name) {
    path = fs::temp_directory_path() / ("hf_delivery_" + std::to_string(::getpid()) + "_" + name);
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
};

// Null when the variable is not set, so each test asserts it before calling Spawn.
const char* Program() {
  return std::getenv("HF_PROGRAM");
}

// Starts the program with extra environment variables; returns its pid.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    // Drops whatever analytics settings the test was started with, so that the child sees those in
    // extraEnv alone. A result of 0 from rfind with position 0 means the string starts with the
    // prefix.
    if (v.rfind("HORDEFIELD_ANALYTICS", 0) != 0) env.push_back(v);
  }
  for (const auto& e : extraEnv) env.push_back(e);
  std::vector<char*> argv{const_cast<char*>(Program())}, envp;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The pointers are taken after `env` has stopped growing, since adding to it could move the
  // strings. Both lists must end with a null pointer.
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);  // the summary line
  pid_t pid = 0;
  int rc = posix_spawn(&pid, Program(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns an error number instead of setting errno; the callers see -1 and check for
  // a positive pid.
  return rc == 0 ? pid : -1;
}

// The exit status, or -1 when it had to be killed after `seconds`.
int Wait(pid_t pid, double seconds) {
  // A steady clock keeps the limit right when the system time is changed.
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  while (std::chrono::steady_clock::now() < end) {
    // With WNOHANG the call returns 0 while the child runs. A child ended by a signal gives -1 as
    // well, so a crash cannot pass for exit status 0.
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  // Collects the killed child so that it does not stay behind as a zombie.
  waitpid(pid, &status, 0);
  return -1;
}

// A file that does not exist gives an empty list; a line that is not valid JSON throws.
std::vector<json> JsonLines(const fs::path& file) {
  std::vector<json> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.push_back(json::parse(line));
  return out;
}

// Chapter and seed are fixed; the callers add their own limit on the length of the run.
std::vector<std::string> Args(const fs::path& save, const std::string& extra = "") {
  std::vector<std::string> args{"--headless", "--bot", "--chapter", "1", "--seed", "3", "--save-dir", save.string()};
  if (!extra.empty()) args.push_back(extra);
  return args;
}

// Resent copies removed: each session's records in the order they first
// arrived. Fails the test when two copies of an id differ.
std::map<std::string, std::vector<json>> BySession(const std::vector<json>& arrived, int& resent) {
  // Kept by id to compare later copies with the first. Arrivals a, b, a, c give the records a, b,
  // c and a resent count of 1.
  std::map<std::string, json> firstCopy;
  std::map<std::string, std::vector<json>> sessions;
  resent = 0;
  for (const json& e : arrived) {
    std::string id = e["id"];
    if (auto it = firstCopy.find(id); it != firstCopy.end()) {
      // An ordered_json object also compares the order of its keys, so a resent record must match
      // in that too.
      EXPECT_EQ(it->second, e) << "a resend carries the same record";
      ++resent;
      continue;
    }
    firstCopy[id] = e;
    sessions[e["session"]].push_back(e);
  }
  return sessions;
}

// In order and nothing missing: seq 1, 2, 3... in arrival order.
void ExpectWholeAndInOrder(const std::vector<json>& records) {
  // The record at index 0 must carry seq 1, so a gap, a swap or a missing start fails at the first
  // wrong index.
  for (size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i]["seq"], i + 1) << records[i].dump();
}

// The trace's analytics events are exactly the session's events.
void ExpectTraceArrived(const fs::path& traceFile, const std::vector<json>& records) {
  std::vector<json> traced;
  for (const json& line : JsonLines(traceFile))
    if (line["ev"] == "analytics") traced.push_back(line);
  std::vector<json> events;
  for (const json& r : records)
    if (r["kind"] == "event") events.push_back(r);
  // An empty trace would match an empty session and prove nothing.
  ASSERT_FALSE(traced.empty());
  // Stops here on a mismatch, because the loop indexes both lists with the same i.
  ASSERT_EQ(events.size(), traced.size());
  for (size_t i = 0; i < traced.size(); ++i) {
    EXPECT_EQ(events[i]["name"], traced[i]["name"]) << i;
    EXPECT_EQ(events[i]["params"], traced[i]["params"]) << i;
  }
}

// The log may hold several sessions; the last line belongs to the latest one.
std::string SessionOf(const fs::path& save) {
  auto lines = JsonLines(save / "analytics.jsonl");
  return lines.empty() ? "" : std::string(lines.back()["session"]);
}

// Two runs with separate save directories send to one collector, whose script mixes refusals,
// dropped connections and slow answers. Each session is then checked against the run's own log,
// its trace and its queue file.
TEST(AnalyticsProgram, BotRunsArriveWholeThroughACollectorThatMisbehaves) {
  ASSERT_TRUE(Program()) << "HF_PROGRAM is not set";
  HttpCollector collector(
      {.script = {Act::Refuse, Act::Unavailable, Act::DropUnread, Act::DropAfterRead, Act::Slow, Act::Ok,
                  Act::Unavailable, Act::DropAfterRead, Act::Ok, Act::DropUnread, Act::Slow},
       .slowSeconds = 0.8,
       .refuseSeconds = 0.3,
       .maxRequests = 200,
       .maxSeconds = 120});
  // The short retry delay lets the program get through the scripted failures before the time
  // limit.
  std::vector<std::string> env{"HORDEFIELD_ANALYTICS_URL=" + collector.url(),
                               "HORDEFIELD_ANALYTICS_RETRY_SECONDS=0.05"};
  TempDir first("first"), second("second");
  struct Run {
    fs::path save;
    fs::path trace;
    std::string frames;
  };
  // A long run and a short one, so that delivery is tested with different amounts of play before
  // the exit.
  const Run runs[] = {{first.path, first.path / "run.trace", "2400"}, {second.path, second.path / "run.trace", "300"}};
  for (const Run& run : runs) {
    auto args = Args(run.save);
    args.insert(args.end(), {"--frames", run.frames, "--trace", run.trace.string()});
    pid_t pid = Spawn(args, env);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(Wait(pid, 90), 0);
  }
  // Stopped before its events are read, so the list is complete and no longer changes.
  collector.Stop();

  int resent = 0;
  auto sessions = BySession(collector.Events(), resent);
  // DropAfterRead takes the batch but gives no answer, so the program cannot know it arrived and
  // has to send it again.
  EXPECT_GT(resent, 0) << "a batch whose answer was lost arrives again";
  // One session for each run.
  ASSERT_EQ(sessions.size(), 2u);
  for (const Run& run : runs) {
    std::string session = SessionOf(run.save);
    ASSERT_TRUE(sessions.count(session)) << session;
    const auto& records = sessions[session];
    ExpectWholeAndInOrder(records);
    EXPECT_EQ(records.size(), JsonLines(run.save / "analytics.jsonl").size()) << "all that was recorded arrived";
    ExpectTraceArrived(run.trace, records);
    EXPECT_FALSE(fs::exists(run.save / "analytics-queue.jsonl")) << "nothing is left queued";
  }
}

TEST(AnalyticsProgram, ARunKilledWithEventsQueuedDeliversThemOnTheNextStart) {
  ASSERT_TRUE(Program()) << "HF_PROGRAM is not set";
  TempDir save("killed");
  fs::path queue = save.path / "analytics-queue.jsonl";
  // Nothing listens: everything stays queued until the kill.
  std::string nowhere = "http://127.0.0.1:" + std::to_string(HttpCollector::UnusedPort()) + "/collect";
  auto args = Args(save.path);
  // Far longer than the test waits, so the run is still going when it is killed.
  args.insert(args.end(), {"--minutes", "30"});
  pid_t pid = Spawn(args, {"HORDEFIELD_ANALYTICS_URL=" + nowhere});
  ASSERT_GT(pid, 0);
  bool queued = false;
  // Polls every 20 ms, for 30 seconds at most, until the level start is in the queue file.
  for (int i = 0; i < 1500 && !queued; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(queue);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    queued = text.find("\"level_start\"") != std::string::npos;
  }
  // SIGKILL cannot be caught, so the program gets no chance to save: what is found afterwards was
  // on disk already.
  kill(pid, SIGKILL);
  int status = 0;
  // Once this returns the process is gone and the queue file can no longer change.
  waitpid(pid, &status, 0);
  ASSERT_TRUE(queued) << "the level start was never queued";
  std::vector<json> left = JsonLines(queue);
  ASSERT_GE(left.size(), 2u);
  std::string killedSession = left.front()["session"];

  HttpCollector collector({.maxSeconds = 60});
  // The same save directory, so the second run finds the queue the first one left.
  auto again = Args(save.path);
  again.insert(again.end(), {"--frames", "120"});
  pid = Spawn(again, {"HORDEFIELD_ANALYTICS_URL=" + collector.url()});
  ASSERT_GT(pid, 0);
  ASSERT_EQ(Wait(pid, 60), 0);
  collector.Stop();

  int resent = 0;
  auto sessions = BySession(collector.Events(), resent);
  ASSERT_TRUE(sessions.count(killedSession));
  const auto& delivered = sessions[killedSession];
  // Nothing was delivered before the kill, so the file held the session from its first record on,
  // and the sequence check below can start at 1.
  ASSERT_EQ(delivered.size(), left.size());
  for (size_t i = 0; i < left.size(); ++i) EXPECT_EQ(delivered[i], left[i]);
  ExpectWholeAndInOrder(delivered);
  EXPECT_EQ(sessions.size(), 2u) << "the new session's own records came too";
  EXPECT_FALSE(fs::exists(queue));
}

}  // namespace

namespace {

// The collector is up and reachable, so a count of zero requests comes from the offline switch and
// not from a failed connection.
TEST(AnalyticsProgram, OfflineNothingIsSentAndTheEventsWaitOnDisk) {
  ASSERT_TRUE(Program()) << "HF_PROGRAM is not set";
  TempDir save("offline");
  HttpCollector collector({.maxSeconds = 30});
  auto args = Args(save.path, "--offline");
  args.insert(args.end(), {"--frames", "200"});
  pid_t pid = Spawn(args, {"HORDEFIELD_ANALYTICS_URL=" + collector.url()});
  ASSERT_GT(pid, 0);
  ASSERT_EQ(Wait(pid, 60), 0);
  collector.Stop();
  EXPECT_EQ(collector.requests(), 0);
  std::vector<std::string> queued;
  for (const json& r : JsonLines(save.path / "analytics-queue.jsonl")) queued.push_back(r["name"]);
  EXPECT_NE(std::find(queued.begin(), queued.end(), "level_start"), queued.end());
  // Every record written to the log must also be waiting in the queue.
  EXPECT_EQ(JsonLines(save.path / "analytics.jsonl").size(), queued.size());
}

}  // namespace
