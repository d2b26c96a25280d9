// The install-attribution component: made at start-up with the application
// identifier, the developer key and the wish for conversion data, it starts
// the attribution SDK (eng::Attribution) when it starts. Its events go to
// the analytics sink marked as attribution events.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/object.h"

namespace game {

class AttributionService : public eng::Component {
 public:
  std::string appID;
  std::string devKey;
  bool getConversionData = false;

  void Start() override;

  // Reports a named event with its value map (nothing before the SDK started).
  static void LogEvent(const std::string& name, const std::vector<std::pair<std::string, std::string>>& values);
  // The messaging token, used by the attribution service to notice uninstalls.
  static void UpdateServerUninstallToken(const std::string& token);
};

}  // namespace game
