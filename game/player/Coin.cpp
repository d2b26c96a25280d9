/*
 * Handles contact and arrival in whichever order they come, with `paid` choosing the path that
 * hides the coin. If contact comes first, Vanish hides it a frame later, even in mid-flight. If
 * arrival comes first, SettleOnHero keeps moving the coin until contact sets `paid`.
 */
#include "game/player/Coin.h"

#include "engine/physics/physics.h"
#include "game/player/Player.h"

namespace game {

void Coin::OnEnable() {
  Entity::OnEnable();
  paid = false;
  vanishing_ = false;
}

void Coin::OnTriggerEnter(eng::Collider& other) {
  if (other.gameObject().CompareTag("PlayerBubble")) {
    if (paid) return;
    paid = true;
    if (!vanishing_) {
      vanishing_ = true;
      StartCoroutine(Vanish());
    }
    return;
  }
  Entity::OnTriggerEnter(other);
}

void Coin::_process() {
  if (paid) {
    Entity::_process();
    return;
  }
  StartCoroutine(SettleOnHero());
}

eng::Routine Coin::Vanish() {
  co_await eng::Wait::NextFrame();
  Entity::_process();
}

eng::Routine Coin::SettleOnHero() {
  // Leaves the loop without hiding the coin: the contact that set `paid` has already started
  // Vanish.
  while (!paid && Player::instance) {
    eng::Vec3 p = transform().position();
    eng::Vec3 hero = Player::instance->transform().position();
    transform().SetPosition(eng::MoveTowards(p, hero, kFlightSpeed * eng::Time::deltaTime()));
    co_await eng::Wait::NextFrame();
  }
}

}  // namespace game
