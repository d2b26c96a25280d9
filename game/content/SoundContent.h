// The game's sounds, synthesised once per program (the game ships no sound
// files), and the music manager's template for the chapter scenes.
//
// Clips by purpose:
//   Sounds::Shot(family)   a shot for each red skill family 0..20, also by
//                          the family's pool tag: Named("NearestBullet")
//   hits and bursts        Hit, EnemyBurst
//   pickups                Gem, Heart, Magnet, Bomb, Chest, Coin
//   the run                LevelUp, BossWarning, BossStrike, FlashBang (the
//                          blast of GameManager::Boom), ButtonTap
//   Music                  one seamless chiptune loop
//
// Every clip carries its own voice limit (hits 4, shots 2 or 3, one-off
// jingles 1), so a frame with dozens of hits plays the newest few instead of
// stacking them into noise. Play them through MusicManager::PlayOneShot(clip,
// SourceAudio::Sound, 0), which honours the sound switch.
#pragma once

#include <memory>
#include <string_view>

#include "engine/core/engine.h"

namespace eng {
class AudioClip;
}

namespace game {

using SoundClip = std::shared_ptr<const eng::AudioClip>;

namespace Sounds {

inline constexpr int kShotCount = 21;  // one per red skill index 0..20

// Every clip, made the first time any is asked for (about a second of work
// in a debug build, mostly the music); later calls share the same clips.
void MakeAll();

// The shot of red skill family `familyIndex`; nullptr and a warning for an
// index outside 0..20.
SoundClip Shot(int familyIndex);
// The pool tag of a red skill family, which is also its shot's name
// ("NearestBullet" for 0); empty outside 0..20.
std::string_view ShotName(int familyIndex);
// Any clip by its name: a shot's name or one of "Hit", "EnemyBurst", "Gem",
// "Heart", "Magnet", "Bomb", "Chest", "Coin", "LevelUp", "BossWarning",
// "BossStrike", "FlashBang", "ButtonTap", "Music", or a weapon's after-effect
// ("Flames": a meteor's burning ground). nullptr and a warning for another
// name.
SoundClip Named(std::string_view name);

SoundClip Hit();         // a projectile or strike landing on an enemy
SoundClip EnemyBurst();  // an enemy bursting
SoundClip Gem();
SoundClip Heart();
SoundClip Magnet();
SoundClip Bomb();
SoundClip Chest();
SoundClip Coin();
SoundClip LevelUp();
SoundClip BossWarning();
SoundClip BossStrike();
SoundClip FlashBang();
SoundClip ButtonTap();
SoundClip Music();  // loops seamlessly

}  // namespace Sounds

// What the chapter scene takes from here.
struct SoundContent {
  // Builds a music manager: a looping music source that starts by itself
  // and one effect source for the one-shots.
  eng::Template musicManagerTemplate;
  SoundClip flashBangSoundFX;
};

// Makes every clip (once per program) and the template.
SoundContent BuildSoundContent();

}  // namespace game
