// The end-of-run panel, one for both outcomes: it freezes the game, shows
// the destroyed enemies and the run's coin bonus, and pays the bonus after
// three watched "X3Coin" ads (the labels count down X3, X2, X1, X0).
// Leaving it (retry, next chapter) is done by the play screen's buttons.
// Under the headline it shows what the run did: the time survived, the
// level, the kills, the coins, the damage of each weapon held as bars, and
// the chapter's best time and level (kept in the save, beaten or not).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/widgets.h"

namespace game {

class EndGamePanel : public eng::Component {
 public:
  // Entry 0 of the label pairs belongs to the win layout, entry 1 to the loss.
  static constexpr int kWin = 0;
  static constexpr int kLose = 1;

  eng::GameObject* WinText = nullptr;
  eng::GameObject* LoseText = nullptr;
  std::array<eng::Text*, 2> cntText{};
  std::array<eng::Text*, 2> coinText{};
  int32_t coin = 0;
  int32_t adsEndGame = 3;
  std::vector<eng::Button*> x3CoinBtn;
  std::vector<eng::Text*> x3Text;
  // Optional: the two layouts shown with their headline, and a single
  // headline label reading "Victory" or "Defeat" for scenes without them.
  eng::GameObject* winLayout = nullptr;
  eng::GameObject* loseLayout = nullptr;
  eng::Text* titleText = nullptr;
  bool won = false;

  // The run's statistics, one set per layout (entry kWin / kLose); a
  // missing label is skipped.
  static constexpr int kBars = 4;  // a hero holds at most four weapons
  struct WeaponBar {
    eng::GameObject* row = nullptr;  // hidden when no weapon fills it
    eng::Image* icon = nullptr;
    eng::Text* name = nullptr;
    eng::Image* fill = nullptr;  // horizontal fill: this weapon's share of the best one
    eng::Text* value = nullptr;
  };
  struct Stats {
    eng::Text* time = nullptr;
    eng::Text* level = nullptr;
    eng::Text* kills = nullptr;
    eng::Text* coins = nullptr;
    eng::Text* best = nullptr;            // "Best 4:12   Level 31"
    eng::GameObject* newBest = nullptr;   // shown when this run set a best
    eng::GameObject* noDamage = nullptr;  // shown when no weapon did damage
    std::array<WeaponBar, kBars> bars{};
  };
  std::array<Stats, 2> stats{};

  static constexpr int32_t kAdsForBonus = 3;

  void OnEnable() override;
  void setWinText();
  void setLoseText();
  // A bonus button: one more watched ad toward the bonus.
  void X3Coin();

  // The coin bonus for `destroyed` enemies: 3 per whole hundred, and 3 for
  // anything from -99 to 99.
  static int32_t CoinBonus(int32_t destroyed);

  // One weapon's line of the bars: its red skill tag and damage.
  struct WeaponDamage {
    int32_t skillTag = -1;
    int64_t damage = 0;
  };
  // The held weapons, most damage first (ties keep the order they were
  // taken in); at most kBars.
  static std::array<WeaponDamage, kBars> RankWeapons(const std::vector<int32_t>& heldRedSkills);
  // Short damage text: 950, 12.3K, 4.5M.
  static std::string ShortNumber(int64_t value);

 private:
  void ShowOutcome(bool win);
  void SetBonusLabels();
  void ShowStats(const Stats& s, int32_t destroyed);
};

}  // namespace game
