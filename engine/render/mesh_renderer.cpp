/*
 * Stores a flash as an end time and a duration, from which its strength is computed on demand.
 */
#include "engine/render/mesh_renderer.h"

#include <algorithm>

namespace eng {

MeshRenderer::~MeshRenderer() { RenderRegistry<MeshRenderer>::Remove(*this); }

void MeshRenderer::Flash(float seconds) {
  if (seconds <= 0) return;
  flashDuration_ = seconds;
  flashEnd_ = gameObject().engine().time().time + seconds;
}

float MeshRenderer::FlashAmount(double now) const {
  if (flashDuration_ <= 0 || now >= flashEnd_) return 0;
  // Fades linearly: 0.05 s left of 0.2 s gives 0.25.
  return std::clamp(static_cast<float>((flashEnd_ - now) / flashDuration_), 0.0f, 1.0f);
}

}  // namespace eng
