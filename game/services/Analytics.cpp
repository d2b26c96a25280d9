/*
 * Turns the game's calls into named events and sends them through LogEvent, which tells the
 * listeners first and the log server second. User properties skip that path and go straight to the
 * server, so listeners do not see them. Counters and per-level results live in the preferences,
 * where a level's win key also closes its record: once it exists, neither wins nor losses are
 * written again.
 */
#include "game/services/Analytics.h"

#include <algorithm>

#include "engine/platform/player_prefs.h"
#include "game/services/AttributionService.h"
#include "game/services/MediatedAdsClient.h"
#include "game/services/UserLogServer.h"

namespace game {

namespace {
// The function-local static is built on first use, so a listener can be added even while other
// files' statics are being initialised.
std::vector<std::pair<int, Analytics::Listener>>& Listeners() {
  static std::vector<std::pair<int, Analytics::Listener>> listeners;
  return listeners;
}
// Ids only rise, so a removed listener's id is not given to the next one, and 0 stays free to mean
// "none".
int gNextListener = 1;

// Integer shares the final return with any kind outside the enum, so every path yields a
// parameter.
LogParameter ToLogParameter(const AnalyticsParam& p) {
  switch (p.kind) {
    case AnalyticsParam::Kind::Text:
      return LogParameter(p.name, p.text);
    case AnalyticsParam::Kind::Floating:
      return LogParameter(p.name, p.floating);
    case AnalyticsParam::Kind::Integer:
      break;
  }
  return LogParameter(p.name, p.integer);
}

// Level 7 with "win" gives "level_7_win". These are keys in the player's save: changing the format
// would lose the records already stored.
std::string LevelKey(int32_t level, const char* outcome) {
  return "level_" + std::to_string(level) + "_" + outcome;
}

void SetUserProperty(const std::string& name, const std::string& value) {
  UserLogServer::LogServer().SetUserProperty(name, value);
}
}  // namespace

int Analytics::AddListener(Listener fn) {
  int id = gNextListener++;
  Listeners().emplace_back(id, std::move(fn));
  return id;
}

// An unknown or already removed id leaves the list unchanged.
void Analytics::RemoveListener(int id) {
  std::erase_if(Listeners(), [id](const auto& p) { return p.first == id; });
}

// Listeners run synchronously, in the order they were added, and get the original parameters
// before the conversion to LogParameter.
void Analytics::LogEvent(std::string_view name, const std::vector<AnalyticsParam>& params) {
  for (auto& [id, fn] : Listeners()) fn(name, params);
  IUserLog& server = UserLogServer::LogServer();
  if (params.empty()) {
    server.LogEvent(std::string(name));
    return;
  }
  std::vector<LogParameter> parameters;
  parameters.reserve(params.size());
  for (const AnalyticsParam& p : params) parameters.push_back(ToLogParameter(p));
  server.LogEvent(std::string(name), parameters);
}

const char* Analytics::Name(VirtualCurrency currency) {
  return currency == VirtualCurrency::Gem ? "Gem" : "Coin";
}

// The table follows the enum's order, 0 to 11, so a new location needs its name at the same
// position. The cast to size_t turns a negative value into a huge one, so the single bound check
// covers both ends: -1 and 12 both give "".
const char* Analytics::Name(LevelUpLocation location) {
  static constexpr const char* kNames[] = {"normal_unlocked", "boss_fight_unlocked", "ship_level",
                                           "mini_ship_level", "ship_skill_level",    "ship_limit_break",
                                           "vip_level",       "daily_login",         "quest_progress",
                                           "daily_quest",     "path_of_captain",     "branching_normal_unlocked"};
  auto i = static_cast<size_t>(location);
  return i < std::size(kNames) ? kNames[i] : "";
}

// --- what the game's flow reports ---

void Analytics::LogLevelStart(int32_t level) {
  LogEvent("level_start", {AnalyticsParam::Int("level", level)});
}

void Analytics::LogLevelWin(int32_t level, float timeToPlayLevel) {
  LogEvent("level_win", {AnalyticsParam::Int("level", level), AnalyticsParam::Float("time", timeToPlayLevel)});
}

void Analytics::LogLevelLose(int32_t level, float timeToPlayLevel) {
  LogEvent("level_lose", {AnalyticsParam::Int("level", level), AnalyticsParam::Float("time", timeToPlayLevel)});
}

// Sends one event for most names and a second for a rewarded video. With log_show_video_reward and
// location "revive", the first carries location "revive"; then "rewarded_video_show" carries the
// current chapter as text and placement "revive".
void Analytics::LogMonetize(const std::string& logEvent, const std::string& location) {
  LogEvent(logEvent, {AnalyticsParam::Str("location", location)});
  if (logEvent != log_show_video_reward) return;
  LogEvent("rewarded_video_show", {AnalyticsParam::Str("level", std::to_string(MediatedAdsClient::curChapter)),
                                   AnalyticsParam::Str("placement", location)});
  AttributionService::LogEvent("rewarded_video_show", {{"", ""}});
}

void Analytics::LogAdRevenue(const std::string& ad_platform, const std::string& ad_source, const std::string& ad_format,
                             const std::string& currency, double value) {
  LogEvent("ad_impression_rocket",
           {AnalyticsParam::Str("ad_platform", ad_platform), AnalyticsParam::Str("ad_source", ad_source),
            AnalyticsParam::Str("ad_format", ad_format), AnalyticsParam::Str("currency", currency),
            AnalyticsParam::Float(ParameterValue, value)});
}

// --- the rest of the facade ---

void Analytics::LogWinRate(int32_t level, double winrate) {
  // The level is part of the event name, not a parameter: level 3 reports "winrate_3".
  LogEvent(WIN_RATE + std::to_string(level), {AnalyticsParam::Float("winrate", winrate)});
}

void Analytics::LogGamePlay(const std::string& level) {
  LogEvent(LEVEL_PLAY + level, {});
}

namespace {
// Spending and earning differ only in the event name; the value is passed on as given, with no
// change of sign.
void LogCurrency(const std::string& event, const char* currencyName, const char* currency, const std::string& action,
                 int64_t value) {
  Analytics::LogEvent(event, {AnalyticsParam::Str(Analytics::ParameterVirtualCurrencyName, currencyName),
                              AnalyticsParam::Str(Analytics::ParameterCurrency, currency),
                              AnalyticsParam::Str(Analytics::ParameterItemName, action),
                              AnalyticsParam::Int(Analytics::ParameterValue, value)});
}
}  // namespace

void Analytics::LogSpentCredit(const std::string& action, int64_t value) {
  LogCurrency(EventSpendVirtualCurrency, "COIN", "USD", action, value);
}
void Analytics::LogEarnCredit(const std::string& action, int64_t value) {
  LogCurrency(EventEarnVirtualCurrency, "COIN", "USD", action, value);
}
void Analytics::LogSpentGem(const std::string& action, int64_t value) {
  LogCurrency(EventSpendVirtualCurrency, "GEM", "GEM", action, value);
}
void Analytics::LogEarnGem(const std::string& action, int64_t value) {
  LogCurrency(EventEarnVirtualCurrency, "GEM", "GEM", action, value);
}

int32_t Analytics::GetAnalystic(const std::string& key) {
  return eng::PlayerPrefs::GetInt(key, 0);
}

// Adds one and returns the new count, so the first call for a key gives 1. The key is used without
// a prefix and shares its namespace with every other preference.
int32_t Analytics::SetAnalystic(const std::string& key) {
  int32_t n = GetAnalystic(key) + 1;
  eng::PlayerPrefs::SetInt(key, n);
  return n;
}

// The prefix keeps these counters apart from those of GetAnalystic, even when both use the same
// key.
int32_t Analytics::GetPropertyAnalystic(const std::string& key) {
  return eng::PlayerPrefs::GetInt("property_" + key, 0);
}

// The server gets the count as text under the bare key, while the save uses the prefixed one: a
// stored 4 sends "5" and stores 5.
int32_t Analytics::AddPropertyAnalystic(const std::string& key) {
  int32_t n = GetPropertyAnalystic(key) + 1;
  SetUserProperty(key, std::to_string(n));
  eng::PlayerPrefs::SetInt("property_" + key, n);
  return n;
}

// Stores val in place of the old number, without adding to it. Once the level has a win key the
// call does nothing, so the figure stays at what it was before the first win.
void Analytics::SetLevelLose(int32_t level, int32_t val) {
  if (eng::PlayerPrefs::HasKey(LevelKey(level, "win"))) return;
  eng::PlayerPrefs::SetInt(LevelKey(level, "lose"), val);
  eng::PlayerPrefs::Store().Save();
}

void Analytics::SetLevelWin(int32_t level, int32_t val) {
  // A level is reported as won only once.
  if (eng::PlayerPrefs::HasKey(LevelKey(level, "win"))) return;
  // Reported before the key below is written; from then on the check above ends every later call
  // for this level.
  LogEvent(EventLevelUp,
           {AnalyticsParam::Str(ParameterCharacter, "Captain"), AnalyticsParam::Int(ParameterLevel, level)});
  // The check looks for the key, not its value, so even a val of 0 marks the level as won.
  eng::PlayerPrefs::SetInt(LevelKey(level, "win"), val);
  eng::PlayerPrefs::Store().Save();
  // One win over all attempts: no losses give 1.0, three losses give 1 / 4 = 0.25. The 1.0 keeps
  // the division floating; with integers, any loss would make it 0.
  LogWinRate(level, 1.0 / (getLevelLose(level) + 1));
}

// A 0 can mean either no record or a stored 0; only HasKey tells them apart.
int32_t Analytics::getLevelWin(int32_t level) {
  return eng::PlayerPrefs::GetInt(LevelKey(level, "win"), 0);
}
int32_t Analytics::getLevelLose(int32_t level) {
  return eng::PlayerPrefs::GetInt(LevelKey(level, "lose"), 0);
}

void Analytics::LogLevelCompleted(const std::string& text) {
  SetUserProperty("level_reach", text);
}
void Analytics::LogDaysPlaying(const std::string& text) {
  SetUserProperty("days_playing", text);
}
void Analytics::LogTotalSpent(const std::string& text) {
  SetUserProperty("total_spent", text);
}
void Analytics::LogTotalEarned(const std::string& text) {
  SetUserProperty("total_earn", text);
}

// Sends just the named event: unlike the overload with a location, it adds no
// "rewarded_video_show", even for log_show_video_reward.
void Analytics::LogMonetize(const std::string& logEvent) {
  LogEvent(logEvent, {});
}

// The reason becomes the parameter's name and the description its value: "source" and "shop" are
// sent as source = "shop".
void Analytics::LogMonetize(const std::string& logEvent, const std::string& reason, const std::string& description) {
  LogEvent(logEvent, {AnalyticsParam::Str(reason, description)});
}

void Analytics::LogLevelUp(LevelUpLocation location, int32_t level) {
  LogEvent(level_up, {AnalyticsParam::Str("location", Name(location)), AnalyticsParam::Int("level", level)});
}

void Analytics::LogShipLevelUp(const std::string& ship_id, int32_t level, VirtualCurrency currency) {
  LogEvent(level_up,
           {AnalyticsParam::Str("location", Name(LevelUpLocation::ship_level)), AnalyticsParam::Str("ship_id", ship_id),
            AnalyticsParam::Int("level", level), AnalyticsParam::Str("currency", Name(currency))});
}

// An empty param2Key drops the second pair; an empty value under a real key is still sent. The
// first pair goes out unconditionally.
void Analytics::LogLevelUpParams(LevelUpLocation location, const std::string& param1Key, const std::string& param1Value,
                                 const std::string& param2Key, const std::string& param2Value) {
  std::vector<AnalyticsParam> params{AnalyticsParam::Str("location", Name(location)),
                                     AnalyticsParam::Str(param1Key, param1Value)};
  if (!param2Key.empty()) params.push_back(AnalyticsParam::Str(param2Key, param2Value));
  LogEvent(level_up, params);
}

// Keeps the values as integers instead of text. The key alone decides whether the second pair is
// sent, so a param2Value of 0 is reported too.
void Analytics::LogLevelUpParams(LevelUpLocation location, const std::string& param1Key, int64_t param1Value,
                                 const std::string& param2Key, int64_t param2Value) {
  std::vector<AnalyticsParam> params{AnalyticsParam::Str("location", Name(location)),
                                     AnalyticsParam::Int(param1Key, param1Value)};
  if (!param2Key.empty()) params.push_back(AnalyticsParam::Int(param2Key, param2Value));
  LogEvent(level_up, params);
}

// The constant ends in an underscore because this method already takes the plain name within the
// class.
void Analytics::EventTutorialBegin() {
  LogEvent(EventTutorialBegin_, {});
}
void Analytics::EventTutorialComplete() {
  LogEvent(EventTutorialComplete_, {});
}

}  // namespace game
