// The scene's light: one directional light and a soft ambient term. The
// renderer uses the first enabled Light of the engine, or these defaults
// when the scene has none.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/render/registry.h"

namespace eng {

struct LightSettings {
  Vec3 direction{0.45f, -0.8f, 0.4f};  // the way the light travels
  Vec3 color{1.0f, 0.97f, 0.92f};
  float intensity = 0.95f;
  Vec3 ambientSky{0.44f, 0.48f, 0.56f};     // lights faces that look up
  Vec3 ambientGround{0.26f, 0.24f, 0.22f};  // lights faces that look down
  // Distance fog toward the camera's background colour; end <= start: none.
  float fogStart = 26;
  float fogEnd = 60;
};

class Light : public Component {
 public:
  ~Light() override;
  LightSettings settings;
  // The settings in force for `engine` (the current one by default).
  static LightSettings Current();
  static LightSettings For(const Engine& engine);

  void OnEnable() override { RenderRegistry<Light>::Add(*this); }
  void OnDisable() override { RenderRegistry<Light>::Remove(*this); }

 private:
  friend class RenderRegistry<Light>;
  int32_t registryIndex_ = -1;
};

}  // namespace eng
