/*
 * Turns analytics calls into one-line JSON records, keeps them in a readable log and a disk queue,
 * and posts them in batches to a collector. AnalyticsClient::Record builds a record on the
 * caller's thread and puts it in an inbox. A worker thread moves the inbox into AnalyticsDelivery
 * and drives its Step, while browser builds have no worker and run Step from the end-of-frame
 * hook. Records leave the queue once the collector answers for them, so a failed send is repeated
 * with the same ids. Messages travel the other way, from delivery to the game's log. The SDK calls
 * at the end reach the current client through gCurrent.
 */
#include "engine/platform/analytics.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <random>
#include <system_error>
#ifndef __EMSCRIPTEN__
#include <thread>
#endif

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/platform/durable_file.h"
#include "engine/platform/platform.h"

namespace eng {

// --- contents --------------------------------------------------------------------
// 1. small helpers (clock, ids, the collector's host for messages)
// 2. AnalyticsDelivery: the log file, the disk queue, batches and retries
// 3. AnalyticsClient: records on the game's thread, the worker or the frame
// 4. the SDK calls (CloudAnalytics, Attribution)

namespace {

constexpr const char* kLogName = "analytics";
constexpr const char* kQueueName = "analytics-queue.jsonl";
constexpr const char* kInstallName = "analytics-install.id";

// The client the SDK calls go to. The constructor sets it last, and the destructor clears it only
// if it still points to that client.
AnalyticsClient* gCurrent = nullptr;

// Each 32-bit draw yields up to eight digits, lowest four bits first, so 16 digits take two draws
// and 32 take four.
std::string RandomHex(size_t digits) {
  std::random_device device;
  std::string out;
  static constexpr char kHex[] = "0123456789abcdef";
  while (out.size() < digits) {
    uint32_t v = device();
    for (int i = 0; i < 8 && out.size() < digits; ++i, v >>= 4) out.push_back(kHex[v & 15]);
  }
  return out;
}

// Formats the wall clock as ISO 8601 with milliseconds. tm counts years from 1900 and months from
// 0, hence the two additions.
std::string UtcNow() {
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  return text;
}

// "collector.example:8080" of "https://user:pw@collector.example:8080/x?k=1":
// messages may name where events go, never a key written into the address.
std::string HostOf(const std::string& url) {
  size_t start = url.find("://");
  start = start == std::string::npos ? 0 : start + 3;
  size_t end = url.find_first_of("/?#", start);
  std::string host = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  // The path is already cut off, so an '@' in it does not count. Taking the last '@' drops a
  // password that contains one: "u:p@x@host" gives "host".
  if (size_t at = host.rfind('@'); at != std::string::npos) host.erase(0, at + 1);
  return host;
}

}  // namespace

// A clock that never goes backwards, so setting the system time cannot shift retries or the exit
// deadline. Only differences between two readings mean anything.
double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// --- AnalyticsDelivery -----------------------------------------------------------

AnalyticsDelivery::AnalyticsDelivery(AnalyticsSettings settings, std::unique_ptr<HttpPoster> poster)
    : settings_(std::move(settings)), poster_(std::move(poster)), jitter_(std::random_device{}()) {
  // With a batch size of zero, Step would post empty event lists and the queue would never shrink.
  settings_.batchSize = std::max<size_t>(settings_.batchSize, 1);
  settings_.logFilesKept = std::max(settings_.logFilesKept, 0);
}

AnalyticsDelivery::~AnalyticsDelivery() = default;

// An empty directory is a valid setting and succeeds before any path or onDisk_ is set. Otherwise
// the queue left by an earlier run is loaded ahead of new records, so the oldest go out first.
bool AnalyticsDelivery::Open(std::string& error) {
  if (settings_.directory.empty()) return true;
  std::error_code ec;
  std::filesystem::create_directories(settings_.directory, ec);
  if (ec) {
    error = Cat("cannot make ", settings_.directory.string(), ": ", ec.message());
    return false;
  }
  logPath_ = settings_.directory / (std::string(kLogName) + ".jsonl");
  queuePath_ = settings_.directory / kQueueName;
  queueTemp_ = settings_.directory / (std::string(kQueueName) + ".tmp");
  std::filesystem::remove(queueTemp_, ec);  // a replacement a crash interrupted; the queue itself is whole
  onDisk_ = true;
  if (!std::filesystem::exists(queuePath_)) return true;
  std::string bytes;
  if (!ReadWholeFile(queuePath_, bytes, error)) return false;
  // The queue is replaced whole, so a bad line means damage from outside:
  // keep every good record, say how many were not.
  size_t bad = 0;
  for (size_t pos = 0; pos < bytes.size();) {
    size_t end = bytes.find('\n', pos);
    // A last line without a newline is still read; pos then lands past the end and stops the loop.
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(pos, end - pos);
    pos = end + 1;
    if (line.empty()) continue;
    // With exceptions turned off, bad JSON gives a discarded value, which is not an object and so
    // counts as damaged. Parsing is only a check: the original text is what gets queued.
    auto parsed = nlohmann::json::parse(line, nullptr, false);
    if (parsed.is_object() && parsed.contains("id"))
      queue_.push_back(std::move(line));
    else
      ++bad;
  }
  if (bad) Say(Cat("analytics: ", bad, " damaged records in ", queuePath_.string(), " were dropped"));
  return true;
}

// Only collects the record; the file and network work waits for the next Step.
void AnalyticsDelivery::Add(std::string record) {
  fresh_.push_back(std::move(record));
}

// Hands over the messages and leaves the list empty, so each is reported once. Delivery does not
// log by itself here because it may be running on the worker.
std::vector<std::string> AnalyticsDelivery::TakeMessages() {
  return std::exchange(messages_, {});
}

// Works from the highest number down so that no rename lands on a file still needed. With three
// kept, .3 is deleted, .2 becomes .3, .1 becomes .2 and the live log becomes .1. With none kept
// the live log is simply deleted.
void AnalyticsDelivery::RotateLog() {
  std::error_code ec;
  auto numbered = [&](int n) { return settings_.directory / Cat(kLogName, '.', n, ".jsonl"); };
  std::filesystem::remove(numbered(settings_.logFilesKept), ec);
  for (int n = settings_.logFilesKept - 1; n >= 1; --n)
    if (std::filesystem::exists(numbered(n))) std::filesystem::rename(numbered(n), numbered(n + 1), ec);
  if (settings_.logFilesKept > 0)
    std::filesystem::rename(logPath_, numbered(1), ec);
  else
    std::filesystem::remove(logPath_, ec);
}

void AnalyticsDelivery::WriteLog(const std::vector<std::string>& records) {
  if (!onDisk_) return;
  std::error_code ec;
  auto size = std::filesystem::file_size(logPath_, ec);
  // The size query fails when there is no log yet, and then there is nothing to rotate. The check
  // comes before the write, so a file can pass the limit by one group of records.
  if (!ec && size >= settings_.logLimitBytes) RotateLog();
  std::FILE* f = std::fopen(logPath_.c_str(), "ab");
  if (!f) {
    // lastError_ remembers what was last complained about, so a log that stays unwritable is not
    // reported at every Step.
    if (lastError_ != "log") Say(Cat("analytics: cannot write ", logPath_.string()));
    lastError_ = "log";
    return;
  }
  for (const std::string& r : records) {
    std::fwrite(r.data(), 1, r.size(), f);
    std::fputc('\n', f);
  }
  std::fclose(f);
}

// Rewrites the whole queue after each change. An empty queue is stored as no file at all, which
// Open reads as nothing waiting.
void AnalyticsDelivery::SaveQueue() {
  if (!onDisk_) return;
  std::string error;
  if (queue_.empty()) {
    std::error_code ec;
    // remove returns true only if a file was there, so the directory is synced only when something
    // changed.
    if (std::filesystem::remove(queuePath_, ec)) SyncDirectory(settings_.directory, error);
    return;
  }
  std::string bytes;
  for (const std::string& r : queue_) {
    bytes += r;
    bytes.push_back('\n');
  }
  // The order matters: the temporary file must be complete before it takes the queue's name, and
  // the directory is synced last so that the rename itself lasts. A failure in any step skips the
  // rest.
  if (WriteFileDurably(queueTemp_, bytes, error) && RenameReplacing(queueTemp_, queuePath_, error) &&
      SyncDirectory(settings_.directory, error)) {
    if (lastError_ == "queue") lastError_.clear();
    return;
  }
  if (lastError_ != "queue") Say(Cat("analytics: the queue could not be saved: ", error));
  lastError_ = "queue";
}

// One round of work, called repeatedly with a current time. New records are stored even when the
// network is unreachable, and a request already under way is still polled; only starting a new
// batch needs reachable.
void AnalyticsDelivery::Step(double now, bool reachable) {
  // 1. New records: readable log, then the queue on disk before any send.
  if (!fresh_.empty()) {
    WriteLog(fresh_);
    // Without an endpoint, records go to the log only and nothing is queued.
    if (!settings_.endpoint.empty()) {
      for (std::string& r : fresh_) queue_.push_back(std::move(r));
      size_t over = queue_.size() > settings_.queueLimit ? queue_.size() - settings_.queueLimit : 0;
      // The first inFlight_ records are being sent, and Answered later erases that many from the
      // front, so they must stay in place. With a limit of 100, 50 in flight and 108 queued,
      // records 50 to 57 go. The cap matters when the batch alone exceeds the limit: limit 10, 50
      // in flight and 55 queued drops 5, not 45.
      over = std::min(over, queue_.size() - inFlight_);
      if (over) {
        queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(inFlight_),
                     queue_.begin() + static_cast<std::ptrdiff_t>(inFlight_ + over));
        Say(Cat("analytics: the queue is full; the ", over, " oldest records were dropped"));
      }
      SaveQueue();
    }
    fresh_.clear();
  }
  if (settings_.endpoint.empty()) return;
  // 2. The answer to the request under way.
  if (inFlight_ > 0) {
    if (std::optional<HttpAnswer> answer = poster_->Poll()) Answered(*answer, now);
    // One request at a time: even when the answer has just come, the next batch waits for the next
    // Step.
    return;
  }
  // 3. The next batch, when one is due.
  if (queue_.empty() || !reachable || now < nextAttempt_) return;
  // The batch is only a count. Its records stay at the front of the queue, in memory and on disk,
  // until Answered removes them.
  inFlight_ = std::min(queue_.size(), settings_.batchSize);
  std::string body = "{\"events\":[";
  for (size_t i = 0; i < inFlight_; ++i) {
    if (i) body.push_back(',');
    // Records are already JSON text, so they are joined as they stand.
    body += queue_[i];
  }
  body += "]}";
  poster_->Begin(settings_.endpoint, settings_.key, std::move(body));
  if (std::optional<HttpAnswer> answer = poster_->Poll()) Answered(*answer, now);
}

// Closes the request under way: 2xx, 400 and 422 remove the batch, and anything else leaves it
// queued and sets a later attempt. Clearing inFlight_ first ends the hold on the front of the
// queue.
void AnalyticsDelivery::Answered(const HttpAnswer& answer, double now) {
  size_t batch = std::exchange(inFlight_, 0);
  bool delivered = answer.status >= 200 && answer.status < 300;
  // The collector read the batch and will never take it: retrying would
  // stop everything behind it for good.
  bool refused = answer.status == 400 || answer.status == 422;
  if (delivered || refused) {
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(batch));
    SaveQueue();
    if (refused)
      Say(Cat("analytics: ", HostOf(settings_.endpoint), " refused ", batch, " records as malformed (status ",
              answer.status, "); they are dropped"));
    if (warned_) Say(Cat("analytics: ", HostOf(settings_.endpoint), " takes events again"));
    warned_ = false;
    failures_ = 0;
    nextAttempt_ = now;
    return;
  }
  ++failures_;
  // The wait doubles with each failure in a row up to maxRetrySeconds. With a first wait of 5 and
  // a maximum of 300 it goes 5, 10, 20, 40, 80, 160, then 300 instead of 320. Capping the exponent
  // at 30 keeps the power finite however long the outage.
  double delay = settings_.firstRetrySeconds * std::pow(2.0, std::min(failures_ - 1, 30));
  delay = std::min(delay, settings_.maxRetrySeconds);
  // Spread retries a little so a fleet that lost the collector together
  // does not come back together.
  jitter_ = jitter_ * 6364136223846793005ULL + 1442695040888963407ULL;
  // The top 53 bits become a fraction from 0 up to 1, so the factor runs from 0.85 to 1.15. It is
  // applied after the cap: a wait of 300 becomes 255 to 345 seconds.
  delay *= 0.85 + 0.3 * static_cast<double>(jitter_ >> 11) / static_cast<double>(1ULL << 53);
  nextAttempt_ = now + delay;
  // One message per outage; warned_ stays set until a batch is taken or refused. Status 0 is
  // treated as no HTTP answer, so the poster's reason is shown instead.
  if (!warned_) {
    std::string why = answer.status ? Cat("status ", answer.status) : answer.reason;
    Say(Cat("analytics: ", HostOf(settings_.endpoint), " did not take ", batch, " events (", why, "); ", queue_.size(),
            " stay queued and are sent again"));
    warned_ = true;
  }
}

// How long the worker may sleep before the next Step: not at all with new records, 5 ms while a
// request needs polling, otherwise at most one second. An attempt due in 0.3 s gives 0.3, one due
// in 40 s gives 1.
double AnalyticsDelivery::SecondsToWait(double now, bool reachable) const {
  constexpr double kIdle = 1.0;  // reachability may come back: look again
  if (!fresh_.empty()) return 0;
  if (settings_.endpoint.empty() || queue_.empty()) return kIdle;
  if (inFlight_ > 0) return 0.005;
  if (!reachable) return kIdle;
  return std::clamp(nextAttempt_ - now, 0.0, kIdle);
}

// --- AnalyticsClient --------------------------------------------------------------

struct AnalyticsClient::Impl {
  explicit Impl(AnalyticsSettings settings)
      : grace(settings.exitGraceSeconds), delivery(settings, MakeHttpPoster(settings.requestTimeoutSeconds)) {}

  double grace;
  // Not covered by the mutex. In threaded builds the constructor uses it before the worker starts,
  // then it is the worker's, and the destructor takes it back after the join; only the poster's
  // GiveUpAt is called in between.
  AnalyticsDelivery delivery;
  // Guards inbox, messages, quitting and quitDeadline.
  std::mutex mutex;
  std::vector<std::string> inbox;     // records made since the worker last looked
  std::vector<std::string> messages;  // for the game's log
  // Lets the frame hook skip the mutex on frames with nothing to report.
  std::atomic<bool> hasMessages{false};
  std::atomic<bool> reachable{true};
  std::shared_ptr<CloudAnalytics::DependencyTask> task = std::make_shared<CloudAnalytics::DependencyTask>();
#ifndef __EMSCRIPTEN__
  std::condition_variable wake;
  bool quitting = false;
  double quitDeadline = 0;
  std::thread worker;

  // The worker's loop. The lock is held only to swap lists and read flags, and released around
  // Step, so Record never waits for a disk or the network.
  void Run() {
    std::unique_lock lock(mutex);
    for (;;) {
      std::vector<std::string> records = std::exchange(inbox, {});
      bool quit = quitting;
      double deadline = quitDeadline;
      lock.unlock();
      for (std::string& r : records) delivery.Add(std::move(r));
      double now = SteadySeconds();
      // Past the exit deadline the network counts as unreachable: Step still saves new records and
      // polls the open request, but starts no further batch.
      bool reach = reachable.load() && !(quit && now >= deadline);
      delivery.Step(now, reach);
      std::vector<std::string> said = delivery.TakeMessages();
      double wait = delivery.SecondsToWait(SteadySeconds(), reach);
      lock.lock();
      if (!said.empty()) {
        for (auto& m : said) messages.push_back(std::move(m));
        hasMessages = true;
      }
      // Leaving needs an empty inbox, so the last records have been through Step, and no open
      // request. Then a drained queue, a passed deadline or a lost network is enough.
      if (quitting && inbox.empty() && !delivery.sending() &&
          (delivery.Drained() || SteadySeconds() >= quitDeadline || !reachable.load()))
        return;
      if (quitting) wait = std::min(wait, std::max(0.0, quitDeadline - SteadySeconds()));
      // A record that arrived during Step sent its notify while nobody was waiting, so the inbox
      // is checked again under the lock before sleeping. An early wake-up is harmless, as the loop
      // looks at everything afresh.
      if (inbox.empty()) wake.wait_for(lock, std::chrono::duration<double>(wait));
    }
  }
#endif
};

AnalyticsClient::AnalyticsClient(Engine& engine, AnalyticsSettings settings) : engine_(engine) {
  session_ = RandomHex(16);
  // The install id: made once per save folder, so records of one device
  // can be told apart from another's without naming anybody.
  if (!settings.directory.empty()) {
    std::string error;
    std::filesystem::path idPath = settings.directory / kInstallName;
    std::error_code ec;
    std::filesystem::create_directories(settings.directory, ec);
    if (ReadWholeFile(idPath, install_, error)) {
      while (!install_.empty() && (install_.back() == '\n' || install_.back() == '\r')) install_.pop_back();
    }
    // Anything but 32 lowercase hex digits, including a missing or damaged file, is replaced by a
    // new id. If writing it fails, the new id still serves this run.
    if (install_.size() != 32 || install_.find_first_not_of("0123456789abcdef") != std::string::npos) {
      install_ = RandomHex(32);
      if (WriteFileDurably(idPath.string() + ".tmp", install_ + "\n", error))
        RenameReplacing(idPath.string() + ".tmp", idPath, error);
    }
  } else {
    install_ = RandomHex(32);
  }
  token_ = RandomHex(32);
  impl_ = std::make_unique<Impl>(std::move(settings));
  std::string error;
  usable_ = impl_->delivery.Open(error);
  if (!usable_) Log::Warning("analytics: ", error, "; events are kept in memory only");
  for (std::string& m : impl_->delivery.TakeMessages()) Log::Warning(m);
  impl_->task->status = usable_ ? 0 : 1;
  impl_->task->completed = true;
  // Set before the worker starts, so that its first Step sees the real state.
  impl_->reachable = Platform::IsReachable();
#ifndef __EMSCRIPTEN__
  // Started once delivery is open and its messages are taken, because from here on the worker uses
  // it. The raw pointer stays valid because the destructor joins before impl_ goes away.
  impl_->worker = std::thread([impl = impl_.get()] { impl->Run(); });
#endif
  hook_ = engine_.AddHook(HookStage::EndOfFrame, [this] { FrameHook(); });
  gCurrent = this;
}

// Unhooks first so that no frame runs on a client being taken down, then gives the worker up to
// the grace time to send what is left. Its last messages are logged after the join, when no lock
// is needed.
AnalyticsClient::~AnalyticsClient() {
  engine_.RemoveHook(hook_);
  if (gCurrent == this) gCurrent = nullptr;
#ifndef __EMSCRIPTEN__
  {
    std::lock_guard lock(impl_->mutex);
    impl_->quitting = true;
    impl_->quitDeadline = SteadySeconds() + impl_->grace;
    impl_->reachable = Platform::IsReachable();
  }
  // Run does not return while a request is open, so the poster needs a deadline too or the join
  // could outlast the grace time.
  impl_->delivery.poster().GiveUpAt(SteadySeconds() + impl_->grace);
  impl_->wake.notify_all();
  impl_->worker.join();
#else
  // A page that closes gives no time to wait: what is queued is on disk.
  impl_->delivery.Step(SteadySeconds(), false);
#endif
  for (std::string& m : impl_->messages) Log::Warning(m);
  for (std::string& m : impl_->delivery.TakeMessages()) Log::Warning(m);
}

AnalyticsClient* AnalyticsClient::Current() {
  return gCurrent;
}

// seq_ changes without a lock, so calls belong on one thread. The listener sees the finished line
// on that thread, before it is queued.
void AnalyticsClient::Record(Kind kind, std::string_view name, std::span<const AnalyticsValue> values) {
  ++seq_;
  nlohmann::ordered_json record;
  // Session plus counter makes the id, and it is fixed here, so a record sent twice carries the
  // same one.
  record["id"] = Cat(session_, '-', seq_);
  record["session"] = session_;
  record["seq"] = seq_;
  record["install"] = install_;
  record["time"] = UtcNow();
  record["kind"] = kind == Kind::Event ? "event" : kind == Kind::UserProperty ? "user_property" : "attribution";
  record["name"] = std::string(name);
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  for (const AnalyticsValue& v : values) {
    switch (v.kind) {
      case AnalyticsValue::Kind::Integer:
        // A name given twice keeps its last value.
        params[v.name] = v.integer;
        break;
      case AnalyticsValue::Kind::Floating:
        // JSON has no NaN or infinity, so such values become 0 and the field stays a number.
        params[v.name] = std::isfinite(v.floating) ? v.floating : 0.0;
        break;
      case AnalyticsValue::Kind::Text:
        params[v.name] = v.text;
        break;
    }
  }
  // A user property stores its first value's text directly under "value"; other kinds put an
  // object under "params", empty when there are no values.
  record[kind == Kind::UserProperty ? "value" : "params"] =
      kind == Kind::UserProperty && !values.empty() ? nlohmann::ordered_json(values[0].text) : params;
  // Texts that are not UTF-8 are replaced, never a reason to lose the record.
  std::string line = record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  if (listener_) listener_(line);
#ifndef __EMSCRIPTEN__
  {
    std::lock_guard lock(impl_->mutex);
    impl_->inbox.push_back(std::move(line));
  }
  impl_->wake.notify_one();
#else
  impl_->delivery.Add(std::move(line));
#endif
}

void AnalyticsClient::FrameHook() {
  impl_->reachable = Platform::IsReachable();
#ifdef __EMSCRIPTEN__
  impl_->delivery.Step(impl_->delivery.NeedsClock() ? SteadySeconds() : 0.0, impl_->reachable);
  for (std::string& m : impl_->delivery.TakeMessages()) Log::Warning(m);
#else
  if (impl_->hasMessages.load()) {
    std::vector<std::string> said;
    {
      std::lock_guard lock(impl_->mutex);
      // Messages are taken under the lock but logged after it, so logging does not hold up the
      // worker. The flag is cleared under the same lock, so a message added later sets it again.
      said = std::exchange(impl_->messages, {});
      impl_->hasMessages = false;
    }
    for (std::string& m : said) Log::Warning(m);
  }
#endif
  // The messaging token, once to each listener, on the frame after it asked.
  for (size_t i = 0; i < tokenListeners_.size(); ++i) {
    // A listener that removes itself shifts the next one into its place, and the loop steps over
    // that one. Its told is still false, so it gets the token on the next frame.
    if (tokenListeners_[i].told) continue;
    tokenListeners_[i].told = true;
    auto fn = tokenListeners_[i].fn;  // it may add or remove listeners
    fn(token_);
  }
}

int AnalyticsClient::AddTokenListener(std::function<void(const std::string&)> fn) {
  int id = nextTokenListener_++;
  tokenListeners_.push_back({id, std::move(fn), false});
  return id;
}

void AnalyticsClient::RemoveTokenListener(int id) {
  std::erase_if(tokenListeners_, [id](const TokenListener& l) { return l.id == id; });
}

// --- the SDK calls ---------------------------------------------------------------

namespace CloudAnalytics {

void LogEvent(std::string_view name, std::span<const AnalyticsValue> parameters) {
  if (AnalyticsClient* c = AnalyticsClient::Current()) c->Record(AnalyticsClient::Kind::Event, name, parameters);
}

void SetUserProperty(std::string_view name, std::string_view value) {
  if (AnalyticsClient* c = AnalyticsClient::Current()) {
    // Record copies the text into its JSON before returning, so a span over this local is enough.
    AnalyticsValue v = AnalyticsValue::Str("value", std::string(value));
    c->Record(AnalyticsClient::Kind::UserProperty, name, std::span(&v, 1));
  }
}

// The work was done when the client was constructed, so the task comes back already completed.
// Status 0 means there is a client and its Open succeeded; 1 means otherwise.
std::shared_ptr<const DependencyTask> CheckAndFixDependenciesAsync() {
  auto task = std::make_shared<DependencyTask>();
  AnalyticsClient* c = AnalyticsClient::Current();
  task->status = c && c->usable() ? 0 : 1;
  task->completed = true;
  return task;
}

int AddTokenReceived(std::function<void(const std::string& token)> fn) {
  AnalyticsClient* c = AnalyticsClient::Current();
  // Without a client the callback is dropped and 0 is returned.
  return c ? c->AddTokenListener(std::move(fn)) : 0;
}

void RemoveTokenReceived(int id) {
  if (AnalyticsClient* c = AnalyticsClient::Current()) c->RemoveTokenListener(id);
}

}  // namespace CloudAnalytics

namespace Attribution {

// Only the first call per client counts; later ones, even with other settings, are ignored. The
// state lives in the client, so a new client can be started again.
void Start(const Settings& settings) {
  AnalyticsClient* c = AnalyticsClient::Current();
  if (!c || c->attributionStarted()) return;
  c->attribution() = settings;
  // Must be set before the launch event, because LogEvent below drops everything until attribution
  // has started.
  c->attributionStarted() = true;
  std::pair<std::string, std::string> values[] = {
      {"conversion_data", settings.requestConversionData ? "requested" : "not requested"}};
  LogEvent("launch", values);
}

bool Started() {
  AnalyticsClient* c = AnalyticsClient::Current();
  return c && c->attributionStarted();
}

void LogEvent(std::string_view name, std::span<const std::pair<std::string, std::string>> values) {
  AnalyticsClient* c = AnalyticsClient::Current();
  if (!c || !c->attributionStarted()) return;
  std::vector<AnalyticsValue> params;
  params.reserve(values.size());
  for (const auto& [k, v] : values) params.push_back(AnalyticsValue::Str(k, v));
  c->Record(AnalyticsClient::Kind::Attribution, name, params);
}

// Only stores the token on the client; no record is made.
void UpdateServerUninstallToken(std::string_view token) {
  if (AnalyticsClient* c = AnalyticsClient::Current()) c->uninstallToken() = std::string(token);
}

const std::string& UninstallToken() {
  // Static because the function returns a reference, which needs something that outlives the call
  // when there is no client.
  static const std::string kNone;
  AnalyticsClient* c = AnalyticsClient::Current();
  return c ? c->uninstallToken() : kNone;
}

}  // namespace Attribution

}  // namespace eng
