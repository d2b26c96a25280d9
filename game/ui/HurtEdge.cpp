/*
 * Show sets the image to its peak alpha and a tween fades it to zero; Awake and OnDisable clear
 * it, so no half-faded glow is left when the object is shown again.
 */
#include "game/ui/HurtEdge.h"

#include "game/run/Settings.h"

namespace game {

void HurtEdge::Awake() {
  instance = this;
  if (image) image->color.w = 0;
}

void HurtEdge::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void HurtEdge::OnDisable() {
  if (!image) return;
  eng::Tweens::Kill(image);
  image->color.w = 0;
}

float HurtEdge::shownAlpha() const {
  return image ? image->color.w : 0;
}

void HurtEdge::Show() {
  HurtEdge* e = instance;
  if (!e || !e->image || !e->gameObject().activeInHierarchy()) return;
  const double now = eng::Time::unscaledTime();
  // A clock reading earlier than the last glow skips the gap, so a clock that went back cannot
  // block new glows.
  if (now - e->lastShown_ < e->gap && now >= e->lastShown_) return;
  e->lastShown_ = now;
  const bool soft = Settings::reducedFlashing();
  const float from = soft ? e->reducedAlpha : e->alpha;
  eng::Image* img = e->image;
  eng::Tweens::Kill(img);
  img->color.w = from;
  eng::Tweens::Float(img, &e->gameObject(), from, 0, soft ? e->reducedSeconds : e->seconds,
                     [img](float a) { img->color.w = a; })
      .SetEase(eng::Ease::OutQuad)
      .SetUpdate(true);
}

}  // namespace game
