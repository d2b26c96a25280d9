/*
 * Runs a pooled damage or heal number from switch-on to fade-out. Being enabled adds the popup to
 * a shared live count and starts a fade whose end switches the object off, which takes it out of
 * the count again. Setting a value writes the digits, sizes them by that count, colours them and
 * turns the label to the camera.
 */
#include "game/enemies/FloatDamageText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/effects.h"

namespace game {

FloatDamageText::~FloatDamageText() {
  if (counted_) --live_;
}

void FloatDamageText::OnEnable() {
  if (!counted_) ++live_;
  counted_ = true;
  StartFade();
}

void FloatDamageText::StartFade() {
  if (!damageText) return;
  eng::WorldText* text = damageText;
  // A fade still running is killed first, so that its end cannot switch off a popup that Merge has
  // just refreshed.
  eng::Tweens::Kill(text);
  text->SetAlpha(1);
  fade_ = eng::Tweens::Float(text, &gameObject(), 1, 0, fadeTime, [text](float a) { text->SetAlpha(a); })
              .SetEase(eng::Ease::Linear)
              .OnComplete([this] { gameObject().SetActive(false); });
}

void FloatDamageText::OnDisable() {
  if (counted_) --live_;
  counted_ = false;
  owner_ = nullptr;
  if (damageText) eng::Tweens::Kill(damageText);
}

float FloatDamageText::ScaleFor(int live) {
  if (live <= kCrowd) return 1;
  // 28 live numbers give sqrt(14/28), about 0.71; from 47 on the root falls below 0.55 and the
  // floor holds.
  return std::max(kSmallest, std::sqrt(static_cast<float>(kCrowd) / static_cast<float>(live)));
}

void FloatDamageText::Resize() {
  // The size is read once, before the first scaling, so that reuse does not compound the factor.
  if (baseSize_ < 0) baseSize_ = damageText->size;
  damageText->size = baseSize_ * ScaleFor(live_);
}

void FloatDamageText::Merge(int32_t damageValue) {
  _setDamagePopUp(damageValue);
  StartFade();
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
  Resize();
  // Keep the fade's alpha: the colour entry gives the hue.
  eng::Vec4 c = colors[static_cast<size_t>(ColorIndexFor(damageValue))];
  damageText->color = {c.x, c.y, c.z, damageText->color.w};
  FaceCamera();
}

void FloatDamageText::SetHealth(int32_t healValue) {
  if (!damageText) return;
  SetNumber(healValue);
  Resize();
  damageText->color = {kHealColor.x, kHealColor.y, kHealColor.z, damageText->color.w};
  FaceCamera();
}

void FloatDamageText::SetNumber(int32_t value) {
  // A short number fits the string's own buffer: no allocation per hit.
  char buf[16];
  // The longest int32_t takes 11 characters, sign included; to_chars writes no terminator, so
  // r.ptr marks the end.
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
