/*
 * Times a run, measures its coin gain and keeps each chapter's best results in the preferences.
 * Begin sets the baselines that AddPlayTime and CoinsGained work from, while Record reads the
 * bests through Stored and writes back only what was beaten.
 */
#include "game/run/RunStats.h"

#include <algorithm>
#include <cmath>

#include "engine/core/strings.h"
#include "engine/platform/player_prefs.h"

namespace game {

void RunStats::Begin(int32_t coinsHeld) {
  seconds_ = 0;
  coinsAtStart_ = coinsHeld;
}

void RunStats::AddPlayTime(float seconds) {
  if (seconds > 0) seconds_ += seconds;
}

int32_t RunStats::CoinsGained(int32_t coinsHeld) {
  return std::max(0, coinsHeld - coinsAtStart_);
}

std::string RunStats::BestTimeKey(int32_t chapter) {
  return eng::Cat("Best_Time_", chapter);
}
std::string RunStats::BestLevelKey(int32_t chapter) {
  return eng::Cat("Best_Level_", chapter);
}

RunStats::Best RunStats::Stored(int32_t chapter) {
  Best b;
  b.seconds = std::max(0, eng::PlayerPrefs::GetInt(BestTimeKey(chapter), 0));
  b.level = std::max(0, eng::PlayerPrefs::GetInt(BestLevelKey(chapter), 0));
  return b;
}

RunStats::Best RunStats::Record(int32_t chapter, float runSeconds, int32_t level) {
  Best b = Stored(chapter);
  // Rounds down, so 59.9 counts as 59, and caps the value to keep the cast within int32_t.
  const auto whole = static_cast<int32_t>(std::clamp(std::floor(runSeconds), 0.0f, 2.0e9f));
  // A tie is no new record and writes nothing; time and level are judged separately.
  if (whole > b.seconds) {
    b.seconds = whole;
    b.newTime = true;
    eng::PlayerPrefs::SetInt(BestTimeKey(chapter), whole);
  }
  if (level > b.level) {
    b.level = level;
    b.newLevel = true;
    eng::PlayerPrefs::SetInt(BestLevelKey(chapter), level);
  }
  return b;
}

std::string RunStats::FormatTime(int32_t seconds) {
  seconds = std::max(0, seconds);
  // 3725 gives h 1, m 2, s 5, shown as 1:02:05; 65 gives 1:05.
  const int32_t h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
  auto two = [](int32_t v) { return eng::Cat(v < 10 ? "0" : "", v); };
  if (h > 0) return eng::Cat(h, ":", two(m), ":", two(s));
  return eng::Cat(m, ":", two(s));
}

}  // namespace game
