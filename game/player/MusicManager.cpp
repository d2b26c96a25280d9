/*
 * Keeps one audio manager alive across scenes and drives its two groups of sources. Awake claims
 * the shared seat, loads the settings and applies the stored mute switches and volumes. The static
 * Play finds the manager through that seat, thins out crowded effects and hands the rest to
 * PlayOneShot. Mute and volume are set separately on each source, so either can change without
 * undoing the other.
 */
#include "game/player/MusicManager.h"

#include "engine/audio/audio.h"
#include "engine/platform/player_prefs.h"
#include "engine/ui/widgets.h"
#include "game/run/Settings.h"

namespace game {

// --- lifetime ----------------------------------------------------------------------

void MusicManager::Awake() {
  if (Instance && Instance != this) {
    // The first one keeps the seat. Going inactive at once stops this copy's
    // sources before they start (they wake after this component), so its
    // music never sounds over the first one's even for a frame.
    gameObject().SetActive(false);
    gameObject().engine().Destroy(gameObject());
    return;
  }
  Instance = this;
  gameObject().engine().DontDestroyOnLoad(gameObject());
  // The handler captures nothing and goes through the static Play, so a tap after this manager is
  // gone finds no Instance and does nothing.
  if (eng::UiSystem* ui = eng::UiSystem::Get()) ui->onButtonTap = [] { Play(Sfx::ButtonTap); };
  // Must come before SetMusic and SetSound: both end in ApplyVolumes, which reads the percentages
  // from Settings.
  Settings::Load();
  SetMusic();
  SetSound();
}

void MusicManager::OnDestroy() {
  // A duplicate that removed itself in Awake also ends here, and must not clear the seat of the
  // manager in use.
  if (Instance == this) Instance = nullptr;
}

// --- the switches ------------------------------------------------------------------

void MusicManager::ApplySwitch(const std::vector<eng::AudioSource*>& sources, bool on, const Notification& turnOn,
                               const Notification& turnOff) {
  for (eng::AudioSource* source : sources) {
    const Notification& n = on ? turnOn : turnOff;
    if (n.HasListeners()) n.Invoke();
    if (source) source->mute = !on;
  }
}

void MusicManager::SetMusic() {
  ApplySwitch(Musics, eng::PlayerPrefs::GetInt("MusicOn", 1) == 1, TurnOnMusic, TurnOffMusic);
  ApplyVolumes();
}

void MusicManager::SetSound() {
  ApplySwitch(Sounds, eng::PlayerPrefs::GetInt("SoundOn", 1) == 1, TurnOnSound, TurnOffSound);
  ApplyVolumes();
}

void MusicManager::ApplyVolumes() {
  auto apply = [](const std::vector<eng::AudioSource*>& sources, std::vector<float>& levels, int32_t percent) {
    // The levels are kept apart because the loop below overwrites volume; scaling the current
    // volume instead would shrink it at every call. A source at 0.8 gets 0.4 at 50 percent and 0.8
    // again at 100. A null source takes a filler level so the indexes stay matched.
    if (levels.size() != sources.size()) {
      levels.clear();
      for (const eng::AudioSource* s : sources) levels.push_back(s ? s->volume : 1.0f);
    }
    const float k = static_cast<float>(percent) / 100.0f;
    for (size_t i = 0; i < sources.size(); ++i)
      if (sources[i]) sources[i]->volume = levels[i] * k;
  };
  apply(Musics, musicLevels_, Settings::musicVolume());
  apply(Sounds, soundLevels_, Settings::effectsVolume());
}

// --- playing -----------------------------------------------------------------------

void MusicManager::PlayOneShot(const std::shared_ptr<const eng::AudioClip>& clip, SourceAudio source,
                               float volumeScale) {
  if (source != SourceAudio::Sound || !clip) return;
  if (Sounds.empty() || !Sounds.front()) return;
  // A muted source still takes the voice: the switch silences, it does not
  // change what is playing.
  Sounds.front()->PlayOneShot(clip, volumeScale);
}

void MusicManager::Play(Sfx effect) {
  MusicManager* m = Instance;
  if (!m) return;
  const auto i = static_cast<size_t>(effect);
  if (i >= kSfxCount || !m->effects[i]) return;
  double gap = 0;
  switch (effect) {
    case Sfx::Hit:
      gap = 0.07;
      break;
    case Sfx::EnemyBurst:
    case Sfx::Gem:
    case Sfx::Coin:
      gap = 0.05;
      break;
    default:
      break;
  }
  const double now = eng::Time::unscaledTime();
  // A stored time of 0 means the effect has not started yet. After a hit at 10.00 s, one at 10.05
  // is dropped and one at 10.08 plays; a dropped one leaves the stored time alone, so a steady
  // stream still sounds.
  if (gap > 0 && m->lastStarted_[i] > 0 && now - m->lastStarted_[i] < gap) return;
  m->lastStarted_[i] = now;
  m->PlayOneShot(m->effects[i], SourceAudio::Sound, 0);
}

void MusicManager::PlayLoop(const std::shared_ptr<const eng::AudioClip>& clip, SourceAudio source, float) {
  if (source != SourceAudio::Music || !clip) return;
  if (Musics.empty() || !Musics.front()) return;
  Musics.front()->clip = clip;
  Musics.front()->Play();
}

void MusicManager::PauseSound(bool isPause) {
  soundPaused = isPause;
  for (eng::AudioSource* s : Sounds) {
    if (!s) continue;
    if (isPause)
      s->Pause();
    else
      s->Play();
  }
}

void MusicManager::PlaySounds(bool isTurnOn) {
  for (eng::AudioSource* s : Sounds) {
    if (!s) continue;
    if (isTurnOn)
      s->Play();
    else
      s->Stop();
  }
}

void MusicManager::PlayMusics(bool isTurnOn) {
  for (eng::AudioSource* s : Musics) {
    if (!s) continue;
    if (isTurnOn)
      s->Play();
    else
      s->Stop();
  }
}

}  // namespace game
