// A log server for developers: every call becomes one readable line in the
// debug log ("Mock log: level_start param: level 3").
#pragma once

#include "game/services/IUserLog.h"

namespace game {

class MockLogServer : public IUserLog {
 public:
  void LogEvent(const std::string& key) override;
  void LogEvent(const std::string& name, const std::vector<LogParameter>& parameters) override;
  void LogEvent(const std::string& name, const std::string& parameterName, int32_t parameterValue) override;
  void LogEvent(const std::string& name, const std::string& parameterName, const std::string& parameterValue) override;
  void LogEvent(const std::string& name, const std::string& param1, const std::string& value1,
                const std::string& param2, const std::string& value2) override;
  void LogScene(const std::string& sceneName) override;
  void SetUserProperty(const std::string& name, const std::string& val) override;
  void InitComplete(bool) override {}

 private:
  static void Write(const std::string& message);
};

}  // namespace game
