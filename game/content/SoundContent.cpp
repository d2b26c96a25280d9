// Sections of this file, in order:
//   1. small synthesis helpers over the engine's synth
//   2. the shots of the red skill families (a table, one recipe per family)
//   3. hits, bursts, pickups and the run's jingles
//   4. the music loop
//   5. the library: every clip made once, looked up by name
//   6. the music manager's template
#include "game/content/SoundContent.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/synth.h"
#include "engine/core/log.h"
#include "game/player/MusicManager.h"

namespace game {

namespace {

namespace synth = eng::synth;
using synth::Wave;
using Samples = std::vector<float>;

constexpr int kRate = synth::kSampleRate;

// ---------------------------------------------------------------------------
// 1. Helpers
// ---------------------------------------------------------------------------

size_t At(float seconds) {
  return static_cast<size_t>(std::lround(static_cast<double>(seconds) * kRate));
}

// One struck tone added into `out` at `seconds`: the tone, its decay and a
// short fade so it never ends on a click.
void Strike(Samples& out, float seconds, const synth::ToneDef& def, float halfLife) {
  Samples s = synth::Tone(def);
  if (halfLife > 0) synth::ApplyDecay(s, halfLife);
  synth::FadeOut(s, std::min(0.01f, def.seconds * 0.25f));
  synth::MixInto(out, s, 1, At(seconds));
}

// A tone shaped by an envelope held for `held` seconds.
void Shaped(Samples& out, float seconds, const synth::ToneDef& def, const synth::Adsr& env, float held) {
  Samples s = synth::Tone(def);
  synth::ApplyAdsr(s, env, held);
  synth::MixInto(out, s, 1, At(seconds));
}

// Keeps what lies above `hz` (the samples minus their low-passed copy).
void HighPass(Samples& s, float hz) {
  Samples low = s;
  synth::LowPass(low, hz);
  for (size_t i = 0; i < s.size(); ++i) s[i] -= low[i];
}

// Amplitude wobble at `hz`, `depth` 0..1.
void Tremolo(Samples& s, float hz, float depth) {
  for (size_t i = 0; i < s.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float wobble = 0.5f + 0.5f * std::sin(2 * std::numbers::pi_v<float> * hz * t);
    s[i] *= 1 - depth * wobble;
  }
}

synth::ToneDef Noise(float seconds, float startHz, float endHz = 0, uint32_t seed = 7, float amplitude = 1) {
  return {.wave = Wave::Noise, .seconds = seconds, .startHz = startHz, .endHz = endHz, .amplitude = amplitude,
          .seed = seed};
}

synth::ToneDef Osc(Wave wave, float seconds, float startHz, float endHz = 0, float amplitude = 1, float duty = 0.5f) {
  return {.wave = wave, .seconds = seconds, .startHz = startHz, .endHz = endHz, .amplitude = amplitude, .duty = duty};
}

SoundClip Finish(const char* name, int maxVoices, Samples s, float peak) {
  synth::Normalize(s, peak);
  synth::FadeOut(s, 0.006f);
  return eng::AudioClip::Create({.name = name, .sampleRate = kRate, .maxVoices = maxVoices}, std::move(s));
}

// ---------------------------------------------------------------------------
// 2. Shots of the red skill families
// ---------------------------------------------------------------------------
// Shots fire every second or two per weapon, with up to eight weapons at
// once, so they stay short and sit below the hits and pickups in level.

struct ShotRecipe {
  const char* name;  // the family's pool tag
  int maxVoices;
  float peak;
  Samples (*make)();
};

const ShotRecipe kShots[Sounds::kShotCount] = {
    {"NearestBullet", 3, 0.4f,
     [] {  // a bright "pew"
       Samples s;
       Strike(s, 0, Osc(Wave::Square, 0.09f, 1400, 600, 1, 0.25f), 0.03f);
       synth::LowPass(s, 5000);
       return s;
     }},
    {"AroundPlayerBullet", 2, 0.3f,
     [] {  // a soft rising hum
       Samples s;
       Shaped(s, 0, Osc(Wave::Sine, 0.14f, 520, 780), {.attack = 0.02f, .decay = 0.05f, .sustain = 0.6f, .release = 0.06f},
              0.08f);
       Shaped(s, 0, Osc(Wave::Triangle, 0.14f, 1040, 1560, 0.3f),
              {.attack = 0.02f, .decay = 0.05f, .sustain = 0.5f, .release = 0.06f}, 0.08f);
       return s;
     }},
    {"LightningBall", 2, 0.4f,
     [] {  // crackle over a falling buzz
       Samples s;
       Strike(s, 0, Noise(0.18f, 3000, 0, 11), 0.05f);
       Strike(s, 0, Osc(Wave::Saw, 0.18f, 880, 220, 0.4f), 0.05f);
       synth::LowPass(s, 6000);
       return s;
     }},
    {"ChainLightning", 2, 0.4f,
     [] {  // three quick zaps, one per jump
       Samples s;
       for (int k = 0; k < 3; ++k) {
         float at = 0.05f * static_cast<float>(k);
         Strike(s, at, Osc(Wave::Saw, 0.05f, 1600 - 200.0f * static_cast<float>(k), 700), 0.02f);
         Strike(s, at, Noise(0.05f, 6000, 0, 20 + static_cast<uint32_t>(k), 0.4f), 0.015f);
       }
       synth::LowPass(s, 7000);
       return s;
     }},
    {"StaticDirectionBullet", 3, 0.35f,
     [] {  // a clipped "tchk" for the fan of bullets
       Samples s;
       Strike(s, 0, Osc(Wave::Square, 0.07f, 900, 350), 0.025f);
       Strike(s, 0, Noise(0.03f, 8000, 0, 3, 0.3f), 0.01f);
       synth::LowPass(s, 5000);
       return s;
     }},
    {"BlobBall", 2, 0.4f,
     [] {  // a round "bloop"
       Samples s;
       Strike(s, 0, Osc(Wave::Sine, 0.13f, 220, 660), 0.05f);
       Strike(s, 0, Osc(Wave::Sine, 0.13f, 440, 1320, 0.3f), 0.04f);
       return s;
     }},
    {"RockHail", 3, 0.5f,
     [] {  // a stone's thud
       Samples s;
       Strike(s, 0, Osc(Wave::Sine, 0.2f, 180, 55), 0.06f);
       Samples grit;
       Strike(grit, 0, Noise(0.12f, 900, 0, 5, 0.5f), 0.03f);
       synth::LowPass(grit, 800);
       synth::MixInto(s, grit);
       return s;
     }},
    {"ContinuousQuake", 1, 0.35f,
     [] {  // a low rumble under the ring
       Samples s;
       Shaped(s, 0, Noise(0.35f, 400, 0, 9), {.attack = 0.05f, .decay = 0.05f, .sustain = 0.8f, .release = 0.15f}, 0.2f);
       synth::LowPass(s, 300);
       Shaped(s, 0, Osc(Wave::Sine, 0.35f, 55, 0, 0.5f), {.attack = 0.05f, .decay = 0.05f, .sustain = 0.8f, .release = 0.15f},
              0.2f);
       return s;
     }},
    {"Snake", 2, 0.3f,
     [] {  // a hiss
       Samples s;
       Shaped(s, 0, Noise(0.2f, 22050, 0, 13), {.attack = 0.03f, .decay = 0.04f, .sustain = 0.6f, .release = 0.1f}, 0.1f);
       HighPass(s, 3000);
       return s;
     }},
    {"Thunder", 2, 0.6f,
     [] {  // a crack and its roll
       Samples s;
       Strike(s, 0, Noise(0.5f, 11025, 0, 17), 0.08f);
       synth::LowPass(s, 5000);
       Strike(s, 0, Osc(Wave::Sine, 0.5f, 90, 40, 0.8f), 0.15f);
       return s;
     }},
    {"Meteor", 2, 0.6f,
     [] {  // a falling whistle, then the impact
       Samples s;
       Shaped(s, 0, Osc(Wave::Sine, 0.35f, 1800, 300, 0.4f),
              {.attack = 0.05f, .decay = 0.1f, .sustain = 0.7f, .release = 0.05f}, 0.3f);
       Samples boom;
       Strike(boom, 0, Noise(0.5f, 2000, 300, 23), 0.12f);
       synth::LowPass(boom, 1200);
       Strike(boom, 0, Osc(Wave::Sine, 0.5f, 110, 35), 0.15f);
       synth::MixInto(s, boom, 1, At(0.3f));
       return s;
     }},
    {"BlackHole", 1, 0.45f,
     [] {  // a sinking wobble
       Samples s;
       Shaped(s, 0, Osc(Wave::Triangle, 0.5f, 600, 80), {.attack = 0.03f, .decay = 0.1f, .sustain = 0.8f, .release = 0.15f},
              0.35f);
       Tremolo(s, 12, 0.6f);
       return s;
     }},
    {"AirBlast", 2, 0.4f,
     [] {  // a gust
       Samples s;
       Shaped(s, 0, Noise(0.3f, 2500, 9000, 29), {.attack = 0.1f, .decay = 0.05f, .sustain = 0.8f, .release = 0.15f},
              0.15f);
       synth::LowPass(s, 4000);
       return s;
     }},
    {"BlobMine", 2, 0.35f,
     [] {  // a small "plink" as a mine is laid
       Samples s;
       Strike(s, 0, Osc(Wave::Triangle, 0.08f, 1760), 0.02f);
       Strike(s, 0, Osc(Wave::Triangle, 0.08f, 2637, 0, 0.4f), 0.015f);
       return s;
     }},
    {"Quake", 1, 0.6f,
     [] {  // a heavy boom through the ground
       Samples s;
       Strike(s, 0, Osc(Wave::Sine, 0.6f, 80, 35), 0.2f);
       Samples rumble;
       Strike(rumble, 0, Noise(0.6f, 600, 0, 31), 0.12f);
       synth::LowPass(rumble, 400);
       synth::MixInto(s, rumble, 0.8f);
       return s;
     }},
    {"Tornado", 1, 0.35f,
     [] {  // wind with a faint whistle
       Samples s;
       Shaped(s, 0, Noise(0.45f, 1200, 0, 37), {.attack = 0.15f, .decay = 0.05f, .sustain = 0.8f, .release = 0.2f}, 0.25f);
       synth::LowPass(s, 1500);
       Shaped(s, 0, Osc(Wave::Sine, 0.45f, 300, 500, 0.15f),
              {.attack = 0.15f, .decay = 0.05f, .sustain = 0.8f, .release = 0.2f}, 0.25f);
       return s;
     }},
    {"BlobBolt", 2, 0.35f,
     [] {  // a rising "zip"
       Samples s;
       Strike(s, 0, Osc(Wave::Square, 0.1f, 400, 1600, 1, 0.25f), 0.05f);
       synth::LowPass(s, 4000);
       return s;
     }},
    {"BlobSentinel", 3, 0.4f,
     [] {  // a blade's slash
       Samples s;
       Strike(s, 0, Noise(0.12f, 22050, 0, 41), 0.03f);
       HighPass(s, 2500);
       Strike(s, 0, Osc(Wave::Saw, 0.12f, 2000, 600, 0.2f), 0.03f);
       return s;
     }},
    {"Shield", 1, 0.4f,
     [] {  // a shimmering chord as the shield goes up
       Samples s;
       const synth::Adsr env{.attack = 0.05f, .decay = 0.1f, .sustain = 0.6f, .release = 0.25f};
       for (float hz : {659.3f, 987.8f, 1318.5f}) Shaped(s, 0, Osc(Wave::Sine, 0.5f, hz, 0, 0.5f), env, 0.25f);
       Tremolo(s, 9, 0.3f);
       return s;
     }},
    {"SoulHarvester", 1, 0.4f,
     [] {  // a ghostly rise
       Samples s;
       const synth::Adsr env{.attack = 0.12f, .decay = 0.05f, .sustain = 0.8f, .release = 0.2f};
       Shaped(s, 0, Osc(Wave::Triangle, 0.4f, 330, 660), env, 0.2f);
       Shaped(s, 0, Osc(Wave::Sine, 0.4f, 495, 990, 0.5f), env, 0.2f);
       return s;
     }},
    {"Mystery", 1, 0.35f,
     [] {  // a two-note chime
       Samples s;
       Strike(s, 0, Osc(Wave::Triangle, 0.2f, 880), 0.06f);
       Strike(s, 0.08f, Osc(Wave::Triangle, 0.25f, 1318.5f), 0.08f);
       return s;
     }},
};

// Sounds of what some weapons leave behind, by name (Sounds::Named).
const ShotRecipe kWeaponEffects[] = {
    {"Flames", 1, 0.35f,
     [] {  // burning ground catching: a soft whoosh and a crackle
       Samples s;
       Shaped(s, 0, Noise(0.45f, 1800, 0, 53), {.attack = 0.08f, .decay = 0.1f, .sustain = 0.6f, .release = 0.2f},
              0.3f);
       synth::LowPass(s, 2500);
       for (int k = 0; k < 5; ++k)
         Strike(s, 0.05f + 0.07f * static_cast<float>(k), Noise(0.02f, 9000, 0, 59 + static_cast<uint32_t>(k), 0.5f),
                0.005f);
       return s;
     }},
};

// ---------------------------------------------------------------------------
// 3. Hits, bursts, pickups and the run's jingles
// ---------------------------------------------------------------------------

Samples MakeHit() {  // short and dry: there are dozens a second
  Samples s;
  Strike(s, 0, Noise(0.07f, 6000, 900, 43), 0.02f);
  Strike(s, 0, Osc(Wave::Sine, 0.07f, 260, 120, 0.6f), 0.03f);
  return s;
}

Samples MakeEnemyBurst() {  // a soft pop
  Samples s;
  Strike(s, 0, Noise(0.16f, 3000, 400, 47), 0.04f);
  synth::LowPass(s, 3500);
  Strike(s, 0, Osc(Wave::Sine, 0.16f, 420, 90, 0.8f), 0.05f);
  return s;
}

Samples MakeGem() {  // two high glassy blips
  Samples s;
  Strike(s, 0, Osc(Wave::Triangle, 0.05f, 1318.5f), 0.03f);
  Strike(s, 0.04f, Osc(Wave::Triangle, 0.06f, 1975.5f), 0.03f);
  return s;
}

Samples MakeHeart() {  // a warm rising chime
  Samples s;
  const float notes[] = {523.3f, 659.3f, 784.0f};
  for (int k = 0; k < 3; ++k) {
    float at = 0.07f * static_cast<float>(k);
    Strike(s, at, Osc(Wave::Triangle, 0.2f, notes[k]), 0.08f);
    Strike(s, at, Osc(Wave::Sine, 0.2f, notes[k] * 2, 0, 0.25f), 0.06f);
  }
  return s;
}

Samples MakeMagnet() {  // a rising, wobbling pull
  Samples s;
  Shaped(s, 0, Osc(Wave::Square, 0.35f, 250, 1000), {.attack = 0.02f, .decay = 0.05f, .sustain = 0.8f, .release = 0.08f},
         0.27f);
  synth::LowPass(s, 2500);
  Tremolo(s, 16, 0.5f);
  return s;
}

Samples MakeBomb() {  // a full explosion
  Samples s;
  Strike(s, 0, Noise(0.9f, 5000, 150, 53), 0.18f);
  synth::LowPass(s, 3000);
  Strike(s, 0, Osc(Wave::Sine, 0.9f, 100, 30), 0.25f);
  return s;
}

Samples MakeChest() {  // an arpeggio up to a held chord
  Samples s;
  const float notes[] = {523.3f, 659.3f, 784.0f, 1046.5f};
  for (int k = 0; k < 4; ++k) Strike(s, 0.07f * static_cast<float>(k), Osc(Wave::Square, 0.12f, notes[k], 0, 1, 0.25f), 0.06f);
  const synth::Adsr held{.attack = 0.01f, .decay = 0.1f, .sustain = 0.5f, .release = 0.2f};
  Shaped(s, 0.28f, Osc(Wave::Square, 0.5f, 1046.5f, 0, 0.6f, 0.25f), held, 0.3f);
  Shaped(s, 0.28f, Osc(Wave::Triangle, 0.5f, 1318.5f, 0, 0.6f), held, 0.3f);
  synth::LowPass(s, 5000);
  return s;
}

Samples MakeCoin() {  // the two-note "ding"
  Samples s;
  Strike(s, 0, Osc(Wave::Square, 0.07f, 987.8f), 0);
  Strike(s, 0.07f, Osc(Wave::Square, 0.25f, 1318.5f), 0.08f);
  synth::LowPass(s, 6000);
  return s;
}

Samples MakeLevelUp() {  // a short fanfare
  Samples s;
  const float notes[] = {392.0f, 523.3f, 659.3f, 784.0f};
  for (int k = 0; k < 4; ++k) Strike(s, 0.08f * static_cast<float>(k), Osc(Wave::Square, 0.1f, notes[k], 0, 1, 0.25f), 0.06f);
  const synth::Adsr held{.attack = 0.01f, .decay = 0.12f, .sustain = 0.6f, .release = 0.25f};
  Shaped(s, 0.32f, Osc(Wave::Square, 0.65f, 1046.5f, 0, 1, 0.25f), held, 0.4f);
  Shaped(s, 0.32f, Osc(Wave::Triangle, 0.65f, 261.6f, 0, 0.8f), held, 0.4f);
  synth::LowPass(s, 4500);
  return s;
}

Samples MakeBossWarning() {  // a two-tone horn, low-passed so it warns without stinging
  Samples s;
  const synth::Adsr env{.attack = 0.02f, .decay = 0.05f, .sustain = 0.8f, .release = 0.06f};
  for (int k = 0; k < 4; ++k)
    Shaped(s, 0.25f * static_cast<float>(k), Osc(Wave::Square, 0.25f, k % 2 ? 329.6f : 440.0f), env, 0.19f);
  synth::LowPass(s, 1500);
  return s;
}

Samples MakeBossStrike() {  // a heavy blow
  Samples s;
  Strike(s, 0, Noise(0.45f, 8000, 500, 59), 0.1f);
  synth::LowPass(s, 4000);
  Strike(s, 0, Osc(Wave::Sine, 0.45f, 150, 40), 0.12f);
  Strike(s, 0, Osc(Wave::Saw, 0.45f, 300, 80, 0.3f), 0.08f);
  return s;
}

Samples MakeFlashBang() {  // the screen-clearing blast: a bright crack and a long low tail
  Samples s;
  Strike(s, 0, Noise(1.2f, 22050, 0, 61), 0.25f);
  synth::LowPass(s, 8000);
  Strike(s, 0, Osc(Wave::Sine, 1.2f, 120, 35), 0.3f);
  Strike(s, 0, Osc(Wave::Sine, 1.2f, 3000, 0, 0.08f), 0.4f);
  return s;
}

Samples MakeButtonTap() {  // a light click
  Samples s;
  Strike(s, 0, Osc(Wave::Sine, 0.035f, 1100), 0.01f);
  Strike(s, 0, Osc(Wave::Triangle, 0.035f, 2200, 0, 0.3f), 0.008f);
  return s;
}

// ---------------------------------------------------------------------------
// 4. The music loop
// ---------------------------------------------------------------------------
// Sixteen bars in C at 120 bpm (32 s): a verse over C Am F G and a chorus
// over F G Em Am F G C G, whose last G leads back to the first C. A soft
// pulse lead (low-passed, so the top never stings on the hundredth loop),
// a plucked triangle arpeggio, a triangle bass and light drums.

std::vector<synth::Note> Notes(std::string_view text) {
  synth::NoteList list = synth::ParseNotes(text);
  if (!list.ok()) eng::Log::Error("sounds: the music's notes: ", list.error);
  return list.notes;
}

synth::Song MusicSong() {
  synth::Song song{.bpm = 120, .beats = 64};
  song.tracks.push_back({
      .notes = Notes(
          // verse
          "E5:0.5 G5:0.5 C6 B5:0.5 G5:0.5 E5 | A5:1.5 G5:0.5 E5 C5 |"
          "F5:0.5 A5:0.5 C6 A5:0.5 F5:0.5 A5 | G5:1.5 F5:0.5 E5:0.5 D5:0.5 B4 |"
          "E5:0.5 G5:0.5 C6 D6:0.5 C6:0.5 G5 | A5:0.5 C6:0.5 E6 D6:0.5 C6:0.5 A5 |"
          "F5:0.5 E5:0.5 D5:0.5 C5:0.5 A4 C5 | D5:0.5 E5:0.5 D5:0.5 B4:0.5 G4 -:1 |"
          // chorus
          "C6:1.5 A5:0.5 F5 A5 | B5:1.5 G5:0.5 D5 G5 |"
          "G5:0.5 B5:0.5 E6 D6:0.5 B5:0.5 G5 | A5:1.5 C6:0.5 E6 C6 |"
          "F5:0.5 A5:0.5 C6:0.5 F6:0.5 E6 C6 | D6:0.5 C6:0.5 B5:0.5 A5:0.5 G5 B5 |"
          "C6:1.5 G5:0.5 E5 G5 | D5:0.5 E5:0.5 F5:0.5 G5:0.5 B5 -:1"),
      .wave = Wave::Square,
      .gain = 0.2f,
      .envelope = {.attack = 0.01f, .decay = 0.12f, .sustain = 0.55f, .release = 0.1f},
      .gate = 0.85f,
      .duty = 0.25f,
      .lowPassHz = 3200,
  });
  // One bar of eighths per chord, chord tones up and down.
  song.tracks.push_back({
      .notes = Notes(
          "C4:0.5 E4:0.5 G4:0.5 C5:0.5 G4:0.5 E4:0.5 G4:0.5 E4:0.5 | A3:0.5 C4:0.5 E4:0.5 A4:0.5 E4:0.5 C4:0.5 E4:0.5 C4:0.5 |"
          "F3:0.5 A3:0.5 C4:0.5 F4:0.5 C4:0.5 A3:0.5 C4:0.5 A3:0.5 | G3:0.5 B3:0.5 D4:0.5 G4:0.5 D4:0.5 B3:0.5 D4:0.5 B3:0.5 |"
          "C4:0.5 E4:0.5 G4:0.5 C5:0.5 G4:0.5 E4:0.5 G4:0.5 E4:0.5 | A3:0.5 C4:0.5 E4:0.5 A4:0.5 E4:0.5 C4:0.5 E4:0.5 C4:0.5 |"
          "F3:0.5 A3:0.5 C4:0.5 F4:0.5 C4:0.5 A3:0.5 C4:0.5 A3:0.5 | G3:0.5 B3:0.5 D4:0.5 G4:0.5 D4:0.5 B3:0.5 D4:0.5 B3:0.5 |"
          "F3:0.5 A3:0.5 C4:0.5 F4:0.5 C4:0.5 A3:0.5 C4:0.5 A3:0.5 | G3:0.5 B3:0.5 D4:0.5 G4:0.5 D4:0.5 B3:0.5 D4:0.5 B3:0.5 |"
          "E3:0.5 G3:0.5 B3:0.5 E4:0.5 B3:0.5 G3:0.5 B3:0.5 G3:0.5 | A3:0.5 C4:0.5 E4:0.5 A4:0.5 E4:0.5 C4:0.5 E4:0.5 C4:0.5 |"
          "F3:0.5 A3:0.5 C4:0.5 F4:0.5 C4:0.5 A3:0.5 C4:0.5 A3:0.5 | G3:0.5 B3:0.5 D4:0.5 G4:0.5 D4:0.5 B3:0.5 D4:0.5 B3:0.5 |"
          "C4:0.5 E4:0.5 G4:0.5 C5:0.5 G4:0.5 E4:0.5 G4:0.5 E4:0.5 | G3:0.5 B3:0.5 D4:0.5 G4:0.5 D4:0.5 B3:0.5 D4:0.5 B3:0.5"),
      .wave = Wave::Triangle,
      .gain = 0.12f,
      .envelope = {.attack = 0.005f, .decay = 0.08f, .sustain = 0.3f, .release = 0.05f},
      .gate = 0.7f,
      .decayHalfLife = 0.12f,
  });
  // Root, root, octave, root, fifth, root, octave, fifth in each bar.
  song.tracks.push_back({
      .notes = Notes(
          "C3:0.5 C3:0.5 C4:0.5 C3:0.5 G2:0.5 C3:0.5 C4:0.5 G2:0.5 | A2:0.5 A2:0.5 A3:0.5 A2:0.5 E2:0.5 A2:0.5 A3:0.5 E2:0.5 |"
          "F2:0.5 F2:0.5 F3:0.5 F2:0.5 C3:0.5 F2:0.5 F3:0.5 C3:0.5 | G2:0.5 G2:0.5 G3:0.5 G2:0.5 D3:0.5 G2:0.5 G3:0.5 D3:0.5 |"
          "C3:0.5 C3:0.5 C4:0.5 C3:0.5 G2:0.5 C3:0.5 C4:0.5 G2:0.5 | A2:0.5 A2:0.5 A3:0.5 A2:0.5 E2:0.5 A2:0.5 A3:0.5 E2:0.5 |"
          "F2:0.5 F2:0.5 F3:0.5 F2:0.5 C3:0.5 F2:0.5 F3:0.5 C3:0.5 | G2:0.5 G2:0.5 G3:0.5 G2:0.5 D3:0.5 G2:0.5 G3:0.5 D3:0.5 |"
          "F2:0.5 F2:0.5 F3:0.5 F2:0.5 C3:0.5 F2:0.5 F3:0.5 C3:0.5 | G2:0.5 G2:0.5 G3:0.5 G2:0.5 D3:0.5 G2:0.5 G3:0.5 D3:0.5 |"
          "E2:0.5 E2:0.5 E3:0.5 E2:0.5 B2:0.5 E2:0.5 E3:0.5 B2:0.5 | A2:0.5 A2:0.5 A3:0.5 A2:0.5 E2:0.5 A2:0.5 A3:0.5 E2:0.5 |"
          "F2:0.5 F2:0.5 F3:0.5 F2:0.5 C3:0.5 F2:0.5 F3:0.5 C3:0.5 | G2:0.5 G2:0.5 G3:0.5 G2:0.5 D3:0.5 G2:0.5 G3:0.5 D3:0.5 |"
          "C3:0.5 C3:0.5 C4:0.5 C3:0.5 G2:0.5 C3:0.5 C4:0.5 G2:0.5 | G2:0.5 G2:0.5 G3:0.5 G2:0.5 D3:0.5 G2:0.5 G3:0.5 D3:0.5"),
      .wave = Wave::Triangle,
      .gain = 0.4f,
      .envelope = {.attack = 0.005f, .decay = 0.1f, .sustain = 0.6f, .release = 0.05f},
      .gate = 0.75f,
  });
  // Kick on one and three (one bar, repeated).
  song.tracks.push_back({
      .notes = Notes("E3 -:1 E3 -:0.5 E3:0.5"),
      .wave = Wave::Sine,
      .gain = 0.55f,
      .envelope = {.attack = 0.001f, .decay = 0, .sustain = 1, .release = 0.02f},
      .gate = 0.4f,
      .decayHalfLife = 0.05f,
      .sweepSemitones = -24,
  });
  // Snare on two and four, with a small fill closing every eighth bar.
  song.tracks.push_back({
      .notes = Notes("-:1 C7 -:1 C7 | -:1 C7 -:1 C7 | -:1 C7 -:1 C7 | -:1 C7 -:1 C7 |"
                     "-:1 C7 -:1 C7 | -:1 C7 -:1 C7 | -:1 C7 -:1 C7 |"
                     "-:1 C7 -:0.5 C7:0.25@0.6 C7:0.25@0.7 C7:0.5@0.8 C7:0.5"),
      .wave = Wave::Noise,
      .gain = 0.14f,
      .envelope = {.attack = 0.001f, .decay = 0, .sustain = 1, .release = 0.02f},
      .gate = 0.3f,
      .decayHalfLife = 0.05f,
      .lowPassHz = 6000,
  });
  // Closed hat on the off-beats.
  song.tracks.push_back({
      .notes = Notes("-:0.5 C9:0.5@0.8 -:0.5 C9:0.5 -:0.5 C9:0.5@0.8 -:0.5 C9:0.5"),
      .wave = Wave::Noise,
      .gain = 0.05f,
      .envelope = {.attack = 0.001f, .decay = 0, .sustain = 1, .release = 0.01f},
      .gate = 0.25f,
      .decayHalfLife = 0.015f,
  });
  return song;
}

SoundClip MakeMusic() {
  Samples s = synth::RenderLoop(MusicSong(), kRate);
  synth::Normalize(s, 0.8f);
  // Stored as 16-bit: half the memory of floats for half a minute of sound.
  std::vector<int16_t> pcm(s.size());
  for (size_t i = 0; i < s.size(); ++i) pcm[i] = static_cast<int16_t>(std::lround(s[i] * 32767.0f));
  return eng::AudioClip::Create({.name = "Music", .sampleRate = kRate, .maxVoices = 1}, std::move(pcm));
}

// ---------------------------------------------------------------------------
// 5. The library
// ---------------------------------------------------------------------------

struct Library {
  SoundClip shots[Sounds::kShotCount];
  SoundClip weaponEffects[std::size(kWeaponEffects)];
  SoundClip hit, enemyBurst, gem, heart, magnet, bomb, chest, coin, levelUp, bossWarning, bossStrike, flashBang,
      buttonTap, music;

  Library() {
    for (int i = 0; i < Sounds::kShotCount; ++i) {
      const ShotRecipe& r = kShots[i];
      shots[i] = Finish(r.name, r.maxVoices, r.make(), r.peak);
    }
    for (size_t i = 0; i < std::size(kWeaponEffects); ++i) {
      const ShotRecipe& r = kWeaponEffects[i];
      weaponEffects[i] = Finish(r.name, r.maxVoices, r.make(), r.peak);
    }
    hit = Finish("Hit", 4, MakeHit(), 0.45f);
    enemyBurst = Finish("EnemyBurst", 3, MakeEnemyBurst(), 0.5f);
    gem = Finish("Gem", 3, MakeGem(), 0.3f);
    heart = Finish("Heart", 1, MakeHeart(), 0.5f);
    magnet = Finish("Magnet", 1, MakeMagnet(), 0.4f);
    bomb = Finish("Bomb", 1, MakeBomb(), 0.85f);
    chest = Finish("Chest", 1, MakeChest(), 0.5f);
    coin = Finish("Coin", 2, MakeCoin(), 0.4f);
    levelUp = Finish("LevelUp", 1, MakeLevelUp(), 0.6f);
    bossWarning = Finish("BossWarning", 1, MakeBossWarning(), 0.55f);
    bossStrike = Finish("BossStrike", 2, MakeBossStrike(), 0.7f);
    flashBang = Finish("FlashBang", 1, MakeFlashBang(), 0.9f);
    buttonTap = Finish("ButtonTap", 2, MakeButtonTap(), 0.35f);
    music = MakeMusic();
  }

  // Every clip that is not a shot, for the lookup by name.
  std::array<const SoundClip*, 14> Others() const {
    return {&hit,  &enemyBurst, &gem,         &heart,      &magnet,    &bomb,      &chest,
            &coin, &levelUp,    &bossWarning, &bossStrike, &flashBang, &buttonTap, &music};
  }
};

const Library& Lib() {
  static const Library library;
  return library;
}

}  // namespace

// ---------------------------------------------------------------------------
// Sounds
// ---------------------------------------------------------------------------

namespace Sounds {

void MakeAll() {
  (void)Lib();
}

std::string_view ShotName(int familyIndex) {
  if (familyIndex < 0 || familyIndex >= kShotCount) return {};
  return kShots[familyIndex].name;
}

SoundClip Shot(int familyIndex) {
  if (familyIndex < 0 || familyIndex >= kShotCount) {
    eng::Log::Warning("sounds: no shot for skill family ", familyIndex, " (families are 0..", kShotCount - 1, ")");
    return nullptr;
  }
  return Lib().shots[familyIndex];
}

SoundClip Named(std::string_view name) {
  const Library& lib = Lib();
  for (const SoundClip& shot : lib.shots)
    if (shot->name() == name) return shot;
  for (const SoundClip* clip : lib.Others())
    if ((*clip)->name() == name) return *clip;
  for (const SoundClip& clip : lib.weaponEffects)
    if (clip->name() == name) return clip;
  eng::Log::Warning("sounds: no clip named '", name, "'");
  return nullptr;
}

SoundClip Hit() { return Lib().hit; }
SoundClip EnemyBurst() { return Lib().enemyBurst; }
SoundClip Gem() { return Lib().gem; }
SoundClip Heart() { return Lib().heart; }
SoundClip Magnet() { return Lib().magnet; }
SoundClip Bomb() { return Lib().bomb; }
SoundClip Chest() { return Lib().chest; }
SoundClip Coin() { return Lib().coin; }
SoundClip LevelUp() { return Lib().levelUp; }
SoundClip BossWarning() { return Lib().bossWarning; }
SoundClip BossStrike() { return Lib().bossStrike; }
SoundClip FlashBang() { return Lib().flashBang; }
SoundClip ButtonTap() { return Lib().buttonTap; }
SoundClip Music() { return Lib().music; }

}  // namespace Sounds

// ---------------------------------------------------------------------------
// 6. The music manager's template
// ---------------------------------------------------------------------------

namespace {

// The music sits under the effects: the game is heard through its hits and
// pickups, with the loop as a bed.
constexpr float kMusicVolume = 0.45f;
constexpr float kSoundVolume = 1.0f;

void BuildMusicManager(eng::GameObject& root) {
  auto& manager = root.AddComponent<MusicManager>();

  eng::GameObject& musicObject = root.AddChild("Music");
  auto& music = musicObject.AddComponent<eng::AudioSource>();
  music.clip = Sounds::Music();
  music.loop = true;
  music.playOnAwake = true;
  music.volume = kMusicVolume;
  manager.Musics.push_back(&music);

  eng::GameObject& soundObject = root.AddChild("Sound");
  auto& sound = soundObject.AddComponent<eng::AudioSource>();
  sound.volume = kSoundVolume;
  manager.Sounds.push_back(&sound);

  auto effect = [&manager](Sfx e) -> SoundClip& { return manager.effects[static_cast<size_t>(e)]; };
  effect(Sfx::Hit) = Sounds::Hit();
  effect(Sfx::EnemyBurst) = Sounds::EnemyBurst();
  effect(Sfx::Gem) = Sounds::Gem();
  effect(Sfx::Heart) = Sounds::Heart();
  effect(Sfx::Magnet) = Sounds::Magnet();
  effect(Sfx::Bomb) = Sounds::Bomb();
  effect(Sfx::Chest) = Sounds::Chest();
  effect(Sfx::Coin) = Sounds::Coin();
  effect(Sfx::LevelUp) = Sounds::LevelUp();
  effect(Sfx::BossWarning) = Sounds::BossWarning();
  effect(Sfx::BossStrike) = Sounds::BossStrike();
  effect(Sfx::ButtonTap) = Sounds::ButtonTap();
}

}  // namespace

SoundContent BuildSoundContent() {
  Sounds::MakeAll();
  return {.musicManagerTemplate = {.name = "MusicManager", .build = BuildMusicManager},
          .flashBangSoundFX = Sounds::FlashBang()};
}

}  // namespace game
