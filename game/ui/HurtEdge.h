// The red glow at the screen's edge when the hero is hurt: it comes up at
// once and fades on real time. With reduced flashing it is fainter and
// slower, so a long fight does not pulse the whole border.
#pragma once

#include "engine/core/engine.h"
#include "engine/ui/widgets.h"

namespace game {

class HurtEdge : public eng::Component {
 public:
  static inline HurtEdge* instance = nullptr;

  eng::Image* image = nullptr;  // full screen, clear in the middle
  float alpha = 0.6f;
  float seconds = 0.45f;
  float reducedAlpha = 0.22f;
  float reducedSeconds = 0.9f;
  // One glow per this many real seconds: a touch hurts every frame.
  double gap = 0.3;

  // The hero was hurt.
  static void Show();
  float shownAlpha() const;

  void Awake() override;
  void OnDestroy() override;
  void OnDisable() override;

 private:
  double lastShown_ = -1e9;
};

}  // namespace game
