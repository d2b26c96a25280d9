#include "game/enemies/FloatDamageText.h"

#include <charconv>

#include "engine/render/camera.h"
#include "engine/render/effects.h"

namespace game {

void FloatDamageText::OnEnable() {
  if (!damageText) return;
  eng::WorldText* text = damageText;
  text->SetAlpha(1);
  fade_ = eng::Tweens::Float(text, &gameObject(), 1, 0, fadeTime, [text](float a) { text->SetAlpha(a); })
              .SetEase(eng::Ease::Linear)
              .OnComplete([this] { gameObject().SetActive(false); });
}

void FloatDamageText::OnDisable() {
  if (damageText) eng::Tweens::Kill(damageText);
}

int FloatDamageText::ColorIndexFor(int32_t value) {
  if (value < 0) return 3;
  if (value < 30) return 0;
  if (value < 100) return 1;
  if (value < 200) return 2;
  if (value < 500) return 4;
  if (value < 1000) return 5;
  return 3;
}

void FloatDamageText::_setDamagePopUp(int32_t damageValue) {
  if (!damageText) return;
  SetNumber(damageValue);
  // Keep the fade's alpha: the colour entry gives the hue.
  eng::Vec4 c = colors[static_cast<size_t>(ColorIndexFor(damageValue))];
  damageText->color = {c.x, c.y, c.z, damageText->color.w};
  FaceCamera();
}

void FloatDamageText::SetHealth(int32_t healValue) {
  if (!damageText) return;
  SetNumber(healValue);
  damageText->color = {kHealColor.x, kHealColor.y, kHealColor.z, damageText->color.w};
  FaceCamera();
}

void FloatDamageText::SetNumber(int32_t value) {
  // A short number fits the string's own buffer: no allocation per hit.
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  damageText->text.assign(buf, r.ptr);
}

void FloatDamageText::FaceCamera() {
  if (eng::Camera* cam = eng::Camera::main()) {
    transform().LookAt(cam->transform().position());
    transform().Rotate({0, 180, 0});
  }
}

}  // namespace game
