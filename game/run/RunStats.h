// What a run did, for the end panel: the seconds survived (game time spent
// in play: frozen panels do not count), the coins it brought in, and the
// best time and level of each chapter kept in the save:
//
//   "Best_Time_" + chapter    whole seconds of the longest run (default 0)
//   "Best_Level_" + chapter   the highest hero level reached (default 0)
//
// A plain record of statics, like the per-weapon damage tally: the run
// controller starts it and adds the frame time while the run is in play.
#pragma once

#include <cstdint>
#include <string>

namespace game {

class RunStats {
 public:
  // A run starts: the clock from 0, the coins counted from `coinsHeld`.
  static void Begin(int32_t coinsHeld);
  // Adds a frame of play (game seconds; 0 while the game is frozen).
  static void AddPlayTime(float seconds);
  static float seconds() { return seconds_; }
  // Coins gained since Begin, given what the hero holds now (never below 0).
  static int32_t CoinsGained(int32_t coinsHeld);

  struct Best {
    int32_t seconds = 0;
    int32_t level = 0;
    bool newTime = false;   // this run beat the stored time
    bool newLevel = false;  // this run beat the stored level
  };
  // Keeps the run's whole seconds and level as the chapter's best where
  // they beat it; returns the bests after the run.
  static Best Record(int32_t chapter, float runSeconds, int32_t level);
  // The stored bests of a chapter.
  static Best Stored(int32_t chapter);

  static std::string BestTimeKey(int32_t chapter);
  static std::string BestLevelKey(int32_t chapter);
  // "m:ss" (or "h:mm:ss" from an hour on) of whole seconds.
  static std::string FormatTime(int32_t seconds);

 private:
  static inline float seconds_ = 0;
  static inline int32_t coinsAtStart_ = 0;
};

}  // namespace game
