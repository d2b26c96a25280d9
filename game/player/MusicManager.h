// The game's audio sources: one group for the music, one for the sound
// effects. It applies the stored "MusicOn" and "SoundOn" switches by muting
// its sources, plays the one-shots of the skills, the bosses and the blast,
// and holds the effects while a panel is open.
//
// Lifetime: the run controller makes one from its template when a chapter
// scene starts without one. The first manager made publishes itself in
// `Instance` and survives every scene load; a later one (from the next
// chapter's scene) finds the seat taken and removes itself, so the music
// never plays twice and never restarts at a scene change.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "game/types.h"

namespace eng {
class AudioClip;
class AudioSource;
}  // namespace eng

namespace game {

// The game's own effects, beside the skills' and bosses' clips.
enum class Sfx : uint8_t {
  Hit,         // a projectile or strike landing on an enemy
  EnemyBurst,  // an enemy killed
  Gem,         // an experience gem taken
  Heart,       // the pickups
  Magnet,
  Bomb,
  Chest,
  Coin,
  LevelUp,      // the level-up choice opens
  BossWarning,  // the boss's warning banner
  BossStrike,   // a boss's blow lands on the hero
  ButtonTap,    // any button tapped
  Count
};
inline constexpr size_t kSfxCount = static_cast<size_t>(Sfx::Count);

class MusicManager : public eng::Component {
 public:
  // A notification without arguments; nobody has to listen.
  struct Notification {
    std::vector<std::function<void()>> listeners;
    void AddListener(std::function<void()> fn) { listeners.push_back(std::move(fn)); }
    bool HasListeners() const { return !listeners.empty(); }
    void Invoke() const {
      for (const auto& fn : listeners) fn();
    }
  };

  // The first manager made; never replaced by a later one.
  static inline MusicManager* Instance = nullptr;

  // Scene references: the music sources and the effect sources (one-shots
  // play on the first of these).
  std::vector<eng::AudioSource*> Musics;
  std::vector<eng::AudioSource*> Sounds;

  // Raised once per source while the switches are applied.
  Notification TurnOnMusic, TurnOffMusic, TurnOnSound, TurnOffSound;

  // True while a panel holds the effects (the last PauseSound call).
  bool soundPaused = false;

  // The clip of each game effect (scene data; an empty one plays nothing).
  std::array<std::shared_ptr<const eng::AudioClip>, kSfxCount> effects;

  // Plays a game effect through the manager, if there is one. An effect
  // that comes in crowds (hits, kills, gems, coins) starts again only after
  // a short gap of real time, so forty hits in one frame are one hit heard
  // and the music stays on top; its clip's voice limit does the rest.
  static void Play(Sfx effect);

  void Awake() override;
  void OnDestroy() override;

  // Mute or unmute every music source by the stored "MusicOn" (default 1).
  void SetMusic();
  // The same for the effect sources with "SoundOn".
  void SetSound();
  // Scales each source to its own level times the stored music or effects
  // volume (Settings). Muting stays the switches' business: a volume never
  // unmutes, and the switch off silences whatever the volume.
  void ApplyVolumes();

  // Plays `clip` once on the first effect source, at `volumeScale` times
  // the source's volume (0: the source's own volume). Only for `Sound`;
  // other sources and a missing clip play nothing.
  void PlayOneShot(const std::shared_ptr<const eng::AudioClip>& clip, SourceAudio source, float volumeScale);
  // Makes `clip` the first music source's clip and plays it. Only for
  // `Music`; `volumeScale` is not used.
  void PlayLoop(const std::shared_ptr<const eng::AudioClip>& clip, SourceAudio source, float volumeScale);

  // true: pause every effect source (and its one-shots); false: set every
  // one playing again. The music goes on either way.
  void PauseSound(bool isPause);

  // Play (true) or stop (false) every source of the group.
  void PlaySounds(bool isTurnOn);
  void PlayMusics(bool isTurnOn);

 private:
  std::array<double, kSfxCount> lastStarted_{};
  // Each source's own level, taken the first time volumes are applied.
  std::vector<float> musicLevels_, soundLevels_;
  static void ApplySwitch(const std::vector<eng::AudioSource*>& sources, bool on, const Notification& turnOn,
                          const Notification& turnOff);
};

}  // namespace game
