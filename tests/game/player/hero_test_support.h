// Helpers the hero's tests share: the scene's hero, a stand-in popup pool
// that counts the heal numbers, and enemies made by hand.
#pragma once

#include <string>

#include "engine/physics/physics.h"
#include "game/enemies/ObjectPooler.h"
#include "game/player/Move.h"
#include "game/player/Player.h"
#include "game/types.h"
#include "tests/support/scene_fixture.h"

namespace game::hero_testing {

// Counts the times its pooled copy was taken out.
struct PopupProbe : eng::Component {
  static inline int shown = 0;
  static inline eng::GameObject* last = nullptr;  // placed after its activation
  void OnEnable() override {
    ++shown;
    last = &gameObject();
  }
};

// Replaces the scene's "DamagePopUp" pool (if any) by one of probes.
inline void CountPopups() {
  ObjectPooler& pooler = *ObjectPooler::instance;
  pooler.RemovePool("DamagePopUp");
  pooler.CreatePool("DamagePopUp", {"Popup", [](eng::GameObject& g) { g.AddComponent<PopupProbe>(); }}, 4);
  PopupProbe::shown = 0;
  PopupProbe::last = nullptr;
}

// A collider tagged and named like an enemy, at `position`, with an
// optional dynamic body.
inline eng::Collider& MakeEnemy(eng::Engine& engine, const std::string& name, eng::Vec3 position,
                                const char* tag = "Enemy", bool withBody = false) {
  eng::GameObject& g = engine.CreateObject(name);
  g.SetTag(tag);
  g.SetLayer(Layers::kEnemy);
  g.transform().SetPosition(position);
  if (withBody) g.AddComponent<eng::Rigidbody>();
  auto& c = g.AddComponent<eng::SphereCollider>();
  c.radius = 0.4f;
  return c;
}

}  // namespace game::hero_testing
