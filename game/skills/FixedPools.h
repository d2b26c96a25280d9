// Small fixed pools that pre-create copies of one effect or projectile.
// The skills take every object they show from the tagged pools of
// ObjectPooler; these only make copies ahead of play.
//
// Reuse policy: GetPooledObject hands out the first copy, in list order,
// that is not active in the scene; when all are busy it gives nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/engine.h"

namespace game {

template <class Derived>
class FixedPool : public eng::Component {
 public:
  static inline Derived* instance = nullptr;

  eng::Template objectToPool;
  std::vector<eng::GameObject*> pooledObjects;
  int32_t amountToPool = 0;

  void Awake() override { instance = static_cast<Derived*>(this); }
  void OnDestroy() override {
    if (instance == static_cast<Derived*>(this)) instance = nullptr;
  }
  void Start() override {
    pooledObjects.clear();
    pooledObjects.reserve(static_cast<size_t>(amountToPool > 0 ? amountToPool : 0));
    for (int32_t i = 0; i < amountToPool; ++i)
      pooledObjects.push_back(&gameObject().engine().Instantiate(objectToPool, nullptr, false));
  }

  // The first copy that is not active in the scene, or null.
  eng::GameObject* GetPooledObject() const {
    for (eng::GameObject* g : pooledObjects)
      if (!g->activeInHierarchy()) return g;
    return nullptr;
  }
};

class BlobBallPool : public FixedPool<BlobBallPool> {};
class ChainLightningPool : public FixedPool<ChainLightningPool> {};

class ExplodePool : public FixedPool<ExplodePool> {
 public:
  // Grows every copy: r is added to each axis of its scale.
  void _setRadius(float r) {
    for (eng::GameObject* g : pooledObjects) {
      eng::Vec3 s = g->transform().localScale();
      g->transform().SetLocalScale({s.x + r, s.y + r, s.z + r});
    }
  }
};

}  // namespace game
