/*
 * Formats each analytics call as text and hands it to Write, which adds the prefix and a colour
 * tag and sends it to the debug log. Nothing is kept between calls, so they may come in any order.
 */
#include "game/services/MockLogServer.h"

#include "engine/core/log.h"

namespace game {

void MockLogServer::Write(const std::string& message) {
  eng::Log::Debug("<color=#00FFA3>Mock log: ", message, "</color>");
}

void MockLogServer::LogEvent(const std::string& key) {
  Write(key);
}

// Puts the name on the first line and each parameter on its own: level_start with level 3 gives
// "level_start", then "level Long 3". An empty list leaves the name alone.
void MockLogServer::LogEvent(const std::string& name, const std::vector<LogParameter>& parameters) {
  std::string message = name + "\n";
  for (const LogParameter& p : parameters) message += p.ToString() + "\n";
  Write(message);
}

void MockLogServer::LogEvent(const std::string& name, const std::string& parameterName, int32_t parameterValue) {
  Write(name + " param: " + parameterName + " " + std::to_string(parameterValue));
}

void MockLogServer::LogEvent(const std::string& name, const std::string& parameterName,
                             const std::string& parameterValue) {
  Write(name + " param: " + parameterName + " " + parameterValue);
}

void MockLogServer::LogEvent(const std::string& name, const std::string& param1, const std::string& value1,
                             const std::string& param2, const std::string& value2) {
  Write(name + " param: (" + param1 + "-" + value1 + ") , (" + param2 + "-" + value2 + ")");
}

void MockLogServer::LogScene(const std::string& sceneName) {
  Write("Scene " + sceneName);
}

void MockLogServer::SetUserProperty(const std::string& name, const std::string& val) {
  Write("SetProperty " + name + val);
}

}  // namespace game
