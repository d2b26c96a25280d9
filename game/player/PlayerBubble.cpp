/*
 * Turns the hero's trigger contacts into damage, shoves, knock-backs and coins. Enter handles what
 * happens once per contact: a coin, a boss or a mini spider. Stay handles ordinary enemies, which
 * hurt by frame time and are then pushed. Player and Move are reached through their shared
 * instances, and BossContacts finds the boss that answers for an object's name.
 */
#include "game/player/PlayerBubble.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "game/enemies/EnemyFollow.h"
#include "game/player/BossContact.h"
#include "game/player/Move.h"
#include "game/player/MusicManager.h"
#include "game/player/Player.h"

namespace game {

namespace {
// The tag alone is not enough: OnTriggerEnter expects bosses and mini spiders under the same tag,
// so the name has to pick out the ordinary ones.
bool IsOrdinaryEnemy(const eng::GameObject& g) {
  return g.CompareTag("Enemy") && g.name().find("MCEnemy") != std::string::npos;
}
}  // namespace

void PlayerBubble::OnTriggerStay(eng::Collider& other) {
  eng::GameObject& enemy = other.gameObject();
  if (!IsOrdinaryEnemy(enemy)) return;
  if (Player::instance) Player::instance->_takeDamageTriggerStay(other);
  PushEnemy(other);
}

void PlayerBubble::PushEnemy(eng::Collider& other) {
  eng::Vec3 enemyPosition = other.transform().position();
  eng::Vec3 d = enemyPosition - transform().position();
  // Only enemies in front of the hero (within 90 degrees of its facing).
  if (body) {
    eng::Vec3 f = body->forward();
    float lengths = eng::Magnitude(d) * eng::Magnitude(f);
    if (lengths >= 1e-15f) {
      // Rounding can carry the quotient just past 1, where acos gives NaN; the negated test below
      // would then drop an enemy straight ahead.
      float cosine = std::clamp(glm::dot(d, f) / lengths, -1.0f, 1.0f);
      if (!(std::acos(cosine) * eng::kRad2Deg < 90)) return;
    }
  }
  auto* follow = other.gameObject().GetComponentInParent<EnemyFollow>();
  if (!follow || !rb || !(eng::Magnitude(rb->velocity) > 0.5f)) return;
  eng::Vec3 p{d.x, enemyPosition.y, d.z};
  float length = eng::Magnitude(p);
  float rate = Move::instance ? Move::instance->moveSpeedRate : 1;
  // A rate of 1 gives a push of 1.35; a rate of 0.7 would give 0.945 and is raised to 1.
  float k = std::max(rate * 1.35f, 1.0f);
  follow->AddForceToBody(length > 1e-5f ? p / length * k : eng::Vec3(0));
}

void PlayerBubble::OnTriggerEnter(eng::Collider& other) {
  eng::GameObject& g = other.gameObject();
  Player* player = Player::instance;
  if (!player) return;
  if (g.CompareTag("Coin")) {
    MusicManager::Play(Sfx::Coin);
    player->GainCoin(player->coinPerChapter * 5);
    return;
  }
  if (!g.CompareTag("Enemy")) return;
  const std::string& name = g.name();
  if (!BossContacts::KindOf(name).empty()) {
    BossContact* boss = BossContacts::Find(name);
    if (!boss) {
      eng::Log::Warning("No boss instance answers for ", name);
      return;
    }
    player->_takeDamage(boss->ContactDamage());
    if (Move::instance) {
      eng::Vec3 away = player->transform().position() - other.transform().position();
      // Flattened before normalizing, so a height difference neither tilts the knock-back nor
      // shortens its horizontal part.
      away.y = 0;
      Move::instance->StopAndMoveAfterPush(eng::Normalized(away) * kBossPushLength);
    }
    if (BossContacts::PushesPlayer(name)) boss->SetCanPushPlayer(false);
    return;
  }
  if (name.find("MiniSpider") != std::string::npos) {
    // A mini spider hurts by its own damage, not through a kind's instance.
    if (auto* spider = g.GetComponentInParent<BossContact>()) player->_takeDamage(spider->ContactDamage());
  }
}

}  // namespace game
