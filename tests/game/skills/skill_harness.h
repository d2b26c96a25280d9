// A small world for the weapon tests: an engine with physics, the object
// pooler, a hero at the origin with one skill object, and test enemies that
// record what the enemy hit table makes of each projectile that enters.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/strings.h"
#include "engine/physics/physics.h"
#include "game/content/DataFile.h"
#include "game/content/SkillContent.h"
#include "game/enemies/EnemyHitRules.h"
#include "game/enemies/ObjectPooler.h"
#include "game/skills/ProjectileSkill.h"
#include "game/types.h"

namespace game::testing {

// Stands in for an enemy: solid, on the enemy layer, tagged "Enemy", and it
// notes every hit rule that matched, with the damage the rule read.
class TestEnemy : public eng::Component {
 public:
  struct Hit {
    std::string tag;
    int32_t damage;
  };
  std::vector<Hit> hits;
  void OnTriggerEnter(eng::Collider& other) override {
    if (const HitRule* rule = EnemyHitRules::FindHit(other.gameObject()))
      hits.push_back({other.gameObject().tag(), rule->damage ? *rule->damage : 0});
  }
};

class SkillHarness {
 public:
  static eng::Engine::Config Config() {
    eng::Engine::Config c;
    c.simulatedClock = true;
    return c;
  }

  SkillHarness() {
    pooler.pool = &managers.AddChild("Pool");
    skillObject.SetActive(false);
    ProjectileSkill::damageScale = 1;
  }

  // Adds the family of a families-file entry (JSON text) to the skill object.
  template <class T>
  T& Add(const std::string& entryJson) {
    file = std::make_unique<DataFile>(DataFile::FromText("test_families.json", entryJson));
    ProjectileSkill* s = AddSkillFamily(skillObject, file->Root());
    EXPECT_NE(s, nullptr);
    return *dynamic_cast<T*>(s);
  }

  // What choosing the skill does: activate its object, create its pool.
  void Choose(ProjectileSkill& skill) {
    skillObject.SetActive(true);
    skill.CreatePool();
  }

  // Make enemies before choosing the skill, as in the game, where the wave
  // pools exist long before a weapon is first taken.
  TestEnemy& Enemy(eng::Vec3 position, float radius = 0.5f) {
    eng::GameObject& g = engine.CreateObject("TestEnemy");
    g.SetTag("Enemy");
    g.SetLayer(Layers::kEnemy);
    g.transform().SetPosition(position);
    g.AddComponent<eng::Rigidbody>().isKinematic = true;
    auto& c = g.AddComponent<eng::SphereCollider>();
    c.radius = radius;
    c.center = {0, 0.5f, 0};
    return g.AddComponent<TestEnemy>();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }
  void Seconds(float s) { Frames(static_cast<int>(s / kFrame + 0.5f)); }

  static constexpr float kFrame = 1.0f / 60.0f;

  eng::Engine engine{Config()};
  eng::PhysicsWorld physics{engine};
  eng::GameObject& managers = engine.CreateObject("Managers");
  ObjectPooler& pooler = managers.AddComponent<ObjectPooler>();
  eng::GameObject& hero = engine.CreateObject("Hero");
  eng::GameObject& skillObject = hero.AddChild("Skill");
  std::unique_ptr<DataFile> file;
};

// A families-file entry for a test skill.
inline std::string Entry(const std::string& family, int count, int damage, float cooldown, float radius, int size,
                         const std::string& settings = "{}") {
  return eng::Cat(R"({"index": 0, "family": ")", family, R"(", "count": )", count, R"(, "damage": )", damage,
                  R"(, "cooldown": )", cooldown, R"(, "radius": )", radius, R"(, "size": )", size, R"(, "settings": )",
                  settings, "}");
}

}  // namespace game::testing
