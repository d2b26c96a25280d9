// Coin pickup. It flies to the hero like the other pickups; the hero's
// contact trigger ("PlayerBubble") pays 5 x coinPerChapter when this
// "Coin"-tagged object touches it. The coin leaves only once it was paid
// for: after the touch it vanishes on the next frame (so the hero's side
// of the contact is delivered in full), and a coin that arrives unpaid
// settles onto the hero until the touch comes.
#pragma once

#include "game/player/Entity.h"

namespace game {

class Coin : public Entity {
 public:
  bool paid = false;  // the hero's contact trigger has touched it

  void OnEnable() override;
  void OnTriggerEnter(eng::Collider& other) override;
  void _process() override;

 private:
  eng::Routine Vanish();
  eng::Routine SettleOnHero();
  bool vanishing_ = false;
};

}  // namespace game
