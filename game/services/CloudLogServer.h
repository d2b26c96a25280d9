// The log server of the analytics SDK (eng::CloudAnalytics). Until the SDK
// is ready (InitComplete(true), from AnalyticsBootstrap) every call is kept
// as a deferred send; on the signal the kept sends go to the main-thread
// dispatcher, oldest first, and reach the SDK on the next frame. Calls made
// after the signal go out at once, so they may come before kept ones still
// waiting for that frame. InitComplete(false) keeps everything kept.
#pragma once

#include <deque>
#include <functional>

#include "game/services/IUserLog.h"
#include "game/services/Reactive.h"

namespace game {

class CloudLogServer : public IUserLog {
 public:
  CloudLogServer();

  void LogEvent(const std::string& key) override;
  void LogEvent(const std::string& name, const std::vector<LogParameter>& parameters) override;
  void LogEvent(const std::string& name, const std::string& parameterName, int32_t parameterValue) override;
  void LogEvent(const std::string& name, const std::string& parameterName, const std::string& parameterValue) override;
  void LogEvent(const std::string& name, const std::string& param1, const std::string& value1,
                const std::string& param2, const std::string& value2) override;
  void LogScene(const std::string&) override {}
  void SetUserProperty(const std::string& name, const std::string& val) override;
  void InitComplete(bool isComplete) override;

  bool IsCompleted = false;
  size_t Buffered() const { return queueEvent.size(); }

  // The program is quitting: when the SDK can keep them, the kept sends go
  // to it now instead of being lost with the process.
  void SendBufferedAtQuit();

 private:
  using DeferredSend = std::function<void()>;
  void Send(DeferredSend send);
  void Flush();

  OneShotSubject subject;
  std::deque<DeferredSend> queueEvent;
};

}  // namespace game
