/*
 * Holds analytics calls back until the SDK is ready. Event and user-property calls are packed into
 * closures that own copies of their arguments, and Send either runs such a closure at once or
 * queues it. InitComplete(true) opens the gate and fires a one-shot subject, whose subscriber
 * Flush empties the queue into the main-thread dispatcher. SendBufferedAtQuit empties the same
 * queue without the dispatcher.
 */
#include "game/services/CloudLogServer.h"

#include "engine/platform/analytics.h"

namespace game {

namespace {
void SendArray(const std::string& name, const std::vector<eng::AnalyticsValue>& values) {
  eng::CloudAnalytics::LogEvent(name, values);
}
}  // namespace

CloudLogServer::CloudLogServer() {
  // The handler holds this pointer, so the server must stay at its address while subscribed.
  subject.Subscribe([this] { Flush(); });
}

void CloudLogServer::Send(DeferredSend send) {
  if (IsCompleted)
    send();
  else
    queueEvent.push_back(std::move(send));
}

void CloudLogServer::LogEvent(const std::string& key) {
  Send([key] { eng::CloudAnalytics::LogEvent(key); });
}

void CloudLogServer::LogEvent(const std::string& name, const std::vector<LogParameter>& parameters) {
  // Converted now, so the kept send no longer depends on the caller's list.
  std::vector<eng::AnalyticsValue> values;
  values.reserve(parameters.size());
  for (const LogParameter& p : parameters) values.push_back(p.ToCloudParameter());
  Send([name, values = std::move(values)] { SendArray(name, values); });
}

void CloudLogServer::LogEvent(const std::string& name, const std::string& parameterName, int32_t parameterValue) {
  Send([name, parameterName, parameterValue] {
    // Built inside the closure, so the one-element span points at a local that lives through the
    // call.
    eng::AnalyticsValue v = eng::AnalyticsValue::Int(parameterName, parameterValue);
    eng::CloudAnalytics::LogEvent(name, std::span(&v, 1));
  });
}

void CloudLogServer::LogEvent(const std::string& name, const std::string& parameterName,
                              const std::string& parameterValue) {
  Send([name, parameterName, parameterValue] {
    eng::AnalyticsValue v = eng::AnalyticsValue::Str(parameterName, parameterValue);
    eng::CloudAnalytics::LogEvent(name, std::span(&v, 1));
  });
}

void CloudLogServer::LogEvent(const std::string& name, const std::string& param1, const std::string& value1,
                              const std::string& param2, const std::string& value2) {
  std::vector<eng::AnalyticsValue> values{eng::AnalyticsValue::Str(param1, value1),
                                          eng::AnalyticsValue::Str(param2, value2)};
  Send([name, values = std::move(values)] { SendArray(name, values); });
}

void CloudLogServer::SetUserProperty(const std::string& name, const std::string& val) {
  Send([name, val] { eng::CloudAnalytics::SetUserProperty(name, val); });
}

void CloudLogServer::InitComplete(bool isComplete) {
  // Set before the subject fires, so a call made during the flush goes out directly instead of
  // joining the queue being emptied. The subject fires once; a repeated true only sets the flag.
  IsCompleted = isComplete;
  if (isComplete && !subject.completed()) {
    subject.OnNext();
    subject.OnCompleted();
  }
}

void CloudLogServer::Flush() {
  while (!queueEvent.empty()) {
    MainThreadDispatcher::StartStep(std::move(queueEvent.front()));
    queueEvent.pop_front();
  }
}

void CloudLogServer::SendBufferedAtQuit() {
  auto task = eng::CloudAnalytics::CheckAndFixDependenciesAsync();
  // Quitting does not wait: if the check is still pending or ended with a non-zero status, the
  // queue is left as it is.
  if (!task->completed || task->status != 0) return;
  while (!queueEvent.empty()) {
    // Run here and now, because a dispatcher step would need a next frame.
    queueEvent.front()();
    queueEvent.pop_front();
  }
}

}  // namespace game
