/*
 * Passes each log call on to a set of servers chosen by a bit mask, and builds that set on demand.
 * LogServer() returns the one shared MultiLogServer, going through ServerFactory when there is
 * none yet; the factory fills the owning list and gives the fan-out plain pointers to its entries.
 * The mask is read during that build, so a later change to it takes effect after Reset().
 */
#include "game/services/UserLogServer.h"

#include "game/services/CloudLogServer.h"
#include "game/services/MockLogServer.h"

namespace game {

void MultiLogServer::LogEvent(const std::string& key) {
  for (IUserLog* s : _serverList) s->LogEvent(key);
}
void MultiLogServer::LogEvent(const std::string& name, const std::vector<LogParameter>& parameters) {
  for (IUserLog* s : _serverList) s->LogEvent(name, parameters);
}
void MultiLogServer::LogEvent(const std::string& name, const std::string& parameterName, int32_t parameterValue) {
  for (IUserLog* s : _serverList) s->LogEvent(name, parameterName, parameterValue);
}
void MultiLogServer::LogEvent(const std::string& name, const std::string& parameterName,
                              const std::string& parameterValue) {
  for (IUserLog* s : _serverList) s->LogEvent(name, parameterName, parameterValue);
}
void MultiLogServer::LogEvent(const std::string& name, const std::string& param1, const std::string& value1,
                              const std::string& param2, const std::string& value2) {
  for (IUserLog* s : _serverList) s->LogEvent(name, param1, value1, param2, value2);
}
void MultiLogServer::LogScene(const std::string& sceneName) {
  for (IUserLog* s : _serverList) s->LogScene(sceneName);
}
void MultiLogServer::SetUserProperty(const std::string& name, const std::string& val) {
  for (IUserLog* s : _serverList) s->SetUserProperty(name, val);
}
void MultiLogServer::InitComplete(bool isComplete) {
  for (IUserLog* s : _serverList) s->InitComplete(isComplete);
}

IUserLog& UserLogServer::ServerFactory() {
  // The type is a set of bits: 3 makes both servers, 2 the cloud alone, and 0 leaves the list
  // empty, so that calls reach nobody.
  if (_serverType & static_cast<uint32_t>(ServerType::Debug)) _serverList.push_back(std::make_unique<MockLogServer>());
  if (_serverType & static_cast<uint32_t>(ServerType::Cloud)) _serverList.push_back(std::make_unique<CloudLogServer>());
  std::vector<IUserLog*> servers;
  for (auto& s : _serverList) servers.push_back(s.get());
  _logServer = std::make_unique<MultiLogServer>(std::move(servers));
  return *_logServer;
}

IUserLog& UserLogServer::LogServer() {
  return _logServer ? *_logServer : ServerFactory();
}

void UserLogServer::SendBufferedAtQuit() {
  // With no server made yet the list is empty, so quitting does not create one just to flush it.
  for (auto& s : _serverList)
    if (auto* cloud = dynamic_cast<CloudLogServer*>(s.get())) cloud->SendBufferedAtQuit();
}

void UserLogServer::Reset() {
  // References handed out by LogServer() die here, so callers have to ask for the server again.
  _logServer.reset();
  _serverList.clear();
}

}  // namespace game
