// Analytics delivery: the readable log with its rotation, the queue on disk,
// batches in order through a collector that misbehaves, growing retry
// delays, and keys that stay out of files and messages.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>

#include "engine/platform/analytics.h"
#include "tests/support/http_collector.h"

namespace {

namespace fs = std::filesystem;
using testing_support::HttpCollector;
using Act = HttpCollector::Act;

struct TempDir {
  fs::path path;
  TempDir() {
    path = fs::temp_directory_path() / ("hf_analytics_" + std::to_string(::getpid()) + "_" + std::to_string(next++));
    fs::remove_all(path);
  }
  ~TempDir() { fs::remove_all(path); }
  static inline int next = 0;
};

std::string Record(int n) {
  return "{\"id\":\"s-" + std::to_string(n) + "\",\"seq\":" + std::to_string(n) + "}";
}

std::vector<std::string> Lines(const fs::path& file) {
  std::vector<std::string> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Steps the delivery on this thread (as the worker does) until it is drained.
bool DeliverAll(eng::AnalyticsDelivery& d, double seconds) {
  double end = eng::SteadySeconds() + seconds;
  while (eng::SteadySeconds() < end) {
    d.Step(eng::SteadySeconds(), true);
    if (d.queued() == 0) return true;
    usleep(2000);
  }
  return false;
}

eng::AnalyticsSettings Fast(const fs::path& dir, const std::string& endpoint) {
  eng::AnalyticsSettings s;
  s.directory = dir;
  s.endpoint = endpoint;
  s.firstRetrySeconds = 0.02;
  s.maxRetrySeconds = 0.2;
  s.requestTimeoutSeconds = 2;
  s.batchSize = 25;
  return s;
}

TEST(AnalyticsDelivery, EveryRecordArrivesInOrderThroughACollectorThatMisbehaves) {
  TempDir dir;
  HttpCollector collector({.script = {Act::Refuse, Act::Unavailable, Act::DropUnread, Act::Ok, Act::DropAfterRead,
                                      Act::Slow, Act::Unavailable, Act::DropAfterRead},
                           .slowSeconds = 0.3,
                           .refuseSeconds = 0.2});
  eng::AnalyticsDelivery delivery(Fast(dir.path, collector.url()), eng::MakeHttpPoster(2));
  std::string error;
  ASSERT_TRUE(delivery.Open(error)) << error;
  constexpr int kRecords = 120;
  for (int i = 1; i <= kRecords; ++i) {
    delivery.Add(Record(i));
    if (i % 40 == 0) delivery.Step(eng::SteadySeconds(), true);  // records keep coming while batches go
  }
  ASSERT_TRUE(DeliverAll(delivery, 30));
  collector.Stop();

  std::vector<std::string> firstSeen;
  std::set<std::string> seen;
  int resent = 0;
  for (const auto& e : collector.Events()) {
    std::string id = e["id"];
    if (seen.insert(id).second)
      firstSeen.push_back(id);
    else
      ++resent;
  }
  ASSERT_EQ(firstSeen.size(), static_cast<size_t>(kRecords));
  for (int i = 1; i <= kRecords; ++i) EXPECT_EQ(firstSeen[static_cast<size_t>(i - 1)], "s-" + std::to_string(i));
  EXPECT_GT(resent, 0) << "a batch whose answer was lost comes again";
  EXPECT_GE(collector.requests(), 8);
  EXPECT_FALSE(fs::exists(dir.path / "analytics-queue.jsonl")) << "nothing is left queued";
  EXPECT_EQ(Lines(dir.path / "analytics.jsonl").size(), static_cast<size_t>(kRecords));
  for (const auto& b : collector.Batches()) EXPECT_LE(b.body["events"].size(), 25u);
}

TEST(AnalyticsDelivery, WhatWasQueuedWhenItStoppedIsDeliveredByTheNextStart) {
  TempDir dir;
  {
    std::string unreachable = "http://127.0.0.1:" + std::to_string(HttpCollector::UnusedPort()) + "/collect";
    eng::AnalyticsDelivery first(Fast(dir.path, unreachable), eng::MakeHttpPoster(2));
    std::string error;
    ASSERT_TRUE(first.Open(error));
    for (int i = 1; i <= 10; ++i) first.Add(Record(i));
    for (int i = 0; i < 5; ++i) first.Step(eng::SteadySeconds() + i, true);
    EXPECT_EQ(first.queued(), 10u);
    EXPECT_GE(first.failures(), 1);
  }
  ASSERT_EQ(Lines(dir.path / "analytics-queue.jsonl").size(), 10u);

  HttpCollector collector({});
  eng::AnalyticsDelivery second(Fast(dir.path, collector.url()), eng::MakeHttpPoster(2));
  std::string error;
  ASSERT_TRUE(second.Open(error));
  EXPECT_EQ(second.queued(), 10u);
  second.Add(Record(11));
  ASSERT_TRUE(DeliverAll(second, 10));
  collector.Stop();
  std::vector<std::string> ids;
  for (const auto& e : collector.Events()) ids.push_back(e["id"]);
  ASSERT_EQ(ids.size(), 11u);
  for (int i = 1; i <= 11; ++i) EXPECT_EQ(ids[static_cast<size_t>(i - 1)], "s-" + std::to_string(i));
}

// A poster that never gets an answer, recording when it was asked.
struct SilentPoster : eng::HttpPoster {
  std::vector<double>* begun;
  double* clock;
  void Begin(const std::string&, const std::string&, std::string) override { begun->push_back(*clock); }
  std::optional<eng::HttpAnswer> Poll() override { return eng::HttpAnswer{0, "Couldn't connect to server"}; }
  void GiveUpAt(double) override {}
};

// Also with a clock that is garbage whenever the delivery says it does not
// read it (the web's frame skips the clock then): the same schedule.
TEST(AnalyticsDelivery, RetryDelaysDoubleUpToTheLimitAndWaitWhileUnreachable) {
  for (bool askedOnly : {false, true}) {
    SCOPED_TRACE(askedOnly ? "the clock only when asked for" : "the clock every step");
    std::vector<double> begun;
    double clock = 0;
    auto poster = std::make_unique<SilentPoster>();
    poster->begun = &begun;
    poster->clock = &clock;
    eng::AnalyticsSettings s;
    s.endpoint = "http://127.0.0.1:9/collect";
    s.firstRetrySeconds = 1;
    s.maxRetrySeconds = 8;
    eng::AnalyticsDelivery d(s, std::move(poster));
    auto now = [&] { return !askedOnly || d.NeedsClock() ? clock : std::numeric_limits<double>::quiet_NaN(); };
    d.Add(Record(1));
    EXPECT_TRUE(d.NeedsClock());
    for (; clock < 10; clock += 0.01) d.Step(now(), false);
    EXPECT_TRUE(begun.empty()) << "no network: nothing is tried, nothing counts as failed";
    for (; clock < 60; clock += 0.01) d.Step(now(), true);
    ASSERT_GE(begun.size(), 6u);
    const double expected[] = {1, 2, 4, 8, 8};
    for (size_t i = 0; i < std::size(expected); ++i) {
      double gap = begun[i + 1] - begun[i];
      EXPECT_GE(gap, expected[i] * 0.85 - 0.02) << i;
      EXPECT_LE(gap, expected[i] * 1.15 + 0.02) << i;
    }
    EXPECT_EQ(d.queued(), 1u);
  }
}

TEST(AnalyticsDelivery, WithoutACollectorTheClockIsNeverRead) {
  eng::AnalyticsDelivery d(eng::AnalyticsSettings{}, eng::MakeHttpPoster(1));
  d.Add(Record(1));
  EXPECT_FALSE(d.NeedsClock());
  d.Step(std::numeric_limits<double>::quiet_NaN(), true);
  EXPECT_FALSE(d.NeedsClock());
  EXPECT_TRUE(d.Drained());
}

TEST(AnalyticsDelivery, TheLogIsRotatedAndOnlyAFewOldFilesAreKept) {
  TempDir dir;
  eng::AnalyticsSettings s;
  s.directory = dir.path;
  s.logLimitBytes = 300;
  s.logFilesKept = 2;
  eng::AnalyticsDelivery d(s, eng::MakeHttpPoster(1));
  std::string error;
  ASSERT_TRUE(d.Open(error));
  for (int i = 1; i <= 60; ++i) {
    d.Add(Record(i));
    d.Step(0, true);
  }
  EXPECT_TRUE(fs::exists(dir.path / "analytics.jsonl"));
  EXPECT_TRUE(fs::exists(dir.path / "analytics.1.jsonl"));
  EXPECT_TRUE(fs::exists(dir.path / "analytics.2.jsonl"));
  EXPECT_FALSE(fs::exists(dir.path / "analytics.3.jsonl"));
  EXPECT_LE(fs::file_size(dir.path / "analytics.1.jsonl"), 300u + Record(60).size() + 1);
  EXPECT_EQ(Lines(dir.path / "analytics.jsonl").back(), Record(60));
  EXPECT_FALSE(fs::exists(dir.path / "analytics-queue.jsonl")) << "no endpoint: nothing to queue";
}

TEST(AnalyticsDelivery, TheKeyGoesInTheHeaderOnlyAndMessagesNameTheHostAlone) {
  TempDir dir;
  HttpCollector collector({.script = {Act::Unavailable}});
  std::string url = "http://user:hidden-password@127.0.0.1:" + std::to_string(collector.port()) + "/c?token=hidden-q";
  eng::AnalyticsSettings s = Fast(dir.path, url);
  s.key = "hidden-key";
  eng::AnalyticsDelivery d(s, eng::MakeHttpPoster(2));
  std::string error;
  ASSERT_TRUE(d.Open(error));
  d.Add(Record(1));
  ASSERT_TRUE(DeliverAll(d, 10));
  collector.Stop();
  std::vector<std::string> messages = d.TakeMessages();
  ASSERT_FALSE(messages.empty());
  for (const std::string& m : messages) {
    EXPECT_EQ(m.find("hidden"), std::string::npos) << m;
    EXPECT_NE(m.find("127.0.0.1:" + std::to_string(collector.port())), std::string::npos) << m;
  }
  auto batches = collector.Batches();
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(batches[0].authorization, "Bearer hidden-key");
  for (const auto& name : {"analytics.jsonl"})
    for (const std::string& line : Lines(dir.path / name)) EXPECT_EQ(line.find("hidden"), std::string::npos);
}

TEST(AnalyticsDelivery, ADamagedQueueKeepsItsGoodRecords) {
  TempDir dir;
  fs::create_directories(dir.path);
  std::ofstream(dir.path / "analytics-queue.jsonl") << Record(1) << "\n{\"id\":\"s-2\",\"se\n" << Record(3) << "\n";
  eng::AnalyticsDelivery d(Fast(dir.path, "http://127.0.0.1:9/c"), eng::MakeHttpPoster(1));
  std::string error;
  ASSERT_TRUE(d.Open(error));
  EXPECT_EQ(d.queued(), 2u);
  auto messages = d.TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("1 damaged"), std::string::npos) << messages[0];
}

}  // namespace
