// A chapter scene with bosses built into it on demand, and the helpers the
// boss tests share: values for a bat and a dragon, counting the active
// copies of a pool, placing the hero and running for a number of seconds.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/physics/physics.h"
#include "game/content/BossContent.h"
#include "game/enemies/Boss.h"
#include "game/enemies/ObjectPooler.h"
#include "game/player/Move.h"
#include "game/player/Player.h"
#include "game/ui/UIManager.h"
#include "tests/support/scene_fixture.h"

namespace game::boss_test {

using testing_support::SceneFixture;

inline BossData BatValues() {
  BossData d;
  d.kind = "Bat";
  d.displayName = "Test Bat";
  d.hp = 500;
  d.spawnRadius = 9;
  d.bossHeight = 5;
  d.colliderRadius = 1.5f;
  d.rotateSpeed = 720;
  d.duration = 10;
  d.radius = 6;
  d.beamRadius = 1.5f;
  d.canBeam = false;
  return d;
}

inline BossData DragonValues() {
  BossData d = BatValues();
  d.kind = "Dragon3";
  d.displayName = "Test Dragon";
  d.ballDuration = 0.8f;
  d.launchPoints = {{0, 3, 3}, {-2, 3, 0}, {2, 3, 0}};
  return d;
}

inline BossData DinoValues() {
  BossData d = BatValues();
  d.kind = "Dino";
  d.displayName = "Test Dino";
  d.rotateSpeed = 720;
  d.duration = 10;
  d.walkTimer = 10;
  d.runDuration = 2.5f;
  d.beamDuration = 5;
  d.beamTimer = 5;
  d.laserReach = 9;
  d.laserWidth = 0.8f;
  d.laserDamageRate = 0.5f;
  return d;
}

inline BossData ThrowerValues(const char* kind) {
  BossData d = BatValues();
  d.kind = kind;
  d.displayName = kind;
  d.attackCooldown = 3;
  d.upDuration = 0.5f;
  d.moveTargetDuration = 0.8f;
  d.pulseRadius = 1.6f;
  d.duration = 4;  // the Wither's flight
  return d;
}

inline BossData SpiderValues() {
  BossData d = BatValues();
  d.kind = "Spider";
  d.displayName = "Test Spider";
  d.rotateSpeed = 720;
  d.radius = 7;
  d.idleDuration = 6;
  d.runDuration = 4;
  d.miniSpiders = 4;
  d.miniHp = 100;
  d.miniSpawnRadius = 3;
  d.bulletSpeed = 8;
  d.bulletLife = 2.5f;
  return d;
}

inline BossData LeaperValues(const char* kind) {
  BossData d = BatValues();
  d.kind = kind;
  d.displayName = kind;
  d.spawnRadius = 12;
  d.rotateSpeed = 720;
  d.duration = std::string_view(kind) == "Huggy" ? 4 : 8;  // the walk
  d.patrolDuration = 5;
  d.playerRadius = 6;
  d.jumpDuration = 0.6f;
  d.jumpDuration2 = 0.6f;
  d.teleDuration = 1;
  d.patrolRadius = 6;
  d.teleRadius = 6;
  d.baseYPos = 0;
  return d;
}

class BossFixture : public ::testing::Test {
 protected:
  eng::Engine& engine() { return f.engine; }
  ObjectPooler& pooler() { return *f.scene.pooler; }
  Player& hero() { return *Player::instance; }
  eng::GameObject& heroObject() { return *f.scene.player; }

  BossContent Build(const BossData& data) {
    return BuildBossContent(f.engine,
                            {.chapter = 1,
                             .pooler = f.scene.pooler,
                             .player = f.scene.player,
                             .canvas = f.scene.canvas,
                             .ui = UIManager::instance},
                            data);
  }

  // Keeps a boss's touch off the hero, so that only its attacks hurt.
  static void NoContact(const BossContent& c) {
    if (auto* collider = c.boss->GetComponent<eng::SphereCollider>()) collider->SetEnabled(false);
  }

  // Copies of a pool that are in use now: how many (-1 without the pool),
  // and the first of them in pool order (null for none).
  int ActiveCount(std::string_view tag) const {
    int n = 0;
    auto count = [&n](eng::GameObject&) {
      ++n;
      return false;
    };
    return EachActive(tag, count) ? n : -1;
  }
  eng::GameObject* FirstActive(std::string_view tag) const {
    eng::GameObject* first = nullptr;
    EachActive(tag, [&](eng::GameObject& g) {
      first = &g;
      return true;
    });
    return first;
  }
  // Visits them in pool order until `stop` returns true; false without the pool.
  template <class Stop>
  bool EachActive(std::string_view tag, Stop&& stop) const {
    const PoolQueue* q = f.scene.pooler->Find(tag);
    if (!q) return false;
    for (eng::GameObject* g : *q)
      if (g->activeSelf() && stop(*g)) break;
    return true;
  }

  // Puts the hero somewhere on the ground, standing still.
  void PlaceHero(eng::Vec3 p) {
    eng::Transform& t = heroObject().transform();
    t.SetPosition({p.x, t.position().y, p.z});
    if (auto* rb = heroObject().GetComponent<eng::Rigidbody>()) rb->velocity = {0, 0, 0};
  }
  eng::Vec3 HeroPosition() { return heroObject().transform().position(); }

  // Builds a boss, puts it `offset` from the hero and shows it.
  BossContent Appear(const BossData& data, eng::Vec3 offset, bool contact = true) {
    BossContent c = Build(data);
    c.boss->transform().SetPosition(HeroPosition() + offset);
    c.boss->SetActive(true);
    if (!contact) NoContact(c);  // after: a leaper shows its touch as it appears
    return c;
  }
  // Whether the boss's machine plays the named state.
  static bool InState(const BossContent& c, std::string_view state) {
    auto* animator = c.boss->GetComponent<eng::Animator>();
    return animator && animator->GetCurrentStateInfo().IsName(state);
  }
  // Runs until the machine plays `state`; the seconds it took, or -1.
  double UntilState(const BossContent& c, std::string_view state, float maxSeconds) {
    double start = Now();
    bool met = f.RunUntil([&] { return InState(c, state); }, static_cast<int>(maxSeconds * 60));
    return met ? Now() - start : -1;
  }

  void Seconds(float s) { f.Frames(static_cast<int>(std::lround(s / SceneFixture::kFrame))); }
  double Now() const { return eng::Time::time(); }

  static float Horizontal(eng::Vec3 a, eng::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

  SceneFixture f;
};

}  // namespace game::boss_test
