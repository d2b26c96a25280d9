// What the analytics facade and the start-up talk to: a log server. The one
// in force (UserLogServer::LogServer) fans each call out to the servers the
// server type selects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/services/LogParameter.h"

namespace game {

class IUserLog {
 public:
  virtual ~IUserLog() = default;
  virtual void LogEvent(const std::string& key) = 0;
  virtual void LogEvent(const std::string& name, const std::vector<LogParameter>& parameters) = 0;
  virtual void LogEvent(const std::string& name, const std::string& parameterName, int32_t parameterValue) = 0;
  virtual void LogEvent(const std::string& name, const std::string& parameterName,
                        const std::string& parameterValue) = 0;
  virtual void LogEvent(const std::string& name, const std::string& param1, const std::string& value1,
                        const std::string& param2, const std::string& value2) = 0;
  virtual void LogScene(const std::string& sceneName) = 0;
  virtual void SetUserProperty(const std::string& name, const std::string& val) = 0;
  // The service behind the server is (or is not) ready.
  virtual void InitComplete(bool isComplete) = 0;
};

}  // namespace game
