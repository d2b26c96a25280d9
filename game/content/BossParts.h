// What the boss builders share (BossContent.cpp and the files that build
// each group of kinds): parts of a body, the idle motion, pools, sounds and
// the signature of a kind's builder. Internal to game/content.
#pragma once

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"
#include "game/content/BossContent.h"

namespace game {

class Boss;
class ObjectPooler;

namespace boss_parts {

// A shaped, coloured part under `parent`.
eng::GameObject& Part(eng::GameObject& parent, const char* name, eng::Shape shape, eng::Vec4 color, eng::Vec3 position,
                      eng::Vec3 scale, eng::Vec3 euler = {0, 0, 0});
// An empty joint under `parent`.
eng::GameObject& Pivot(eng::GameObject& parent, const char* name, eng::Vec3 position, eng::Vec3 euler = {0, 0, 0});
// The part is drawn unlit (eyes, glows, effects).
void Glow(eng::GameObject& g);

// Wing beats, leg swings and a gentle hover, from game time: the boss
// freezes with the rest of the game. A swing can be limited to some states
// of the boss's machine (stateHash 0: always), so a run looks different
// from a walk.
class BossIdleMotion : public eng::Component {
 public:
  struct Swing {
    eng::Transform* part = nullptr;
    eng::Quat rest{1, 0, 0, 0};
    eng::Vec3 amplitude{0, 0, 0};  // Euler degrees at the swing's peak
    float frequency = 1;           // swings per second
    float phase = 0;               // radians
    int stateHash = 0;             // only in this state of `animator` (0: always)
  };
  std::array<Swing, 16> swings{};
  int count = 0;
  eng::Transform* hover = nullptr;  // moved up and down
  eng::Vec3 hoverRest{0, 0, 0};
  float hoverHeight = 0;
  float hoverFrequency = 0.5f;
  const eng::Animator* animator = nullptr;

  void Add(eng::Transform& part, eng::Vec3 amplitude, float frequency, float phase = 0, int stateHash = 0);
  void Update() override;
};

// Plays its clip on the sound channel each time its object is shown (a
// pooled effect's own sound).
class EffectSound : public eng::Component {
 public:
  std::shared_ptr<const eng::AudioClip> clip;
  void OnEnable() override;
};

// Listed on a pooler that has not woken yet (the scene list), or built at
// once on one that has. A tag another builder already has is left to it.
void AddPool(ObjectPooler& pooler, eng::Template prefab, int32_t size);

// A synthesised clip, made once per name for the whole program.
std::shared_ptr<const eng::AudioClip> Sound(const char* name, int maxVoices, std::vector<float> (*make)());

// The "Crosshair" marker (shared by every boss that marks a spot).
eng::Template CrosshairTemplate();

// What a kind's builder gets: the boss object (tag, layer, body, collider
// and EnemyProperties already on it), its values and the scene around it.
struct BossBuild {
  eng::Engine& engine;
  eng::GameObject& root;
  const BossData& data;
  eng::GameObject* player = nullptr;
  ObjectPooler* pooler = nullptr;  // the kind adds its attack pools to it
  // Objects made beside the boss that come and go with it (mini spiders).
  std::vector<eng::GameObject*>* followers = nullptr;
};

// --- the kinds, by file -----------------------------------------------------------------
// BossContent.cpp
Boss& BuildBat(BossBuild& b);
Boss& BuildDragon(BossBuild& b);
// DinoSpiderContent.cpp
Boss& BuildDino(BossBuild& b);
Boss& BuildSpider(BossBuild& b);
// ThrowerContent.cpp
Boss& BuildGolem(BossBuild& b);
Boss& BuildRainbow(BossBuild& b);
Boss& BuildWither(BossBuild& b);
// TeleporterContent.cpp
Boss& BuildHuggy(BossBuild& b);
Boss& BuildWuggy(BossBuild& b);

}  // namespace boss_parts
}  // namespace game
