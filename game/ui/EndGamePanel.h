// The end-of-run panel, one for both outcomes: it freezes the game, shows
// the destroyed enemies and the run's coin bonus, and pays the bonus after
// three watched "X3Coin" ads (the labels count down X3, X2, X1, X0).
// Leaving it (retry, next chapter) is done by the play screen's buttons.
#pragma once

#include <array>
#include <cstdint>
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

  static constexpr int32_t kAdsForBonus = 3;

  void OnEnable() override;
  void setWinText();
  void setLoseText();
  // A bonus button: one more watched ad toward the bonus.
  void X3Coin();

  // The coin bonus for `destroyed` enemies: 3 per whole hundred, and 3 for
  // anything from -99 to 99.
  static int32_t CoinBonus(int32_t destroyed);

 private:
  void ShowOutcome(bool win);
  void SetBonusLabels();
};

}  // namespace game
