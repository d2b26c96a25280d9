// The static analytics facade: the game's progress reports.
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
  static AnalyticsParam Str(std::string name, std::string v) { return {std::move(name), Kind::Text, 0, 0, std::move(v)}; }
};

class Analytics {
 public:
  static void LogLevelStart(int32_t chapter);
  static void LogLevelWin(int32_t chapter, float seconds);
  static void LogLevelLose(int32_t chapter, float seconds);

  // Every event reaches these listeners (the event trace, the log server).
  using Listener = std::function<void(std::string_view name, const std::vector<AnalyticsParam>& params)>;
  static int AddListener(Listener fn);
  static void RemoveListener(int id);
  static void LogEvent(std::string_view name, const std::vector<AnalyticsParam>& params);
};

}  // namespace game
