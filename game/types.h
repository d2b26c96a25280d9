// Types shared by every subsystem of the game.
#pragma once

#include <cstdint>
#include <string_view>

namespace game {

// The run's state. Only GameManager writes it.
enum class GameState : int32_t {
  Awake = 0,
  Start = 1,
  Play = 2,
  LevelUp = 3,
  GetChest = 4,
  Win = 5,
  Lose = 6,
  Revive = 7,
  Pause = 8,
};

std::string_view ToString(GameState state);

// Result of a rewarded ad.
enum class ShowResult : int32_t { Failed = 0, Skipped = 1, Finished = 2 };

// Decoration theme of a chapter's ground.
enum class EventTheme : int32_t { Default = 0, Valentine = 1, Easter = 2, Halloween = 3, Christmas = 4, NewYear = 5 };

// Which audio source plays a clip.
enum class SourceAudio : int32_t { Music = 0, Sound = 1, Effect = 2, Coin = 3 };

// Skill tags: 0..20 red skills (weapons), 21..29 blue skills (passive
// bonuses), 30 the coin choice; -1 on a choice button offers nothing.
namespace SkillTag {
inline constexpr int32_t kNone = -1;
inline constexpr int32_t kFirstRed = 0;
inline constexpr int32_t kLastRed = 20;
inline constexpr int32_t kFirstBlue = 21;
inline constexpr int32_t kLastBlue = 29;
inline constexpr int32_t kCoin = 30;
inline constexpr int32_t kRedCount = 21;
inline constexpr int32_t kCount = 31;
inline bool IsRed(int32_t tag) { return tag >= kFirstRed && tag <= kLastRed; }
inline bool IsBlue(int32_t tag) { return tag >= kFirstBlue && tag <= kLastBlue; }
}  // namespace SkillTag

// Engine layers of the game's colliders.
namespace Layers {
inline constexpr int kDefault = 0;
inline constexpr int kGround = 8;
inline constexpr int kPlayer = 9;
inline constexpr int kEnemy = 10;
inline constexpr int kProjectile = 11;
inline constexpr int kPickup = 12;
inline constexpr int kBoss = 13;
// Chest pickups only: the hero's chest arrow searches this layer alone.
inline constexpr int kChest = 14;
// Boss projectiles that hurt by touch (the spider's venom): they meet the hero alone.
inline constexpr int kBossShot = 15;
inline constexpr uint32_t Mask(int layer) { return 1u << layer; }
}  // namespace Layers

}  // namespace game
