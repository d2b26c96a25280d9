/*
 * Passes calls on to the attribution SDK; Start hands over the three fields as they stand at that
 * moment, while the static calls need no component at all.
 */
#include "game/services/AttributionService.h"

#include "engine/platform/analytics.h"

namespace game {

void AttributionService::Start() {
  eng::Attribution::Start({.appId = appID, .devKey = devKey, .requestConversionData = getConversionData});
}

void AttributionService::LogEvent(const std::string& name,
                                  const std::vector<std::pair<std::string, std::string>>& values) {
  eng::Attribution::LogEvent(name, values);
}

void AttributionService::UpdateServerUninstallToken(const std::string& token) {
  eng::Attribution::UpdateServerUninstallToken(token);
}

}  // namespace game
