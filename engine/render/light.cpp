/*
 * Picks one engine's light settings from a registry that can hold several engines' lights, with
 * default settings as the fallback.
 */
#include "engine/render/light.h"

namespace eng {

Light::~Light() { RenderRegistry<Light>::Remove(*this); }

LightSettings Light::For(const Engine& engine) {
  for (Light* light : RenderRegistry<Light>::All())
    if (&light->gameObject().engine() == &engine) return light->settings;
  return {};
}

LightSettings Light::Current() { return Engine::Exists() ? For(Engine::Get()) : LightSettings{}; }

}  // namespace eng
