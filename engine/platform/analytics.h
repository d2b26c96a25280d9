// The analytics service of the platform: what the game's cloud log server
// and attribution component talk to (CloudAnalytics, Attribution below).
//
// Every record (an event, a user property, an attribution event) becomes one
// JSON object with an id ("<session>-<seq>"), the session, its sequence
// number in the session, the install id, the wall-clock time, its kind and
// its values. Records go
//   - to analytics.jsonl in the save folder, for people to read; past a size
//     limit it becomes analytics.1.jsonl (then .2, .3; older ones go);
//   - when an endpoint is set, to a queue on disk (analytics-queue.jsonl,
//     replaced atomically like the save) from which batches are POSTed as
//     {"events":[...]} in order, one request at a time. A 2xx answer takes
//     the batch off the queue; no answer or any other status is retried
//     after a delay that doubles up to a limit, so going offline, a dead
//     collector or a kill loses nothing, and a batch whose answer was lost
//     arrives again with the same ids for the receiver to recognise.
// The network is never waited for on the game's thread: on the desktop a
// worker thread posts with libcurl; on the web the browser's fetch runs
// while the frames go on. Reachability (eng::Platform::IsReachable, false
// under --offline) holds sends back without counting as failures.
//
// Keys: the endpoint's bearer key is sent as a header and written nowhere;
// messages name the collector's host only.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

class Engine;

namespace Attribution {
struct Settings {
  std::string appId;
  std::string devKey;
  bool requestConversionData = false;
};
}  // namespace Attribution

// One typed parameter of an event.
struct AnalyticsValue {
  enum class Kind : uint8_t { Integer, Floating, Text };
  std::string name;
  Kind kind = Kind::Integer;
  int64_t integer = 0;
  double floating = 0;
  std::string text;

  static AnalyticsValue Int(std::string name, int64_t v) { return {std::move(name), Kind::Integer, v, 0, {}}; }
  static AnalyticsValue Float(std::string name, double v) { return {std::move(name), Kind::Floating, 0, v, {}}; }
  static AnalyticsValue Str(std::string name, std::string v) {
    return {std::move(name), Kind::Text, 0, 0, std::move(v)};
  }
};

struct AnalyticsSettings {
  std::filesystem::path directory;  // the save folder; empty: nothing is written
  std::string endpoint;             // http(s) address for batches; empty: no delivery
  std::string key;                  // sent as "Authorization: Bearer <key>" when set
  size_t logLimitBytes = 1 << 20;   // analytics.jsonl is rotated past this size
  int logFilesKept = 3;             // rotated files kept besides the current one
  size_t batchSize = 50;
  size_t queueLimit = 20000;     // beyond this the oldest queued records give way
  double firstRetrySeconds = 1;  // doubles after every failed attempt...
  double maxRetrySeconds = 60;   // ...up to this
  double requestTimeoutSeconds = 10;
  double exitGraceSeconds = 3;  // how long a quit may wait for queued records to go out
};

// The answer to one POST: the HTTP status, or 0 when none came (refused,
// dropped, timed out); `reason` says why, without the address.
struct HttpAnswer {
  int status = 0;
  std::string reason;
};

class HttpPoster {
 public:
  virtual ~HttpPoster() = default;
  // Starts a POST of the JSON `body`. A blocking poster (libcurl on the
  // worker thread) has its answer ready when this returns.
  virtual void Begin(const std::string& url, const std::string& bearer, std::string body) = 0;
  // The answer once it came; empty while the request is under way.
  virtual std::optional<HttpAnswer> Poll() = 0;
  // A request still under way at `steadySeconds` gives up (quitting). Safe
  // to call from another thread than the one posting.
  virtual void GiveUpAt(double steadySeconds) = 0;
};
// libcurl on the desktop, fetch on the web.
std::unique_ptr<HttpPoster> MakeHttpPoster(double timeoutSeconds);

// Seconds of a steady clock (the retry schedule's time; never the game's).
double SteadySeconds();

// The log file, the disk queue, batches and retries. Not thread-safe: one
// owner (the worker thread, or the frame on the web) drives it.
class AnalyticsDelivery {
 public:
  AnalyticsDelivery(AnalyticsSettings settings, std::unique_ptr<HttpPoster> poster);
  ~AnalyticsDelivery();
  AnalyticsDelivery(const AnalyticsDelivery&) = delete;
  AnalyticsDelivery& operator=(const AnalyticsDelivery&) = delete;

  // Reads the queue an earlier run left. False with the reason when the
  // folder cannot be used; records are then kept in memory only.
  bool Open(std::string& error);
  // One record (a JSON object, one line).
  void Add(std::string record);
  // Does what is due: writes new records, starts a POST or takes its answer.
  void Step(double now, bool reachable);
  // Seconds until Step next has work (a waiting thread sleeps this long).
  double SecondsToWait(double now, bool reachable) const;
  // Nothing left that Step could send now or later.
  bool Drained() const { return queue_.empty() || settings_.endpoint.empty(); }
  // Whether the next Step reads its clock: only with a collector to send to
  // and records to send or an answer to wait for (on the web the clock is a
  // call out to the page, every frame).
  bool NeedsClock() const {
    return !settings_.endpoint.empty() && (inFlight_ > 0 || !queue_.empty() || !fresh_.empty());
  }
  size_t queued() const { return queue_.size(); }
  bool sending() const { return inFlight_ > 0; }
  int failures() const { return failures_; }
  // Messages for the game's log (the owner hands them over from its thread).
  std::vector<std::string> TakeMessages();

  HttpPoster& poster() { return *poster_; }

 private:
  void WriteLog(const std::vector<std::string>& records);
  void RotateLog();
  void SaveQueue();
  void Answered(const HttpAnswer& answer, double now);
  void Say(std::string message) { messages_.push_back(std::move(message)); }

  AnalyticsSettings settings_;
  std::unique_ptr<HttpPoster> poster_;
  std::filesystem::path logPath_, queuePath_, queueTemp_;
  bool onDisk_ = false;
  std::vector<std::string> fresh_;  // added since the last Step
  std::deque<std::string> queue_;   // waiting for delivery, oldest first
  size_t inFlight_ = 0;             // records at the queue's front being posted
  int failures_ = 0;
  double nextAttempt_ = 0;
  bool warned_ = false;
  std::string lastError_;
  std::vector<std::string> messages_;
  uint64_t jitter_;
};

// The program's analytics client. Make one after the engine, with the save
// folder and the endpoint; the static calls below reach it. Records are made
// on the game's thread; the delivery runs on a worker thread (desktop) or at
// the end of each frame (web), and its messages reach the log from the frame.
class AnalyticsClient {
 public:
  AnalyticsClient(Engine& engine, AnalyticsSettings settings);
  // Sends what is queued for up to exitGraceSeconds; the rest stays on disk.
  ~AnalyticsClient();
  AnalyticsClient(const AnalyticsClient&) = delete;
  AnalyticsClient& operator=(const AnalyticsClient&) = delete;

  static AnalyticsClient* Current();

  enum class Kind : uint8_t { Event, UserProperty, Attribution };
  void Record(Kind kind, std::string_view name, std::span<const AnalyticsValue> values);

  // The folder could be used (or none was asked for): what is recorded is kept.
  bool usable() const { return usable_; }
  const std::string& session() const { return session_; }
  const std::string& token() const { return token_; }
  // Every record as it was made (tests read them back).
  using Listener = std::function<void(std::string_view record)>;
  void SetListener(Listener listener) { listener_ = std::move(listener); }

  int AddTokenListener(std::function<void(const std::string&)> fn);
  void RemoveTokenListener(int id);
  Attribution::Settings& attribution() { return attribution_; }
  bool& attributionStarted() { return attributionStarted_; }
  std::string& uninstallToken() { return uninstallToken_; }

  struct Impl;

 private:
  void FrameHook();
  Engine& engine_;
  std::unique_ptr<Impl> impl_;
  int hook_ = 0;
  bool usable_ = false;
  std::string install_, session_, token_;
  uint64_t seq_ = 0;
  Listener listener_;
  struct TokenListener {
    int id;
    std::function<void(const std::string&)> fn;
    bool told;
  };
  std::vector<TokenListener> tokenListeners_;
  int nextTokenListener_ = 1;
  Attribution::Settings attribution_;
  bool attributionStarted_ = false;
  std::string uninstallToken_;
};

// What the game's cloud log server calls: the analytics SDK.
namespace CloudAnalytics {

void LogEvent(std::string_view name, std::span<const AnalyticsValue> parameters = {});
void SetUserProperty(std::string_view name, std::string_view value);

// The dependency check: completes once the client is up; status 0
// (available) when it can keep what it is given, 1 when it cannot.
struct DependencyTask {
  std::atomic<bool> completed{false};
  std::atomic<bool> faulted{false};
  std::atomic<int> status{1};
};
std::shared_ptr<const DependencyTask> CheckAndFixDependenciesAsync();

// The messaging token, told once to each listener on a frame after it is known.
int AddTokenReceived(std::function<void(const std::string& token)> fn);
void RemoveTokenReceived(int id);

}  // namespace CloudAnalytics

// What the install-attribution component calls: the attribution SDK. Its
// records go to the same place, marked "attribution".
namespace Attribution {

// Starts the SDK: reports "launch" (with conversion data asked for or not).
void Start(const Settings& settings);
bool Started();
void LogEvent(std::string_view name, std::span<const std::pair<std::string, std::string>> values);
// The messaging token used to notice uninstalls; kept, never written.
void UpdateServerUninstallToken(std::string_view token);
const std::string& UninstallToken();

}  // namespace Attribution

}  // namespace eng
