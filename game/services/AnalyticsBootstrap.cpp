/*
 * Runs the start-up as one coroutine, each step waiting for the one before: connection, dependency
 * check, InitComplete, token listener. finished() turns true whether the check passed or failed.
 */
#include "game/services/AnalyticsBootstrap.h"

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "game/services/AttributionService.h"
#include "game/services/UserLogServer.h"

namespace game {

void AnalyticsBootstrap::Awake() {
  StartCoroutine(Initialise());
}

// An id of 0 means nothing was registered, as after a failed check or an early destroy.
void AnalyticsBootstrap::OnDestroy() {
  if (tokenListener_) eng::CloudAnalytics::RemoveTokenReceived(tokenListener_);
  tokenListener_ = 0;
}

eng::Routine AnalyticsBootstrap::Initialise() {
  // Real time: the bootstrap goes on while the game is frozen.
  co_await eng::Wait::Realtime(1.0f);
  while (!eng::Platform::IsReachable()) co_await eng::Wait::Realtime(1.0f);
  // Kept in a member because the wait below polls it through this across suspensions.
  task_ = eng::CloudAnalytics::CheckAndFixDependenciesAsync();
  co_await eng::Wait::Until([this] { return task_->completed.load(); });
  // Read only after completed is true; a fault or a nonzero status fails the check.
  _fixResult = !task_->faulted.load() && task_->status.load() == 0;
  UserLogServer::LogServer().InitComplete(_fixResult);
  eng::Log::Debug("Analytics: dependency check ", _fixResult ? "passed; events are sent" : "failed; events stay kept");
  if (_fixResult) tokenListener_ = eng::CloudAnalytics::AddTokenReceived(&AnalyticsBootstrap::OnTokenReceived);
  finished_ = true;
}

void AnalyticsBootstrap::OnTokenReceived(const std::string& token) {
  AttributionService::UpdateServerUninstallToken(token);
}

}  // namespace game
