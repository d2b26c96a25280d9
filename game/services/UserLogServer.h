// The shared log server: made on first use by ServerFactory from the server
// type, and kept for the whole run of the program.
//
//   Debug  a MockLogServer: readable lines in the debug log
//   Cloud  a CloudLogServer: the analytics SDK, buffered until it is ready
// Both together: every call reaches the debug log first, then the cloud.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/services/IUserLog.h"

namespace game {

// Calls every server of its list, in list order, with the same arguments.
class MultiLogServer : public IUserLog {
 public:
  explicit MultiLogServer(std::vector<IUserLog*> serverList) : _serverList(std::move(serverList)) {}
  void LogEvent(const std::string& key) override;
  void LogEvent(const std::string& name, const std::vector<LogParameter>& parameters) override;
  void LogEvent(const std::string& name, const std::string& parameterName, int32_t parameterValue) override;
  void LogEvent(const std::string& name, const std::string& parameterName, const std::string& parameterValue) override;
  void LogEvent(const std::string& name, const std::string& param1, const std::string& value1,
                const std::string& param2, const std::string& value2) override;
  void LogScene(const std::string& sceneName) override;
  void SetUserProperty(const std::string& name, const std::string& val) override;
  void InitComplete(bool isComplete) override;

 private:
  std::vector<IUserLog*> _serverList;
};

class UserLogServer {
 public:
  enum class ServerType : uint32_t { Debug = 1, Cloud = 2 };

  static IUserLog& LogServer();

  // Read when the server is made; Cloud alone unless changed before.
  static inline uint32_t _serverType = static_cast<uint32_t>(ServerType::Cloud);

  // Quitting: the cloud servers hand what they still buffer to the SDK
  // (it keeps them on disk), so that quitting early loses nothing.
  static void SendBufferedAtQuit();
  // Forgets the server in force; the next LogServer() makes a new one (tests).
  static void Reset();

 private:
  static IUserLog& ServerFactory();
  static inline std::vector<std::unique_ptr<IUserLog>> _serverList;
  static inline std::unique_ptr<IUserLog> _logServer;
};

}  // namespace game
