#include "game/services/Analytics.h"

#include <algorithm>

namespace game {

namespace {
std::vector<std::pair<int, Analytics::Listener>>& Listeners() {
  static std::vector<std::pair<int, Analytics::Listener>> listeners;
  return listeners;
}
int gNextListener = 1;
}  // namespace

int Analytics::AddListener(Listener fn) {
  int id = gNextListener++;
  Listeners().emplace_back(id, std::move(fn));
  return id;
}

void Analytics::RemoveListener(int id) {
  std::erase_if(Listeners(), [id](const auto& p) { return p.first == id; });
}

void Analytics::LogEvent(std::string_view name, const std::vector<AnalyticsParam>& params) {
  for (auto& [id, fn] : Listeners()) fn(name, params);
}

void Analytics::LogLevelStart(int32_t chapter) { LogEvent("level_start", {AnalyticsParam::Int("level", chapter)}); }

void Analytics::LogLevelWin(int32_t chapter, float seconds) {
  LogEvent("level_win", {AnalyticsParam::Int("level", chapter), AnalyticsParam::Float("time", seconds)});
}

void Analytics::LogLevelLose(int32_t chapter, float seconds) {
  LogEvent("level_lose", {AnalyticsParam::Int("level", chapter), AnalyticsParam::Float("time", seconds)});
}

}  // namespace game
