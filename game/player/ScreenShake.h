// A small shake of the picture when the hero is hit and when a boss (or
// what it throws) lands. It moves only what the camera draws
// (Camera::drawOffset): the camera's true pose, the field, the physics,
// the bot's view and the trace are never touched, so a run plays the same
// with the shake on or off. Off in the settings ("ScreenShakeOn" 0), it
// does nothing.
//
// The motion is a sum of fixed sines over real time, fading with the
// square of what is left of the kick: no random draws, and a frozen game
// still settles.
#pragma once

#include "engine/core/engine.h"

namespace eng {
class Camera;
}

namespace game {

class ScreenShake : public eng::Component {
 public:
  static inline ScreenShake* instance = nullptr;

  float amplitude = 0.22f;  // world units of the strongest shake
  float decay = 2.6f;       // kick lost per real second

  // Strengths of the game's kicks (0..1).
  static constexpr float kHeroHit = 0.45f;
  static constexpr float kBossLanding = 0.7f;
  // The hero's hurt comes every frame of a touch: one kick per this many
  // real seconds.
  static constexpr double kHeroHitGap = 0.35;

  // Adds a kick (the strongest one wins; kicks do not pile up).
  static void Kick(float strength);
  // The hero was hurt: a kick, at most one per kHeroHitGap.
  static void HeroHit();

  float trauma() const { return trauma_; }
  // The draw offset for a kick left of `trauma` at real time `t`, along the
  // camera's right and up (x, y of the result).
  static eng::Vec2 OffsetFor(float trauma, double t);

  void Awake() override;
  void OnDestroy() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  void Settle();
  eng::Camera* camera_ = nullptr;
  float trauma_ = 0;
  static inline double lastHeroHit_ = -1e9;
};

}  // namespace game
