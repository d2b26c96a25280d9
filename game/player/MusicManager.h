// Music and sound effects, surviving scene loads.
#pragma once

#include <memory>

#include "engine/core/engine.h"
#include "game/types.h"

namespace eng {
class AudioClip;
}

namespace game {

class MusicManager : public eng::Component {
 public:
  static inline MusicManager* Instance = nullptr;

  bool soundPaused = false;

  void Awake() override;
  void OnDestroy() override;

  // volumeScale 0 means the clip's own volume.
  void PlayOneShot(const std::shared_ptr<const eng::AudioClip>& clip, SourceAudio source, float volumeScale);
  void PauseSound(bool isPause);
};

}  // namespace game
