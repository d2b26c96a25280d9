// The four one-shot edge triggers of a chapter's first floor. When the hero
// first walks toward an edge from the inside, six tiles are laid in a 3 x 2
// block beyond it and the trigger goes away. Entered from outside, a
// trigger stays for a later entry.
#pragma once

#include "engine/core/engine.h"

namespace eng {
class Collider;
}

namespace game {

class GroundSpawner;

class EdgeSpawn : public eng::Component {
 public:
  void Start() override;
  void OnTriggerEnter(eng::Collider& other) override;

 protected:
  enum class Edge { Bot, Top, Left, Right };
  explicit EdgeSpawn(Edge edge) : edge_(edge) {}

 private:
  // The hero stands on the floor's side of the trigger.
  bool Inside(eng::Vec3 hero, eng::Vec3 trigger) const;
  void LayBeyond(eng::Vec3 trigger);

  Edge edge_;
  GroundSpawner* spawner_ = nullptr;
};

}  // namespace game
