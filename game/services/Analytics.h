// The static analytics facade: it names the game's events and builds their
// parameters; the log server in force (UserLogServer::LogServer) delivers
// them. Rewarded-video shows are also told to the install-attribution
// service. The facade keeps per-level records and counters in the stored
// preferences; it holds no state of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

// One typed event parameter: 64-bit integer, double or text.
struct AnalyticsParam {
  enum class Kind : uint8_t { Integer, Floating, Text };
  std::string name;
  Kind kind = Kind::Integer;
  int64_t integer = 0;
  double floating = 0;
  std::string text;

  static AnalyticsParam Int(std::string name, int64_t v) { return {std::move(name), Kind::Integer, v, 0, {}}; }
  static AnalyticsParam Float(std::string name, double v) { return {std::move(name), Kind::Floating, 0, v, {}}; }
  static AnalyticsParam Str(std::string name, std::string v) {
    return {std::move(name), Kind::Text, 0, 0, std::move(v)};
  }
};

class Analytics {
 public:
  static inline const std::string WIN_RATE = "winrate_";
  static inline const std::string WIN_RATE_BRANCHING = "winrate_branching_";
  static inline const std::string LEVEL_WIN = "level_win_";
  static inline const std::string LEVEL_LOSE = "level_lose_";
  static inline const std::string LEVEL_PLAY = "level_play_";
  static inline const std::string log_show_video_reward = "monetize_show_video_reward";
  static inline const std::string log_show_interstitial_reward = "monetize_show_interstitial_reward";
  static inline const std::string level_up = "level_up";

  enum class VirtualCurrency : int32_t { Gem = 0, Coin = 1 };
  enum class LevelUpLocation : int32_t {
    normal_unlocked = 0,
    boss_fight_unlocked = 1,
    ship_level = 2,
    mini_ship_level = 3,
    ship_skill_level = 4,
    ship_limit_break = 5,
    vip_level = 6,
    daily_login = 7,
    quest_progress = 8,
    daily_quest = 9,
    path_of_captain = 10,
    branching_normal_unlocked = 11,
  };
  static const char* Name(VirtualCurrency currency);
  static const char* Name(LevelUpLocation location);

  // The analytics service's predefined names.
  static inline const std::string EventLevelUp = "level_up";
  static inline const std::string EventSpendVirtualCurrency = "spend_virtual_currency";
  static inline const std::string EventEarnVirtualCurrency = "earn_virtual_currency";
  static inline const std::string EventTutorialBegin_ = "tutorial_begin";
  static inline const std::string EventTutorialComplete_ = "tutorial_complete";
  static inline const std::string ParameterValue = "value";
  static inline const std::string ParameterVirtualCurrencyName = "virtual_currency_name";
  static inline const std::string ParameterCurrency = "currency";
  static inline const std::string ParameterItemName = "item_name";
  static inline const std::string ParameterCharacter = "character";
  static inline const std::string ParameterLevel = "level";

  // --- what the game's flow reports ---
  static void LogLevelStart(int32_t level);
  static void LogLevelWin(int32_t level, float timeToPlayLevel);
  static void LogLevelLose(int32_t level, float timeToPlayLevel);
  // An ad starting to show at `location` (a placement name).
  static void LogMonetize(const std::string& logEvent, const std::string& location);
  static void LogAdRevenue(const std::string& ad_platform, const std::string& ad_source, const std::string& ad_format,
                           const std::string& currency, double value);

  // --- the rest of the facade ---
  static void LogWinRate(int32_t level, double winrate);
  static void LogGamePlay(const std::string& level);
  static void LogSpentCredit(const std::string& action, int64_t value);
  static void LogEarnCredit(const std::string& action, int64_t value);
  static void LogSpentGem(const std::string& action, int64_t value);
  static void LogEarnGem(const std::string& action, int64_t value);
  static int32_t GetAnalystic(const std::string& key);
  static int32_t SetAnalystic(const std::string& key);
  static int32_t GetPropertyAnalystic(const std::string& key);
  static int32_t AddPropertyAnalystic(const std::string& key);
  static void SetLevelWin(int32_t level, int32_t val);
  static void SetLevelLose(int32_t level, int32_t val);
  static int32_t getLevelWin(int32_t level);
  static int32_t getLevelLose(int32_t level);
  static void LogLevelCompleted(const std::string& text);
  static void LogDaysPlaying(const std::string& text);
  static void LogTotalSpent(const std::string& text);
  static void LogTotalEarned(const std::string& text);
  static void LogMonetize(const std::string& logEvent);
  static void LogMonetize(const std::string& logEvent, const std::string& reason, const std::string& description);
  static void LogLevelUp(LevelUpLocation location, int32_t level);
  static void LogShipLevelUp(const std::string& ship_id, int32_t level, VirtualCurrency currency);
  static void LogLevelUpParams(LevelUpLocation location, const std::string& param1Key, const std::string& param1Value,
                               const std::string& param2Key, const std::string& param2Value);
  static void LogLevelUpParams(LevelUpLocation location, const std::string& param1Key, int64_t param1Value,
                               const std::string& param2Key, int64_t param2Value);
  static void EventTutorialBegin();
  static void EventTutorialComplete();

  // Every event reaches these listeners (the event trace) as it is reported.
  using Listener = std::function<void(std::string_view name, const std::vector<AnalyticsParam>& params)>;
  static int AddListener(Listener fn);
  static void RemoveListener(int id);
  // Reports one event with its parameters in order (none: the plain form).
  static void LogEvent(std::string_view name, const std::vector<AnalyticsParam>& params);
};

}  // namespace game
