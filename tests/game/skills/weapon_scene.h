// What the strike, ground and companion weapon tests add to the skill
// harness: enemies with real health (the weapons that find enemies
// themselves hurt EnemyProperties), the ground a meteor lands on, and a hero.
#pragma once

#include "game/enemies/EnemyProperties.h"
#include "game/player/Player.h"
#include "tests/game/skills/skill_harness.h"

namespace game::testing {

struct Foe {
  TestEnemy* probe;  // the hit rules that matched
  EnemyProperties* health;
  eng::GameObject& object() const { return probe->gameObject(); }
  float lost() const { return health->hp - health->curHp; }
};

inline Foe MakeFoe(SkillHarness& h, eng::Vec3 position, float hp = 1000, float radius = 0.5f) {
  TestEnemy& probe = h.Enemy(position, radius);
  auto& health = probe.gameObject().AddComponent<EnemyProperties>();
  health.hp = health.baseHp = health.curHp = hp;
  health.timeGetDamage = 0.5f;
  return {&probe, &health};
}

// A wide floor tagged "Ground" whose top is at y = 0.
inline eng::GameObject& MakeGround(SkillHarness& h) {
  eng::GameObject& g = h.engine.CreateObject("Ground");
  g.SetTag("Ground");
  g.SetLayer(Layers::kGround);
  g.transform().SetPosition({0, -0.5f, 0});
  g.AddComponent<eng::BoxCollider>().size = {200, 1, 200};
  return g;
}

// The hero's Player, with a body transform that gives its facing.
inline Player& MakeHero(SkillHarness& h) {
  auto& p = h.hero.AddComponent<Player>();
  p.body = &h.hero.AddChild("Body").transform();
  return p;
}

inline int ActiveIn(const PoolQueue* q) {
  int n = 0;
  if (q)
    for (eng::GameObject* g : *q) n += g->activeInHierarchy() ? 1 : 0;
  return n;
}

}  // namespace game::testing
