// Account settings of the outside services: the ad-mediation key and ad
// units, the install-attribution keys, the analytics collector. They belong
// to the deployment, not to the program: data/app_config.json ships with
// every value empty, and a deployment supplies its own file.
//
// Load order, later wins:
//   1. data/app_config.json (optional; absent fields stay empty)
//   2. the file named by $HORDEFIELD_APP_CONFIG (a deployment's own file)
//   3. $HORDEFIELD_ANALYTICS_URL for AnalyticsUrl ("" turns delivery off)
// A bad file throws a DataError naming the file, the field and the reason;
// a bad environment value is reported by name and ignored. No message ever
// shows a value: keys and identifiers are never logged.
//
// An empty unit identifier means the unit is not created.
#pragma once

#include <string>
#include <vector>

namespace game {

class DataNode;

struct AppConfig {
  static inline std::string MediationSdkKey;
  static inline std::string RewardedAdUnitId;
  static inline std::string RewardedInterstitialAdUnitId;
  static inline std::string MRecAdUnitId;
  static inline std::vector<std::string> AppOpenAdUnitIds;  // tried in this order
  static inline std::string AttributionDevKey;
  static inline std::string AttributionAppId;
  // Where analytics batches are posted (http:// or https://); empty: kept
  // on disk only. The key, when set, is sent as a bearer token.
  static inline std::string AnalyticsUrl;
  static inline std::string AnalyticsKey;

  // Every setting back to empty, then the load order above.
  static void Load();
  // Every setting back to empty.
  static void Reset();
  // Sets the fields present in an app-config object (absent ones are kept).
  static void ApplyData(const DataNode& root);
  // Applies $HORDEFIELD_ANALYTICS_URL given as text (null: no override).
  static void ApplyAnalyticsUrlOverride(const char* url);
  // Whether `url` is one the delivery may post to: http:// or https://, a
  // host, and no spaces or control characters.
  static bool IsUsableUrl(const std::string& url);
};

}  // namespace game
