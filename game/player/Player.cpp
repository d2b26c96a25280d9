#include "game/player/Player.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/physics/physics.h"
#include "game/enemies/EnemyProperties.h"
#include "game/enemies/FloatDamageText.h"
#include "game/enemies/ObjectPooler.h"
#include "game/player/ExpBar.h"
#include "game/player/HealthBar.h"
#include "game/player/Move.h"
#include "game/player/ScreenShake.h"
#include "game/player/Vibration.h"
#include "game/run/DataManager.h"
#include "game/run/GameManager.h"
#include "game/services/GameEvents.h"
#include "game/skills/ShieldSpawner.h"
#include "game/ui/HurtEdge.h"
#include "game/ui/UIManager.h"
#include "game/ui/UpgradePanel.h"

namespace game {

namespace {
constexpr int kIsRunning = eng::Animator::StringToHash("IsRunning");
}  // namespace

// --- lifecycle ---------------------------------------------------------------

void Player::Awake() {
  instance = this;
  crowd_.reserve(64);
  ResetProperties();
}

void Player::Start() {
  coin = DataManager::LoadCoin();
  ticket = DataManager::LoadTicket();
  // The upgrade buttons need the coins and tickets just read.
  if (UpgradePanel::instance) UpgradePanel::instance->StartUI();
}

void Player::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void Player::Update() {
  // Regeneration: a tick that finds nothing to heal still restarts the timer.
  if (healCooldownTimer <= 0) {
    _heal();
    healCooldownTimer = healCooldown;
  } else {
    healCooldownTimer -= eng::Time::deltaTime();
  }
}

// --- damage ------------------------------------------------------------------

void Player::_takeDamage(float damage) {
  // After the run's end (a loss, or the win's last seconds) a hit does nothing.
  if (GameManager::instance && GameManager::instance->RunEnded()) return;
  if (Blocked(damage) || godMode) return;
  curHp -= (1 - def / 100) * damage;
  // What the player sees of it: the edge glows, the picture jolts.
  HurtEdge::Show();
  ScreenShake::HeroHit();
  if (healthBar) healthBar->_setHealth(curHp);
  if (curHp <= 0) {
    idleWhenLevelUp();
    // While the offer is open further damage lowers curHp but asks for nothing.
    if (!canRevive && GameManager::instance) {
      if (reviveCnt != 0) {
        GameManager::instance->_setGameState(GameState::Lose);
      } else {
        GameManager::instance->_setGameState(GameState::Revive);
        canRevive = true;
        reviveCnt += 1;
      }
    }
  }
  Vibration::Vibrate(20);
}

void Player::_takeDamageTriggerStay(eng::Collider& other) {
  auto* enemy = other.gameObject().GetComponentInParent<EnemyProperties>();
  if (!enemy) return;
  _takeDamage(eng::Time::deltaTime() * enemy->damage);
}

void Player::TakeDamageByOverlap(float damage) {
  _takeDamage(eng::Time::deltaTime() * damage);
}

bool Player::Blocked(float damage) const {
  if (!blockDamage) return false;
  // What the shield skill kept off is the run's measure of that skill.
  if (Shield::raised) Shield::raised->Prevent((1 - def / 100) * damage);
  return true;
}

// --- experience --------------------------------------------------------------

void Player::_addExp(int32_t Exp) {
  exp += Exp;
  // Strictly above: reaching the threshold exactly is not yet a level. One
  // call raises one level at most; a surplus waits for the next gem.
  if (exp > maxExpInLevel) {
    if (levelUpEffect) levelUpEffect->SetActive(true);
    exp -= maxExpInLevel;
    level += 1;
    setExpByLevel(level);
    if (expBar) expBar->_setMaxExp(static_cast<float>(maxExpInLevel));
    if (GameEvents::Active())
      GameEvents::Emit("level", {GameEvents::Int("level", level), GameEvents::Int("threshold", maxExpInLevel)});
    GameManager* gm = GameManager::instance;
    if (gm) {
      gm->_setGameState(GameState::LevelUp);
      Invoke<Player, &Player::idleWhenLevelUp>(gm->levelUpTime);
    }
  }
  if (expBar) expBar->_setExp(static_cast<float>(exp));
}

void Player::setExpByLevel(int32_t newLevel) {
  // Levels 2 to 7 have fixed thresholds; later ones add a step to the
  // previous one, so this runs once for every level, in order.
  static constexpr int32_t kFixed[] = {5, 5, 10, 18, 30, 42, 45, 60};  // by level 0..7
  if (newLevel <= 7) {
    maxExpInLevel = kFixed[newLevel < 0 ? 0 : newLevel];
  } else if (newLevel <= 11) {
    maxExpInLevel += 10;
  } else if (newLevel <= 26) {
    maxExpInLevel += 20;
  } else if (newLevel <= 36) {
    maxExpInLevel += 50;
  } else if (newLevel <= 50) {
    maxExpInLevel += 75;
  } else if (newLevel <= 65) {
    maxExpInLevel += 100;
  }
  // From level 66 on the threshold stays where level 65 left it.
}

void Player::idleWhenLevelUp() {
  if (Move::instance && Move::instance->anim) Move::instance->anim->SetBool(kIsRunning, false);
}

// --- heals -------------------------------------------------------------------

void Player::ShowHeal(float amount) {
  if (!ObjectPooler::instance) return;
  eng::GameObject* popup = ObjectPooler::instance->SpawnFromPool(
      "DamagePopUp", transform().position() + eng::Vec3(0, 2, 0.5f), eng::Euler(90, 0, 0));
  if (!popup) return;
  if (auto* text = popup->GetComponent<FloatDamageText>()) text->SetHealth(static_cast<int32_t>(amount));
}

void Player::_heal() {
  if (!(hp > curHp && heal > 0)) return;
  curHp = std::min(hp, curHp + hp * heal / 100);
  ShowHeal(heal * hp / 100);
  if (healthBar) healthBar->_setHealth(curHp);
}

void Player::_getHeart() {
  float amount = 0.25f * hp;
  curHp += amount;
  ShowHeal(amount);
  if (curHp >= hp) curHp = hp;
  if (healthBar) healthBar->_setHealth(curHp);
}

void Player::AddHp(float hpScale) {
  float amount = hp * hpScale / 100;
  curHp += amount;
  ShowHeal(amount);
  if (curHp > hp) curHp = hp;
  if (healthBar) healthBar->_setHealth(curHp);
}

void Player::_setHp() {
  hp += 0.1f * baseHp;
  curHp += 0.1f * baseHp;
  SetHpUI();
}

float Player::_getExpRadius() const {
  return expRadius ? expRadius->radius : 0;
}

void Player::_setExpRadius(float radius) {
  if (expRadius) expRadius->radius = radius;
}

void Player::SetHpUI() {
  if (!healthBar) return;
  healthBar->_setMaxHealth(hp);
  healthBar->_setHealth(curHp);
}

// --- revive ------------------------------------------------------------------

void Player::Revive() {
  blockDamage = true;
  if (reviveShield) reviveShield->SetActive(true);
  Invoke<Player, &Player::ResetBlockDamage>(kReviveShieldSeconds);
}

void Player::ResetBlockDamage() {
  blockDamage = false;
  if (reviveShield) reviveShield->SetActive(false);
}

bool Player::IsEnemyCanEnter() {
  int count =
      eng::Physics::OverlapSphere(transform().position(), static_cast<float>(enemyRangeToEnter), enemyLayer, crowd_);
  return count <= kMaxEnemiesInRange;
}

// --- currencies --------------------------------------------------------------

void Player::GainCoin(int32_t coinGain) {
  coin += static_cast<int32_t>(coinRate * static_cast<float>(coinGain));
  if (UIManager::instance) UIManager::instance->SetCoinText(coin);
  DataManager::SaveCoin(coin);
}

void Player::GainTicket(int32_t ticketGain) {
  ticket += ticketGain;
  if (UIManager::instance) UIManager::instance->SetTicketText(ticket, ticketGain != -1);
  DataManager::SaveTicket(ticket);
}

// --- restart -----------------------------------------------------------------

void Player::ResetPlayer() {
  ResetProperties();
  ResetPosition();
}

void Player::ResetProperties() {
  def = 0;
  heal = 0;
  healCooldownTimer = 0;
  hp = curHp = baseHp;
  level = 1;
  exp = 0;
  if (expBar) {
    expBar->_setMaxExp(5);
    expBar->_setExp(0);
  }
  maxExpInLevel = 5;
  SetHpUI();
  // Shown again when the start glide ends.
  if (healthBar) healthBar->gameObject().SetActive(false);
  canRevive = false;
  reviveCnt = 0;
  if (expDetector) expDetector->SetLocalScale({1, 1, 1});
}

void Player::ResetPosition() {
  eng::Vec3 p = transform().position();
  transform().SetPosition({0, p.y, 0});
  if (body) body->SetRotation(eng::Euler(0, 180, 0));
}

}  // namespace game
