// Starts the analytics SDK for the log server: one second after it is made,
// and then once a second until the device is online, it runs the SDK's
// dependency check and tells the log server the outcome (InitComplete).
// Until then the cloud log server keeps every event; with a failed check it
// keeps them for good. A ready SDK's messaging token goes to the
// attribution service for its uninstall tracking.
#pragma once

#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/platform/analytics.h"

namespace game {

class AnalyticsBootstrap : public eng::Component {
 public:
  bool _fixResult = false;
  bool finished() const { return finished_; }

  void Awake() override;
  void OnDestroy() override;
  static void OnTokenReceived(const std::string& token);

 private:
  eng::Routine Initialise();
  std::shared_ptr<const eng::CloudAnalytics::DependencyTask> task_;
  int tokenListener_ = 0;
  bool finished_ = false;
};

}  // namespace game
