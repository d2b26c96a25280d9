#include "game/player/MusicManager.h"

namespace game {

void MusicManager::Awake() {
  if (Instance && Instance != this) {
    // The first one wins and survives scene loads.
    gameObject().engine().Destroy(gameObject());
    return;
  }
  Instance = this;
  gameObject().engine().DontDestroyOnLoad(gameObject());
}

void MusicManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void MusicManager::PlayOneShot(const std::shared_ptr<const eng::AudioClip>&, SourceAudio, float) {}

void MusicManager::PauseSound(bool isPause) { soundPaused = isPause; }

}  // namespace game
