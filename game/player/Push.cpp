/*
 * On touching an enemy, adds a force to the parent's rigid body whose horizontal part follows the
 * joystick; without that body or a joystick nothing happens.
 */
#include "game/player/Push.h"

#include "engine/physics/physics.h"
#include "engine/ui/joystick.h"

namespace game {

void Push::Start() {
  if (eng::Transform* parent = transform().parent()) rb = parent->gameObject().GetComponent<eng::Rigidbody>();
}

void Push::OnTriggerEnter(eng::Collider& other) {
  if (!other.gameObject().CompareTag("Enemy") || !rb || !joystick) return;
  rb->AddForce({joystick->Horizontal() * pushForce, rb->velocity.y, joystick->Vertical() * pushForce});
}

}  // namespace game
