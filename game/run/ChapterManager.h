// A chapter's script: which red skills the chapter offers, the level
// schedule shared by every chapter (pickups, the enemy cap, the boss at
// level 44, the end of the waves) and the chapter's own wave schedule.
// Chapter1..Chapter11 (Chapters.h) derive from it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"

namespace game {

// One step of a chapter's wave schedule, taken at spawn cycle `cycle`.
// Enter: `wave` joins the spawnable list (and may spawn), the values of
// `retire` leave it (first occurrence each), and the next wave is a burst
// of the new kind. Final: the spawnable list becomes exactly [pair[0],
// pair[1]] and pair[1] may spawn; no burst.
struct WaveStep {
  enum class Kind : uint8_t { Enter, Final };
  int32_t cycle = 0;
  Kind kind = Kind::Enter;
  int32_t wave = 0;                  // Enter: the kind that joins
  std::array<int32_t, 2> retire{-1, -1};  // Enter: kinds that leave (-1: none)
  std::array<int32_t, 2> pair{0, 0};      // Final: the last two kinds
};

// Pickups placed at a level, in order.
struct LevelPickups {
  int32_t level;
  std::span<const std::string_view> tags;
};

class ChapterManager : public eng::Component {
 public:
  static inline ChapterManager* instance = nullptr;

  // Fields in the game's declaration order.
  eng::GameObject* Boss = nullptr;      // the chapter's boss, inactive until level 44
  std::vector<int32_t> redSkillList;    // red skills this chapter may offer
  std::vector<int32_t> introRedSkills;  // red skills the first choice may offer
  float hpScale = 1;                    // enemy health factor (copied by the spawner)
  float damageScale = 1;                // enemy damage factor

  static constexpr int32_t kBossLevel = 44;
  // Where the boss appears, from the hero.
  static constexpr eng::Vec3 kBossOffset{10, 0, 0};

  void Awake() override;
  void OnDestroy() override;

  // The schedule for a level just reached (levels 2 to 60).
  virtual void WaveControl(int level);
  // The wave schedule at spawn cycle `level` (1, 2, 3, ...). The base does
  // nothing; every chapter has its own.
  virtual void EnemyControl(int level) { (void)level; }

  // The pickups of the shared level schedule at `level` (empty for most).
  static std::span<const std::string_view> PickupsAt(int level);

 protected:
  // Applies the step of `steps` for this cycle, if any.
  static void ApplyWaveSchedule(std::span<const WaveStep> steps, int cycle);
};

}  // namespace game
