#include "game/ui/UpgradePanel.h"

#include "game/player/Player.h"

namespace game {

void UpgradePanel::UpgradePlayer() {
  Player* p = Player::instance;
  if (!p) return;
  p->baseHp = 100;
  p->hp = p->curHp = p->baseHp;
  p->coinRate = 1;
}

}  // namespace game
