// The crowd a chapter puts on the collision world at its busiest: enemies
// chasing the hero by physics moves over the tiled ground, the hero walking
// in a circle with its contact bubble, and projectiles flying out of it,
// each switched off by the first enemy it meets and fired again.
#pragma once

#include <cmath>
#include <random>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"

namespace eng::bench {

struct CrowdConfig {
  int enemies = 5000;
  int projectiles = 1000;
  uint64_t seed = 1;
  PhysicsSettings physics{};
};

class CrowdScene {
 public:
  static constexpr int kEnemyLayer = 8, kGroundLayer = 9, kBulletLayer = 10, kHeroLayer = 11;
  static constexpr float kStep = 0.02f;

  explicit CrowdScene(const CrowdConfig& config) : world_(engine_, config.physics), rng_(config.seed) {
    // Bullets meet enemies only; enemies meet everything.
    for (int layer : {kGroundLayer, kBulletLayer, kHeroLayer}) world_.SetLayerCollision(kBulletLayer, layer, false);
    for (int i = 0; i < 49; ++i) {
      GameObject& tile = engine_.CreateObject("Tile");
      tile.SetLayer(kGroundLayer);
      tile.AddComponent<BoxCollider>().size = {20, 1, 20};
      tiles_.push_back(&tile);
    }
    hero_ = &engine_.CreateObject("Hero");
    hero_->SetLayer(kHeroLayer);
    hero_->transform().SetPosition({0, 1, 0});
    auto& body = hero_->AddComponent<CapsuleCollider>();
    body.radius = 0.5f;
    body.height = 2;
    heroBody_ = &hero_->AddComponent<Rigidbody>();
    heroBody_->mass = 5;
    heroBody_->freezeRotation = true;
    heroBody_->constraints = RigidbodyConstraints::FreezePositionY;
    GameObject& bubble = hero_->AddChild("PlayerBubble");
    bubble.SetLayer(kHeroLayer);
    auto& trigger = bubble.AddComponent<SphereCollider>();
    trigger.radius = 1.3f;
    trigger.isTrigger = true;
    LayTiles();

    std::uniform_real_distribution<float> mass(0.8f, 1.2f);
    for (int i = 0; i < config.enemies; ++i) {
      GameObject& e = engine_.CreateObject("MCEnemy");
      e.SetLayer(kEnemyLayer);
      e.AddComponent<SphereCollider>().radius = 0.5f;
      Rigidbody& rb = e.AddComponent<Rigidbody>();
      rb.useGravity = true;
      rb.freezeRotation = true;
      rb.mass = mass(rng_);
      rb.drag = 2;
      enemies_.push_back(&rb);
      Relocate(rb);
    }
    for (int i = 0; i < config.projectiles; ++i) {
      GameObject& p = engine_.CreateObject("Bullet");
      p.SetLayer(kBulletLayer);
      auto& c = p.AddComponent<SphereCollider>();
      c.radius = 0.2f;
      c.isTrigger = true;
      Rigidbody& rb = p.AddComponent<Rigidbody>();
      rb.isKinematic = true;
      p.AddComponent<Bullet>().scene = this;
      bullets_.push_back({&rb, {0, 0, 0}, 0});
      Fire(bullets_.back(), static_cast<float>(i) / static_cast<float>(config.projectiles) * 2);
    }
  }

  // One fixed step of the game's own driving, then the world's step.
  void Step() {
    ++steps_;
    // The hero walks a wide circle by velocity, as the joystick does.
    const float t = static_cast<float>(steps_) * kStep;
    heroBody_->velocity = {3 * std::cos(t * 0.2f), 0, 3 * std::sin(t * 0.2f)};
    const Vec3 hero = hero_->transform().position();
    if (steps_ % 50 == 0) LayTiles();
    for (Rigidbody* rb : enemies_) {
      const Vec3 p = rb->position();
      Vec3 d = hero - p;
      const float far = d.x * d.x + d.z * d.z;
      if (p.y < -5 || far > 900) {
        Relocate(*rb);
        continue;
      }
      d.y = 0;
      const float len = std::sqrt(far);
      if (len > 1e-5f) rb->MovePosition(p + d / len * 1.5f * kStep);
    }
    for (Shot& s : bullets_) {
      s.life -= kStep;
      GameObject& g = s.body->gameObject();
      // A bullet that hit something waits out its life before it is fired
      // again, as a skill's pooled shot does.
      if (s.life <= 0) {
        Fire(s, 2);
        continue;
      }
      if (g.activeSelf()) s.body->MovePosition(s.body->position() + s.velocity * kStep);
    }
    world_.Step(kStep);
  }

  Engine& engine() { return engine_; }
  PhysicsWorld& world() { return world_; }
  int hits = 0;

 private:
  struct Shot {
    Rigidbody* body;
    Vec3 velocity;
    float life;
  };
  class Bullet : public Component {
   public:
    CrowdScene* scene = nullptr;
    void OnTriggerEnter(Collider& other) override {
      if (other.gameObject().layer() != kEnemyLayer) return;
      ++scene->hits;
      gameObject().SetActive(false);
    }
  };

  void Relocate(Rigidbody& rb) {
    std::uniform_real_distribution<float> angle(0, 6.2831853f), radius(10, 25);
    const float a = angle(rng_), r = radius(rng_);
    const Vec3 hero = hero_->transform().position();
    rb.SetPosition({hero.x + r * std::cos(a), 0.5f, hero.z + r * std::sin(a)});
    rb.velocity = {0, 0, 0};
  }
  void Fire(Shot& s, float life) {
    std::uniform_real_distribution<float> angle(0, 6.2831853f);
    const float a = angle(rng_);
    GameObject& g = s.body->gameObject();
    g.transform().SetPosition(hero_->transform().position() + Vec3(0, -0.5f, 0));
    g.SetActive(true);
    s.velocity = {10 * std::cos(a), 0, 10 * std::sin(a)};
    s.life = life;
  }
  // The 7 x 7 tiles nearest the hero, on the 20-unit grid.
  void LayTiles() {
    const Vec3 hero = hero_->transform().position();
    const float cx = 20 * std::round(hero.x / 20), cz = 20 * std::round(hero.z / 20);
    for (int i = 0; i < 49; ++i)
      tiles_[static_cast<size_t>(i)]->transform().SetPosition(
          {cx + 20.0f * static_cast<float>(i % 7 - 3), -0.5f, cz + 20.0f * static_cast<float>(i / 7 - 3)});
  }

  Engine engine_;
  PhysicsWorld world_;
  std::mt19937 rng_;
  GameObject* hero_ = nullptr;
  Rigidbody* heroBody_ = nullptr;
  std::vector<GameObject*> tiles_;
  std::vector<Rigidbody*> enemies_;
  std::vector<Shot> bullets_;
  int steps_ = 0;
};

}  // namespace eng::bench
