// Runs the game as a program: headless (fixed 1/60 s frames, as fast as the
// CPU allows) or in a window, with the bot or a person at the controls.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "app/options.h"
#include "game/types.h"

namespace app {

struct RunSummary {
  int chapter = 0;
  uint64_t seed = 0;
  std::string result = "timeout";  // win, lose or timeout
  int level = 0;
  int64_t kills = 0;
  int64_t frames = 0;
  double simSeconds = 0;
  int64_t coins = 0;
  int64_t tickets = 0;
  // Damage dealt by each red skill in the run (a campaign: in all its runs),
  // by tag; -1 for a skill never held and without damage (left out of the
  // summary).
  std::array<int64_t, game::SkillTag::kRedCount> damage = Unlisted();
  static std::array<int64_t, game::SkillTag::kRedCount> Unlisted() {
    std::array<int64_t, game::SkillTag::kRedCount> a{};
    a.fill(-1);
    return a;
  }
  // A campaign (--runs): how its runs ended; kills above are their sum.
  int runs = 0;
  int wins = 0;
  int losses = 0;
  bool cleared = false;  // the campaign won the last chapter (and ended there)
};

std::string SummaryFields(const RunSummary& s);  // the JSON fields, without braces

// Returns the process exit status.
int Run(const Options& options);

}  // namespace app
